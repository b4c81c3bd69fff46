#include "program.h"

#include "identity.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace headwright {

void ChoosePlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    // The toolkit tries them in this order and takes the first that starts.
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

int EndProgram(int code) {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

QFont ProgramFont() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

void SetUpProgram() {
    QCoreApplication::setApplicationName(identity::Product.toString());
    QCoreApplication::setOrganizationName(identity::Maker.toString());
    QCoreApplication::setApplicationVersion(identity::RecordVersion.toString());
    // Matches the installed desktop entry, so that the desktop shows our icon
    // and name for the running window.
    QGuiApplication::setDesktopFileName(identity::AppId.toString());
    QApplication::setFont(ProgramFont());
}

} // namespace headwright
