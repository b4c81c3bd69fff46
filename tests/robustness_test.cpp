// What a user pastes or types never crashes the window, hangs it or makes it
// keep memory: an empty or picture-only clipboard and selection, a line of a
// million characters without a space in the output box or behind Tags,
// repeated pastes of a mebibyte, and a box holding 16 Mi characters. Runs on
// any platform plugin; the empty clipboard and the copying out need X11 and
// xclip, a program of its own that owns the clipboard and then goes.
#include "emptypaste.h"
#include "expected.h"
#include "form1.h"
#include "headblockbox.h"
#include "program.h"
#include "window_checks.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <tuple>
#include <unistd.h>

using headwright::HeadBlockBox;
using headwright::testing::MemoryTells;
using headwright::testing::ResidentMiB;

namespace {

constexpr qsizetype Mi = qsizetype{1024} * 1024;

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Resident memory of this process, in MiB, once the allocator has given the
// system back every free page it can: what the program holds, whatever the
// allocator would otherwise keep cached from earlier work.
double TrimmedResidentMiB() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return ResidentMiB();
}

// Processor time used by this process, in seconds.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The head block at start with another title, written out from the
// description of the window rather than composed.
QString StartBlockWithTitle(const QString& title) {
    QString block = QString::fromUtf16(headwright::expected::StartBlock.data(),
                                       headwright::expected::StartBlock.size());
    block.replace(QLatin1String("<title>Title</title>"),
                  QLatin1String("<title>") + title + QLatin1String("</title>"));
    return block;
}

// Words with spaces between them, `length` characters in all.
QString Words(qsizetype length) {
    QString words = QStringLiteral("head block, meta tags für Ωmega ").repeated(length / 32 + 1);
    words.truncate(length);
    return words;
}

} // namespace

class RobustnessTest : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

    QString TextOf(QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            return line->text();
        }
        return qobject_cast<HeadBlockBox*>(box)->text();
    }

    // Pastes what the clipboard holds over everything in `box`, as Ctrl+A,
    // Ctrl+V would, and waits until the window has shown it.
    // With `menu`, by the Paste item of the box's context menu instead.
    void PasteOver(QWidget* box, bool menu = false) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (menu) {
            QWidget* area = box;
            if (auto* output = qobject_cast<HeadBlockBox*>(box)) {
                area = output->viewport();
            }
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                    area->mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(area, &event);
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(shown != nullptr);
            // The item that reads Paste, its shortcut aside.
            QAction* paste = nullptr;
            for (QAction* item : shown->actions()) {
                if (item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) ==
                    QLatin1String("Paste")) {
                    paste = item;
                }
            }
            if (paste == nullptr) {
                qFatal("the context menu has no Paste");
            }
            paste->trigger();
            shown->close();
        } else {
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        Settle();
    }
    void Settle() {
        QCoreApplication::processEvents();
        window->repaint();
        QCoreApplication::processEvents();
    }

    // Starts a program of its own that owns the clipboard or the selection
    // with `data` of `type`, and waits until this process sees it there.
    std::unique_ptr<QProcess> Own(QClipboard::Mode mode, const QByteArray& data,
                                  const QString& type) {
        auto owner = std::make_unique<QProcess>();
        owner->start(QStringLiteral("xclip"),
                     {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                      mode == QClipboard::Clipboard ? QStringLiteral("clipboard")
                                                    : QStringLiteral("primary"),
                      QStringLiteral("-target"), type, QStringLiteral("-in")});
        if (!owner->waitForStarted()) {
            return nullptr;
        }
        owner->write(data);
        owner->closeWriteChannel();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            const QMimeData* now = QGuiApplication::clipboard()->mimeData(mode);
            // Text reaches the toolkit as text/plain, a picture as its own type.
            if (now != nullptr &&
                (type == QLatin1String("UTF8_STRING") ? now->hasText() : now->hasFormat(type))) {
                return owner;
            }
            QTest::qWait(50);
        }
        return nullptr;
    }

