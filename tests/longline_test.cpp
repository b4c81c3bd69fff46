// A long line without a space in the output box, then Clear or Tags: the
// window answers and the box holds exactly the new text, wrapped at word
// boundaries again. Laid out again at word wrap, the old line took 81 s at
// 1 Mi and minutes at 16 Mi; the bound here only catches that, the speed goal
// is the long-line benchmark's.
#include "expected.h"
#include "form1.h"
#include "headblockbox.h"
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

} // namespace

using headwright::testing::Q;

class LongLineTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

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
