#include "surface/raster_surface.h"

#include <QPainter>

#include <cmath>

namespace orvane {

namespace {

constexpr double kLastPixel = RasterSurface::kSide - 1;

QPainter &preparePainter(QPainter &painter, std::int32_t colour)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(QPen(RasterSurface::toColor(colour), 0)); // cosmetic: exactly one pixel
    painter.setBrush(Qt::NoBrush);
    return painter;
}

} // namespace

RasterSurface::RasterSurface()
    : image_(kSide, kSide, QImage::Format_RGB32)
{
    image_.fill(toColor(kSurfaceBackground));
}

double RasterSurface::pixelsPerUnit()
{
    return kLastPixel / kScaleWidth;
}

QPointF RasterSurface::toPixel(float x, float y)
{
    return {x * kLastPixel / kScaleWidth, y * kLastPixel / kScaleHeight};
}

// The aliased rasteriser fills the pixel a coordinate falls in; shifting by half a pixel
// makes that the nearest pixel centre, so the scale's edges sit symmetrically and what lies
// beyond them (the frame squares) is clipped on all four sides alike.
static QPointF toRaster(QPointF pixel)
{
    return pixel + QPointF(0.5, 0.5);
}

// Segments start and end on the pixel nearest to each end point, both ends drawn.
static QPoint nearestPixel(QPointF pixel)
{
    return {static_cast<int>(std::lround(pixel.x())), static_cast<int>(std::lround(pixel.y()))};
}

QColor RasterSurface::toColor(std::int32_t colour)
{
    // 0x00BBGGRR; anything above the low 24 bits has no meaning on the screen.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void RasterSurface::clear()
{
    image_.fill(toColor(kSurfaceBackground));
    changed(image_.rect());
}

void RasterSurface::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    const QPointF a = toPixel(x1, y1);
    const QPointF b = toPixel(x2, y2);
    {
        QPainter painter(&image_);
        preparePainter(painter, colour).drawLine(nearestPixel(a), nearestPixel(b));
    }
    changed(QRectF(a, b).normalized().toAlignedRect().adjusted(-1, -1, 2, 2));
}

void RasterSurface::circle(float x, float y, float r, std::int32_t colour)
{
    const QPointF centre = toPixel(x, y);
    const double radius = r * pixelsPerUnit();
    {
        QPainter painter(&image_);
        preparePainter(painter, colour).drawEllipse(toRaster(centre), radius, radius);
    }
    changed(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)
                .normalized()
                .toAlignedRect()
                .adjusted(-1, -1, 2, 2));
}

void RasterSurface::changed(const QRect &rect)
{
    const QRect visible = rect.intersected(image_.rect());
    if (changed_ && !visible.isEmpty())
        changed_(visible);
}

} // namespace orvane
