// Each item of a single-line box's context menu does what its key does, on a
// small selection and on one of more than 4,096 characters: Undo, Redo, Cut,
// Copy, Paste, Delete and Select All. The menu's Delete once removed the
// selection and then one character more, and its Undo could not take a big
// step back. Screen readers read each item by its name.
#include "window_checks.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace {

// What the box holds before: a head, the middle that is selected, a tail.
const QString Head = QStringLiteral("a");
const QString Tail = QStringLiteral("ef");

// An item as the menu shows it: its text, and after a tab the key the menu
// shows beside it.
QString Shown(const QAction& action) {
    const QKeySequence key = action.shortcut();
    return key.isEmpty() || !action.isShortcutVisibleInContextMenu()
               ? action.text()
               : action.text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

} // namespace

class ContextMenuTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void eachItemDoesWhatItsKeyDoes_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<qsizetype>("selected"); // how many characters the middle has
        QTest::addColumn<QString>("left");       // what the box holds after, M for the middle
        QTest::addColumn<QString>("clipboard");  // what the clipboard holds after
        QTest::addColumn<bool>("all");           // whether all of the text is selected after
        for (const qsizetype size : {qsizetype{2}, qsizetype{64} * 1024}) {
            const char* which = size == 2 ? "small" : "big";
            // Before each item, the user typed "!" at the end, then selected
            // the middle; the clipboard holds "PQ".
            QTest::addRow("Undo, %s", which) << "Undo" << size << "aMef"
                                             << "PQ" << false;
            QTest::addRow("Redo, %s", which) << "Redo" << size << "aMef!"
                                             << "PQ" << false;
            QTest::addRow("Cut, %s", which) << "Cut" << size << "aef!"
                                            << "M" << false;
            QTest::addRow("Copy, %s", which) << "Copy" << size << "aMef!"
                                             << "M" << false;
            QTest::addRow("Paste, %s", which) << "Paste" << size << "aPQef!"
                                              << "PQ" << false;
            QTest::addRow("Delete, %s", which) << "Delete" << size << "aef!"
                                               << "PQ" << false;
            QTest::addRow("Select All, %s", which) << "Select All" << size << "aMef!"
                                                   << "PQ" << true;
        }
        // A paste of more than 4,096 characters, over a small selection.
        QTest::newRow("Paste, big text") << "Paste" << qsizetype{2} << "aBef!"
                                         << "B" << false;
    }
    void eachItemDoesWhatItsKeyDoes() {
        QFETCH(QString, item);
        QFETCH(qsizetype, selected);
        QFETCH(QString, left);
        QFETCH(QString, clipboard);
        QFETCH(bool, all);
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        const QString middle = selected == 2 ? QStringLiteral("cd") : QString(selected, 'm');
        const QString big(qsizetype{64} * 1024, QLatin1Char('B'));
        const auto fill = [&](QString text) {
            return text.replace(QLatin1Char('M'), middle).replace(QLatin1Char('B'), big);
        };
        QLineEdit* box = Box("Text2");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(Head + middle + Tail);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("!"));
        if (item == QLatin1String("Redo")) {
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        }
        // Home, Right, then Shift+Right over the middle.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right);
        box->setSelection(int(Head.size()), int(middle.size()));
        QApplication::clipboard()->setText(fill(left).contains(big) ? big : QStringLiteral("PQ"));

        QVERIFY2(headwright::testing::TriggerMenuItem(box, item), qPrintable(item));
        QCOMPARE(box->text().size(), fill(left).size());
        QVERIFY(box->text() == fill(left));
        QVERIFY(QApplication::clipboard()->text() == fill(clipboard));
        QCOMPARE(box->selectedText().size() == box->text().size(), all);
    }

    // The menu's Undo takes a big deletion back and its Redo makes it again,
    // each enabled while it can: the box's history of big steps counts.
    void undoAndRedoTakeBackABigDeletion() {
        const QString middle(qsizetype{64} * 1024, QLatin1Char('m'));
        const QString whole = Head + middle + Tail;
        QLineEdit* box = Box("Text2");
        box->setFocus();
        box->setText(whole);
        box->setSelection(int(Head.size()), int(middle.size()));
        QVERIFY(headwright::testing::TriggerMenuItem(box, QStringLiteral("Delete")));
        QCOMPARE(box->text(), Head + Tail);
        QVERIFY(headwright::testing::TriggerMenuItem(box, QStringLiteral("Undo")));
        QVERIFY(box->text() == whole);
        QVERIFY(box->selectedText() == middle);
        QVERIFY(!headwright::testing::TriggerMenuItem(box, QStringLiteral("Undo")));
        QVERIFY(headwright::testing::TriggerMenuItem(box, QStringLiteral("Redo")));
        QCOMPARE(box->text(), Head + Tail);
        QVERIFY(!headwright::testing::TriggerMenuItem(box, QStringLiteral("Redo")));
    }

    // The menu the box shows has the toolkit's own items, in its order, with
    // its texts, states and icons, in each state of the box and clipboard.
    void theMenuHasTheToolkitsItems_data() {
        QTest::addColumn<QString>("text"); // what the box holds
        QTest::addColumn<int>("from");     // the selection: from, length
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("edited");       // typed into, so Undo is there
        QTest::addColumn<bool>("undone");       // then undone, so Redo is there
        QTest::addColumn<QString>("clipboard"); // empty for none
        QTest::newRow("empty box, empty clipboard") << "" << 0 << 0 << false << false << "";
        QTest::newRow("empty box, text to paste") << "" << 0 << 0 << false << false << "PQ";
        QTest::newRow("text, nothing selected") << "abc" << 1 << 0 << false << false << "PQ";
        QTest::newRow("text, part selected") << "abcdef" << 1 << 2 << false << false << "";
        QTest::newRow("text, all selected") << "abcdef" << 0 << 6 << false << false << "PQ";
        QTest::newRow("typed into") << "abc" << 0 << 0 << true << false << "PQ";
        QTest::newRow("typed into, undone") << "abc" << 0 << 1 << true << true << "";
    }
    void theMenuHasTheToolkitsItems() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(bool, edited);
        QFETCH(bool, undone);
        QFETCH(QString, clipboard);
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        QLineEdit* box = Box("Text2");
        box->setFocus();
        box->setText(text);
        if (edited) {
            QTest::keyClicks(box, QStringLiteral("!"));
        }
        if (undone) {
            box->undo();
        }
        box->setSelection(from, length);
        if (clipboard.isEmpty()) {
            QApplication::clipboard()->clear();
        } else {
            QApplication::clipboard()->setText(clipboard);
        }
        const auto items = [](const QMenu& menu) {
            QStringList described{menu.objectName()};
            for (const QAction* action : menu.actions()) {
                described << (action->isSeparator() ? QStringLiteral("--")
                                                    : QStringLiteral("%1 %2 %3 %4")
                                                          .arg(Shown(*action), action->objectName(),
                                                               action->icon().name())
                                                          .arg(action->isEnabled()));
            }
            return described;
        };
        const std::unique_ptr<QMenu> toolkit(box->createStandardContextMenu());
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box, &event);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(shown != nullptr);
        const QStringList got = items(*shown);
        shown->close();
        QCOMPARE(got, items(*toolkit));
    }

    // Screen readers read each item of a box's context menu by its name
    // alone, and the key the menu shows beside it as its key binding: the
    // names are the toolkit's own items' texts without their access keys,
    // and the keys those the toolkit's own menu shows after a tab. The open
    // menu is among the application's children, where screen readers look
    // for it, and is no longer once closed.
    void theItemsAreNamedWithoutTheirKeys_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Title") << "Text2" << QStringList{"Undo",  "Redo",   "Cut",       "Copy",
                                                         "Paste", "Delete", "Select All"};
        QTest::newRow("Head block")
            << "Text5"
            << QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
    }
    void theItemsAreNamedWithoutTheirKeys() {
        QFETCH(QString, box);
        QFETCH(QStringList, names);
        auto* widget = window->findChild<QWidget*>(box);
        QVERIFY(widget != nullptr);
        widget->setFocus();
        // The keys the toolkit's own menu shows, by item.
        QMap<QString, QString> keys;
        const std::unique_ptr<QMenu> toolkit(
            box == QLatin1String("Text5")
                ? static_cast<QPlainTextEdit*>(widget)->createStandardContextMenu()
                : static_cast<QLineEdit*>(widget)->createStandardContextMenu());
        for (const QAction* action : toolkit->actions()) {
            const QString text = action->text();
            if (text.contains(QLatin1Char('\t'))) {
                keys[text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'))] =
                    QKeySequence(text.section(QLatin1Char('\t'), 1), QKeySequence::NativeText)
                        .toString();
            }
        }
        QVERIFY(!keys.isEmpty());

        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &event);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(shown != nullptr);
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(shown);
        QVERIFY(menu != nullptr);
        QStringList named;
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* item = menu->child(i);
            if (item->role() == QAccessible::Separator) {
                continue;
            }
            const QString name = item->text(QAccessible::Name);
            named << name;
            // What AT-SPI gives as the item's key binding.
            const QString binding = item->text(QAccessible::Accelerator);
            QVERIFY2(binding == keys.value(name),
                     qPrintable(name + QStringLiteral(": ") + binding + QStringLiteral(", not ") +
                                keys.value(name)));
        }
        QCOMPARE(named, names);
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(menu->parent() == application);
        const int index = application->indexOfChild(menu);
        QVERIFY(index >= 0);
        QVERIFY(application->child(index) == menu);
        shown->close();
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(application->indexOfChild(menu), -1);
    }
};

QTEST_MAIN(ContextMenuTest)
#include "contextmenu_test.moc"
