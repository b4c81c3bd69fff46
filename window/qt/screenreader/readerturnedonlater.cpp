#include "readerturnedonlater.h"

#include <QLibraryInfo>
#include <QVersionNumber>
#include <QtGlobal>

namespace headwright {

void FollowScreenReaderTurnedOnLater() {
    // The first toolkit that follows the status changing.
    if (QLibraryInfo::version() >= QVersionNumber(6, 8)) {
        return;
    }
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
}

} // namespace headwright
