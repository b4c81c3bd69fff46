#include "keyboardaccess.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPoint>
#include <QShortcut>
#include <QWidget>

namespace headwright {

// ---- Enter on a focused button (keyboardaccess.h) --------------------------

namespace {

// Presses `button` on Enter or Return in what it watches.
class EnterPresses : public QObject {
public:
    EnterPresses(QObject* parent, QAbstractButton* button) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        // One press per press of the key, not one per repeat.
        if (!key->isAutoRepeat()) {
            button_->click();
        }
        return true;
    }

private:
    QAbstractButton* button_;
};

} // namespace

void PressOnEnter(QAbstractButton* button) {
    button->installEventFilter(new EnterPresses(button, button));
}

void PressOnEnterIn(QWidget* area, QAbstractButton* button) {
    area->installEventFilter(new EnterPresses(area, button));
}

// ---- F10 opens the menu bar (keyboardaccess.h) -----------------------------

void OpenMenuBarOnF10(QMainWindow* window) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, window, [window] {
        // The menu bar takes a lone Alt as the key that opens it: it sees
        // Alt go down (offered as a possible shortcut) and come up again
        // with nothing between.
        QKeyEvent down(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &up);
    });
}

// ---- Shift+F10 opens a box's context menu (keyboardaccess.h) ----------------

void OpenContextMenuOnShiftF10(QWidget* box) {
    auto* key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), box);
    key->setContext(Qt::WidgetShortcut);
    QObject::connect(key, &QShortcut::activated, box, [box] {
        // Where the toolkit puts the Menu key's menu: at the cursor.
        const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, box->mapToGlobal(at),
                                Qt::ShiftModifier);
        QCoreApplication::sendEvent(box, &event);
    });
}

} // namespace headwright
