#include "menuitemaccessible.h"

#include "announcer.h"
#include "installfactory.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace headwright {
namespace {

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

    bool isValid() const override { return !menu_.isNull() && !action_.isNull(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QWidget* top = menu_->window();
        return top != nullptr ? top->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_);
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) {
            return Unmarked(action_->text());
        }
        return {};
    }
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
    QRect rect() const override {
        const QRect place = menu_->actionGeometry(action_);
        return {menu_->mapToGlobal(place.topLeft()), place.size()};
    }
    QAccessible::Role role() const override {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!menu_->isVisible()) {
            state.invisible = true;
        }
        if (menu_->activeAction() == action_) {
            state.focused = true;
        }
        if (!action_->isEnabled()) {
            state.disabled = true;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!action_->isEnabled() || action_->isSeparator()) {
            return {};
        }
        return {pressAction()};
    }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && action_->isEnabled()) {
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName != pressAction()) {
            return {};
        }
        // In an open menu the marked letter alone chooses the item.
        const QKeySequence mnemonic = QKeySequence::mnemonic(action_->text());
        if (mnemonic.isEmpty()) {
            return {};
        }
        const QKeyCombination key = mnemonic[0];
        return {QKeySequence(key.key()).toString(QKeySequence::NativeText)};
    }

private:
    // The caption without its access key's mark ("&&" is a plain "&").
    static QString Unmarked(const QString& caption) {
        QString plain;
        plain.reserve(caption.size());
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption[i] == u'&' && i + 1 < caption.size()) {
                ++i;
            }
            plain.append(caption[i]);
        }
        return plain;
    }

    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

bool OpensFromAMenuBar(QMenu* menu) {
    const QList<QObject*> shownIn = menu->menuAction()->associatedObjects();
    return std::any_of(shownIn.begin(), shownIn.end(),
                       [](QObject* place) { return qobject_cast<QMenuBar*>(place) != nullptr; });
}

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    if (action == nullptr || action->menu() != nullptr) {
        return nullptr;
    }
    // An item of a menu that opens from the window's menu bar; the boxes'
    // context menus keep the toolkit's items, whose key is the item's
    // shortcut.
    for (QObject* shown : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(shown);
        if (menu != nullptr && OpensFromAMenuBar(menu)) {
            return new MenuItemAccessible(menu, action);
        }
    }
    return nullptr;
}

} // namespace

void InstallMenuItemAccessible() {
    InstallFactoryOnce(Factory);
}

// A menu of the menu bar opens without its name (menuitemaccessible.h).

void NameMenuWhenOpened(QMenu* menu, const QString& name) {
    // What a screen reader says of a menu's role after its name.
    const QString notice = name + QStringLiteral(" menu");
    // From the window's menu bar: the open menu is a window of its own.
    QWidget* bar = menu->parentWidget();
    // Whether the menu has opened and no item has taken the focus yet.
    auto opened = std::make_shared<bool>(false);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [opened] { *opened = true; });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [opened] { *opened = false; });
    // Told once the first item has taken the focus, so that the notice
    // comes after it for every screen reader: Orca 48 says a focus that it
    // has heard before an announcement first.
    QObject::connect(menu, &QMenu::hovered, menu, [menu, bar, notice, opened] {
        if (*opened) {
            *opened = false;
            QTimer::singleShot(0, menu, [bar, notice] { Announce(bar, notice); });
        }
    });
}

} // namespace headwright
