/*
 * Ties both the default look and the DM_GETDEFID answer to the focus, telling push buttons from
 * other controls by their WM_GETDLGCODE answer.
 */
#include "defaultbutton.h"

namespace headwright::win32 {
namespace {

// Whether `control` is a push button, default or not.
bool IsPushButton(HWND control) {
    return (SendMessageW(control, WM_GETDLGCODE, 0, 0) &
            (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

} // namespace

void ShowFocusedButtonAsDefault(std::span<const HWND> controls, HWND focused) {
    for (HWND control : controls) {
        if (!IsPushButton(control)) {
            continue;
        }
        const bool isDefault = control == focused;
        if (isDefault != ((GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)) {
            SendMessageW(control, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
    }
}

LRESULT DefaultButton(HWND window) {
    const HWND focus = GetFocus();
    // Only a direct child of `window` counts; otherwise the answer is 0, which lacks DC_HASDEFID
    // and so names no default button.
    if (focus && GetParent(focus) == window && IsPushButton(focus)) {
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
    }
    return 0;
}

} // namespace headwright::win32
