// The platform the program starts on, as it chooses it before the toolkit
// starts: prints it and compares it with the one expected.
//   platform_test EXPECTED
#include "program.h"
#include "waylandteardown.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: platform_test EXPECTED\n");
        return 2;
    }
    const QString expected = QString::fromLocal8Bit(argv[1]);
    headwright::ChoosePlatform();
    const QGuiApplication app(argc, argv);
    const QString platform = QGuiApplication::platformName();
    const bool passed = platform == expected;
    std::printf("platform %s, expected %s\n", qPrintable(platform), qPrintable(expected));
    std::printf("%d passed, %d failed\n", passed ? 1 : 0, passed ? 0 : 1);
    return headwright::EndProgram(passed ? 0 : 1);
}
