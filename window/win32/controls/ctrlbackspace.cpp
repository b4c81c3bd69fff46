#include "ctrlbackspace.h"

#include "subclass.h"

namespace headwright::win32 {
namespace {

// Whether a Ctrl+Backspace has just deleted a box's selection.
bool clearedByKey = false;

bool Pressed(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

bool CtrlBackspaceDeletesSelection(HWND box, UINT message, WPARAM wParam, LRESULT& answer) {
    if (message == WM_CHAR && wParam == 0x7F && clearedByKey) {
        // The character of the Ctrl+Backspace that deleted the selection.
        clearedByKey = false;
        answer = 0;
        return true;
    }
    if (message != WM_KEYDOWN) {
        return false;
    }
    clearedByKey = false;
    if (wParam == VK_BACK && Pressed(VK_CONTROL) && !Pressed(VK_MENU)) {
        DWORD from = 0, to = 0;
        OwnProc(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        if (from != to) {
            OwnProc(box, WM_CLEAR, 0, 0);
            clearedByKey = true;
            answer = 0;
            return true;
        }
    }
    return false;
}

} // namespace headwright::win32
