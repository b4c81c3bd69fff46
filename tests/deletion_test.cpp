// Every way of deleting many characters from a single-line box at once is one
// step: the text left is what the same key leaves with a few characters, undo
// does not bring the deleted characters back one record at a time, and Clear
// gives the memory back. Each key deleted 4 Mi characters one record apiece
// before, kept about 24 bytes a record after Clear, and took seconds.
#include "program.h"
#include "window_checks.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {

constexpr qsizetype Mi = qsizetype{1024} * 1024;

// How the cursor or the selection is placed before the deleting key: at the
// end, at the start, everything selected, or the cursor at the place the
// row names, inside the text.
enum class Before { End, Home, All, Inside };

} // namespace

class DeletionTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

private slots:
    // Set up as the program is, its memory included.
    void initTestCase() { headwright::SetUpProgram(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void aBigDeletionIsOneStep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("at");  // where the cursor is, for Before::Inside
        QTest::addColumn<int>("key"); // 0: the context menu's Delete
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("copies");
        const QString word(4 * Mi, QLatin1Char('w'));
        const QString head = QStringLiteral("head ") + word;
        const QString tail = word + QStringLiteral(" tail");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("End Ctrl+Backspace")
            << head << int(Before::End) << 0 << int(Qt::Key_Backspace) << ctrl
            << QStringLiteral("head ") << false;
        QTest::newRow("Home Ctrl+Delete") << tail << int(Before::Home) << 0 << int(Qt::Key_Delete)
                                          << ctrl << QStringLiteral("tail") << false;
        QTest::newRow("Home Ctrl+K")
            << tail << int(Before::Home) << 0 << int(Qt::Key_K) << ctrl << QString() << true;
        // Ctrl+K deletes from the cursor to the end, and no more; Ctrl+U the
        // whole line, wherever the cursor is, as the toolkit's own line edit
        // does with a few characters.
        const QString other(4 * Mi, QLatin1Char('o'));
        const int inside = int(word.size());
        QTest::newRow("Ctrl+K inside, a few characters before")
            << QStringLiteral("keep ") + word << int(Before::Inside) << 5 << int(Qt::Key_K) << ctrl
            << QStringLiteral("keep ") << true;
        QTest::newRow("Ctrl+K inside, many characters before")
            << word + other << int(Before::Inside) << inside << int(Qt::Key_K) << ctrl << word
            << true;
        QTest::newRow("Ctrl+U inside") << word + QStringLiteral(" tail") << int(Before::Inside)
                                       << inside << int(Qt::Key_U) << ctrl << QString() << true;
        QTest::newRow("Ctrl+U inside, many characters after")
            << QStringLiteral("head ") + word << int(Before::Inside) << 5 << int(Qt::Key_U) << ctrl
            << QString() << true;
        QTest::newRow("Ctrl+U") << head << int(Before::End) << 0 << int(Qt::Key_U) << ctrl
                                << QString() << true;
        QTest::newRow("Ctrl+A Shift+Backspace")
            << head << int(Before::All) << 0 << int(Qt::Key_Backspace) << int(Qt::ShiftModifier)
            << QString() << false;
        QTest::newRow("Ctrl+A Ctrl+Delete")
            << head << int(Before::All) << 0 << int(Qt::Key_Delete) << ctrl << QString() << false;
        QTest::newRow("Ctrl+A keypad Delete")
            << head << int(Before::All) << 0 << int(Qt::Key_Delete) << int(Qt::KeypadModifier)
            << QString() << false;
        QTest::newRow("Ctrl+A Backspace")
            << head << int(Before::All) << 0 << int(Qt::Key_Backspace) << 0 << QString() << false;
        QTest::newRow("Ctrl+A, the menu's Delete")
            << head << int(Before::All) << 0 << 0 << 0 << QString() << false;
    }
    void aBigDeletionIsOneStep() {
        QFETCH(QString, text);
        QFETCH(int, before);
        QFETCH(int, at);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, left);
        QFETCH(bool, copies);
        const QKeySequence pressed{QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))};
        if (key == Qt::Key_K || key == Qt::Key_U) {
            const auto binding =
                key == Qt::Key_K ? QKeySequence::DeleteEndOfLine : QKeySequence::DeleteCompleteLine;
            if (!QKeySequence::keyBindings(binding).contains(pressed)) {
                QSKIP("the platform's keyboard scheme does not delete with this key");
            }
        }
        QLineEdit* box = Box("Text2");
        box->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        const double start = headwright::testing::ResidentMiB();
        box->setText(text);
        switch (Before(before)) {
        case Before::End:
            QTest::keyClick(box, Qt::Key_End);
            break;
        case Before::Home:
            QTest::keyClick(box, Qt::Key_Home);
            break;
        case Before::All:
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            break;
        case Before::Inside:
            box->setCursorPosition(at);
            break;
        }
        QElapsedTimer taken;
        taken.start();
        if (key == 0) {
            QVERIFY(headwright::testing::TriggerMenuItem(box, QStringLiteral("Delete")));
        } else {
            QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        std::printf("%s: %.2f s\n", QTest::currentDataTag(), double(taken.elapsed()) / 1000.0);
        QCOMPARE(box->text(), left);
        if (copies) {
            // What the key deleted, and nothing else.
            QVERIFY(QApplication::clipboard()->text() ==
                    (key == Qt::Key_K ? text.mid(left.size()) : text));
        }

        // Undo cannot take the step back, and starts again from it.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text().size(), left.size());
        QTest::keyClicks(box, QStringLiteral("!"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), left);

        // Clear gives the memory back.
        QTest::mouseClick(Control<QPushButton>("Command2"), Qt::LeftButton);
        const double cleared = headwright::testing::ResidentMiB();
        std::printf("%s: %.0f MiB at start, %.0f after Clear\n", QTest::currentDataTag(), start,
                    cleared);
        if (headwright::testing::MemoryTells) {
            QVERIFY2(cleared - start <= 40.0, "Clear did not give the memory back");
        }
    }
};

QTEST_MAIN(DeletionTest)
#include "deletion_test.moc"
