#include "keyboardaccess.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QShortcut>

namespace headwright {

// ---- Enter on a focused button (keyboardaccess.h) --------------------------

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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
            static_cast<QAbstractButton*>(watched)->click();
        }
        return true;
    }
};

} // namespace

void PressOnEnter(QAbstractButton* button) {
    button->installEventFilter(new EnterPresses(button));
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

} // namespace headwright
