#include "form1.h"

#include "announcer.h"
#include "artwork.h"
#include "clientarea.h"
#include "contextmenuaccessible.h"
#include "defaultbuttonkey.h"
#include "headblock.h"
#include "headblockbox.h"
#include "headblockboxaccessible.h"
#include "keyboardaccess.h"
#include "lineeditaccessible.h"
#include "lineeditguard.h"
#include "menuitemaccessible.h"
#include "program.h"
#include "selectionfilter.h"
#include "steadycursor.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <limits>

namespace headwright {
namespace {

QLatin1String Name(std::string_view name) {
    return QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}

QString Marked(std::u16string_view caption, std::size_t accessKey) {
    return QString::fromStdU16String(form::MarkedCaption(caption, accessKey));
}

QRect Geometry(const form::Place& place) {
    return {form::Pixels(place.left), form::Pixels(place.top), form::Pixels(place.width),
            form::Pixels(place.height)};
}

// A frame with a title, system menu, minimize and close buttons, and no
// maximize button; it stays resizable.
constexpr Qt::WindowFlags FrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint;

QWidget* MakeControl(QWidget* parent, const form::Control& control) {
    QWidget* widget = nullptr;
    switch (control.kind) {
    case form::Kind::SingleLineBox: {
        auto* box = new QLineEdit(parent);
        // Big pastes and huge texts keep it light.
        new LineEditGuard(box);
        HoldCursorSteadyOnHugeText(box);
        // No length limit: a long pasted value must survive whole.
        box->setMaxLength(std::numeric_limits<int>::max());
        box->setText(Text(control.text));
        box->setCursorPosition(0);
        OpenContextMenuOnShiftF10(box);
        widget = box;
        break;
    }
    case form::Kind::MultiLineBox: {
        auto* box = new HeadBlockBox(parent);
        box->setText(Text(control.text));
        OpenContextMenuOnShiftF10(box);
        widget = box;
        break;
    }
    case form::Kind::PushButton: {
        auto* button = new QPushButton(Text(control.text), parent);
        // Neither button is a default button: Escape, and Enter in a box,
        // press neither; Enter on the focused button presses it.
        button->setAutoDefault(false);
        button->setDefault(false);
        PressOnEnter(button);
        widget = button;
        break;
    }
    }
    widget->setObjectName(Name(control.name));
    widget->setGeometry(Geometry(control.place));
    // Heard by screen readers only; nothing of it shows on screen.
    widget->setAccessibleName(Text(control.accessibleName));
    widget->setAccessibleDescription(Text(control.accessibleDescription));
    return widget;
}

// A modal message with one OK button and no icon. The text is shown as it
// stands, never read as markup; OK, Enter and Escape dismiss it.
void ShowMessage(QWidget* parent, const form::Message& message) {
    QMessageBox box(QMessageBox::NoIcon, Text(message.title), Text(message.text), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::Ok);
    // OK is no default button, so that screen readers hear no false key
    // (defaultbuttonkey.h); Enter presses it all the same.
    auto* ok = static_cast<QPushButton*>(box.button(QMessageBox::Ok));
    KeepNoDefault(ok);
    PressOnEnterIn(&box, ok);
    box.exec();
}

} // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent, FrameFlags) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Text(form::Caption));
    // The program's font for the whole window, menu bar included.
    setFont(ProgramFont());
    setWindowIcon(artwork::Icon());

    // Before any box exists, so that each answers screen readers whole.
    InstallLineEditAccessible();
    InstallHeadBlockBoxAccessible(HeadBlockBox::staticMetaObject,
                                  [](QPlainTextEdit& box, const QString& text) {
                                      static_cast<HeadBlockBox&>(box).setText(text);
                                  });
    // The boxes' context menus among the application's children.
    InstallContextMenuAccessible();
    // An open menu's items told by the key that chooses them there.
    InstallMenuItemAccessible();
    // A Tab move heard once, on the box it arrives at.
    FilterSelectionChanges();
    auto* client = new ClientArea(this);
    setCentralWidget(client);

    // Created in tab order.
    for (std::size_t i = 0; i < form::ControlCount; ++i) {
        controls_[i] = MakeControl(client, form::Controls[i]);
        if (i > 0) {
            setTabOrder(controls_[i - 1], controls_[i]);
        }
    }
    // The design's two buttons, by what they do.
    tags_ = static_cast<QPushButton*>(controls_[form::Command1]);
    clear_ = static_cast<QPushButton*>(controls_[form::Command2]);
    connect(tags_, &QPushButton::clicked, this, &Form1::OnTags);
    connect(clear_, &QPushButton::clicked, this, &Form1::OnClear);

    QMenuBar* bar = menuBar();
    for (const form::Menu& menu : form::Menus) {
        // The caption with its access key marked; screen readers hear the
        // caption as written.
        QMenu* shown = bar->addMenu(Marked(menu.caption, menu.accessKey));
        shown->setObjectName(Name(menu.name));
        shown->menuAction()->setObjectName(Name(menu.name));
        shown->setAccessibleName(Text(menu.caption));
        NameMenuWhenOpened(shown, Text(menu.caption));
        for (const form::MenuItem& item : menu.items) {
            QAction* action = shown->addAction(Marked(item.caption, item.accessKey));
            action->setObjectName(Name(item.name));
            // Menu items have no shortcut.
            action->setShortcuts({});
            connect(action, &QAction::triggered, this,
                    [this, command = item.command] { Run(command); });
        }
    }

    OpenMenuBarOnF10(this);

    // The client area is exactly its design size; anything above it (a menu
    // bar) makes the window taller, never the client area smaller.
    resize(sizeHint());
}

void Form1::Run(form::Command command) {
    switch (command) {
    case form::Command::Exit:
        OnExit();
        break;
    case form::Command::About:
        OnAbout();
        break;
    case form::Command::Help:
        OnHelp();
        break;
    }
}

std::u16string Form1::BoxText(std::size_t box) const {
    return static_cast<QLineEdit*>(controls_[box])->text().toStdU16String();
}

void Form1::SetBoxText(std::size_t box, std::u16string_view text) {
    if (form::Controls[box].kind == form::Kind::MultiLineBox) {
        static_cast<HeadBlockBox*>(controls_[box])->setText(Text(text));
    } else {
        auto* edit = static_cast<QLineEdit*>(controls_[box]);
        edit->setText(Text(text));
        // Setting the text drops the box's history, its big steps' as well.
        if (auto* guard = edit->findChild<LineEditGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
            guard->Forget();
        }
    }
}

void Form1::OnTags() {
    SetBoxText(form::TagsOutput, ComposeHeadBlock(form::FieldsFromBoxes(
                                     [this](std::size_t box) { return BoxText(box); })));
    Announce(tags_, Text(form::TagsNotice));
}

void Form1::OnClear() {
    for (const std::size_t box : form::ClearedBoxes) {
        SetBoxText(box, form::ClearText);
    }
    Announce(clear_, Text(form::ClearNotice));
}

void Form1::OnExit() {
    QCoreApplication::exit(0);
}

void Form1::OnAbout() {
    ShowMessage(this, form::About);
}

void Form1::OnHelp() {
    ShowMessage(this, form::Help);
}

} // namespace headwright
