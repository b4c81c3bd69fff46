// Workaround: a screen reader started after the program is never told where
// the focus is.
//
// The fault: the toolkit tells screen readers of a focus move only while one
// is listening, and tells one that a widget has lost the focus only if it
// told it that the widget had it. A screen reader started after the program
// learns of the box focused at start by asking, so once the focus moves on it
// still holds that box focused, and takes its next change (Clear setting it
// to a space) for the focus coming back ("Text unselected."). Seen on
// Qt 6.4.2 with Orca 43 (Debian 12). And a screen reader that asks before it
// registers for events is told the focus when no one listens, so the toolkit
// drops it: Orca 48 (Debian 13, Qt 6.8.2), turned on after the program, then
// says "tab" alone on coming back to that box after Clear. So the focus is
// told once the first question has been answered and the accessibility
// registry shows a screen reader listening. On for every version.
//
// Shown by the ctest lane screenreader.events, sessions "late" (the box
// focused at start told unfocused, nothing before Clear's notice) and "asking
// first" (told focused once the listener registers), and by screenreader.orca,
// "first session" (Clear heard as its key and notice alone) and "desktop"
// (the Tab after Clear heard with the box).
//
// Where the keyboard focus has arrived, known whether or not a screen reader
// listens; the selection filter (selectionfilter.h) reads it too.
#pragma once

class QWidget;

namespace headwright {

// Starts following the focus, and tells a screen reader that starts listening
// later where the focus is; calling it again changes nothing. Needs the
// application object.
void TrackFocusArrival();

// The widget the focus last arrived at: the toolkit has finished moving the
// focus there, the arriving widget has handled its focus-in (a single-line
// box reached by Tab has selected its value), and the screen reader is about
// to be told. Null before the first move and once that widget has gone.
QWidget* FocusArrival();

// To be called where a screen reader asks a box for its state: the first
// such question about the box that had the focus before any screen reader
// listened has the toolkit tell the screen reader that the box has it.
void StateAsked(const QWidget* widget);

} // namespace headwright
