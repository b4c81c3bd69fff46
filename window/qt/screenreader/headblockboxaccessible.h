// What a screen reader learns about the output box: its role, name,
// description, state and text, and a text interface that reads it as it shows
// on screen. Its lines are the rows the box shows, a wrapped paragraph's rows
// each a line of its own, in order, each at its own place; a character scrolled
// out of the box has no area, so flat review reads only what is in view. The
// toolkit's own answer for a multi-line box gives every paragraph the same
// place, so flat review ran them together into one line.
//
// Workaround for that toolkit fault: seen on Qt 6.4.2 (Debian 12); not
// measured on Qt 6.8.2, so it is on for every version. Shown by the ctest lane
// screenreader.text_interface (text_interface_test.py, check_output_box) and
// by screenreader.orca (flat review of the output box).
#pragma once

class QMetaObject;
class QPlainTextEdit;
class QString;

namespace headwright {

// How the output box takes a whole new text: its own way, so that a text a
// screen reader sets reads and copies as one the program set.
using SetWholeText = void (*)(QPlainTextEdit& box, const QString& text);

// Makes every output box (an object of `boxClass`, a QPlainTextEdit) created
// from now on answer screen readers so, setting its whole text by `setText`.
// Installing it more than once changes nothing.
void InstallHeadBlockBoxAccessible(const QMetaObject& boxClass, SetWholeText setText);

} // namespace headwright
