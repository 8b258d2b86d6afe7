#include "model/procedimientos.h"

namespace orvane {

// Filled by the figure work: primitives, frame, outline circles, chain, late groups.
void Procedimientos::Poligono(std::int16_t, Real, Real, Real, float, float) const {}
void Procedimientos::Circulos(std::int16_t, float, float, Real, float) const {}
void Procedimientos::drawFrame() const {}
void Procedimientos::drawOutlineCircles() const {}
float Procedimientos::drawNestedPolygons() const { return 0.0f; }
void Procedimientos::drawLateFigures(float) const {}

} // namespace orvane
