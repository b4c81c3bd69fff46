// What a user pastes or types never crashes the window or hangs it: an empty
// or picture-only clipboard and selection, and a line of a million characters
// without a space in the output box or behind Tags. Runs on any platform
// plugin; the empty clipboard needs X11 and xclip, a program of its own that
// owns the clipboard and then goes.
#include "expected.h"
#include "form1.h"
#include "headblockbox.h"
#include "program.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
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
#include <memory>

using headwright::Form1;
using headwright::HeadBlockBox;

namespace {

constexpr qsizetype Mi = qsizetype{1024} * 1024;

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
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

} // namespace

class RobustnessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Form1> window;

    template <typename T = QWidget> T* Control(const char* name) {
        auto* control = window->findChild<T*>(QLatin1String(name));
        if (!control) {
            qFatal("no control %s", name);
        }
        return control;
    }
    QLineEdit* Box(const char* name) { return Control<QLineEdit>(name); }
    HeadBlockBox* Output() { return Control<HeadBlockBox>("Text5"); }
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

    void init() {
        window = std::make_unique<Form1>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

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
    // text replaces a long line.
    void theOutputWrapsAtWordsAgainAfterALongLine() {
        QApplication::clipboard()->setText(QString(qsizetype{64} * 1024, QLatin1Char('x')));
        PasteOver(Output());
        QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(Output()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
};

QTEST_MAIN(RobustnessTest)
#include "robustness_test.moc"
