// Workaround: a single-line box holding a huge text keeps the program busy
// only by blinking its cursor.
//
// The fault: the toolkit's line edit repaints its whole line each time its
// cursor blinks, and a repaint of a huge text takes long enough that the
// blink alone keeps a core busy (43 % of a core, idle, with 1 MiB pasted 20
// times into Title). Seen on Qt 6.4.2 (Debian 12) and measured still there on
// Qt 6.8.2 (Debian 13, 45 %): no release is known without it, so it is on for
// every version.
//
// Shown by the ctest lane robustness.offscreen (and robustness.x11),
// RobustnessTest::aHugeSingleLineBoxSettles (the idle window's share of a
// core).
#pragma once

class QLineEdit;

namespace headwright {

// Holds the cursor of `box` steady instead of blinking while the box holds a
// huge text; the box owns what watches it.
void HoldCursorSteadyOnHugeText(QLineEdit* box);

} // namespace headwright
