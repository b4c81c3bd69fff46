/*
 * Keeps a wrapping edit box from taking text whose lines would cost too much to wrap.
 * KeepsTheWrapBudget checks incoming text before it goes in and, where the box's wrapping does not
 * suit it, calls `remake` for another box; a paste is instead put off by posting LongPasteMessage
 * to the parent. ReplaceBox carries text, selection and focus over, with `replacing` set so that
 * its own text is not checked again. Setting a whole text can turn wrapping on or off, an
 * insertion or a paste only off.
 */
#include "rewrap.h"

#include "form.h"
#include "subclass.h"

#include <string>

namespace headwright::win32 {
namespace {

// Whether a box is being made again, whose text then goes in as it is.
bool replacing = false;

// An existing edit control does not take a change of ES_AUTOHSCROLL, so other wrapping needs
// another box.
bool Wraps(HWND box) {
    return (GetWindowLongW(box, GWL_STYLE) & ES_AUTOHSCROLL) == 0;
}

std::u16string TextOf(HWND box) {
    const int length = GetWindowTextLengthW(box);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    const int copied = GetWindowTextW(box, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::pair<DWORD, DWORD> SelectionOf(HWND box) {
    DWORD from = 0, to = 0;
    OwnProc(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}

// The clipboard's text, or none.
std::u16string Clipboard(HWND box) {
    std::u16string text;
    if (OpenClipboard(box)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* pasted = static_cast<const char16_t*>(GlobalLock(data))) {
                // Copied up to its null while locked; the handle stays the clipboard's and is not
                // freed.
                text = pasted;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return text;
}

// `box`'s text with its selection replaced by `inserted`.
std::u16string WithSelectionReplaced(HWND box, std::u16string_view inserted) {
    std::u16string result = TextOf(box);
    const auto [from, to] = SelectionOf(box);
    result.replace(from, to - from, inserted);
    return result;
}

} // namespace

// A line costs the square of its length, and the text's end closes the last one: "abc\r\nde" costs
// 9 + 0 + 4 = 13, the 0 for the empty stretch between \r and \n.
bool WrapsQuickly(std::u16string_view text) {
    unsigned long long cost = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
            const unsigned long long length = i - start;
            cost += length * length;
            if (cost > form::WrapBudget) {
                return false;
            }
            start = i + 1;
        }
    }
    return true;
}

bool KeepsTheWrapBudget(HWND box, RemakeBox remake, UINT message, WPARAM wParam, LPARAM lParam,
                        LRESULT& answer) {
    if (replacing || (lParam == 0 && message != WM_PASTE)) {
        return false;
    }
    const bool wraps = Wraps(box);
    switch (message) {
    case WM_SETTEXT: {
        const std::u16string_view text(reinterpret_cast<const char16_t*>(lParam));
        if (WrapsQuickly(text) == wraps) {
            return false;
        }
        remake(!wraps, text, 0, 0);
        answer = TRUE;
        return true;
    }
    case EM_REPLACESEL: {
        // As a paste: into an unwrapped box where wrapping would be too slow.
        if (!wraps ||
            WrapsQuickly(WithSelectionReplaced(box, reinterpret_cast<const char16_t*>(lParam)))) {
            return false;
        }
        const auto [from, to] = SelectionOf(box);
        // The new box first gets the old text and selection, then the message itself, with wParam
        // still saying whether the edit can be undone.
        answer = SendMessageW(remake(false, TextOf(box), from, to), message, wParam, lParam);
        return true;
    }
    case WM_PASTE:
        if (!wraps || WrapsQuickly(WithSelectionReplaced(box, Clipboard(box)))) {
            return false;
        }
        // Pasted into an unwrapped box instead, once this one is replaced.
        PostMessageW(GetParent(box), LongPasteMessage, 0, 0);
        answer = 0;
        return true;
    default:
        return false;
    }
}

void PasteUnwrapped(HWND box, RemakeBox remake) {
    const auto [from, to] = SelectionOf(box);
    SendMessageW(remake(false, TextOf(box), from, to), WM_PASTE, 0, 0);
}

HWND ReplaceBox(HWND old, HWND fresh, std::u16string_view text, DWORD from, DWORD to) {
    const bool focused = GetFocus() == old;
    replacing = true;
    // This reads up to a null, so `text` must end in one.
    SetWindowTextW(fresh, reinterpret_cast<const wchar_t*>(text.data()));
    replacing = false;
    SendMessageW(fresh, EM_SETSEL, from, to);
    SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (focused) {
        SetFocus(fresh);
    }
    // Destroyed last, since `old` gives `fresh` its place in the tab order and must first hand
    // over the focus.
    DestroyWindow(old);
    return fresh;
}

} // namespace headwright::win32
