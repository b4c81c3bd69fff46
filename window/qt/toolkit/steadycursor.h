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
//
// A second fault, fenced apart (Qt before 6.8 only): the toolkit lays out a
// long grapheme cluster, a letter with many combining marks, so slowly that
// each blink's repaint of one accented character built from 131,072
// characters kept the idle program at 99.8 % of a core on Qt 6.4.2
// (Debian 12), where the toolkit's own line edit does the same; Qt 6.8.2
// (Debian 13) draws it quickly (5.7 %). (No entry of the toolkit's bug
// tracker was found to name the release that mended it; 6.8 is the first
// seen without it.) There the cursor is held steady too when the text's
// grapheme clusters cost more to draw than a budget (the sum of the squares
// of their lengths), whatever its length. Shown by the same lanes,
// RobustnessTest::aTextSlowToDrawHoldsTheCursorSteady (steady there,
// blinking for an ordinary text, and blinking on the toolkits without the
// fault).
#pragma once

class QLineEdit;

namespace headwright {

// Holds the cursor of `box` steady instead of blinking while the box holds a
// huge text, or on the toolkits with the slow cluster layout one slow to
// draw; the box owns what watches it.
void HoldCursorSteadyOnHugeText(QLineEdit* box);

} // namespace headwright
