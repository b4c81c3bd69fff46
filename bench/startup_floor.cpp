// The floor for Headwright's start-up: a bare Qt Widgets window with the same
// menu bar, five boxes and two buttons, holding the same texts and captions,
// and nothing else: no background picture, no icon, no font of its own, no
// identity, no accessible names, no commands.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    const std::pair<QRect, const char*> boxes[] = {{{16, 24, 145, 25}, "Keywords, use comma's"},
                                                   {{192, 24, 113, 25}, "Title"},
                                                   {{16, 80, 145, 25}, "Description"},
                                                   {{192, 80, 113, 25}, "Author"}};
    for (const auto& [r, text] : boxes) {
        auto* box = new QLineEdit(QString::fromLatin1(text), client);
        box->setGeometry(r);
    }
    auto* output = new QPlainTextEdit(QStringLiteral("Cut & paste tags from this box."), client);
    output->setGeometry(16, 144, 289, 65);
    (new QPushButton(QStringLiteral("Tags"), client))->setGeometry(40, 112, 41, 25);
    (new QPushButton(QStringLiteral("Clear"), client))->setGeometry(232, 112, 41, 25);
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Exit"));
    QMenu* tools = window.menuBar()->addMenu(QStringLiteral("Tools"));
    tools->addAction(QStringLiteral("About"));
    tools->addAction(QStringLiteral("Help"));
    window.resize(312, 232);
    window.show();
    return QApplication::exec();
}
