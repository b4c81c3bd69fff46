#include "artwork.h"

namespace headwright::artwork {

QString IconPath() {
    return QStringLiteral(":/headwright.ico");
}

QString BackgroundPath(qreal devicePixelRatio, qreal* scale) {
    if (devicePixelRatio > 1.0) {
        *scale = 2.0;
        return QStringLiteral(":/background@2x.jpg");
    }
    *scale = 1.0;
    return QStringLiteral(":/background.jpg");
}

} // namespace headwright::artwork
