#include "clientarea.h"

#include "artwork.h"
#include "form.h"

#include <QPaintEvent>
#include <QPainter>

namespace headwright {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ClientArea"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientArea::paintEvent(QPaintEvent* event) {
    const qreal dpr = devicePixelRatioF();
    if (background_.isNull() || background_.devicePixelRatio() != artwork::BackgroundScale(dpr)) {
        background_ = artwork::Background(dpr);
    }

    QPainter painter(this);
    const QRect picture(0, 0, artwork::BackgroundWidth, artwork::BackgroundHeight);
    const QRegion outside = QRegion(event->rect()).subtracted(picture);
    const QColor backdrop(form::Backdrop.red, form::Backdrop.green, form::Backdrop.blue);
    for (const QRect& r : outside) {
        painter.fillRect(r, backdrop);
    }
    painter.drawImage(0, 0, background_);
}

} // namespace headwright
