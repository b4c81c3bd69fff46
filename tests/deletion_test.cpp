// Deleting from a single-line box. With a selection, every deleting key
// deletes the selection and nothing more, big or small. Every way of deleting
// many characters at once is one step: the text left is what the same key
// leaves with a few characters, undo brings the deleted characters back in
// one step and redo deletes them again, neither keeps a record a character,
// a run of big steps keeps a bounded history, and Clear gives the memory
// back. Each key deleted 4 Mi characters one record apiece before, kept about
// 24 bytes a record after Clear, and took seconds; then the big step could
// not be undone, and a word deletion over a selection took one word more.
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
#include <malloc.h>
#include <tuple>

namespace {

constexpr qsizetype Mi = qsizetype{1024} * 1024;

// How the cursor or the selection is placed before the deleting key: at the
// end, at the start, everything selected, or the cursor at the place the
// row names, inside the text.
enum class Before { End, Home, All, Inside };

// How many big steps the box's history keeps each way (README).
constexpr int KeptSteps = 8;

bool Binds(QKeySequence::StandardKey key, int pressed, int modifiers) {
    return QKeySequence::keyBindings(key).contains(
        QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(pressed))));
}

// Presses `key`, or with 0 chooses the context menu's Delete.
bool Press(QLineEdit* box, int key, int modifiers) {
    if (key == 0) {
        return headwright::testing::TriggerMenuItem(box, QStringLiteral("Delete"));
    }
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    return true;
}

// Undo gives back `before` whole, with no record a character for the toolkit
// to undo further, and both keys for redo give `after` again.
void UndoAndRedo(QLineEdit* box, const QString& before, const QString& after) {
    for (const auto redo : {Qt::Key_Z, Qt::Key_Y}) {
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text().size(), before.size());
        QVERIFY(box->text() == before);
        QVERIFY(!box->isUndoAvailable());
        QTest::keyClick(box, redo,
                        redo == Qt::Key_Z ? Qt::ControlModifier | Qt::ShiftModifier
                                          : Qt::ControlModifier);
        QCOMPARE(box->text().size(), after.size());
        QVERIFY(box->text() == after);
    }
}

