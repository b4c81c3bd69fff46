// Workaround: on native Wayland the program may never end.
//
// The fault: on the toolkit's native Wayland platform, its teardown after
// the event loop has returned can wait forever for its event thread, so that
// the process never ends. Seen on Qt 6.4.2 (Debian 12); not measured on
// Qt 6.8.2, so it is on for every version.
//
// Shown by the ctest lanes exit.menu.wayland and exit.frame.wayland
// (exit_test.cpp: Exit, and the frame's close, each end the process).
#pragma once

namespace headwright {

// Ends the program with `code` once the event loop has returned: returns
// `code` for main() to return, except on native Wayland, where it ends the
// process at once (there is nothing to save).
int EndProgram(int code);

} // namespace headwright
