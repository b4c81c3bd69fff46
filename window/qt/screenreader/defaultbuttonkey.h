// Workaround: a screen reader says a default button's Enter as its access
// key.
//
// The fault is in the screen reader: the toolkit tells screen readers a
// default button's key, Enter, as the key of its focus action, and Orca 48
// (Debian 13, Qt 6.8.2) takes the first key it is told for the button's
// access key and says its last letter, so where-am-I on a message's OK said
// "OK button. r.". No toolkit version can tell which screen reader listens,
// so it is on for every version.
//
// Shown by the ctest lane screenreader.orca, the tour's where-am-I on the
// About message's OK (orca_lane.py).
#pragma once

class QPushButton;

namespace headwright {

// Keeps `button`, the one button of a message about to be shown, from being
// a default button, also once the message makes it one as it is shown; the
// caller has Enter press it all the same.
void KeepNoDefault(QPushButton* button);

} // namespace headwright
