// Undo and redo in a single-line box: Undo (Ctrl+Z, Alt+Backspace, the
// context menu's Undo) takes the last edit back once, and Redo (Ctrl+Y,
// Ctrl+Shift+Z) makes it again once it has been undone.
//
// The fault: the edit control keeps its last edit, however big, as one step
// (the text it removed, one copy at most), and its own undo toggles: undoing
// again makes the step again, so a second Ctrl+Z gives the edit back. It has
// no redo key.
// Where: Wine 8 (Debian 12) and Wine 10 (Debian 13), both seen without the
// mend; every Windows version (the documented way of EM_UNDO).
// Shown by: windows.96 and windows.192, drive::EditsUndoAndRedo and
// drive::ARunOfBigStepsKeepsBoundedMemory (tests/win32/drive_keys.cpp).
#pragma once

#include <windows.h>

namespace headwright::win32 {

// A single-line box's one step, as Undo and Redo see it.
struct UndoStep {
    bool undone = false;  // the box's last edit has been undone
    bool undoing = false; // the box is undoing or redoing for the program
};

// The box's text changed (EN_CHANGE): an edit of the user's, or a text set,
// is a step of its own to undo.
void TextChanged(UndoStep& step);
// Takes the undo and redo keys and WM_UNDO of a single-line box: true if it
// took `message`, whose answer is then `answer`.
bool UndoKeys(HWND box, UndoStep& step, UINT message, WPARAM wParam, LPARAM lParam,
              LRESULT& answer);

} // namespace headwright::win32
