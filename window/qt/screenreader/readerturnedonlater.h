// A screen reader turned on while the program runs.
//
// The fault: the toolkit reads whether accessibility is on (IsEnabled and
// ScreenReaderEnabled of org.a11y.Status on the session bus) only when it
// first sees the accessibility bus, and never follows them changing. On a
// desktop the accessibility bus is up before any program starts and its
// IsEnabled is false until a screen reader has run, so a screen reader
// turned on after the program started hears nothing of it: the program is
// missing from the accessibility tree and every key and focus change is
// silent. Seen on Qt 6.4.2 (Debian 12), where a plain Qt window is silent the
// same way. From Qt 6.8 the toolkit follows the status changing
// (PropertiesChanged of org.a11y.Status; upstream "a11y atspi: Watch for
// enabled status change", which distributions carried back onto 6.7.2), and
// Qt 6.8.2 (Debian 13) is heard. The check is the toolkit's version at run
// time, in readerturnedonlater.cpp, so that a build for Qt 6.4 running on a
// newer toolkit leaves the toolkit's own way alone. Shown by the ctest lane
// screenreader.orca, session "desktop" (orca_lane.py): the accessibility bus
// up first with IsEnabled false, nothing forced on, the program started, then
// Orca turned on.
#pragma once

namespace headwright {

// Where the toolkit has the fault: has its accessibility bridge join the
// accessibility bus whenever the bus is there, as the toolkit itself does
// once a screen reader is on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, the toolkit's
// own switch). Call it before the application object exists. A value the
// user gave the switch is kept.
void FollowScreenReaderTurnedOnLater();

} // namespace headwright
