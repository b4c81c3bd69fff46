// Ctrl+Backspace over a selection in a single-line box deletes the
// selection, as every other deleting key does.
//
// The fault: the edit control has no Ctrl+Backspace. Under Wine it leaves the
// box as it was, selection and all; Windows' own edit control types it as a
// character (U+007F) in place of the selection (its known way, not checked
// here).
// Where: Wine 8 (Debian 12) and Wine 10 (Debian 13), both seen without the
// mend; every Windows version without autocompletion on the box.
// Shown by: windows.96 and windows.192, drive::EditsUndoAndRedo (its case
// "Ctrl+Backspace over a selection", tests/win32/drive_keys.cpp).
#pragma once

#include <windows.h>

namespace headwright::win32 {

// Takes Ctrl+Backspace over a selection in `box`, and the character that
// key then sends: true if it took `message`, whose answer is then `answer`.
bool CtrlBackspaceDeletesSelection(HWND box, UINT message, WPARAM wParam, LRESULT& answer);

} // namespace headwright::win32
