// Headwright: creates and shows the main window and runs the event loop.
#include "form1.h"
#include "program.h"
#include "readerturnedonlater.h"
#include "waylandteardown.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    headwright::ChoosePlatform();
    headwright::FollowScreenReaderTurnedOnLater();
    QApplication app(argc, argv);
    headwright::SetUpProgram();
    headwright::Form1 window;
    window.show();
    return headwright::EndProgram(QApplication::exec());
}
