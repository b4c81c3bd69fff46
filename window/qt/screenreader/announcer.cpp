#include "announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace headwright {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void Announce(QWidget* from, const QString& notice) {
    QAccessibleAnnouncementEvent event(from, notice);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

// Before Qt 6.8 the toolkit has no announcement for screen readers. A screen
// reader says a notification whenever one is shown, so the window holds one
// that is no widget and is never drawn: each notice becomes its name, and it
// is shown again to screen readers alone.
class Notification : public QAccessibleObject {
public:
    Notification(QObject* object, QWidget* window) : QAccessibleObject(object), window_(window) {}

    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Name ? notice : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

    QString notice;

private:
    QPointer<QWidget> window_;
};

} // namespace

void Announce(QWidget* from, const QString& notice) {
    if (!QAccessible::isActive()) {
        return;
    }
    QWidget* window = from->window();
    auto* holder =
        window->findChild<QObject*>(QStringLiteral("notification"), Qt::FindDirectChildrenOnly);
    if (holder == nullptr) {
        holder = new QObject(window);
        holder->setObjectName(QStringLiteral("notification"));
        QAccessible::registerAccessibleInterface(new Notification(holder, window));
    }
    auto* shown = static_cast<Notification*>(QAccessible::queryAccessibleInterface(holder));
    shown->notice = notice;
    QAccessibleEvent event(holder, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

#endif

} // namespace headwright
