// Enter presses the focused button, whichever way the focus reached it, and
// in a box presses nothing; the focused button, and it alone, shows as the
// one Enter presses.
//
// The fault: the window is no dialog, so nothing moves the default look with
// the focus (a dialog's own procedure does) and nothing answers the dialog
// keys (IsDialogMessage) when they ask which button Enter presses
// (DM_GETDEFID): with neither, Enter is IDOK's, which presses no button, and
// no button shows which one Enter presses. Under Wine either alone makes
// Enter press the focused button; the test checks both. A button
// that tells of its focus itself (BS_NOTIFY) would also turn a quick second
// click into a double click that presses nothing, so the button's procedure
// tells the window instead.
// Where: Wine 8 (Debian 12) and Wine 10 (Debian 13), both seen without each
// half of the mend; every Windows version.
// Shown by: windows.96 and windows.192, drive::EnterOnAButtonPressesIt and
// drive::EnterAndEscapeComposeNothing (tests/win32/drive_keys.cpp).
#pragma once

#include <windows.h>

#include <span>

namespace headwright::win32 {

// The focus moved to `focused`: of `controls`, the push button that has it,
// if any, shows as the default one, the others not; only a button whose look
// changes is drawn again.
void ShowFocusedButtonAsDefault(std::span<const HWND> controls, HWND focused);
// The answer to DM_GETDEFID in `window`: the focused button, if one of its
// children has the focus.
LRESULT DefaultButton(HWND window);

} // namespace headwright::win32
