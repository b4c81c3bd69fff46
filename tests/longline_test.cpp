// A long line without a space in the output box, then Clear or Tags: the
// window answers and the box holds exactly the new text, wrapped at word
// boundaries again. Laid out again at word wrap, the old line took 81 s at
// 1 Mi and minutes at 16 Mi; the bound here only catches that, the speed goal
// is the long-line benchmark's.
#include "expected.h"
#include "form1.h"
#include "headblockbox.h"
#include "longlinewrap.h"
#include "test_text.h"
#include "window_checks.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextOption>
#include <cstdio>

namespace {

constexpr qsizetype Mi = qsizetype{1024} * 1024;

// A text that counts the characters read from it.
struct CountedText {
    QStringView text;
    mutable qsizetype read = 0;
    qsizetype size() const { return text.size(); }
    QChar operator[](qsizetype at) const {
        ++read;
        return text[at];
    }
};

// Words of `length` letters, each followed by `gap`, to about 4 Mi characters.
QString Words(qsizetype length, QChar gap = QLatin1Char(' ')) {
    return (QString(length, QLatin1Char('w')) + gap).repeated(4 * Mi / (length + 1));
}

} // namespace

using headwright::testing::Q;

class LongLineTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // Whether a text holds a run too long to wrap at word boundaries (more
    // than 1024 characters between two spaces, tabs or line breaks), and the
    // cost of finding out, counted in characters read: every Tags and every
    // paste into the output box asks it of the whole text, so no character
    // may be read more than twice, whatever the words' lengths. A scan
    // that looked again from each character of a word read 4 Mi characters of
    // 1,000-character words some 500 times over.
    void theLongRunScanReadsNoCharacterMoreThanTwice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longRun");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("1,000-character words") << Words(1000) << false;
        QTest::newRow("1,024-character words") << Words(1024) << false;
        QTest::newRow("1,023-character words, tabs between")
            << Words(1023, QLatin1Char('\t')) << false;
        QTest::newRow("1,000-character lines") << Words(1000, QLatin1Char('\n')) << false;
        QTest::newRow("1,000-character paragraphs")
            << Words(1000, QChar::ParagraphSeparator) << false;
        QTest::newRow("two-character words") << Words(2) << false;
        QTest::newRow("500-character words, then one of 1,025")
            << Words(500) + QString(1025, QLatin1Char('w')) << true;
        QTest::newRow("1,025-character words") << Words(1025) << true;
        QTest::newRow("no space at all") << QString(4 * Mi, QLatin1Char('w')) << true;
    }
    void theLongRunScanReadsNoCharacterMoreThanTwice() {
        QFETCH(QString, text);
        QFETCH(bool, longRun);
        const CountedText counted{text};
        QCOMPARE(headwright::HasLongRunIn(counted), longRun);
        std::printf("%s: %lld characters, %lld read\n", QTest::currentDataTag(),
                    static_cast<long long>(text.size()), static_cast<long long>(counted.read));
        QVERIFY2(counted.read <= 2 * text.size() + 2048, "the scan read too many characters");
    }

    void aButtonAnswersAfterALongLine_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        for (const qsizetype length : {Mi, 16 * Mi}) {
            const int mi = int(length / Mi);
            QTest::addRow("%d Mi, Clear", mi)
                << length << QStringLiteral("Command2") << QStringLiteral(" ");
            QTest::addRow("%d Mi, Tags", mi)
                << length << QStringLiteral("Command1") << Q(headwright::expected::StartBlock);
        }
    }
    void aButtonAnswersAfterALongLine() {
        QFETCH(qsizetype, length);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        if (!headwright::testing::HasSeat()) {
            QSKIP("the compositor has no seat, so there is no clipboard");
        }
        // Pasted over everything in the output box, as a user would.
        QApplication::clipboard()->setText(QString(length, QLatin1Char('a')));
        Output()->setFocus();
        QTest::keyClick(Output(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Output(), Qt::Key_V, Qt::ControlModifier);
        headwright::testing::Settle(window.get());
        QCOMPARE(Output()->text().size(), length);

        QElapsedTimer taken;
        taken.start();
        QTest::mouseClick(Control<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
        headwright::testing::Settle(window.get());
        const double seconds = double(taken.elapsed()) / 1000.0;
        std::printf("%s after %lld Mi: %.2f s\n",
                    button == QLatin1String("Command2") ? "Clear" : "Tags",
                    static_cast<long long>(length / Mi), seconds);
        // Room for the sanitizers on a busy machine, which took past 20 s at
        // 16 Mi; laid out again at word wrap it took 67 s and more at 1 Mi,
        // and no answer within 300 s at 16 Mi.
        const double bound = length > Mi ? 120.0 : 30.0;
        QVERIFY2(seconds < bound,
                 qPrintable(QStringLiteral("took %1 s, bound %2 s").arg(seconds).arg(bound)));
        QCOMPARE(Output()->text(), expected);
        QCOMPARE(Output()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

        // And the box answers typing.
        Output()->setFocus();
        QTest::keyClick(Output(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Output(), QStringLiteral("!"));
        QCOMPARE(Output()->text(), expected + QLatin1Char('!'));
    }
};

QTEST_MAIN(LongLineTest)
#include "longline_test.moc"
