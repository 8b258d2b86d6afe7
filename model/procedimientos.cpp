/*
 * Sets the starting state, lists the ticks where something new begins and runs the drawing stages
 * in order; load() must come first, since with Pi at 0 lateFigures() raises an error on 0 / 0.
 */
#include "model/procedimientos.h"

#include <algorithm>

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

std::vector<std::int16_t> Procedimientos::sectionStarts() const
{
    std::vector<std::int16_t> starts{0};
    for (const float start : Inicio)
        starts.push_back(toInteger(Real(start)));
    // The groups' due ticks do not depend on the radius they are formed from.
    for (const FigureGroup &group : lateFigures(kScaleWidth / 2).groups)
        starts.push_back(group.dueFrom);
    std::sort(starts.begin(), starts.end());
    // 256 comes from both Inicio and the square and is kept once: 0, 32, 112, 152, 232, 256, 328,
    // 418, 526.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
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
