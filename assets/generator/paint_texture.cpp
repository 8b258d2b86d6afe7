/*
 * Paints pictures and gives them texture: translucent strokes clipped to a shape while painting,
 * and grain over the finished pixels. Each of the two texture functions builds its own Scatter
 * from the seed it is given. paintPicture sets the order: the caller's function paints first, and
 * the grain goes on once the painter has ended.
 */
#include "assets/generator/paint_texture.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::assets {

QImage paintPicture(QSize size, const std::function<void(QPainter &)> &paint, int grain, std::uint32_t seed)
{
    // The new image's pixels are undefined and nothing clears them here, so `paint` has to cover
    // the whole picture.
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    addGrain(image, grain, seed);
    return image;
}

void drawShape(QPainter &painter, const QPainterPath &shape, const QPen &pen, const QBrush &brush)
{
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPath(shape);
}

QPainterPath spiralPath(QPointF centre, double from, double to, double start, double turns, QPointF stretch)
{
    // 80 segments a turn: 2.5 turns give 200 steps, and t reaches exactly 1 at the last, so the
    // curve ends on `to`. `turns` must be above 0, because t divides by the steps.
    const int steps = int(std::ceil(turns * 80));
    QPainterPath spiral;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double angle = start + t * turns * 2 * std::numbers::pi;
        const double radius = from + (to - from) * t;
        const QPointF point = centre + QPointF(std::cos(angle) * stretch.x(), std::sin(angle) * stretch.y()) * radius;
        i == 0 ? spiral.moveTo(point) : spiral.lineTo(point);
    }
    return spiral;
}

void addGrain(QImage &image, int amount, std::uint32_t seed)
{
    Scatter scatter(seed);
    for (int y = 0; y < image.height(); ++y) {
        // Reading the line as QRgb needs a 32-bit image, such as the Format_RGB32 of paintPicture.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int shift = int(std::lround(scatter.between(-amount, amount)));
            // One shift serves all three channels, so the pixel gets lighter or darker rather than
            // tinted. The clamp turns 250 + 8 into 255, not an overflow into another channel.
            const auto moved = [shift](int v) { return std::clamp(v + shift, 0, 255); };
            line[x] = qRgb(moved(qRed(line[x])), moved(qGreen(line[x])), moved(qBlue(line[x])));
        }
    }
}

void brushStrokes(QPainter &painter, const QPainterPath &area, const QColor &colour, int count, double length,
                  double angle, std::uint32_t seed)
{
    Scatter scatter(seed);
    const QRectF box = area.boundingRect();
    painter.save();
    painter.setClipPath(area, Qt::IntersectClip);
    for (int i = 0; i < count; ++i) {
        // Strokes start anywhere in the bounding box, so in a shape that does not fill its box
        // some are clipped away and fewer than `count` show.
        const QPointF at(scatter.between(box.left(), box.right()), scatter.between(box.top(), box.bottom()));
        const double a = angle + scatter.between(-0.25, 0.25);
        const double l = length * scatter.between(0.5, 1.2);
        QColor shade = scatter.next() < 0.5 ? colour.lighter(int(scatter.between(105, 135)))
                                            : colour.darker(int(scatter.between(105, 135)));
        shade.setAlphaF(float(scatter.between(0.15, 0.45)));
        painter.setPen(QPen(shade, scatter.between(1.0, 3.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at, at + QPointF(std::cos(a) * l, std::sin(a) * l));
    }
    painter.restore();
}

} // namespace orvane::assets
