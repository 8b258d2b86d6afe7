#include "model/procedimientos.h"

namespace orvane {

void Procedimientos::load()
{
    Inicio = {32.0f, 112.0f, 152.0f, 232.0f, 256.0f};
    Lados = {5, 6, 5, 7, 4};
    Pi = singlePi();
    Contador = 0;
}

float Procedimientos::singlePi()
{
    return toSingle(Real(4) * atan(Real(1)));
}

void Procedimientos::Dibujar() const
{
    drawGridMarks();
    drawFrame();
    drawOutlineCircles();
    const float Radio = drawNestedPolygons();
    drawLateFigures(Radio);
}

} // namespace orvane
