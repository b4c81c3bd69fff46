// Ctrl+Backspace over a selection in a single-line box deletes the
// selection, as every other deleting key does.
//
// The fault: the edit control does not take Ctrl+Backspace as a deleting
// key: it types it as a character of its own (U+007F) in place of the
// selection, and that keeps the selection's text in the control's one step
// of undo only as far as the character.
// Where: every Windows version without autocompletion on the box, Wine 8
// (Debian 12) and Wine 10 (Debian 13).
// Shown by: windows.96 and windows.192, drive::EditsUndoAndRedo (its case
// "Ctrl+Backspace over a selection", tests/win32/drive_keys.cpp).
#pragma once

#include <windows.h>

namespace headwright::win32 {

// Takes Ctrl+Backspace over a selection in `box`, and the character that
// key then sends: true if it took `message`, whose answer is then `answer`.
bool CtrlBackspaceDeletesSelection(HWND box, UINT message, WPARAM wParam, LRESULT& answer);

} // namespace headwright::win32
