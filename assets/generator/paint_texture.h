#pragma once

#include "assets/generator/scatter.h"

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QPainter>

#include <functional>
#include <initializer_list>

namespace orvane::assets {

// A picture of the given size painted by `paint` with antialiasing, then given a paint-like
// grain of +-grain levels.
QImage paintPicture(QSize size, const std::function<void(QPainter &)> &paint, int grain, std::uint32_t seed);

// The gradient with these colour stops, in increasing order.
template <typename Gradient> Gradient withStops(Gradient gradient, std::initializer_list<QGradientStop> stops)
{
    gradient.setStops(QGradientStops(stops));
    return gradient;
}

// The shape filled with `brush` and outlined with `pen`.
void drawShape(QPainter &painter, const QPainterPath &shape, const QPen &pen, const QBrush &brush);

// A spiral about `centre` that starts at angle `start` (radians) and turns `turns` times while
// its radius runs evenly from `from` to `to`, stretched by `stretch` along x and y.
QPainterPath spiralPath(QPointF centre, double from, double to, double start, double turns, QPointF stretch);

// Paint-like grain: every pixel's brightness moved by up to +-amount levels.
void addGrain(QImage &image, int amount, std::uint32_t seed);

// Short translucent strokes along `angle` (radians), in shades of `colour`, inside `area`:
// the brush texture that keeps a large flat shape from looking flat.
void brushStrokes(QPainter &painter, const QPainterPath &area, const QColor &colour, int count, double length,
                  double angle, std::uint32_t seed);

} // namespace orvane::assets
