// Ending the program: Exit in the File menu, or closing the window by its
// frame, ends the event loop at once with the boxes still edited, asking
// nothing. Each way runs in a process of its own, since the loop ends for good.
//   exit_test menu|frame
#include "form1.h"
#include "program.h"
#include "waylandteardown.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    headwright::ChoosePlatform();
    QApplication app(argc, argv);
    const bool byMenu = argc > 1 && std::strcmp(argv[1], "menu") == 0;
    const bool byFrame = argc > 1 && std::strcmp(argv[1], "frame") == 0;
    if (!byMenu && !byFrame) {
        std::fprintf(stderr, "usage: exit_test menu|frame\n");
        return 2;
    }
    headwright::SetUpProgram();
    headwright::Form1 window;
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("unsaved"));

    bool asked = false;
    QTimer::singleShot(0, &window, [&] {
        if (byMenu) {
            window.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
        } else {
            window.close();
        }
        // Anything that asks the user would be up by now.
        asked = QApplication::activeModalWidget() != nullptr ||
                QApplication::activePopupWidget() != nullptr;
    });
    // Should the program not end, this ends the test instead of hanging.
    QTimer::singleShot(5000, &app, [] { QCoreApplication::exit(99); });

    const int result = QApplication::exec();
    const bool passed = result == 0 && !asked;
    std::printf("%s: exit code %d%s\n", byMenu ? "Exit" : "frame close", result,
                asked ? ", and something asked the user" : "");
    std::printf("%d passed, %d failed\n", passed ? 1 : 0, passed ? 0 : 1);
    return headwright::EndProgram(passed ? 0 : 1);
}
