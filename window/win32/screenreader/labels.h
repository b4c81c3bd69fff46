// An invisible label before each edit, which names it for screen readers.
//
// The fault: an edit control has no name of its own. Active Accessibility
// names it after the static text just before it among its window's children,
// and the window shows none. The accessibility property service names every
// control (descriptions.h), but only once the program has first waited for
// input, and only where the service is there.
// Where: every Windows version, until the controls are described; Wine 8
// (Debian 12) and Wine 10 (Debian 13) always, whose service keeps nothing it
// is told (both seen without the labels).
// Shown by: windows.96 and windows.192, drive::FrameAndControlsAreAsDesigned
// (tests/win32/drive_layout.cpp), which asks Active Accessibility each
// control's name.
#pragma once

#include "form.h"

#include <windows.h>

#include <span>

namespace headwright::win32 {

// Puts an invisible label holding its accessible name just before each edit
// among `controls` (the window's, in the design's order), once they are all
// made. Called when an assistive program first asks about the window or an
// edit (WM_GETOBJECT, which it sends before it reads anything), so that a
// start with none running makes no windows for them; later calls do nothing.
void MakeHiddenLabels(HWND window, std::span<const HWND, form::ControlCount> controls);

} // namespace headwright::win32
