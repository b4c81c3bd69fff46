#include "focusarrival.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace headwright {
namespace {

QPointer<QWidget> Arrived;

} // namespace

void TrackFocusArrival() {
    static const bool tracking = [] {
        // The toolkit sends this after the arriving widget's focus-in and
        // before it tells screen readers of the move.
        QObject::connect(qApp, &QApplication::focusChanged,
                         [](QWidget*, QWidget* now) { Arrived = now; });
        Arrived = QApplication::focusWidget();
        return true;
    }();
    (void)tracking;
}

QWidget* FocusArrival() {
    return Arrived;
}

} // namespace headwright
