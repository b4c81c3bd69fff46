#include "program.h"

#include "identity.h"

#include <QApplication>

namespace headwright {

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
