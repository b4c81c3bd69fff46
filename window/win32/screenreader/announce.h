// Tells a screen reader briefly what a command did, without moving the focus.
//
// The fault: Tags and Clear change other boxes than the focused button, and
// the standard controls tell a screen reader nothing of that, so its user
// hears nothing of what the click did.
// Where: every Windows version and Wine. Windows 10 from version 1709 on has
// UI Automation's notification event, which this raises; Windows 7 and 8.1 have
// none, and Wine 8 (Debian 12) and Wine 10 (Debian 13) have no screen reader to
// hear it, so there it tells nothing.
// Shown by: windows.96 and windows.192, drive::TagsAndClearAreAnnounced
// (tests/win32/drive_access.cpp), through a stand-in for UI Automation's core
// library that records what the program raises.
#pragma once

#include <windows.h>

#include <string_view>

namespace headwright::win32 {

// Raises UI Automation's notification event with `text` on the control
// `source`, where the system has that event (Windows 10 from version 1709 on)
// and something listens; elsewhere, and under Wine, does nothing.
void Announce(HWND source, std::u16string_view text);

} // namespace headwright::win32