// Resident memory once the allocator has given back what it can.
double TrimmedResidentMiB() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return headwright::testing::ResidentMiB();
}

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
        const double start = TrimmedResidentMiB();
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

        // Undo takes the step back in one, and redo makes it again; typing
        // after it undoes the toolkit's way.
        UndoAndRedo(box, text, left);
        QTest::keyClicks(box, QStringLiteral("!"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), left);

        // Clear gives the memory back, the history's copy of the deleted text
        // (8 MiB) too, once the allocator has returned what it can. (The
        // clipboard lets go of what Ctrl+K or Ctrl+U copied first: that copy
        // is the clipboard's, not the box's.)
        QApplication::clipboard()->setText(QStringLiteral("after"));
        QTest::mouseClick(Control<QPushButton>("Command2"), Qt::LeftButton);
        const double cleared = TrimmedResidentMiB();
        std::printf("%s: %.0f MiB at start, %.0f after Clear\n", QTest::currentDataTag(), start,
                    cleared);
        if (headwright::testing::MemoryTells) {
            QVERIFY2(cleared - start <= 4.0, "Clear did not give the memory back");
        }
    }

    // A word deletion over a selection made by Ctrl+Shift+Left or Right
    // deletes the selection only, not the word beside it; undo and redo.
    void aWordDeletionDeletesTheSelectionOnly_data() {
        QTest::addColumn<qsizetype>("count"); // how many x's the word has
        QTest::addColumn<bool>("backward");   // Ctrl+Backspace from the end, else Ctrl+Delete
        for (const qsizetype count : {qsizetype{5000}, qsizetype{3}}) {
            QTest::addRow("%lld x's, End Ctrl+Shift+Left Ctrl+Backspace", qlonglong(count))
                << count << true;
            QTest::addRow("%lld x's, Home Ctrl+Shift+Right Ctrl+Delete", qlonglong(count))
                << count << false;
        }
    }
    void aWordDeletionDeletesTheSelectionOnly() {
        QFETCH(qsizetype, count);
        QFETCH(bool, backward);
        // Ctrl+Shift+Right takes the space after the word as well.
        const QString xs = QString(count, QLatin1Char('x')) + (backward ? "" : " ");
        const QString kept = backward ? QStringLiteral("important ") : QStringLiteral("important");
        const QString text = backward ? kept + xs : xs + kept;
        QLineEdit* box = Box("Text1");
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, backward ? Qt::Key_End : Qt::Key_Home);
        QTest::keyClick(box, backward ? Qt::Key_Left : Qt::Key_Right,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(box->selectedText() == xs);
        QTest::keyClick(box, backward ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(box->text(), kept);
        UndoAndRedo(box, text, kept);
    }

    // With a selection, every deleting key, the menu's Delete and cut delete
    // the selection and nothing more, big or small; those that copy copy it.
    // The selection's cursor end is where the key would otherwise grow it.
    // Without one, Ctrl+K from inside a big text deletes to its end.
    void aDeletionWithASelectionDeletesIt_data() {
        QTest::addColumn<qsizetype>("size"); // how many characters the middle has
        QTest::addColumn<bool>("selected");  // else the cursor just before the middle
        QTest::addColumn<bool>("backward");  // the cursor at the selection's start
        QTest::addColumn<int>("key");        // 0: the context menu's Delete
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("left");   // M for the middle
        QTest::addColumn<QString>("copied"); // what the clipboard holds after; M for the middle
        const int ctrl = int(Qt::ControlModifier);
        const int shift = int(Qt::ShiftModifier);
        const QString kept = QStringLiteral("head  tail");
        const QString none = QStringLiteral("before");
        const QString m = QStringLiteral("M");
        for (const qsizetype size : {qsizetype{64} * 1024, qsizetype{2}}) {
            const char* which = size == 2 ? "small" : "big";
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", name, which);
            };
            const int backspace = int(Qt::Key_Backspace), del = int(Qt::Key_Delete);
            row("Ctrl+Backspace") << size << true << true << backspace << ctrl << kept << none;
            row("Ctrl+Delete") << size << true << false << del << ctrl << kept << none;
            row("Ctrl+K") << size << true << true << int(Qt::Key_K) << ctrl << kept << m;
            row("Ctrl+U") << size << true << false << int(Qt::Key_U) << ctrl << kept << m;
            row("Backspace") << size << true << true << backspace << 0 << kept << none;
            row("Delete") << size << true << false << del << 0 << kept << none;
            row("Shift+Delete") << size << true << false << del << shift << kept << m;
            row("Ctrl+X") << size << true << false << int(Qt::Key_X) << ctrl << kept << m;
            row("the menu's Delete") << size << true << true << 0 << 0 << kept << none;
            row("Ctrl+K inside, nothing selected")
                << size << false << false << int(Qt::Key_K) << ctrl << QStringLiteral("head ")
                << QStringLiteral("M tail");
        }
    }
    void aDeletionWithASelectionDeletesIt() {
        QFETCH(qsizetype, size);
        QFETCH(bool, selected);
        QFETCH(bool, backward);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, left);
        QFETCH(QString, copied);
        if ((key == Qt::Key_K && !Binds(QKeySequence::DeleteEndOfLine, key, modifiers)) ||
            (key == Qt::Key_U && !Binds(QKeySequence::DeleteCompleteLine, key, modifiers)) ||
            (key == Qt::Key_Delete && modifiers == Qt::ShiftModifier &&
             !Binds(QKeySequence::Cut, key, modifiers))) {
            QSKIP("the platform's keyboard scheme does not delete with this key");
        }
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        const QString middle(size, QLatin1Char('m'));
        const QString text = QStringLiteral("head ") + middle + QStringLiteral(" tail");
        QLineEdit* box = Box("Text2");
        box->setFocus();
        box->setText(text);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        if (!selected) {
            box->setCursorPosition(5);
        } else if (backward) {
            box->setSelection(int(5 + size), -int(size));
        } else {
            box->setSelection(5, int(size));
        }
        QVERIFY(Press(box, key, modifiers));
        const QString after = QString(left).replace(QLatin1Char('M'), middle);
        QCOMPARE(box->text().size(), after.size());
        QVERIFY(box->text() == after);
        QVERIFY(QApplication::clipboard()->text() == copied.replace(QLatin1Char('M'), middle));
        UndoAndRedo(box, text, after);
    }

    // Small edits on either side of a big step undo and redo too: those
    // before it as one step once it is undone, those after it the toolkit's
    // way, and made again after it once it is redone.
    void smallEditsAroundABigStepUndoAndRedo() {
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        const QString big(qsizetype{64} * 1024, QLatin1Char('b'));
        QLineEdit* box = Box("Text2");
        box->setFocus();
        box->setText(QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("de"));
        QApplication::clipboard()->setText(big);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("!"));
        const QString typed = big + QStringLiteral("!");
        QVERIFY(box->text() == typed);
        const QString back[] = {big, QStringLiteral("abcde"), QStringLiteral("abc")};
        for (const QString& want : back) {
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(box->text().size(), want.size());
            QVERIFY(box->text() == want);
        }
        const QString again[] = {QStringLiteral("abcde"), big, typed};
        for (const QString& want : again) {
            QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(box->text().size(), want.size());
            QVERIFY(box->text() == want);
        }
        // A new edit leaves nothing to make again. (Undo selects what it puts
        // back, as the toolkit's does.)
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(box->selectedText() == QStringLiteral("abcde"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("?"));
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(box->text() == QStringLiteral("abcde?"));
    }

    // A run of big steps, undone and made again, keeps at most the documented
    // number of steps each way, each holding one copy of what it replaced:
    // what the box holds grows by no more than a few copies of the text from
    // one round to a longer one, where a history without a bound kept one
    // copy a step (2 MiB here).
    void aRunOfBigStepsKeepsABoundedHistory() {
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        const QString big(Mi, QLatin1Char('b'));
        const double copy = double(big.size()) * 2.0 / double(Mi);
        QLineEdit* box = Box("Text2");
        box->setFocus();
        int pasted = 0;
        // Pastes a numbered big text over the whole box `times` times, then
        // undoes and redoes everything the history holds.
        const auto round = [&](int times) {
            for (int i = 0; i < times; ++i) {
                QApplication::clipboard()->setText(QString::number(++pasted) + big);
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            }
            for (int i = 0; i <= KeptSteps; ++i) {
                QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            }
            const bool undone = box->text() == QString::number(pasted - KeptSteps) + big;
            for (int i = 0; i <= KeptSteps; ++i) {
                QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
            }
            const bool redone = box->text() == QString::number(pasted) + big;
            return std::tuple{undone && redone && !box->isUndoAvailable(), TrimmedResidentMiB()};
        };
        round(KeptSteps + 2);
        const auto [fewWell, few] = round(KeptSteps + 2);
        const auto [manyWell, many] = round(3 * KeptSteps);
        std::printf("a run of big steps: %.1f MiB after %d, %.1f after %d more\n", few,
                    2 * KeptSteps + 4, many, 3 * KeptSteps);
        QVERIFY2(fewWell && manyWell, "undo and redo went through the kept steps");
        if (headwright::testing::MemoryTells) {
            QVERIFY2(many - few <= 4.0 * copy, "the history grew with each big step");
        }
        QTest::mouseClick(Control<QPushButton>("Command2"), Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral(" "));
    }
};

QTEST_MAIN(DeletionTest)
#include "deletion_test.moc"
