#include "model/procedimientos.h"

namespace orvane {

namespace {

// A colour factor's pen: 25732 is the nearest integer to 2^24 / 652, so factors up to 651
// stay inside the 24-bit colour range.
std::int32_t penColour(float Tono)
{
    return toLong(Real(Tono) * Real(25732));
}

} // namespace

// Computed as written for every N: N = 1 draws one edge from vertex 0 back to (almost) itself,
// N = 2 a diameter there and back, N <= 0 nothing. The callers pass 4 to 7 sides.
void Procedimientos::Poligono(std::int16_t N, Real X, Real Y, Real R, float Tono, float Giro) const
{
    const PolygonKey key{N, X.value(), Y.value(), R.value(), Giro, Pi};
    if (const std::vector<PolygonPoint> *points = vertices_.find(key)) {
        const std::int32_t colour = penColour(Tono);
        for (std::size_t i = 1; i < points->size(); ++i)
            picture_->line((*points)[i - 1].x, (*points)[i - 1].y, (*points)[i].x, (*points)[i].y, colour);
        return;
    }
    // Regular on the screen: the vertical unit is 652 / 3 times the horizontal one.
    const Real ry = R * Real(3) / Real(652);
    const auto angle = [&](std::int16_t twiceIndex) { return Real(twiceIndex) * Real(Pi) / Real(N) + Real(Giro); };
    const auto vertex = [&](Real a) { return PolygonPoint{toSingle(X + R * cos(a)), toSingle(Y + ry * sin(a))}; };
    const std::int16_t last = sub16(N, 1);
    std::vector<PolygonPoint> points;
    for (std::int16_t i = 0; i <= last; i = add16(i, 1)) {
        // Both ends are computed, so the closing edge ends at 2 Pi + Giro, not on vertex 0.
        const PolygonPoint from = vertex(angle(mul16(2, i)));
        const PolygonPoint to = vertex(angle(mul16(2, add16(i, 1))));
        picture_->line(from.x, from.y, to.x, to.y, penColour(Tono));
        if (points.empty())
            points.push_back(from);
        points.push_back(to);
    }
    vertices_.keep(key, std::move(points));
}

// Computed as written for every N: N = 0 divides by zero and raises the error; N = 1 and 2
// hand the surface radii below zero; a negative N draws as its magnitude. The callers pass
// 4 to 7 sides.
void Procedimientos::Circulos(std::int16_t N, float X, float Y, Real R, float Tono) const
{
    const Real c = cos(Real(Pi) / Real(N));
    for (std::int16_t k = 0; k <= 2; k = add16(k, 1))
        picture_->circle(X, Y, toSingle(R * c - Real(k)), penColour(Tono));
}

} // namespace orvane
