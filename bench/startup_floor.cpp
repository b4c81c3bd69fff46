// The floor for Headwright's start-up: the bare window of floor_window.h,
// shown, and its events run.
#include "floor_window.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    headwright::floor::Build(window);
    window.show();
    return QApplication::exec();
}
