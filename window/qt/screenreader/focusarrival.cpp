#include "focusarrival.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace headwright {
namespace {

QPointer<QWidget> Arrived;

// Qt 6.4 (seen with Orca 43 on Debian 12) tells a screen reader that a widget
// has lost the focus only if it told it that the widget had it. A screen reader started after the
// program learns of the box focused at start by asking, so once the focus moves on it still holds
// that box focused, takes its next change (Clear setting it to a space) for the focus coming back
// there, and speaks of it ("Text unselected."). So the toolkit is told where the focus is as soon
// as the screen reader, listening by then, first asks about the focused box. The same holds for
// the first focus of all when the toolkit was on before it (the accessibility bus up at start,
// as on a desktop): it was told to whoever listened then, often no screen reader at all.
QPointer<QWidget> Untold;

void TellFocus() {
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused == Untold && QAccessible::isActive()) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    Untold = nullptr;
}

class FocusTeller : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        // Only where the focus was placed while no screen reader listened:
        // otherwise the toolkit has told it of every move.
        Untold = active ? QApplication::focusWidget() : nullptr;
    }
};

} // namespace

void TrackFocusArrival() {
    static const bool tracking = [] {
        // The toolkit sends this after the arriving widget's focus-in and
        // before it tells screen readers of the move.
        QObject::connect(qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
            Arrived = now;
            static bool first = true;
            if (first && now != nullptr) {
                first = false;
                if (QAccessible::isActive()) {
                    Untold = now;
                }
            }
        });
        Arrived = QApplication::focusWidget();
        static FocusTeller teller;
        QAccessible::installActivationObserver(&teller);
        return true;
    }();
    (void)tracking;
}

void StateAsked(const QWidget* widget) {
    if (Untold != nullptr && widget == Untold && QAccessible::isActive()) {
        // Once the answer has gone.
        QTimer::singleShot(0, qApp, TellFocus);
    }
}

QWidget* FocusArrival() {
    return Arrived;
}

} // namespace headwright
