// The floor for Headwright's start-up: a bare Qt Widgets window with the same
// menu bar, five boxes and two buttons, and nothing else: no texts, no
// background picture, no icon, no identity.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    for (const QRect& r : {QRect(16, 24, 145, 25), QRect(192, 24, 113, 25), QRect(16, 80, 145, 25),
                           QRect(192, 80, 113, 25)}) {
        (new QLineEdit(client))->setGeometry(r);
    }
    (new QPlainTextEdit(client))->setGeometry(16, 144, 289, 65);
    (new QPushButton(client))->setGeometry(40, 112, 41, 25);
    (new QPushButton(client))->setGeometry(232, 112, 41, 25);
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Exit"));
    QMenu* tools = window.menuBar()->addMenu(QStringLiteral("Tools"));
    tools->addAction(QStringLiteral("About"));
    tools->addAction(QStringLiteral("Help"));
    window.resize(312, 232);
    window.show();
    return QApplication::exec();
}
