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
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <memory>

class SilentClipboardTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

    QString TextOf(QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            return line->text();
        }
        return Output()->text();
    }

    // Starts the test's answering owner of `selection`, giving `data`, as text
    // or as a list of links, and waits until it owns the selection.
    static std::unique_ptr<QProcess> LiveOwner(const QString& selection, const QByteArray& data,
                                               QTemporaryFile& file, bool uris = false) {
        auto owner = std::make_unique<QProcess>();
        if (!file.open() || file.write(data) != data.size() || !file.flush()) {
            qFatal("cannot write the owner's data");
        }
        QStringList arguments{selection, file.fileName()};
        if (uris) {
            arguments << QStringLiteral("uris");
        }
        owner->start(QStringLiteral(HEADWRIGHT_LIVE_OWNER), arguments);
        if (!owner->waitForReadyRead(headwright::testing::Patience) ||
            owner->readLine().trimmed() != "owned") {
            qFatal("the owner did not take the selection");
        }
        return owner;
    }

    // Everything the owner was asked, once it has told all of it; then ends it.
    static QByteArray Questions(QProcess& owner) {
        QByteArray asked = owner.readAll();
        while (owner.waitForReadyRead(1000)) {
            asked += owner.readAll();
        }
        owner.kill();
        owner.waitForFinished();
        return asked;
    }

    // Pastes into `target` by Ctrl+V or by a middle click.
    static void Paste(QWidget* target, bool middle) {
        QWidget* area = target;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
            area = plain->viewport();
        }
        target->setFocus();
        if (middle) {
            QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(20, 10));
        } else {
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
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

    // An owner that answers is asked for its formats at most once and for its
    // text once, for a small text and for a big one, which the single-line
    // boxes paste in a step of their own; what it gave is pasted whole.
    void aLiveOwnerIsAskedForItsTextOnce_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("length");
        for (const char* box : {"Text2", "Text5"}) {
            for (const char* how : {"Ctrl+V", "middle click"}) {
                for (const int length : {12, 100000}) {
                    QTest::addRow("%s, %s, %d characters", box, how, length)
                        << QString::fromLatin1(box) << QString::fromLatin1(how) << length;
                }
            }
        }
    }
    void aLiveOwnerIsAskedForItsTextOnce() {
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(int, length);
        const bool middle = how == QLatin1String("middle click");
        const QString text =
            QString::fromUtf8("meta für Ω ").repeated(length / 11 + 1).left(length);
        QTemporaryFile file;
        const auto owner = LiveOwner(
            middle ? QStringLiteral("PRIMARY") : QStringLiteral("CLIPBOARD"), text.toUtf8(), file);
        QWidget* target = Control(box.toLatin1().constData());
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            line->clear();
        } else {
            Output()->clear();
        }
        Paste(target, middle);
        const QByteArray asked = Questions(*owner);
        std::printf("%s: %s\n", QTest::currentDataTag(), asked.simplified().constData());
        QVERIFY(TextOf(target) == text);
        QVERIFY2(asked.count("asked TARGETS") <= 1, asked.constData());
        QVERIFY2(asked.count("asked ") - asked.count("asked TARGETS") == 1, asked.constData());
        // A small paste by the keys is a step of its own in a single-line
        // box's undo history, as the toolkit's own paste is.
        if (auto* line = qobject_cast<QLineEdit*>(target); line && !middle && length < 4096) {
            QTest::keyClicks(line, QStringLiteral("!"));
            QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(line->text(), text);
            QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(line->text(), QString());
        }
    }

    // A clipboard that holds only a list of links, as a file manager's Copy
    // gives, pastes the links as text, one a line, each as a user reads it, as
    // the toolkit's own line edit and text box paste it.
    void aListOfLinksPastesAsText_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        const QString one = QStringLiteral("file:///tmp/one%20two.txt\r\n");
        const QString two = QStringLiteral("file:///srv/www/three.html\r\n");
        QTest::newRow("Text2, one link")
            << QStringLiteral("Text2") << one << QStringLiteral("file:///tmp/one two.txt");
        QTest::newRow("Text2, two links") << QStringLiteral("Text2") << one + two
                                          << QStringLiteral("file:///tmp/one two.txt\n"
                                                            "file:///srv/www/three.html\n");
        QTest::newRow("Text5, two links") << QStringLiteral("Text5") << one + two
                                          << QStringLiteral("file:///tmp/one two.txt\n"
                                                            "file:///srv/www/three.html\n");
    }
    void aListOfLinksPastesAsText() {
        QFETCH(QString, box);
        QFETCH(QString, list);
        QFETCH(QString, expected);
        QWidget* target = Control(box.toLatin1().constData());
        // The toolkit's own box of the same kind, beside the window's.
        std::unique_ptr<QWidget> plain;
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            line->clear();
            plain = std::make_unique<QLineEdit>();
        } else {
            Output()->clear();
            plain = std::make_unique<QPlainTextEdit>();
        }
        for (QWidget* into : {target, plain.get()}) {
            QTemporaryFile file;
            const auto owner = LiveOwner(QStringLiteral("CLIPBOARD"), list.toUtf8(), file, true);
            if (into == plain.get()) {
                plain->show();
                plain->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(plain.get(), headwright::testing::Patience));
            }
            Paste(into, false);
            const QByteArray asked = Questions(*owner);
            std::printf("%s, %s: %s\n", QTest::currentDataTag(),
                        into == target ? "the window's box" : "the toolkit's own",
                        asked.simplified().constData());
            // Each line as the box shows it, whatever its break copies as.
            auto* lines = qobject_cast<QPlainTextEdit*>(into);
            QCOMPARE(lines ? lines->toPlainText() : TextOf(into), expected);
        }
    }
};

QTEST_MAIN(SilentClipboardTest)
#include "silentclipboard_test.moc"
