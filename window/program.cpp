#include "program.h"

#include "identity.h"

#include <QGuiApplication>

namespace headwright {

void SetProgramIdentity() {
    QCoreApplication::setApplicationName(identity::Product.toString());
    QCoreApplication::setOrganizationName(identity::Maker.toString());
    QCoreApplication::setApplicationVersion(identity::RecordVersion.toString());
    // Matches the installed desktop entry, so that the desktop shows our icon
    // and name for the running window.
    QGuiApplication::setDesktopFileName(identity::AppId.toString());
}

} // namespace headwright
