// The main window as a user meets it: texts, geometry, tab order, the Tags and
// Clear buttons, the menus and their messages, the keyboard, odd and long
// input, copying, screen readers and the background. Runs on any platform
// plugin; a few checks only on X11.
#include "artwork.h"
#include "expected.h"
#include "form1.h"
#include "headblockbox.h"
#include "identity.h"
#include "program.h"
#include "test_text.h"
#include "waylandteardown.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

using headwright::HeadBlockBox;
using headwright::testing::HasSeat;
using headwright::testing::Patience;
using headwright::testing::Q;

namespace {

const QString StartBlock = Q(headwright::expected::StartBlock);
const QString SpaceBlock = Q(headwright::expected::SpaceBlock);
const QString Caption = Q(headwright::expected::Caption);
const QSize ClientSize(headwright::expected::ClientWidth, headwright::expected::ClientHeight);

using headwright::expected::Controls;

// The boxes (single-line, or the output box too), by name, in tab order.
QList<const char*> Boxes(bool withOutput) {
    QList<const char*> names;
    for (const auto& c : Controls) {
        if (c.kind == headwright::expected::Kind::SingleLine ||
            (withOutput && c.kind == headwright::expected::Kind::MultiLine)) {
            names << c.name;
        }
    }
    return names;
}
const QList<const char*> SingleLineBoxes = Boxes(false);
const QList<const char*> AllBoxes = Boxes(true);

// The initial text of the box of that name.
std::u16string_view Hint(const char* box) {
    return headwright::expected::ControlNamed(box).text;
}

#define SKIP_WITHOUT_CLIPBOARD()                                                                   \
    if (!HasSeat()) {                                                                              \
        QSKIP("the compositor has no seat, so there is no clipboard");                             \
    }

// A file of the committed artwork in the source tree, where the program's is
// made from.
QString SourceResource(const char* name) {
    return QStringLiteral(HEADWRIGHT_RESOURCE_DIR "/") + QLatin1String(name);
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// xprop's own limit on what it reads of a property stands, unless `bytes`.
QString XProperty(const QWidget& w, const char* property, int bytes = 0) {
    QStringList arguments{QStringLiteral("-id"), QString::number(w.winId())};
    if (bytes > 0) {
        arguments << QStringLiteral("-len") << QString::number(bytes);
    }
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments << QLatin1String(property));
    xprop.waitForFinished();
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

} // namespace

class Form1Test : public QObject, headwright::testing::WindowFixture {
    Q_OBJECT

    void ClickTags() { QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton); }
    void ClickClear() { QTest::mouseClick(Control<QPushButton>("Command2"), Qt::LeftButton); }

    // What Tags should put in the output box with `value` in every box,
    // written out independently of the program.
    static QString ExpectedBlock(const QString& value) {
        return Q(headwright::expected::HeadBlockOfEvery(value.toStdU16String()));
    }

    // Everything a user can see of the window, to compare before and after.
    QStringList State() {
        QStringList state{window->windowTitle(), QString::number(window->width()),
                          QString::number(window->height())};
        for (const auto& control : Controls) {
            const char* name = control.name;
            QWidget* c = Control(name);
            const QRect g = c->geometry();
            state << QStringLiteral("%1 %2,%3 %4x%5")
                         .arg(name)
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height());
            if (auto* box = qobject_cast<QLineEdit*>(c)) {
                state << box->text();
            } else if (auto* output = qobject_cast<HeadBlockBox*>(c)) {
                state << output->text();
            } else {
                state << qobject_cast<QPushButton*>(c)->text();
            }
        }
        return state;
    }

    QAction* Item(const char* name) {
        auto* item = window->findChild<QAction*>(QLatin1String(name));
        if (!item) {
            qFatal("no menu item %s", name);
        }
        return item;
    }

    // Triggers `item` and, once the message it opens is up (shown, on the
    // screen and its OK button laid out), hands it to `dismiss`, then waits
    // for it to close. Every wait is for its condition, with a deadline that
    // only a hang reaches, however loaded the machine; a message still open
    // then is closed, so that no test can hang on it. Returns the message's
    // title, text and other properties as they were, or nothing if none opened.
    struct Shown {
        bool opened = false;
        bool stillOpenAfterDismiss = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        qsizetype buttonCount = 0;
        Qt::TextFormat format = Qt::AutoText;
        Qt::WindowModality modality = Qt::NonModal;
        bool activeModal = false; // the application's modal widget was the message
        QString parentTitle;      // the caption of the window the message belongs to
        bool clickReachedTags = false;
    };
    Shown TriggerAndDismiss(QAction* item, const std::function<void(QMessageBox*)>& dismiss) {
        Shown shown;
        QPointer<QMessageBox> box;
        QDeadlineTimer deadline(Patience);
        QSignalSpy tagsClicked(Control<QPushButton>("Command1"), &QPushButton::clicked);
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!box) {
                // Looked for among the top-level windows, whether modal or not.
                QMessageBox* found = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) {
                        found = m;
                    }
                }
                QAbstractButton* ok = found ? found->button(QMessageBox::Ok) : nullptr;
                const bool up = found && found->windowHandle() &&
                                found->windowHandle()->isExposed() &&
                                (!ok || (ok->isVisible() && !ok->rect().isEmpty()));
                if (!up) {
                    if (deadline.hasExpired()) {
                        poll.stop();
                    }
                    return;
                }
                box = found;
                shown.opened = true;
                shown.title = box->windowTitle();
                shown.text = box->text();
                shown.icon = box->icon();
                shown.buttons = box->standardButtons();
                shown.buttonCount = box->buttons().size();
                shown.format = box->textFormat();
                shown.modality = box->windowModality();
                shown.activeModal = QApplication::activeModalWidget() == box;
                shown.parentTitle =
                    box->parentWidget() ? box->parentWidget()->window()->windowTitle() : QString();
                // A click on Tags through the window system while the message
                // is up: the window must not take it.
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, TagsInWindow());
                shown.clickReachedTags = tagsClicked.count() > 0;
                dismiss(box);
                deadline.setRemainingTime(Patience);
            } else if (!box->isVisible()) {
                poll.stop();
            } else if (deadline.hasExpired()) {
                poll.stop();
                shown.stillOpenAfterDismiss = true;
                box->done(0);
            }
        });
        poll.start();
        item->trigger();
        poll.stop();
        return shown;
    }

    // The middle of the Tags button in the window's own coordinates.
    QPoint TagsInWindow() {
        auto* tags = Control<QPushButton>("Command1");
        return tags->mapTo(window.get(), tags->rect().center());
    }

