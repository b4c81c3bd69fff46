// Tells screen readers a short notice, such as what a button did, without
// moving the focus and without showing anything on screen.
#pragma once

class QString;
class QWidget;

namespace headwright {

// Tells screen readers `notice` about what `from` (a button) did.
void Announce(QWidget* from, const QString& notice);

} // namespace headwright
