#include "model/procedimientos.h"

namespace orvane {

namespace {

// Every figure of the frame and the chain is centred on the middle of the 652 x 3 scale.
constexpr std::int16_t kCentreX = 326;
constexpr double kCentreY = 1.5;

// The circle of radius 326 touches the four edges; the others lie 1 unit either side.
constexpr float kOutlineRadii[] = {327, 326, 325, 324};

} // namespace

void Procedimientos::drawFrame() const
{
    // Turned by 45 degrees, the squares' sides run just outside the edges of the scale.
    for (std::int16_t k = 1; k <= 5; k = add16(k, 1))
        Poligono(4, kCentreX, kCentreY, Real(326) * sqrt(Real(2)) + Real(k), 0, toSingle(Real(Pi) / Real(4)));
}

void Procedimientos::drawOutlineCircles() const
{
    for (float r : kOutlineRadii)
        picture_->circle(kCentreX, kCentreY, r, 0);
}

float Procedimientos::drawNestedPolygons() const
{
    // Each section is inscribed in the incircle of the one before, so Radio passes through
    // every step whether or not its section is due yet.
    float Radio = 326;
    for (std::size_t v = 0; v < Inicio.size(); ++v) {
        if (Inicio[v] <= Contador) {
            // Radio - k exactly in double, rounded once: the single-precision difference.
            for (std::int16_t k = 0; k <= 3; k = add16(k, 1))
                Poligono(Lados[v], kCentreX, kCentreY, toSingle(Real(Radio) - Real(k)), Inicio[v], 0);
            Circulos(Lados[v], kCentreX, kCentreY, Radio, Inicio[v]);
        }
        Radio = toSingle(Real(Radio) * cos(Real(Pi) / Real(Lados[v])));
    }
    return Radio;
}

} // namespace orvane