private slots:
    void initTestCase() { headwright::SetUpProgram(); }

    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void pastingNothingOrAPictureChangesNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("selection"); // the selection by a middle click, else Ctrl+V
        QTest::addColumn<bool>("picture");   // a picture's owner stays, else the owner goes
        for (const char* box : {"Text5", "Text2"}) {
            for (const bool selection : {false, true}) {
                for (const bool picture : {false, true}) {
                    QTest::addRow("%s %s %s", box, selection ? "selection" : "clipboard",
                                  picture ? "picture" : "owner gone")
                        << QString::fromLatin1(box) << selection << picture;
                }
            }
        }
    }
    void pastingNothingOrAPictureChangesNothing() {
        QFETCH(QString, box);
        QFETCH(bool, selection);
        QFETCH(bool, picture);
        if (!OnX11()) {
            QSKIP("needs an X server, where another program can own the clipboard");
        }
        const QClipboard::Mode mode = selection ? QClipboard::Selection : QClipboard::Clipboard;
        std::unique_ptr<QProcess> owner;
        if (picture) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            owner = Own(mode, png, QStringLiteral("image/png"));
        } else {
            owner = Own(mode, "gone", QStringLiteral("UTF8_STRING"));
            QVERIFY(owner);
            owner->terminate();
            QVERIFY(owner->waitForFinished());
            // Nothing owns it now.
            QTRY_VERIFY_WITH_TIMEOUT(
                QGuiApplication::clipboard()->mimeData(mode)->formats().isEmpty(), 20000);
        }
        QVERIFY2(owner, "xclip did not take the clipboard");

        QWidget* target = Control(box.toLatin1().constData());
        const QString before = TextOf(target);
        target->setFocus();
        QWidget* clicked = target;
        if (auto* output = qobject_cast<HeadBlockBox*>(target)) {
            clicked = output->viewport();
        }
        if (selection) {
            QTest::mouseClick(clicked, Qt::MiddleButton, {}, QPoint(20, 10));
        } else {
            QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(20, 10));
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
        Settle();
        QCOMPARE(TextOf(target), before);

        if (owner->state() != QProcess::NotRunning) {
            owner->terminate();
            owner->waitForFinished();
        }
    }

    // Pasting a clipboard without formats into the output box, by Ctrl+V or
    // by the box's context menu, changes nothing, on every platform and
    // toolkit version: the clipboard is the window's own, set empty.
    void anEmptyClipboardPastesNothing_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("keys") << false;
        QTest::newRow("menu") << true;
    }
    void anEmptyClipboardPastesNothing() {
        QFETCH(bool, menu);
        QApplication::clipboard()->setMimeData(new QMimeData);
        Settle();
        QVERIFY(QApplication::clipboard()->mimeData()->formats().isEmpty());
        const QString before = Output()->text();
        PasteOver(Output(), menu);
        QCOMPARE(Output()->text(), before);
        // Everything stays selected, as before the paste.
        QCOMPARE(Output()->textCursor().selectionStart(), 0);
        QCOMPARE(Output()->textCursor().selectionEnd(), Output()->document()->characterCount() - 1);
    }

    // The toolkit's own paste of a source without formats, in a process of its
    // own, crashes exactly on the toolkit versions where the output box's
    // workaround for it is on (emptypaste.h): on, where the toolkit crashes;
    // off, where it survives.
    void theToolkitCrashesOnAnEmptyPasteExactlyWhereTheWorkaroundIsOn() {
        QProcess probe;
        probe.start(QStringLiteral(HEADWRIGHT_EMPTY_PASTE_PROBE), QStringList());
        QVERIFY(probe.waitForStarted(headwright::testing::Patience));
        QVERIFY(probe.waitForFinished(headwright::testing::Patience));
        const bool survived = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0 &&
                              probe.readAllStandardOutput().trimmed() == "survived";
        std::printf("Qt %s: the toolkit's own empty paste %s; the workaround is %s\n", qVersion(),
                    survived ? "survives" : "crashes",
                    headwright::EmptyPasteFaultPresent ? "on" : "off");
        QCOMPARE(!survived, headwright::EmptyPasteFaultPresent);
    }

    // A line without a space, pasted into the output box or composed there
    // by Tags, shows whole and leaves the window answering. Wrapped at word
    // boundaries it took 78 s; the bound here only catches that.
    void aLongLineWithoutSpacesShowsQuickly_data() {
        QTest::addColumn<bool>("tags");
        QTest::newRow("pasted") << false;
        QTest::newRow("tags") << true;
    }
    void aLongLineWithoutSpacesShowsQuickly() {
        QFETCH(bool, tags);
        const QString line(Mi, QLatin1Char('x'));
        QApplication::clipboard()->setText(line);
        QString expected = line;
        QElapsedTimer taken;
        if (tags) {
            PasteOver(Box("Text2"));
            QCOMPARE(Box("Text2")->text().size(), line.size());
            expected = StartBlockWithTitle(line);
            taken.start();
            QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
            Settle();
        } else {
            taken.start();
            PasteOver(Output());
        }
        const double seconds = double(taken.elapsed()) / 1000.0;
        std::printf("%s: %.2f s\n", tags ? "Tags with a 1 Mi title" : "1 Mi pasted", seconds);
        QVERIFY2(seconds < 20.0, qPrintable(QStringLiteral("took %1 s").arg(seconds)));
        QCOMPARE(Output()->text().size(), expected.size());
        QVERIFY(Output()->text() == expected);

        // Shown whole: the long line is laid out over many rows.
        const QTextBlock block = Output()->document()->findBlockByNumber(tags ? 2 : 0);
        QVERIFY(block.layout() != nullptr);
        QVERIFY(block.layout()->lineCount() > 1000);
        QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
        QCOMPARE(last.textStart() + last.textLength(), block.length() - 1);

        // And a keystroke afterwards is answered.
        taken.restart();
        QTest::keyClick(Output(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Output(), QStringLiteral("!"));
        Settle();
        QVERIFY(Output()->text().endsWith(QLatin1Char('!')));
        QVERIFY(taken.elapsed() < 20000);
    }

    // The output box goes back to wrapping at word boundaries when a short
    // text replaces a long line. That it left them for the long line is
    // checked first, or a box that never leaves them would pass.
    void theOutputWrapsAtWordsAgainAfterALongLine() {
        QApplication::clipboard()->setText(QString(qsizetype{64} * 1024, QLatin1Char('x')));
        PasteOver(Output());
        QCOMPARE(Output()->wordWrapMode(), QTextOption::WrapAnywhere);
        QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(Output()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // Pastes of 1 Mi characters over the text of one box keep memory near
    // one paste's worth, Clear gives it back, and undo still works. Each case
    // measures from a start of its own: after a first round of pastes and
    // Clear (which fills the caches a paste fills for good), with the free
    // pages given back. What a paste keeps is the difference between a round
    // of 20 pastes and one of 5, each measured at its end, so that what the
    // toolkit lays out once, or frees late, counts in neither; the undo
    // history keeps one copy of the text a paste replaced, for at most the
    // eight latest pastes in a single-line box.
    void repeatedBigPastesKeepNoMemory_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("menu"); // by the context menu, else by Ctrl+V
        for (const bool menu : {false, true}) {
            const char* way = menu ? "menu" : "keys";
            QTest::addRow("single-line box, %s", way) << QStringLiteral("Text2") << menu;
            QTest::addRow("output box, %s", way) << QStringLiteral("Text5") << menu;
        }
    }
    void repeatedBigPastesKeepNoMemory() {
        QFETCH(QString, box);
        QFETCH(bool, menu);
        QWidget* target = Control(box.toLatin1().constData());
        const QString value = Words(Mi);
        const double copy = double(value.size()) * 2.0 / double(Mi); // MiB, in UTF-16
        QApplication::clipboard()->setText(value);
        QPushButton* clear = Control<QPushButton>("Command2");
        // Pastes `times` times over the box's text, then Clear; what the
        // process holds after the pastes, and after Clear.
        auto round = [&](int times) {
            for (int i = 0; i < times; ++i) {
                PasteOver(target, menu);
            }
            const bool whole = TextOf(target) == value;
            Settle();
            const double pasted = TrimmedResidentMiB();
            QTest::mouseClick(clear, Qt::LeftButton);
            Settle();
            return std::tuple{whole, pasted, TrimmedResidentMiB()};
        };
        round(2);
        const double start = TrimmedResidentMiB();
        const auto [fewWhole, few, clearedFew] = round(5);
        const auto [manyWhole, many, cleared] = round(20);
        QVERIFY(fewWhole && manyWhole);
        const double perPaste = (many - few) / 15.0;
        std::printf("%s by %s: %.1f MiB at start; %.1f after 5 pastes, %.1f after Clear; %.1f "
                    "after 20 (%.2f a paste), %.1f after Clear\n",
                    qPrintable(box), menu ? "menu" : "keys", start, few, clearedFew, many, perPaste,
                    cleared);
        if (MemoryTells) {
            // Three copies of the text a paste, and sixteen after Clear: on a
            // busy 2-core machine a paste kept at most 1.5 and Clear left at
            // most 8; keeping the toolkit's undo records of a big paste costs
            // 15 copies a paste, and an undo history left by Clear 25.
            QVERIFY2(perPaste <= 3.0 * copy, "memory grew with each paste");
            QVERIFY2(cleared - start <= 16.0 * copy, "Clear did not give the memory back");
        } else {
            std::printf("(not checked: the sanitizer holds freed memory back)\n");
        }

        // Undo still takes back what was typed and pasted, one step at a time.
        QCOMPARE(TextOf(target), QStringLiteral(" "));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(target, QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("cd"));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(TextOf(target), QStringLiteral(" abcd"));
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TextOf(target), QStringLiteral(" ab"));
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(TextOf(target) == QStringLiteral(" ") || TextOf(target) == QStringLiteral(" a"));
    }

    // Big edits in a single-line box do what the same keys do with small ones:
    // over a selection of 64 Ki characters in the middle of the box, or with a
    // paste of 64 Ki characters and no selection.
    void bigEditsInASingleLineBoxDoWhatTheirKeysDo_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("replacement"); // what takes the selection's place
        QTest::addColumn<bool>("copied");         // whether the selection is now on the clipboard
        const QString big(qsizetype{64} * 1024, QLatin1Char('p'));
        QTest::newRow("typing over") << int(Qt::Key_Z) << 0 << true << "z" << false;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << true << "" << false;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << true << "" << false;
        QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << true << "" << true;
        QTest::newRow("small paste over")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << true << "pp" << false;
        QTest::newRow("big paste over")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << true << big << false;
        QTest::newRow("big paste at the cursor")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << false << big << false;
    }
    void bigEditsInASingleLineBoxDoWhatTheirKeysDo() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, selected);
        QFETCH(QString, replacement);
        QFETCH(bool, copied);
        const QString middle(qsizetype{64} * 1024, QLatin1Char('m'));
        const QString before = QStringLiteral("head ") + middle + QStringLiteral(" tail");
        QLineEdit* box = Box("Text4");
        box->setText(before);
        box->setFocus();
        QApplication::clipboard()->setText(replacement.isEmpty() ? QStringLiteral("pp")
                                                                 : replacement);
        if (selected) {
            box->setSelection(5, int(middle.size()));
        } else {
            box->setCursorPosition(5);
        }
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QString after =
            selected ? QStringLiteral("head ") + replacement + QStringLiteral(" tail")
                     : QStringLiteral("head ") + replacement + middle + QStringLiteral(" tail");
        QCOMPARE(box->text().size(), after.size());
        QVERIFY(box->text() == after);
        QCOMPARE(box->cursorPosition(), int(5 + replacement.size()));
        QVERIFY(!box->hasSelectedText());
        if (copied) {
            QVERIFY(QApplication::clipboard()->text() == middle);
        }
        // Typing goes on where the edit left the cursor, and undoes.
        QTest::keyClicks(box, QStringLiteral("!"));
        QVERIFY(box->text() == QString(after).insert(5 + replacement.size(), QLatin1Char('!')));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(box->text() == after);
    }

    // A short text that is slow to draw holds the cursor steady where the
    // toolkit lays it out slowly (before Qt 6.8): one letter built from
    // 131,072 characters, a base and combining marks, kept the idle program
    // at 99.8 % of a core on Qt 6.4 through the blink's repaints. Ordinary
    // texts of that length, accented letters among them, blink, and so does
    // every text on the toolkits that draw it quickly.
    void aTextSlowToDrawHoldsTheCursorSteady_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("steady");
        constexpr qsizetype Length = 131072;
        const bool slowLayout = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
        QTest::newRow("one letter and 131,071 combining marks")
            << QLatin1Char('e') + QString(Length - 1, QChar(0x0301)) << slowLayout;
        QTest::newRow("65,536 accented letters")
            << QString(QLatin1Char('e')).append(QChar(0x0301)).repeated(Length / 2) << false;
        QTest::newRow("words") << Words(Length) << false;
    }
    void aTextSlowToDrawHoldsTheCursorSteady() {
        QFETCH(QString, text);
        QFETCH(bool, steady);
        QVERIFY(QApplication::cursorFlashTime() > 0);
        QApplication::clipboard()->setText(text);
        QLineEdit* box = Box("Text1");
        PasteOver(box);
        QVERIFY(box->text() == text);
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), headwright::testing::Patience);

        // Idle for a few seconds, the focus in the box.
        QTest::qWait(500);
        const double cpu = CpuSeconds();
        QElapsedTimer idle;
        idle.start();
        QTest::qWait(3000);
        std::printf("%s: %.1f %% of a core while idle\n", QTest::currentDataTag(),
                    (CpuSeconds() - cpu) / (double(idle.elapsed()) / 1000.0) * 100.0);

        // What the box shows: changing as the cursor blinks, or not at all
        // over several blinks (a steady box never changes, however slow the
        // machine).
        const int flash = QApplication::cursorFlashTime();
        QImage last = box->grab().toImage();
        int changes = 0;
        QDeadlineTimer deadline(steady ? 4 * flash : headwright::testing::Patience);
        while ((steady || changes < 2) && !deadline.hasExpired()) {
            QTest::qWait(50);
            const QImage now = box->grab().toImage();
            if (now != last) {
                ++changes;
                last = now;
            }
        }
        if (steady) {
            QVERIFY2(changes == 0, qPrintable(QStringLiteral("%1 changes").arg(changes)));
        } else {
            QVERIFY2(changes >= 2, qPrintable(QStringLiteral("%1 changes").arg(changes)));
        }
    }

    // A box holding 16 Mi characters settles: the idle window uses almost
    // no processor time, a keystroke is answered, and the text copies out
    // whole.
    void aHugeSingleLineBoxSettles() {
        const QString value = Words(qsizetype{16} * Mi);
        QApplication::clipboard()->setText(value);
        QLineEdit* box = Box("Text2");
        PasteOver(box);
        QVERIFY(box->text() == value);

        // Idle for a few seconds, the focus in the box and its cursor shown.
        QTest::qWait(500);
        const double cpu = CpuSeconds();
        QElapsedTimer idle;
        idle.start();
        QTest::qWait(4000);
        const double share = (CpuSeconds() - cpu) / (double(idle.elapsed()) / 1000.0);
        std::printf("16 Mi in a box: %.1f %% of a core while idle\n", share * 100.0);
        QVERIFY2(share < 0.10, qPrintable(QStringLiteral("%1 % busy").arg(share * 100.0)));

        // A keystroke is answered.
        QElapsedTimer key;
        key.start();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("!"));
        Settle();
        std::printf("16 Mi in a box: a keystroke answered in %.1f s\n",
                    double(key.elapsed()) / 1000.0);
        QCOMPARE(box->text().size(), value.size() + 1);
        QVERIFY(key.elapsed() < 60000);

        // Copied out whole, read back by another program where there is one.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        const QString expected = value + QLatin1Char('!');
        if (!OnX11()) {
            QVERIFY(QApplication::clipboard()->text() == expected);
            return;
        }
        QProcess reader;
        reader.start(QStringLiteral("xclip"), {QStringLiteral("-out"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")});
        QVERIFY(reader.waitForStarted());
        QByteArray read;
        QElapsedTimer copying;
        copying.start();
        while (reader.state() != QProcess::NotRunning && copying.elapsed() < 120000) {
            QTest::qWait(20);
            read += reader.readAllStandardOutput();
        }
        read += reader.readAllStandardOutput();
        std::printf("16 Mi in a box: read back by xclip in %.1f s\n",
                    double(copying.elapsed()) / 1000.0);
        if (reader.state() != QProcess::NotRunning) {
            reader.kill();
            reader.waitForFinished();
        }
        QCOMPARE(read.size(), expected.toUtf8().size());
        QVERIFY(read == expected.toUtf8());
    }
};

QTEST_MAIN(RobustnessTest)
#include "robustness_test.moc"
