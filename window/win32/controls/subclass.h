// A procedure of the program's in front of a control's own.
//
// The fault: the common controls' SetWindowSubclass looks its record up in a
// window property for every message the control gets, and under Wine each
// property lookup (GetPropW) is a call to the Wine server: with the seven
// controls subclassed that way, the start took about 3 % longer. Here the
// program's procedure goes in through GWLP_WNDPROC and the control's own is
// kept in GWLP_USERDATA, which a window of the program's reads without the
// server.
// Where: measured under Wine 8 (Debian 12); not measured under Wine 10
// (Debian 13) or on Windows, where this way costs nothing either.
// Shown by: ./bench.sh, the Windows start-up against the bare Win32 floor
// (bench/win32/launch.cpp), with and without the change.
#pragma once

#include <windows.h>

namespace headwright::win32 {

// Puts `procedure` in front of `control`'s own.
void Subclass(HWND control, WNDPROC procedure);
// What the control's own procedure does with a message.
LRESULT OwnProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace headwright::win32
