#include "program.h"

#include "identity.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace headwright {

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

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
    QCoreApplication::setApplicationName(Text(identity::Product));
    QCoreApplication::setOrganizationName(Text(identity::Maker));
    QCoreApplication::setApplicationVersion(Text(identity::RecordVersion));
    // Matches the installed desktop entry, so that the desktop shows our icon
    // and name for the running window.
    QGuiApplication::setDesktopFileName(Text(identity::AppId));
    QApplication::setFont(ProgramFont());
}

} // namespace headwright
