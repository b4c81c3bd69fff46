// The output box's long lines: where wrapping them at word boundaries would
// be slow, the box is made again without wrapping, showing the same text.
//
// The fault: the word-wrapping multi-line edit control takes time that grows
// with the square of a line's length to wrap it, whenever its text changes:
// a 64 Ki line set into the box took about 19 s, a window that does not
// answer. Once the sum of the squares of its lines' lengths passes the
// design's budget (form::WrapBudget, about half a second's wrapping under
// Wine), the box is one that shows its lines unwrapped instead, which takes
// time in proportion to their length; a text back within the budget is
// wrapped again.
// Where: measured under Wine 8 (Debian 12); Wine 10 (Debian 13) runs the same
// tests. Windows' own edit control is not measured here; the box goes by the
// budget there too.
// Shown by: windows.96 and windows.192, drive::LongInputSurvivesWhole and
// drive::TextSetFromOutsideKeepsTheWrapBudget (tests/win32/drive_keys.cpp),
// and drive::ReplacedOutputBoxIsDescribed (tests/win32/drive_access.cpp).
#pragma once

#include <windows.h>

#include <string_view>

namespace headwright::win32 {

// Whether the word-wrapping edit control wraps `text` within the budget.
bool WrapsQuickly(std::u16string_view text);

// The window's way of making its output box again, wrapping its lines or
// not, holding `text` (NUL-terminated) with the selection from `from` to
// `to`; returns the new box.
using RemakeBox = HWND (*)(bool wraps, std::u16string_view text, DWORD from, DWORD to);

// Posted by the output box to its window when a paste would make it too slow
// to wrap: the window then calls PasteUnwrapped.
constexpr UINT LongPasteMessage = WM_APP + 1;

// Takes the output box's messages that put text in, whoever sends them (the
// program, a paste, an automation client or a screen reader): text set
// (WM_SETTEXT), a selection replaced (EM_REPLACESEL) and a paste. Where the
// box's wrapping must change, it has `remake` make the box again and returns
// true, the message's answer in `answer`; else false.
bool KeepsTheWrapBudget(HWND box, RemakeBox remake, UINT message, WPARAM wParam, LPARAM lParam,
                        LRESULT& answer);
// A paste that would make `box` too slow to wrap, once LongPasteMessage has
// come: it goes into a box made again unwrapped, with the text and selection.
void PasteUnwrapped(HWND box, RemakeBox remake);
// Puts `fresh` in `old`'s place in the tab order, with `text` (NUL-terminated)
// and the selection from `from` to `to`, gives it the focus if `old` had it,
// and destroys `old`; returns `fresh`.
HWND ReplaceBox(HWND old, HWND fresh, std::u16string_view text, DWORD from, DWORD to);

} // namespace headwright::win32
