#include "focusarrival.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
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
// there, and speaks of it ("Text unselected."). So the toolkit is told where the focus is once the
// screen reader first asks about the focused box, and listens (below). The same holds for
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

// Orca 48 (Debian 13, Qt 6.8.2) asks about the focused box some 40 ms before it registers for
// any event, and the toolkit sends a focus move only once some screen reader has registered for
// one, so a focus told then reaches no one; Orca holds the box focused, takes Clear's change in it
// for the focus arriving, and on the Tab back to it says "tab" alone. So the telling waits until a
// screen reader listens. The toolkit asks the accessibility registry which events are listened
// for when it starts and each time a listener registers, on its connection to the accessibility
// bus (named "a11y" in Qt 6.4.2 and 6.8.2). Asked on that same connection after a registration,
// the registry answers after the registration's signal has reached the toolkit, so once the answer
// shows a listener the toolkit sends the focus. Where that connection is not found, the focus is
// told at once, as before. Orca 43 registers before it asks, so it is told at the first answer.
const QString Registry = QStringLiteral("org.a11y.atspi.Registry");
const QString RegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString Registered = QStringLiteral("EventListenerRegistered");

QDBusConnection AccessibilityBus() {
    return QDBusConnection(QStringLiteral("a11y"));
}

// Whether a listener of `event` (as the registry names it: "Focus:", "Object:StateChanged:Focused")
// has the toolkit send focus moves: any focus event, any object event, or any state change, by the
// toolkit's own rule (Qt 6.4.2 and 6.8.2 alike).
bool MakesFocusSent(const QString& event) {
    if (event.isEmpty()) {
        return false;
    }
    const QChar kind = event.at(0).toLower();
    return kind == u'f' ||
           (kind == u'o' &&
            (event.size() <= 8 || event.mid(7).startsWith(QStringLiteral("StateChanged"))));
}

bool AnyMakesFocusSent(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        return false;
    }
    const auto listeners = answer.arguments().at(0).value<QDBusArgument>();
    bool any = false;
    listeners.beginArray();
    while (!listeners.atEnd()) {
        QString listener;
        QString event;
        listeners.beginStructure();
        listeners >> listener >> event;
        listeners.endStructure();
        any = any || MakesFocusSent(event);
    }
    listeners.endArray();
    return any;
}

class ListenerWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Tells the focus once the registry shows a screen reader listening.
    void Start() {
        if (waiting_) {
            return; // an answer or a registration is on its way
        }
        QDBusConnection bus = AccessibilityBus();
        // First the registrations, then the question, so that none falls between.
        if (!bus.isConnected() || !bus.connect(Registry, RegistryPath, Registry, Registered, this,
                                               SLOT(OnRegistered()))) {
            TellFocus();
            return;
        }
        waiting_ = true;
        Ask();
    }

private slots:
    void OnRegistered() {
        if (Untold == nullptr) {
            Stop();
            return;
        }
        Ask();
    }

private:
    void Ask() {
        const QDBusMessage question = QDBusMessage::createMethodCall(
            Registry, RegistryPath, Registry, QStringLiteral("GetRegisteredEvents"));
        auto* answer = new QDBusPendingCallWatcher(AccessibilityBus().asyncCall(question), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    if (Untold == nullptr) {
                        Stop(); // told, or no screen reader listens any more
                        return;
                    }
                    // A registry that cannot answer is no reason to stay silent.
                    if (w->isError() || AnyMakesFocusSent(w->reply())) {
                        TellFocus();
                        Stop();
                    }
                });
    }

    void Stop() {
        if (waiting_) {
            AccessibilityBus().disconnect(Registry, RegistryPath, Registry, Registered, this,
                                          SLOT(OnRegistered()));
            waiting_ = false;
        }
    }

    bool waiting_ = false;
};

void TellFocusWhenListened() {
    // Ends with the application object, with any question still out.
    static QPointer<ListenerWatch> watch;
    if (watch == nullptr) {
        watch = new ListenerWatch(qApp);
    }
    watch->Start();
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
        QTimer::singleShot(0, qApp, TellFocusWhenListened);
    }
}

QWidget* FocusArrival() {
    return Arrived;
}

} // namespace headwright

#include "focusarrival.moc"
