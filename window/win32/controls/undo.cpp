#include "undo.h"

#include "subclass.h"

namespace headwright::win32 {
namespace {

bool Pressed(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

void UndoOrRedo(HWND box, UndoStep& step, bool redo) {
    if (step.undone != redo || !OwnProc(box, EM_CANUNDO, 0, 0)) {
        return;
    }
    step.undoing = true;
    OwnProc(box, WM_UNDO, 0, 0);
    step.undoing = false;
    step.undone = !redo;
}

} // namespace

void TextChanged(UndoStep& step) {
    if (!step.undoing) {
        step.undone = false;
    }
}

bool UndoKeys(HWND box, UndoStep& step, UINT message, WPARAM wParam, LPARAM lParam,
              LRESULT& answer) {
    switch (message) {
    case WM_UNDO:
        UndoOrRedo(box, step, false);
        answer = TRUE;
        return true;
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && (lParam & (LPARAM{1} << 29))) { // Alt+Backspace
            UndoOrRedo(box, step, false);
            answer = 0;
            return true;
        }
        return false;
    case WM_CHAR:
        if (wParam == 0x1A || wParam == 0x19) { // Ctrl+Z, Ctrl+Y
            UndoOrRedo(box, step, wParam == 0x19 || Pressed(VK_SHIFT));
            answer = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace headwright::win32