private slots:
    void initTestCase() { headwright::SetUpProgram(); }

    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void controlsStartAtTheirPlacesWithTheirTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        for (const auto& c : headwright::expected::Controls) {
            const char* cls = c.kind == headwright::expected::Kind::SingleLine ? "QLineEdit"
                              : c.kind == headwright::expected::Kind::MultiLine
                                  ? "headwright::HeadBlockBox"
                                  : "QPushButton";
            QTest::newRow(c.name) << QString::fromLatin1(c.name) << QString::fromLatin1(cls)
                                  << QRect(c.left, c.top, c.width, c.height) << Q(c.text);
        }
    }
    void controlsStartAtTheirPlacesWithTheirTexts() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget* control = Control(name.toLatin1().constData());
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
        QCOMPARE(control->parentWidget(), window->centralWidget());
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(control->isVisible());
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(box->text(), text);
            QVERIFY(!box->isReadOnly());
            QCOMPARE(box->echoMode(), QLineEdit::Normal);
            QCOMPARE(box->placeholderText(), QString());
        } else if (auto* output = qobject_cast<HeadBlockBox*>(control)) {
            QCOMPARE(output->text(), text);
            QVERIFY(!output->isReadOnly());
        } else {
            QCOMPARE(qobject_cast<QPushButton*>(control)->text(), text);
        }
    }

    void clientAreaIsItsDesignSizeAndKeepsTheControlsWhenResized() {
        QWidget* client = window->centralWidget();
        QCOMPARE(client->size(), ClientSize);
        QCOMPARE(client->mapTo(window.get(), QPoint(0, 0)),
                 QPoint(0, window->height() - ClientSize.height()));

        for (const QSize size : {QSize(700, 500), QSize(150, 100), QSize(312, 300)}) {
            window->resize(size);
            QTRY_COMPARE_WITH_TIMEOUT(window->size(), size, Patience);
            for (const auto& c : headwright::expected::Controls) {
                QCOMPARE(Control(c.name)->geometry(), QRect(c.left, c.top, c.width, c.height));
            }
        }
    }

    void captionIsExactAndTheFrameHasNoMaximizeButton() {
        QCOMPARE(window->windowTitle(), Caption);
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(window->minimumSize() != window->maximumSize());
        if (!OnX11()) {
            return;
        }
        // What the window system itself shows.
        QCOMPARE(XProperty(*window, "_NET_WM_NAME"),
                 QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"%1\"").arg(Caption));
        const QString motif = XProperty(*window, "_MOTIF_WM_HINTS");
        const QStringList fields = motif.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        QVERIFY2(fields.size() >= 3, qPrintable(motif));
        bool ok = false;
        const uint functions = fields[1].trimmed().toUInt(&ok, 16);
        QVERIFY(ok);
        const uint decorations = fields[2].trimmed().toUInt(&ok, 16);
        QVERIFY(ok);
        constexpr uint Resize = 0x02, Maximize = 0x10, MaximizeButton = 0x40;
        QVERIFY2(!(functions & Maximize) && !(decorations & MaximizeButton), qPrintable(motif));
        QVERIFY2(functions & Resize, qPrintable(motif));
    }

    // The icon at every size of the icon theme, so that no panel, task
    // switcher or HiDPI screen scales one up: on X11 in what the window
    // system holds (_NET_WM_ICON), and in the window's own icon.
    void windowCarriesTheIconAtEverySize() {
        QList<QSize> sizes;
        QStringList named;
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            sizes.append(QSize(size, size));
            named.append(QStringLiteral("Icon (%1 x %1):").arg(size));
        }
        if (OnX11()) {
            QStringList carried;
            static const QRegularExpression image(QStringLiteral("Icon \\(\\d+ x \\d+\\):"));
            for (auto found = image.globalMatch(XProperty(*window, "_NET_WM_ICON", 1 << 22));
                 found.hasNext();) {
                carried.append(found.next().captured());
            }
            QCOMPARE(carried, named);
        }
        QCOMPARE(window->windowIcon().availableSizes(), sizes);
    }

    // Each caption shows as written with its access key marked, and is heard
    // as written; no item has a shortcut.
    void menusHoldTheirItemsWithAccessKeysAndNoShortcuts() {
        QMenuBar* bar = window->menuBar();
        QCOMPARE(bar->actions().size(), 2);
        auto key = [](char16_t letter) {
            return QKeySequence(Qt::ALT | Qt::Key(QChar(letter).toUpper().unicode()));
        };
        for (int m = 0; m < 2; ++m) {
            QAction* menuAction = bar->actions().at(m);
            QMenu* menu = menuAction->menu();
            QVERIFY(menu);
            const auto& expected = headwright::expected::Menus[m];
            const QString marked = Q(headwright::expected::Marked(expected.caption, expected.key));
            QCOMPARE(menu->objectName(), QLatin1String(expected.name));
            QCOMPARE(menu->title(), marked);
            QCOMPARE(menuAction->text(), marked);
            QCOMPARE(QKeySequence::mnemonic(menuAction->text()), key(expected.key));
            QCOMPARE(menu->accessibleName(), Q(expected.caption));
            const QList<QAction*> items = menu->actions();
            QCOMPARE(std::size_t(items.size()), expected.items.size());
            for (int i = 0; i < items.size(); ++i) {
                const auto& item = expected.items[i];
                QCOMPARE(items[i]->objectName(), QLatin1String(item.name));
                QCOMPARE(items[i]->text(), Q(headwright::expected::Marked(item.caption, item.key)));
                QVERIFY(items[i]->shortcuts().isEmpty());
                QCOMPARE(QKeySequence::mnemonic(items[i]->text()), key(item.key));
            }
        }
        // Heard without the marks: the menus on the bar, and the items.
        QAccessibleInterface* barSeen = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(barSeen);
        QCOMPARE(barSeen->childCount(), 2);
        for (int m = 0; m < 2; ++m) {
            const auto& expected = headwright::expected::Menus[m];
            QCOMPARE(barSeen->child(m)->text(QAccessible::Name), Q(expected.caption));
            QMenu* menu = bar->actions().at(m)->menu();
            QAccessibleInterface* menuSeen = QAccessible::queryAccessibleInterface(menu);
            QVERIFY(menuSeen);
            QCOMPARE(std::size_t(menuSeen->childCount()), expected.items.size());
            for (int i = 0; i < menuSeen->childCount(); ++i) {
                QCOMPARE(menuSeen->child(i)->text(QAccessible::Name), Q(expected.items[i].caption));
            }
        }
    }

    void keyboardReachesTheMenus() {
        QMenuBar* bar = window->menuBar();
        if (bar->isNativeMenuBar()) {
            QSKIP("the desktop's own menu bar handles the keyboard");
        }
        Box("Text3")->setFocus();
        // Alt alone highlights the first menu, as the toolkit does for any
        // menu bar; the arrow keys move along it and Down opens a menu.
        QTest::keyClick(Box("Text3"), Qt::Key_Alt);
        QTRY_COMPARE_WITH_TIMEOUT(bar->activeAction(), bar->actions().at(0), Patience);
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction(), bar->actions().at(1));
        QTest::keyClick(bar, Qt::Key_Down);
        QMenu* tools = bar->actions().at(1)->menu();
        QTRY_VERIFY_WITH_TIMEOUT(tools->isVisible(), Patience);
        QTest::keyClick(tools, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!tools->isVisible(), Patience);
        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(Box("Text3")->text(), QStringLiteral("Description"));
    }

    void menuBarSitsAboveTheClientArea() {
        QMenuBar* bar = window->menuBar();
        QWidget* client = window->centralWidget();
        QCOMPARE(client->size(), ClientSize);
        if (bar->isNativeMenuBar()) {
            QCOMPARE(window->size(), ClientSize);
        } else {
            QVERIFY(bar->isVisible());
            QVERIFY(bar->height() > 0);
            QCOMPARE(client->y(), bar->geometry().bottom() + 1);
            QCOMPARE(window->size(), ClientSize + QSize(0, bar->height()));
        }
    }

    void aboutAndHelpShowTheirMessages_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dismissBy");
        const QString about = Q(headwright::expected::AboutText());
        const QString help = Q(headwright::expected::HelpText);
        for (const char* by : {"OK", "Enter", "Escape"}) {
            QTest::addRow("About, dismissed by %s", by)
                << "mnuAbout" << Q(headwright::expected::AboutTitle) << about << by;
            QTest::addRow("Help, dismissed by %s", by)
                << "mnuHelp" << Q(headwright::expected::HelpTitle) << help << by;
        }
    }
    void aboutAndHelpShowTheirMessages() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, dismissBy);

        Box("Text3")->setText(QStringLiteral("edited <b>text</b>"));
        // The same click through the window system that the message must
        // block reaches Tags while no message is up.
        QSignalSpy tagsClicked(Control<QPushButton>("Command1"), &QPushButton::clicked);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, TagsInWindow());
        QCOMPARE(tagsClicked.count(), 1);
        const QStringList before = State();
        const Shown shown =
            TriggerAndDismiss(Item(item.toLatin1().constData()), [&](QMessageBox* box) {
                if (dismissBy == QLatin1String("OK")) {
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                } else if (dismissBy == QLatin1String("Enter")) {
                    QTest::keyClick(box, Qt::Key_Return);
                } else {
                    QTest::keyClick(box, Qt::Key_Escape);
                }
            });
        QVERIFY2(shown.opened, "no modal message opened");
        QVERIFY2(!shown.stillOpenAfterDismiss, "the message did not close");
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, QMessageBox::NoIcon);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(shown.buttonCount, 1);
        QCOMPARE(shown.format, Qt::PlainText);
        QVERIFY2(shown.modality != Qt::NonModal, "the message is not modal");
        QVERIFY2(shown.activeModal, "the message is not the modal window");
        QVERIFY2(!shown.clickReachedTags, "the window took a click while the message was up");
        QCOMPARE(shown.parentTitle, Caption);
        QCOMPARE(shown.text.count(QStringLiteral("\r\n")) + 1,
                 item == QLatin1String("mnuAbout") ? 4 : 2);

        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(State(), before);
    }

    void identityIsSetWithoutChangingTheCaption() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Headwright"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Quorvel"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00.0002"));
        QCOMPARE(window->windowTitle(), Caption);
        if (OnX11()) {
            QCOMPARE(XProperty(*window, "_NET_WM_NAME"),
                     QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"%1\"").arg(Caption));
        }
    }

    void tabVisitsTheControlsInOrder() {
        Control(Controls[0].name)->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Control(Controls[0].name), Patience);
        const QString outputBefore = Output()->text();
        // Round from the first control to the first again, and back.
        const std::size_t n = Controls.size();
        for (std::size_t i = 1; i <= n; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(),
                     QLatin1String(Controls[i % n].name));
        }
        for (std::size_t i = n; i-- > 0;) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(Controls[i].name));
        }
        // Tab moved on from the output box rather than typing into it.
        QCOMPARE(Output()->text(), outputBefore);
    }

    void tagsRightAfterStartComposesTheHints() {
        ClickTags();
        QCOMPARE(Output()->text(), StartBlock);
    }

    void tagsComposesWhatWasTypedAndReplacesTheOutput() {
        // Each box typed into, a value of its own.
        const QString values[] = {QStringLiteral("fish, chips"), QStringLiteral("Menu"),
                                  QStringLiteral("Our \"best\" <dishes>"), QStringLiteral("Ann")};
        constexpr qsizetype Count = std::size(values);
        QHash<QString, QString> typed;
        for (const char* name : SingleLineBoxes) {
            const qsizetype i = typed.size();
            const QString text = values[i % Count] + QString(i / Count, QLatin1Char('!'));
            typed.insert(QLatin1String(name), text);
            QLineEdit* box = Box(name);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            QCOMPARE(box->text(), text);
        }
        const QString expected = Q(headwright::expected::HeadBlockFromBoxes(
            [&](const char* box) { return typed.value(QLatin1String(box)).toStdU16String(); }));
        ClickTags();
        QCOMPARE(Output()->text(), expected);

        // Whatever the user typed into the output box is replaced next time.
        Output()->setFocus();
        QTest::keyClicks(Output(), QStringLiteral("scribble"));
        QVERIFY(Output()->text() != expected);
        ClickTags();
        QCOMPARE(Output()->text(), expected);
        // The boxes themselves are read, not changed.
        for (const char* name : SingleLineBoxes) {
            QCOMPARE(Box(name)->text(), typed.value(QLatin1String(name)));
        }
    }

    void clearSetsEveryBoxToOneSpace() {
        ClickTags();
        ClickClear();
        for (const char* name : SingleLineBoxes) {
            QCOMPARE(Box(name)->text(), QStringLiteral(" "));
        }
        QCOMPARE(Output()->text(), QStringLiteral(" "));
        ClickTags();
        QCOMPARE(Output()->text(), SpaceBlock);
    }

    void enterAndEscapeComposeNothing() {
        const QString before = Output()->text();
        for (const char* name : SingleLineBoxes) {
            const QString value = Box(name)->text();
            Box(name)->setFocus();
            QTest::keyClick(Box(name), Qt::Key_Return);
            QTest::keyClick(Box(name), Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(Box(name), Qt::Key_Escape);
            QCOMPARE(Box(name)->text(), value);
        }
        auto* tags = Control<QPushButton>("Command1");
        auto* clear = Control<QPushButton>("Command2");
        QVERIFY(!tags->isDefault() && !tags->autoDefault());
        QVERIFY(!clear->isDefault() && !clear->autoDefault());
        QSignalSpy clicks(tags, &QPushButton::clicked);
        tags->setFocus();
        QTest::keyClick(tags, Qt::Key_Escape);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(Output()->text(), before);

        // Space on a focused button is its usual keyboard click.
        QTest::keyClick(tags, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(Output()->text(), StartBlock);
    }

    void oddAndLongInputSurvivesTheRoundTrip_data() {
        QTest::addColumn<QString>("value");
        const char16_t odd[] = {u'a', u'\0', u'b', 0xD800, u'c', 0xDFFF, 0xFEFF, u'"', 0x00A0};
        QTest::newRow("NUL, lone surrogates, BOM, quote, no-break space")
            << QString::fromUtf16(odd, std::size(odd));
        QTest::newRow("CR LF") << QStringLiteral("first\r\nsecond");
        QTest::newRow("non-Latin") << QStringLiteral("Ελληνικά, 日本語, \U0001F600, ключ");
        QTest::newRow("markup") << QStringLiteral("<a href=\"x\">&amp;</a>");
        QTest::newRow("40000 characters") << QString(40000, QLatin1Char('x'));
        QTest::newRow("100000 characters with quotes")
            << QStringLiteral("say \"so\" ").repeated(10000);
    }
    void oddAndLongInputSurvivesTheRoundTrip() {
        SKIP_WITHOUT_CLIPBOARD();
        QFETCH(QString, value);
        for (const char* name : SingleLineBoxes) {
            // Pasted, as a user would bring a long value in.
            QApplication::clipboard()->setText(value);
            QLineEdit* box = Box(name);
            box->setFocus();
            box->selectAll();
            box->paste();
            QCOMPARE(box->text().size(), value.size());
            QCOMPARE(box->text(), value);
        }
        ClickTags();
        const QString expected = ExpectedBlock(value);
        QCOMPARE(Output()->text().size(), expected.size());
        QCOMPARE(Output()->text(), expected);
    }

    void hugeAndBrokenPastesIntoEveryBoxAtOnce() {
        SKIP_WITHOUT_CLIPBOARD();
        // 2 Mi characters a box, with NUL, lone surrogates and a CR LF among
        // ordinary words, pasted into every box at once.
        const char16_t odd[] = {u'\0', 0xD800, u' ', 0xDC00, u'"', u'\r', u'\n', u'<', u'&'};
        constexpr qsizetype Size = qsizetype{2} * 1024 * 1024;
        QString value = QStringLiteral("head block, meta ").repeated(Size / 17);
        for (qsizetype at = 0; at + 9 < value.size(); at += 100003) {
            value.replace(at, 9, QString::fromUtf16(odd, 9));
        }
        value.append(QString(Size - value.size(), QLatin1Char('x')));
        QCOMPARE(value.size(), Size);
        QApplication::clipboard()->setText(value);
        for (const char* name : SingleLineBoxes) {
            Box(name)->setFocus();
            QTest::keyClick(Box(name), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Box(name), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(Box(name)->text().size(), value.size());
            QVERIFY(Box(name)->text() == value);
        }
        ClickTags();
        const QString expected = ExpectedBlock(value);
        QCOMPARE(Output()->text().size(), expected.size());
        QVERIFY(Output()->text() == expected);

        // The window still answers typing afterwards, in a box and in the output.
        Box("Text2")->setFocus();
        QTest::keyClick(Box("Text2"), Qt::Key_End);
        QTest::keyClicks(Box("Text2"), QStringLiteral("!"));
        QCOMPARE(Box("Text2")->text().size(), value.size() + 1);
        QVERIFY(Box("Text2")->text().endsWith(QLatin1String("x!")));
        Output()->setFocus();
        QTest::keyClick(Output(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(Output(), QStringLiteral("?"));
        QVERIFY(Output()->text().startsWith(QLatin1String("?<html>")));
    }

    void everyLineBreakInTheOutputReadsAndCopiesAsCrLf() {
        SKIP_WITHOUT_CLIPBOARD();
        // Enter starts a new paragraph, Shift+Enter a new line within one; the
        // box keeps the two differently, and both must come out as CR LF.
        Output()->setFocus();
        QTest::keyClick(Output(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Output(), QStringLiteral("one"));
        QTest::keyClick(Output(), Qt::Key_Return);
        QTest::keyClicks(Output(), QStringLiteral("two"));
        QTest::keyClick(Output(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(Output(), QStringLiteral("three"));
        QTest::keyClick(Output(), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        QTest::keyClicks(Output(), QStringLiteral("four"));
        const QString expected = QStringLiteral("one\r\ntwo\r\nthree\r\nfour");
        QCOMPARE(Output()->text(), expected);
        QTest::keyClick(Output(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Output(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QTest::keyClick(Output(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QCOMPARE(Output()->text(), QString());
    }

    void copyingTheOutputGivesTheHeadBlockExactly() {
        SKIP_WITHOUT_CLIPBOARD();
        const char16_t nbsp[] = {u'a', 0x00A0, u'b'};
        Box("Text3")->setText(QString::fromUtf16(nbsp, 3));
        ClickTags();
        Output()->setFocus();
        QTest::keyClick(Output(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Output(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 Q(headwright::expected::HeadBlockFromBoxes([&](const char* box) {
                     return std::string_view(box) == "Text3" ? std::u16string_view(nbsp, 3)
                                                             : Hint(box);
                 })));
    }

    // Each control's name and description as written apart from the design,
    // whole: a description that is wrong but for one word is caught too.
    void screenReadersHearWhatEachControlIs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("accessibleDescription");
        using headwright::expected::AccessibleDescriptions;
        for (std::size_t i = 0; i < Controls.size(); ++i) {
            QTest::newRow(Controls[i].name)
                << QString::fromLatin1(Controls[i].name) << Q(Controls[i].accessibleName)
                << Q(AccessibleDescriptions[i]);
        }
    }
    void screenReadersHearWhatEachControlIs() {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QFETCH(QString, accessibleDescription);
        QWidget* control = Control(name.toLatin1().constData());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), accessibleName);
        QCOMPARE(a->text(QAccessible::Description), accessibleDescription);
        // Heard, not seen: no tooltip or status text carries it.
        QVERIFY(control->toolTip().isEmpty());
        QVERIFY(control->statusTip().isEmpty());
        const auto kind = headwright::expected::ControlNamed(name.toLatin1().constData()).kind;
        if (kind != headwright::expected::Kind::Button) {
            QVERIFY(a->role() == QAccessible::EditableText);
            QVERIFY(a->state().editable);
            QCOMPARE(bool(a->state().multiLine), kind == headwright::expected::Kind::MultiLine);
        } else {
            QCOMPARE(a->role(), QAccessible::Button);
        }
    }

    // A screen reader asks where a character is the moment it hears that
    // the caret has moved, before the window has painted again: the answer
    // is where the box shows the character once it has scrolled to the
    // caret, inside the box.
    void characterExtentsRightAfterTheCaretMoves() {
        QLineEdit* box = Box("Text1");
        const QString value = QStringLiteral(
            "a very long list of keywords that runs on well past the right edge of the box");
        const int n = int(value.size());
        box->setText(value);
        QCoreApplication::processEvents();
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(box)->textInterface();
        QVERIFY(text != nullptr);
        const QRect frame(box->mapToGlobal(QPoint(0, 0)), box->size());
        for (const auto& [caret, offset] :
             {std::pair{n, n - 1}, std::pair{0, 0}, std::pair{n, n - 2}, std::pair{0, 1}}) {
            text->setCursorPosition(caret);
            const QRect rect = text->characterRect(offset);
            QVERIFY2(!rect.isEmpty() && frame.contains(rect),
                     qPrintable(QStringLiteral("character %1, asked as the caret moved to %2, at "
                                               "%3,%4 %5x%6; the box at %7,%8 %9x%10")
                                    .arg(offset)
                                    .arg(caret)
                                    .arg(rect.x())
                                    .arg(rect.y())
                                    .arg(rect.width())
                                    .arg(rect.height())
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        }
    }

    // The cursor blinks in a box with the focus that holds an ordinary text:
    // what the box shows changes, and changes back, while nothing else does.
    void theCursorBlinksInOrdinaryBoxes_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : AllBoxes) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void theCursorBlinksInOrdinaryBoxes() {
        if (!HasSeat()) {
            QSKIP("the compositor has no seat, so no box has the keyboard");
        }
        QFETCH(QString, name);
        QWidget* box = Control(name.toLatin1().constData());
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), Patience);
        QVERIFY(QApplication::cursorFlashTime() > 0);
        const QImage first = box->grab().toImage();
        QImage other;
        int changes = 0;
        QImage last = first;
        QDeadlineTimer deadline(Patience);
        while (changes < 2 && !deadline.hasExpired()) {
            QTest::qWait(50);
            const QImage now = box->grab().toImage();
            if (now != last) {
                ++changes;
                last = now;
            }
        }
        QVERIFY2(changes >= 2, qPrintable(QStringLiteral("%1 changes").arg(changes)));
    }

    // The output box wraps at word boundaries unless a run of characters
    // without a space or a tab is too long to wrap so quickly (more than
    // 1024), in whichever paragraph it stands; after Clear, a text of words
    // wraps at words again.
    void theOutputWrapsAtWordsUnlessARunIsTooLong_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("atTheEnd"); // pasted after the text, if any
        QTest::addColumn<bool>("clearedAfterALongLine");
        QTest::addColumn<bool>("atWords");
        const QString words = QStringLiteral("meta tags for the head ").repeated(40);
        const QString run(1100, QLatin1Char('x'));
        const QString crLf = QStringLiteral("\r\n");
        QTest::newRow("words") << words << QString() << false << true;
        QTest::newRow("a long run in the first paragraph")
            << run + words << QString() << false << false;
        QTest::newRow("a long run in a later paragraph")
            << words + crLf + words + crLf + run << QString() << false << false;
        QTest::newRow("a long run after a line feed")
            << words + QLatin1Char('\n') + run + QLatin1Char('\n') + words << QString() << false
            << false;
        QTest::newRow("a long run pasted into a later paragraph")
            << words + crLf + words + crLf << run << false << false;
        QTest::newRow("runs parted by tabs")
            << (QString(1000, QLatin1Char('y')) + QLatin1Char('\t')).repeated(3) << QString()
            << false << true;
        QTest::newRow("a long run between tabs")
            << QStringLiteral("a\t") + run + QStringLiteral("\tb") << QString() << false << false;
        QTest::newRow("words after Clear") << words << QString() << true << true;
    }
    void theOutputWrapsAtWordsUnlessARunIsTooLong() {
        SKIP_WITHOUT_CLIPBOARD();
        QFETCH(QString, text);
        QFETCH(QString, atTheEnd);
        QFETCH(bool, clearedAfterALongLine);
        QFETCH(bool, atWords);
        HeadBlockBox* output = Output();
        output->setFocus();
        const auto paste = [&](const QString& what) {
            QApplication::clipboard()->setText(what);
            QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();
        };
        if (clearedAfterALongLine) {
            QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
            paste(QString(4096, QLatin1Char('z')));
            ClickClear();
            QCOMPARE(output->text(), QStringLiteral(" "));
            output->setFocus();
        }
        QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
        paste(text);
        if (!atTheEnd.isEmpty()) {
            QTest::keyClick(output, Qt::Key_End, Qt::ControlModifier);
            paste(atTheEnd);
        }
        QString shown = text + atTheEnd;
        shown.replace(QRegularExpression(QStringLiteral("\r?\n")), QStringLiteral("\r\n"));
        QCOMPARE(output->text(), shown);
        QCOMPARE(output->wordWrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere, atWords);
        QCOMPARE(output->wordWrapMode() == QTextOption::WrapAnywhere, !atWords);
        if (atWords && !text.contains(QLatin1Char('\t'))) {
            // As shown: every row but a paragraph's last ends after a space.
            window->repaint();
            for (QTextBlock block = output->document()->begin(); block.isValid();
                 block = block.next()) {
                QTextLayout* layout = block.layout();
                QVERIFY(layout != nullptr && layout->lineCount() > 1);
                for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                    const QTextLine row = layout->lineAt(i);
                    QCOMPARE(block.text().at(row.textStart() + row.textLength() - 1),
                             QLatin1Char(' '));
                }
            }
        }
    }
    void builtInArtworkIsTheEmbeddedFilesDecoded() {
        using namespace headwright::artwork;
        // The program's files are the committed ones, and what it draws from
        // them is what they decode to here.
        for (const auto& [embedded, committed] : {std::pair{BackgroundFile, "background.jpg"},
                                                  std::pair{Background2xFile, "background@2x.jpg"},
                                                  std::pair{IconFile, "headwright.ico"}}) {
            QFile a(QString::fromLatin1(embedded)), b(SourceResource(committed));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), committed);
        }
        const QImage jpeg =
            QImage(SourceResource("background.jpg")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(jpeg.size(), QSize(540, 324));
        QVERIFY(Background(1.0) == jpeg);
        const QImage doubled = Background(2.0);
        QCOMPARE(doubled.size(), QSize(1080, 648));
        QCOMPARE(doubled.devicePixelRatio(), 2.0);
        QVERIFY(doubled.convertToFormat(QImage::Format_RGB32) ==
                QImage(SourceResource("background@2x.jpg")).convertToFormat(QImage::Format_RGB32));

        const QImage ico =
            QImage(SourceResource("headwright.ico")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(ico.size(), QSize(32, 32));
        QVERIFY(
            Icon().pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32) ==
            ico);
        // Every other size is the icon theme's image of that size.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString name = QStringLiteral("icons/headwright-%1.png").arg(size);
            const QImage png =
                QImage(SourceResource(qPrintable(name))).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(png.size(), QSize(size, size));
            QVERIFY2(Icon().pixmap(QSize(size, size), 1.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32) ==
                         png.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .convertToFormat(QImage::Format_ARGB32),
                     qPrintable(name));
        }
        // A 16-colour icon: no more than 16 colours among its opaque pixels.
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (qAlpha(ico.pixel(x, y)) == 255) {
                    colours.insert(ico.pixel(x, y));
                }
            }
        }
        QVERIFY(colours.size() <= 16);
    }

    void backgroundShowsAtItsNaturalSizeFromTheTopLeft_data() {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("as it opens") << QSize();
        QTest::newRow("enlarged beyond the picture") << QSize(700, 450);
    }
    void backgroundShowsAtItsNaturalSizeFromTheTopLeft() {
        QFETCH(QSize, windowSize);
        // The picture as decoded here from the committed JPEG, at the size the
        // display needs: the double-size one above 100 %.
        const qreal dpr = window->devicePixelRatioF();
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
            // The lane at 200 % is at 200 %.
            QCOMPARE(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        }
        const int scale = dpr > 1.0 ? 2 : 1;
        const QImage picture =
            QImage(SourceResource(scale > 1 ? "background@2x.jpg" : "background.jpg"))
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(540, 324) * scale);
        // Beyond its edge the window goes on in the picture's own bottom colour,
        // the median of its last row (the hatching lines are few).
        QList<int> reds, greens, blues;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, picture.height() - 1);
            reds << c.red();
            greens << c.green();
            blues << c.blue();
        }
        for (QList<int>* channel : {&reds, &greens, &blues}) {
            std::sort(channel->begin(), channel->end());
        }
        const qsizetype mid = reds.size() / 2;
        const QColor beyond(reds[mid], greens[mid], blues[mid]);
        QVERIFY(beyond.lightness() < 40);

        if (windowSize.isValid()) {
            window->resize(windowSize);
            QTRY_COMPARE_WITH_TIMEOUT(window->size(), windowSize, Patience);
        }
        QWidget* client = window->centralWidget();
        const QImage shown = client->grab().toImage();
        QCOMPARE(shown.devicePixelRatio(), dpr);
        // Every fourth point of the client area that no control covers: the
        // picture where it reaches, unstretched and untiled, the bottom colour
        // beyond it.
        QList<QPoint> points;
        for (int y = 0; y < client->height(); y += 4) {
            for (int x = 0; x < client->width(); x += 4) {
                bool covered = false;
                for (const auto& c : headwright::expected::Controls) {
                    covered |= QRect(c.left, c.top, c.width, c.height)
                                   .adjusted(-2, -2, 2, 2)
                                   .contains(x, y);
                }
                if (!covered) {
                    points << QPoint(x, y);
                }
            }
        }
        const QRect inside(0, 0, 540, 324);
        auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) +
                       qAbs(a.blue() - b.blue()) <=
                   6;
        };
        auto want = [&](const QImage& image, QPoint p) {
            return inside.contains(p) ? image.pixelColor(p * scale) : beyond;
        };
        QStringList wrong;
        for (const QPoint p : points) {
            const QColor got = shown.pixelColor((QPointF(p) * dpr).toPoint());
            if (!near(got, want(picture, p))) {
                wrong << QStringLiteral("%1,%2 is %3, not %4")
                             .arg(p.x())
                             .arg(p.y())
                             .arg(got.name(), want(picture, p).name());
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 points: %3")
                                                 .arg(wrong.size())
                                                 .arg(points.size())
                                                 .arg(wrong.mid(0, 8).join(QLatin1String("; ")))));

        // The points are where the artwork has features: the same picture
        // stretched over the client area would miss many of them, and so
        // would a backdrop left unpainted.
        const QImage stretched =
            picture.scaled(client->size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const auto misses = std::count_if(points.begin(), points.end(), [&](QPoint p) {
            return !near(stretched.pixelColor(p * scale), want(picture, p));
        });
        QVERIFY2(misses >= 50, qPrintable(QString::number(misses)));
        if (windowSize.isValid()) {
            const auto beyondPoints = std::count_if(points.begin(), points.end(),
                                                    [&](QPoint p) { return !inside.contains(p); });
            QVERIFY(beyondPoints >= 1000);
        }
    }
};

int main(int argc, char* argv[]) {
    // The program's own choice of platform, as it makes it when it starts.
    headwright::ChoosePlatform();
    QApplication app(argc, argv);
    Form1Test test;
    return headwright::EndProgram(QTest::qExec(&test, argc, argv));
}

#include "form1_test.moc"
