// The output box: it gives back its memory on Clear after a paste of a
// million short lines, and a line break inside a value copies out exactly as
// it came in, while the head block's own nine line breaks copy as CR LF.
#include "expected.h"
#include "form1.h"
#include "headblockbox.h"
#include "program.h"
#include "window_checks.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

class OutputBoxTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

private slots:
    // Set up as the program is, its memory included.
    void initTestCase() { headwright::SetUpProgram(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // 1 Mi short lines, 5 MiB, pasted over the output box twice, with Clear
    // after each: Clear gives back what the paste took.
    void clearGivesBackTheMemoryOfManyLines() {
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        const QString lines = QStringLiteral("meta\n").repeated(qsizetype{1024} * 1024);
        QApplication::clipboard()->setText(lines);
        headwright::testing::Settle(window.get());
        const double start = headwright::testing::ResidentMiB();
        for (int round = 1; round <= 2; ++round) {
            QElapsedTimer taken;
            taken.start();
            Output()->setFocus();
            QTest::keyClick(Output(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Output(), Qt::Key_V, Qt::ControlModifier);
            headwright::testing::Settle(window.get());
            const double pasted = headwright::testing::ResidentMiB();
            const double seconds = double(taken.elapsed()) / 1000.0;
            QCOMPARE(Output()->document()->blockCount(), 1024 * 1024 + 1);
            QTest::mouseClick(Control<QPushButton>("Command2"), Qt::LeftButton);
            headwright::testing::Settle(window.get());
            const double cleared = headwright::testing::ResidentMiB();
            std::printf("round %d: pasted in %.1f s; %.0f MiB at start, %.0f after the paste, "
                        "%.0f after Clear\n",
                        round, seconds, start, pasted, cleared);
            QCOMPARE(Output()->text(), QStringLiteral(" "));
            if (headwright::testing::MemoryTells) {
                QVERIFY2(cleared - start <= 60.0, "Clear did not give the memory back");
            }
        }
    }

    // A value with a line break in it, pasted into all four boxes, composed
    // by Tags and copied out of the output box whole and in part: each break
    // inside a value comes out as it went in, the head block's own as CR LF.
    // Once the output box is edited, every break copies as CR LF.
    void aBreakInsideAValueCopiesAsItCameIn_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("lone CR") << QStringLiteral("one\rtwo");
        QTest::newRow("lone LF") << QStringLiteral("one\ntwo");
        QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo");
        QTest::newRow("U+2028") << QString::fromUtf16(u"one\u2028two");
        QTest::newRow("U+2029") << QString::fromUtf16(u"one\u2029two");
        QTest::newRow("LF CR, CR CR LF, and one at each end")
            << QStringLiteral("\none\n\rtwo\r\r\nthree\r");
    }
    void aBreakInsideAValueCopiesAsItCameIn() {
        QFETCH(QString, value);
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        for (const auto& c : headwright::expected::Controls) {
            if (c.kind != headwright::expected::Kind::SingleLine) {
                continue;
            }
            QApplication::clipboard()->setText(value);
            Box(c.name)->setFocus();
            QTest::keyClick(Box(c.name), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Box(c.name), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(Box(c.name)->text(), value);
        }
        QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
        const std::u16string v = value.toStdU16String();
        const QString block = QString::fromStdU16String(headwright::expected::HeadBlockOfEvery(v));
        QCOMPARE(Output()->text(), block);

        // All of it, by the keys.
        Output()->setFocus();
        QTest::keyClick(Output(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Output(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), block);

        // The title line alone and its break, selected from its start to the
        // start of the line after it.
        const qsizetype from = block.indexOf(QLatin1String("<title>"));
        const qsizetype to = block.indexOf(QLatin1String("<meta"));
        QTextCursor cursor = Output()->textCursor();
        cursor.setPosition(Output()->document()->find(QStringLiteral("<title>")).selectionStart());
        cursor.setPosition(Output()->document()->find(QStringLiteral("<meta")).selectionStart(),
                           QTextCursor::KeepAnchor);
        Output()->setTextCursor(cursor);
        QTest::keyClick(Output(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), block.mid(from, to - from));

        // Edited, every break copies as CR LF.
        QTest::keyClick(Output(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Output(), QStringLiteral("!"));
        QTest::keyClick(Output(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Output(), Qt::Key_C, Qt::ControlModifier);
        QString crLf = block + QLatin1Char('!');
        crLf.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            .replace(QChar(0x2028), QLatin1Char('\n'))
            .replace(QChar(0x2029), QLatin1Char('\n'))
            .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        QCOMPARE(QApplication::clipboard()->text(), crLf);
        QCOMPARE(Output()->text(), crLf);
    }
};

QTEST_MAIN(OutputBoxTest)
#include "outputbox_test.moc"
