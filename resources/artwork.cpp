#include "artwork.h"

#include <QPixmap>

namespace headwright::artwork {
namespace {

constexpr qsizetype BytesPerPixel = 4;

} // namespace

qreal BackgroundScale(qreal devicePixelRatio) {
    return devicePixelRatio > 1.0 ? 2.0 : 1.0;
}

QImage Background(qreal devicePixelRatio) {
    if (BackgroundScale(devicePixelRatio) > 1.0) {
        QImage doubled(QString::fromLatin1(Background2xFile));
        doubled.setDevicePixelRatio(2.0);
        return doubled;
    }
    // Wraps the built-in pixels; nothing is copied or decoded.
    return {BackgroundPixels, BackgroundWidth, BackgroundHeight, BackgroundWidth * BytesPerPixel,
            QImage::Format_RGB32};
}

QIcon Icon() {
    QIcon icon;
    for (std::size_t i = 0; i < IconSizes.size(); ++i) {
        const int size = IconSizes.at(i);
        icon.addPixmap(QPixmap::fromImage(
            QImage(IconPixels.at(i), size, size, size * BytesPerPixel, QImage::Format_ARGB32)));
    }
    return icon;
}

} // namespace headwright::artwork
