// A paste from a clipboard owner that never answers, or answers only which
// formats it has (a single one, or every text format a desktop program
// offers), pastes nothing and leaves the box as it was, and the owner is
// asked once for its formats and at most once for its text: each question
// left unanswered costs the toolkit's fixed wait of 5 s, so a paste costs one
// wait at most, whichever way the owner is silent. A right click's menu asks
// once, for the formats. The owner is a small X client of the test's own,
// which tells what it was asked. The single-line boxes asked six times (30 s)
// for one Ctrl+V, the output box twice, and a single-line box's menu up to
// three times (15 s); an owner offering every text format was asked for its
// text twice (10 s) on every paste. Two waits take 10 s at the least, so the
// bound on the time here is as loose as one wait allows.
#include "window_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <cstdio>

class SilentClipboardTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

    QString TextOf(QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            return line->text();
        }
        return Output()->text();
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server, where another program can own the clipboard");
        }
    }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void aSilentOwnerPastesNothing_data() {
        QTest::addColumn<QString>("box");
        // What the owner answers: nothing, or its formats (one or every text
        // format), never the text.
        QTest::addColumn<QString>("owner");
        // Ctrl+V, a middle click with the selection, or a right click, whose
        // menu asks whether there is anything to paste.
        QTest::addColumn<QString>("how");
        for (const char* box : {"Text2", "Text5"}) {
            for (const char* owner : {"silent", "targets", "all"}) {
                for (const char* how : {"Ctrl+V", "middle click", "right click"}) {
                    QTest::addRow("%s, %s, %s", box, owner, how)
                        << QString::fromLatin1(box) << QString::fromLatin1(owner)
                        << QString::fromLatin1(how);
                }
            }
        }
    }
    void aSilentOwnerPastesNothing() {
        QFETCH(QString, box);
        QFETCH(QString, owner);
        QFETCH(QString, how);
        const bool middle = how == QLatin1String("middle click");
        const bool answers = owner != QLatin1String("silent");
        QProcess source;
        QStringList arguments{middle ? QStringLiteral("PRIMARY") : QStringLiteral("CLIPBOARD")};
        if (answers) {
            arguments << owner;
        }
        source.start(QStringLiteral(HEADWRIGHT_SILENT_OWNER), arguments);
        QVERIFY(source.waitForReadyRead(headwright::testing::Patience));
        QCOMPARE(source.readLine().trimmed(), QByteArray("owned"));

        QWidget* target = Control(box.toLatin1().constData());
        QWidget* area = target;
        if (target == Output()) {
            area = Output()->viewport();
        }
        target->setFocus();
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, 10));
        const QString before = TextOf(target);
        QElapsedTimer taken;
        taken.start();
        if (middle) {
            QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(20, 10));
        } else if (how == QLatin1String("right click")) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 10),
                                   area->mapToGlobal(QPoint(20, 10)));
            QApplication::sendEvent(area, &menu);
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(shown != nullptr);
            shown->close();
        } else {
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        const double seconds = double(taken.elapsed()) / 1000.0;
        // What the owner was asked, once it has told all of it.
        QByteArray asked = source.readAll();
        while (source.waitForReadyRead(1000)) {
            asked += source.readAll();
        }
        source.kill();
        source.waitForFinished();
        const auto questions = asked.count("asked ");
        std::printf("%s: %.1f s, %lld questions: %s\n", QTest::currentDataTag(), seconds,
                    static_cast<long long>(questions), asked.simplified().constData());
        QCOMPARE(TextOf(target), before);
        QCOMPARE(asked.count("asked TARGETS"), 1);
        // Asked for its formats, and, when it gave them, once for the text
        // of a paste.
        QCOMPARE(questions, answers && how != QLatin1String("right click") ? 2 : 1);
        QVERIFY2(seconds < 10.0, qPrintable(QStringLiteral("took %1 s, two waits").arg(seconds)));
    }
};

QTEST_MAIN(SilentClipboardTest)
#include "silentclipboard_test.moc"
