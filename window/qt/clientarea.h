// The window's client area: the background picture at its natural size from
// the top-left corner, never stretched or tiled, behind fixed-position controls.
#pragma once

#include "form.h"

#include <QImage>
#include <QWidget>

namespace headwright {

class ClientArea : public QWidget {
    Q_OBJECT

public:
    // The client area's size in logical pixels, as the design gives it.
    static constexpr QSize DesignSize{form::Pixels(form::ClientWidth),
                                      form::Pixels(form::ClientHeight)};

    explicit ClientArea(QWidget* parent = nullptr);

    QSize sizeHint() const override { return DesignSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Taken on first paint, and again only if the display's scale changes.
    QImage background_;
};

} // namespace headwright
