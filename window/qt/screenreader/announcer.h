// Tells screen readers a short notice, such as what a button did, without
// moving the focus and without showing anything on screen.
//
// Workaround, below Qt 6.8 only: the toolkit has no announcement for screen
// readers before Qt 6.8 (Qt 6.4.2, Debian 12), so there a notification that
// is never drawn carries the notice; from Qt 6.8 on (Debian 13) the toolkit's
// own QAccessibleAnnouncementEvent does. The check is the version built with,
// in announcer.cpp. Shown by the ctest lane screenreader.orca (Tags and Clear
// heard with their notices).
#pragma once

class QString;
class QWidget;

namespace headwright {

// Tells screen readers `notice` about what `from` (a button) did.
void Announce(QWidget* from, const QString& notice);

} // namespace headwright
