#include "contextmenuaccessible.h"

#include "installfactory.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLatin1Char>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace headwright {
namespace {

// Marks a menu made heard.
constexpr const char* HeardProperty = "headwrightHeardMenu";

// Tells screen readers that the menu has the focus once it has opened, as
// long as no item is chosen: the toolkit tells them of each item chosen, but
// never of a menu itself taking the focus.
class OpeningTeller : public QObject {
public:
    explicit OpeningTeller(QMenu* menu) : QObject(menu), menu_(menu) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The menu is shown to the user, and takes the keyboard, after
            // this event; it is told once it has.
            QTimer::singleShot(0, this, [this] {
                if (menu_->isVisible() && menu_->activeAction() == nullptr &&
                    QAccessible::isActive()) {
                    QAccessibleEvent focus(menu_, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focus);
                }
            });
        }
        return false;
    }

private:
    QMenu* menu_;
};

// The application's children: its windows, as the toolkit counts them (every
// top-level window but its menus, tooltips and other popups), then the
// context menus made heard that are open.
QObjectList Children() {
    QObjectList children;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->type() == Qt::Popup || window->type() == Qt::Desktop) {
            continue;
        }
        if (const QAccessibleInterface* root = window->accessibleRoot();
            root != nullptr && root->object() != nullptr) {
            children.append(root->object());
        }
    }
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (qobject_cast<QMenu*>(widget) != nullptr && widget->isVisible() &&
            widget->property(HeardProperty).toBool()) {
            children.append(widget);
        }
    }
    return children;
}

// The application as the toolkit tells screen readers of it, but for its
// children (above).
class ApplicationAccessible : public QAccessibleObject {
public:
    ApplicationAccessible() : QAccessibleObject(qApp) {}

    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QObjectList children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr ? int(Children().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* focusChild() const override {
        QWindow* window = QGuiApplication::focusWindow();
        return window != nullptr ? window->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text type) const override {
        switch (type) {
        case QAccessible::Name:
            return QGuiApplication::applicationName();
        case QAccessible::Description:
            return QGuiApplication::applicationFilePath();
        default:
            return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }
};

// The window's own screen reader event that the toolkit sends whenever a
// popup takes the keyboard from it or gives it back: that it is active,
// sent as well while it stays the active window. As a context menu opens
// it would have a screen reader leave the menu it has just said for the
// window, and say the window's name; it is not passed on while the menu
// is open.
bool ActiveAgainUnderOpenMenu(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::StateChanged) {
        return false;
    }
    QAccessible::State active;
    active.active = true;
    if (!(static_cast<const QAccessibleStateChangeEvent&>(event).changedStates() == active)) {
        return false;
    }
    const QWidget* popup = QApplication::activePopupWidget();
    const auto* window = qobject_cast<const QWidget*>(event.object());
    return popup != nullptr && popup->property(HeardProperty).toBool() && window != nullptr &&
           window->isWindow() && window->isActiveWindow() && window != popup;
}

QAccessible::UpdateHandler Passed = nullptr;

void PassOn(QAccessibleEvent* event) {
    if (ActiveAgainUnderOpenMenu(*event)) {
        return;
    }
    if (Passed != nullptr) {
        Passed(event);
        return;
    }
    // No handler before this one: the platform's own bridge takes it, and
    // the handlers installed after this one stay installed.
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(installed);
}

QAccessibleInterface* Factory(const QString&, QObject* object) {
    return object != nullptr && object == qApp ? new ApplicationAccessible : nullptr;
}

} // namespace

void MakeContextMenuHeard(QMenu* menu) {
    // The menu is the keyboard's focus while it is open, as its screen
    // reader state then says: opening it makes it the focus of its window,
    // and closing it gives the focus back to the box.
    menu->setFocus(Qt::PopupFocusReason);
    menu->setProperty(HeardProperty, true);
    menu->installEventFilter(new OpeningTeller(menu));
    for (QAction* action : menu->actions()) {
        // The menu shows the text after a tab in its column of keys; the
        // same key, given as the item's shortcut, is shown there the same
        // way and told to screen readers as its key binding. It never works
        // as a shortcut: a context menu's item matches no shortcut context.
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            continue;
        }
        action->setText(text.left(tab));
        action->setShortcut(QKeySequence(text.mid(tab + 1), QKeySequence::NativeText));
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
}

void InstallContextMenuAccessible() {
    if (InstallFactoryOnce(Factory)) {
        Passed = QAccessible::installUpdateHandler(PassOn);
    }
}

} // namespace headwright
