#include "shell/drawn_once.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <optional>

namespace orvane {

namespace {

// The painter's device pixels per control pixel, when a picture can stand for drawing:
// a whole number of them, from a whole pixel on.
std::optional<qreal> pixelScale(const QPainter &painter)
{
    if (painter.paintEngine()->type() != QPaintEngine::Raster)
        return std::nullopt;
    // A picture blended at a fractional scale lands up to a pixel off.
    const QTransform toDevice = painter.deviceTransform();
    const auto whole = [](qreal value) { return value == std::round(value); };
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != toDevice.m22() || toDevice.m11() < 1 ||
        !whole(toDevice.m11()) || !whole(toDevice.dx()) || !whole(toDevice.dy()))
        return std::nullopt;
    return toDevice.m11();
}

} // namespace

void DrawnOnce::paint(QPainter &painter, const QSize &size, const QRect &area,
                      const std::function<void(QPainter &)> &draw)
{
    const std::optional<qreal> scale = pixelScale(painter);
    if (!scale) {
        draw(painter);
        return;
    }
    const QSize pixels(qRound(size.width() * *scale), qRound(size.height() * *scale));
    if (picture_.isNull() || picture_.devicePixelRatio() != *scale || picture_.size() != pixels) {
        picture_ = QPixmap(pixels);
        picture_.setDevicePixelRatio(*scale);
        picture_.fill(Qt::transparent);
        QPainter onPicture(&picture_);
        draw(onPicture);
    }
    painter.drawPixmap(area, picture_, QRectF(QPointF(area.topLeft()) * *scale, QSizeF(area.size()) * *scale));
}

} // namespace orvane
