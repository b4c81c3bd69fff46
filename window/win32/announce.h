// Tells a screen reader briefly what a command did, without moving the focus.
#pragma once

#include <windows.h>

#include <string_view>

namespace headwright::win32 {

// Raises UI Automation's notification event with `text` on the control
// `source`, where the system has that event (Windows 10 from version 1709 on)
// and something listens; elsewhere, and under Wine, does nothing.
void Announce(HWND source, std::u16string_view text);

} // namespace headwright::win32
