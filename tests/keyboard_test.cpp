// The keys that people who work without a mouse rely on: Enter on a focused
// button presses it, however the focus came there (that Enter in a box
// presses nothing is form1_test's enterAndEscapeComposeNothing); F10 opens the
// menu bar as Alt does; Shift+F10 opens a box's context menu as the Menu key
// does.
#include "expected.h"
#include "form1.h"
#include "headblockbox.h"
#include "program.h"
#include "test_text.h"
#include "window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using headwright::testing::Q;

class KeyboardTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

    // Moves the focus one step with Tab (forward) or Shift+Tab, as a user does.
    static void Step(bool forward) {
        QWidget* from = QApplication::focusWidget();
        if (forward) {
            QTest::keyClick(from, Qt::Key_Tab);
        } else {
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        }
    }

    // What a box holds, single-line or the output box.
    static QString BoxText(const QWidget* box) {
        if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
            return line->text();
        }
        return static_cast<const headwright::HeadBlockBox*>(box)->text();
    }

private slots:
    void initTestCase() { headwright::SetUpProgram(); }

    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void enterOnAFocusedButtonPressesIt_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("key");
        // Tags and Clear, each reached with Tab from the control before it
        // and with Shift+Tab from the one after, by Return and keypad Enter.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            const char* k = key == Qt::Key_Return ? "Return" : "Enter";
            QTest::addRow("Tags by Tab, %s", k) << "Command1"
                                                << "Text5" << true << key;
            QTest::addRow("Tags by Shift+Tab, %s", k) << "Command1"
                                                      << "Command2" << false << key;
            QTest::addRow("Clear by Tab, %s", k) << "Command2"
                                                 << "Command1" << true << key;
            QTest::addRow("Clear by Shift+Tab, %s", k) << "Command2"
                                                       << "Text1" << false << key;
        }
    }
    void enterOnAFocusedButtonPressesIt() {
        QFETCH(QString, button);
        QFETCH(QString, from);
        QFETCH(bool, forward);
        QFETCH(int, key);
        auto* pressed = Control<QPushButton>(button.toLatin1().constData());
        Control(from.toLatin1().constData())->setFocus(Qt::OtherFocusReason);
        Step(forward);
        QCOMPARE(QApplication::focusWidget(), pressed);
        QVERIFY(!pressed->isDefault() && !pressed->autoDefault());

        QSignalSpy clicks(pressed, &QPushButton::clicked);
        const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(pressed, Qt::Key(key), modifiers);
        QCOMPARE(clicks.count(), 1);
        const QString expected = button == QLatin1String("Command1")
                                     ? Q(headwright::expected::StartBlock)
                                     : QStringLiteral(" ");
        QCOMPARE(Output()->text(), expected);
        // The focus stays on the button, and Space still presses it too.
        QCOMPARE(QApplication::focusWidget(), pressed);
        QTest::keyClick(pressed, Qt::Key_Space);
        QCOMPARE(clicks.count(), 2);
    }

    void enterWithAModifierOrHeldDownPressesOnce() {
        auto* tags = Control<QPushButton>("Command1");
        tags->setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(tags, &QPushButton::clicked);
        QTest::keyClick(tags, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(tags, Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(clicks.count(), 0);
        QTest::keyPress(tags, Qt::Key_Return);
        QTest::sendKeyEvent(QTest::Press, tags, Qt::Key_Return, QString(), Qt::NoModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(tags, &repeat);
        QTest::keyRelease(tags, Qt::Key_Return);
        QCOMPARE(clicks.count(), 2);
    }

    void f10OpensTheMenuBarAsAltDoes() {
        QMenuBar* bar = window->menuBar();
        if (bar->isNativeMenuBar()) {
            QSKIP("the desktop's own menu bar handles the keyboard");
        }
        auto* box = Control<QLineEdit>("Text3");
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_F10);
        // The first menu highlighted and its menu still closed.
        QTRY_VERIFY(bar->activeAction() != nullptr);
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuFile"));
        QVERIFY(!bar->activeAction()->menu()->isVisible());
        QVERIFY(bar->hasFocus());
        // On from there as from Alt: Right to Tools, Down opens it.
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuTools"));
        QTest::keyClick(bar, Qt::Key_Down);
        QMenu* tools = bar->activeAction()->menu();
        QTRY_VERIFY(tools->isVisible());
        QTest::keyClick(tools, Qt::Key_Escape);
        QTRY_VERIFY(!tools->isVisible());
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QCOMPARE(bar->activeAction(), nullptr);

        // F10 again closes the menu bar, leaving the box as it was.
        QTest::keyClick(box, Qt::Key_F10);
        QTRY_VERIFY(bar->hasFocus());
        QTest::keyClick(bar, Qt::Key_F10);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QCOMPARE(bar->activeAction(), nullptr);
        QCOMPARE(box->text(), QStringLiteral("Description"));
    }

    // Shift+F10 opens the focused box's context menu, with the keyboard in
    // it, as the Menu key does; Escape closes it and leaves the box as it was,
    // focused.
    void shiftF10OpensTheBoxsContextMenu_data() {
        QTest::addColumn<QString>("box");
        for (const auto& c : headwright::expected::Controls) {
            if (headwright::expected::IsBox(c)) {
                QTest::newRow(c.name) << c.name;
            }
        }
    }
    void shiftF10OpensTheBoxsContextMenu() {
        QFETCH(QString, box);
        auto* widget = window->findChild<QWidget*>(box);
        QVERIFY(widget != nullptr);
        widget->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(widget->hasFocus());
        const QString before = BoxText(widget);
        QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->parentWidget(), widget);
        QVERIFY(!menu->actions().isEmpty());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QCOMPARE(BoxText(widget), before);
        // Shift+F10 anywhere else opens nothing.
        auto* tags = Control<QPushButton>("Command1");
        tags->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tags->hasFocus());
        QTest::keyClick(tags, Qt::Key_F10, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // Alt and a menu's access key open that menu from a box whose value is
    // selected, and the value stays as it was: nothing is typed into the box.
    void altAndAnAccessKeyOpenTheirMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::addRow("Alt+F") << int(Qt::Key_F) << "mnuFile" << QStringList{"mnuExit"};
        QTest::addRow("Alt+T") << int(Qt::Key_T) << "mnuTools"
                               << QStringList{"mnuAbout", "mnuHelp"};
    }
    void altAndAnAccessKeyOpenTheirMenu() {
        QFETCH(int, key);
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QMenuBar* bar = window->menuBar();
        if (bar->isNativeMenuBar()) {
            QSKIP("the desktop's own menu bar handles the keyboard");
        }
        auto* box = Control<QLineEdit>("Text2");
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClick(box, Qt::Key(key), Qt::AltModifier);
        auto* shown = window->findChild<QMenu*>(menu);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(bar->activeAction(), shown->menuAction());
        QStringList seen;
        for (QAction* item : shown->actions()) {
            seen << item->objectName();
        }
        QCOMPARE(seen, items);
        QTest::keyClick(shown, Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->text(), QStringLiteral("Title"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
