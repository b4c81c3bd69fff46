// Escape in the output box does nothing.
//
// The fault: a multi-line edit in a window that the dialog keys serve
// (IsDialogMessage asks it WM_GETDLGCODE, which puts it in a dialog's ways)
// takes Escape as a dialog's: it posts its window WM_CLOSE, which would end
// the program.
// Where: Wine 8 (Debian 12) and Wine 10 (Debian 13), both seen without the
// mend; every Windows version.
// Shown by: windows.96 and windows.192, drive::EnterAndEscapeComposeNothing
// (tests/win32/drive_keys.cpp).
#pragma once

#include <windows.h>

namespace headwright::win32 {

// Whether `message` is Escape, which the output box then takes and ignores.
constexpr bool IsEscape(UINT message, WPARAM wParam) {
    return (message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_ESCAPE;
}

} // namespace headwright::win32
