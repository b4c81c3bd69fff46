// The start-up benchmark's Qt floor holds what the window holds: every
// control of its kind, at its place and with its text, in tab order, the
// client area at its size and the menus with their captions, as expected.h
// writes them. So the floor stays equal to the window when the design
// changes.
#include "expected.h"
#include "floor_window.h"
#include "test_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using headwright::testing::Q;

class FloorTest : public QObject {
    Q_OBJECT

private slots:
    void holdsTheWindowsControlsInTabOrder() {
        QMainWindow window;
        headwright::floor::Build(window);
        // Direct children only, so the widgets that a text box has inside it, such as its
        // viewport, are not counted. findChildren returns them in the order of the child list,
        // which is the order they were created in unless one is raised or lowered, and the loop
        // below compares that with the tab order.
        const QList<QWidget*> controls =
            window.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // A failed QCOMPARE returns from the test function, so the loop cannot index past a
        // shorter list.
        QCOMPARE(std::size_t(controls.size()), headwright::expected::Controls.size());
        for (std::size_t i = 0; i < headwright::expected::Controls.size(); ++i) {
            const auto& c = headwright::expected::Controls[i];
            QWidget* control = controls[qsizetype(i)];
            QCOMPARE(control->geometry(), QRect(c.left, c.top, c.width, c.height));
            QString text;
            switch (c.kind) {
            case headwright::expected::Kind::SingleLine:
                // Checked before the cast is used: a control of another class ends the test here,
                // with its name, instead of being dereferenced as null.
                QVERIFY2(qobject_cast<QLineEdit*>(control), c.name);
                text = qobject_cast<QLineEdit*>(control)->text();
                break;
            case headwright::expected::Kind::MultiLine:
                QVERIFY2(qobject_cast<QPlainTextEdit*>(control), c.name);
                text = qobject_cast<QPlainTextEdit*>(control)->toPlainText();
                break;
            case headwright::expected::Kind::Button:
                QVERIFY2(qobject_cast<QPushButton*>(control), c.name);
                text = qobject_cast<QPushButton*>(control)->text();
                break;
            }
            QCOMPARE(text, Q(c.text));
        }
        // The main window's layout gives the central widget its size when the window is shown, so
        // the size is compared only after that.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.centralWidget()->size(),
                 QSize(headwright::expected::ClientWidth, headwright::expected::ClientHeight));
    }

    void holdsTheMenusWithTheirCaptions() {
        QMainWindow window;
        headwright::floor::Build(window);
        const QList<QAction*> menus = window.menuBar()->actions();
        QCOMPARE(std::size_t(menus.size()), headwright::expected::Menus.size());
        for (std::size_t m = 0; m < headwright::expected::Menus.size(); ++m) {
            const auto& expected = headwright::expected::Menus[m];
            // Compared with the caption as plain text, without Marked(), so an ampersand in the
            // floor's menu would fail here.
            QCOMPARE(menus[qsizetype(m)]->text(), Q(expected.caption));
            const QList<QAction*> items = menus[qsizetype(m)]->menu()->actions();
            QCOMPARE(std::size_t(items.size()), expected.items.size());
            for (std::size_t i = 0; i < expected.items.size(); ++i) {
                QCOMPARE(items[qsizetype(i)]->text(), Q(expected.items[i].caption));
            }
        }
    }
};

QTEST_MAIN(FloorTest)

#include "floor_test.moc"
