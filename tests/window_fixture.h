// What the window's tests share: a fresh Form1 for each test, shown and with
// the keyboard, and its controls found by their names.
#pragma once

#include "form1.h"
#include "headblockbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace headwright::testing {

// How long a wait may take, in milliseconds. Every wait ends as soon as its
// condition holds, so only a hang waits this long, and a loaded machine never
// does.
inline constexpr int Patience = 30000;

// The headless compositor of the Wayland lanes has no seat: no keyboard focus
// for the window to win, and no clipboard to paste from.
inline bool HasSeat() {
    return qEnvironmentVariableIsEmpty("HEADWRIGHT_TEST_NO_SEAT");
}

class WindowFixture {
protected:
    std::unique_ptr<Form1> window;

    // Makes a fresh window, shows it and waits until it has the keyboard.
    void OpenWindow() {
        window = std::make_unique<Form1>();
        window->show();
        if (!HasSeat()) {
            // Nothing can give the window the keyboard, so the test does.
            QVERIFY(QTest::qWaitForWindowExposed(window.get(), Patience));
            // activateWindow() only asks the compositor, and this one cannot
            // answer, so the test sets the active window itself. The call is
            // deprecated from Qt 6.5 on, with no public replacement.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(window.get());
            QT_WARNING_POP
        }
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), Patience));
    }
    void CloseWindow() { window.reset(); }

    template <typename T = QWidget> T* Control(const char* name) const {
        auto* control = window->findChild<T*>(QLatin1String(name));
        if (!control) {
            qFatal("no control %s", name);
        }
        return control;
    }
    QLineEdit* Box(const char* name) const { return Control<QLineEdit>(name); }
    HeadBlockBox* Output() const { return Control<HeadBlockBox>("Text5"); }
};

} // namespace headwright::testing
