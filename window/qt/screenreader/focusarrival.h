// Where the keyboard focus has arrived, known whether or not a screen reader
// listens. The toolkit tells screen readers of a focus move only while one is
// listening, so a screen reader started after the program would otherwise
// leave the box that had the focus at start unknown.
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
