// Each control's name and description, handed to the accessibility service.
//
// The fault: the standard controls give a screen reader no description at
// all, and an edit no name (labels.h); the accessibility property service
// takes both for a window's client object. The service takes a while to
// start, so it is first asked once the program has waited for input: on the
// first tick of a timer that the window's first paint starts.
// Where: every Windows version. Wine 8 (Debian 12) and Wine 10 (Debian 13)
// keep nothing the service is told (the test puts a stand-in in its place),
// and the hidden labels still name the edits there.
// Shown by: windows.96 and windows.192, drive::DescriptionsReachTheirControls
// and drive::ReplacedOutputBoxIsDescribed (tests/win32/drive_access.cpp),
// through a stand-in service that records what it is told.
#pragma once

#include "form.h"

#include <windows.h>

#include <cstddef>
#include <span>

namespace headwright::win32 {

// The window's first paint (later calls do nothing): starts the timer.
void DescribeOnceWaiting(HWND window);
// A timer's tick: whether it was the timer's first, which stops it and
// describes each of `controls` (the window's, in the design's order).
bool DescribeOnTick(HWND window, UINT_PTR timer,
                    std::span<const HWND, form::ControlCount> controls);
// A control made again (the output box, `index` in the design): described
// as the first one was, if the controls have been described yet.
void DescribeAgain(HWND control, std::size_t index);

} // namespace headwright::win32
