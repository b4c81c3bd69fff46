#include "form1.h"

#include "artwork.h"
#include "clientarea.h"
#include "headblock.h"
#include "headblockbox.h"
#include "identity.h"
#include "program.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <limits>

namespace headwright {
namespace {

QString Caption() {
    return QStringLiteral("%1 %2 %3")
        .arg(identity::Maker, identity::Product, identity::CaptionVersion);
}

// A frame with a title, system menu, minimize and close buttons, and no
// maximize button; it stays resizable.
constexpr Qt::WindowFlags FrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint;

QLineEdit* MakeInputBox(QWidget* parent, const char* name, const QRect& geometry,
                        const QString& text, const QString& accessibleName,
                        const QString& accessibleDescription) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    // No length limit: a long pasted value must survive whole.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setText(text);
    box->setCursorPosition(0);
    box->setAccessibleName(accessibleName);
    box->setAccessibleDescription(accessibleDescription);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& geometry,
                        const QString& caption, const QString& accessibleDescription) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Heard by screen readers only; nothing of it shows on screen.
    button->setAccessibleDescription(accessibleDescription);
    // Neither button is a default button: Enter and Escape trigger neither.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QMenu* MakeMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    // Menu items have no shortcut and no access key.
    item->setShortcuts({});
    return item;
}

// A modal message with one OK button and no icon. The text is shown as it
// stands, never read as markup; OK, Enter and Escape dismiss it.
void ShowMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent, FrameFlags) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption());
    // The program's font for the whole window, menu bar included.
    setFont(ProgramFont());
    setWindowIcon(artwork::Icon());

    client_ = new ClientArea(this);
    setCentralWidget(client_);

    // Created in tab order: Text1 .. Text5, Command1, Command2.
    Text1 = MakeInputBox(client_, "Text1", {16, 24, 145, 25},
                         QStringLiteral("Keywords, use comma's"), QStringLiteral("Keywords"),
                         QStringLiteral("The page's keywords, separated by commas"));
    Text2 = MakeInputBox(client_, "Text2", {192, 24, 113, 25}, QStringLiteral("Title"),
                         QStringLiteral("Title"), QStringLiteral("The page's title"));
    Text3 = MakeInputBox(client_, "Text3", {16, 80, 145, 25}, QStringLiteral("Description"),
                         QStringLiteral("Description"),
                         QStringLiteral("A short description of the page"));
    Text4 = MakeInputBox(client_, "Text4", {192, 80, 113, 25}, QStringLiteral("Author"),
                         QStringLiteral("Author"), QStringLiteral("The page's author"));

    Text5 = new HeadBlockBox(client_);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setGeometry(16, 144, 289, 65);
    Text5->setText(QStringLiteral("Cut & paste tags from this box."));
    Text5->setAccessibleName(QStringLiteral("Head block"));
    Text5->setAccessibleDescription(QStringLiteral("The composed head block, to copy into a page"));

    Command1 = MakeButton(
        client_, "Command1", {40, 112, 41, 25}, QStringLiteral("Tags"),
        QStringLiteral("Composes the head block from the four boxes into the box at the bottom"));
    Command2 = MakeButton(client_, "Command2", {232, 112, 41, 25}, QStringLiteral("Clear"),
                          QStringLiteral("Sets all five boxes to a single space"));

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Command1);
    setTabOrder(Command1, Command2);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    QMenuBar* bar = menuBar();
    mnuFile = MakeMenu(bar, "mnuFile", QStringLiteral("File"));
    mnuExit = MakeItem(mnuFile, "mnuExit", QStringLiteral("Exit"));
    mnuTools = MakeMenu(bar, "mnuTools", QStringLiteral("Tools"));
    mnuAbout = MakeItem(mnuTools, "mnuAbout", QStringLiteral("About"));
    mnuHelp = MakeItem(mnuTools, "mnuHelp", QStringLiteral("Help"));
    connect(mnuExit, &QAction::triggered, this, &Form1::mnuExit_Click);
    connect(mnuAbout, &QAction::triggered, this, &Form1::mnuAbout_Click);
    connect(mnuHelp, &QAction::triggered, this, &Form1::mnuHelp_Click);

    // The client area is exactly its design size; anything above it (a menu
    // bar) makes the window taller, never the client area smaller.
    resize(sizeHint());
}

void Form1::Command1_Click() {
    TagFields fields;
    fields.Title = Text2->text().toStdU16String();
    fields.Author = Text4->text().toStdU16String();
    fields.Description = Text3->text().toStdU16String();
    fields.Keywords = Text1->text().toStdU16String();
    Text5->setText(QString::fromStdU16String(ComposeHeadBlock(fields)));
}

void Form1::Command2_Click() {
    const QString space(QLatin1Char(' '));
    Text1->setText(space);
    Text2->setText(space);
    Text3->setText(space);
    Text4->setText(space);
    Text5->setText(space);
}

void Form1::mnuExit_Click() {
    QCoreApplication::exit(0);
}

void Form1::mnuAbout_Click() {
    ShowMessage(this, QStringLiteral("About Headwright"),
                QStringLiteral("%1\r\n%2 %3\r\nCoded by Velloc\r\n%4")
                    .arg(identity::Maker, identity::Product, identity::AboutVersion,
                         identity::MakerWebAddress));
}

void Form1::mnuHelp_Click() {
    ShowMessage(this, QStringLiteral("You need help?!?!"),
                QStringLiteral("Type your desired tags in the boxes & click\r\n"
                               "\"tags\" button. Copy and paste text from the bottom."));
}

} // namespace headwright
