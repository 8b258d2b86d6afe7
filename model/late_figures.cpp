#include "model/procedimientos.h"

namespace orvane {

namespace {

// The late figures start with the square; before it nothing of theirs is formed.
constexpr std::int16_t kLateFiguresFrom = 256;

} // namespace

// The pentagon, hexagon and heptagon share one side length and stand in a row that spans
// the innermost circle's horizontal diameter; the square sits on a side of the pentagon.
// Every expression keeps the association it is written with: the drawn values depend on it.
LateFigures Procedimientos::lateFigures(float Radio) const
{
    const Real sin5 = sin(Real(Pi) / Real(5));
    const Real cos5 = cos(Real(Pi) / Real(5));
    const Real sin6 = sin(Real(Pi) / Real(6));
    const Real cos6 = cos(Real(Pi) / Real(6));
    const Real tan6 = tan(Real(Pi) / Real(6));
    const Real sin7 = sin(Real(Pi) / Real(7));
    const Real cos7 = cos(Real(Pi) / Real(7));

    // The row's width in units of the pentagon's circumradius.
    const Real W = Real(2) * sin5 / tan6 + (cos5 + Real(1)) + (cos7 + Real(1)) * sin5 / sin7;
    const Real RadioPentagono = Real(2) * Real(Radio) / W;
    const Real RadioHexagono = RadioPentagono * sin5 / sin6;
    const Real RadioHeptagono = RadioPentagono * sin5 / sin7;

    // The left end of the diameter, stored in single precision before it enters a sum.
    const Real left = toSingle(Real(326) - Real(Radio));
    const Real twoFifthsPi = (Real(Pi) + Real(Pi)) / Real(5);
    const Real hexagonLeftSide = left + RadioPentagono + RadioPentagono * cos5;

    const FigureGroup Cuadrado{kLateFiguresFrom,
                               4,
                               left + RadioPentagono * ((sin5 + cos5) * cos(twoFifthsPi) + Real(1)),
                               Real(1.5) - Real(3) / Real(652) * RadioPentagono * (sin5 + cos5) * sin(twoFifthsPi),
                               sqrt(Real(2)) * RadioPentagono * sin5,
                               256,
                               toSingle(Real(Pi) * Real(7) / Real(20))};
    const FigureGroup Pentagono{328, 5, left + RadioPentagono, 1.5, RadioPentagono, 328, Pi};
    const FigureGroup Hexagono{
        418, 6, hexagonLeftSide + RadioHexagono * cos6, 1.5, RadioHexagono, 418, toSingle(Real(Pi) / Real(6))};
    const FigureGroup Heptagono{
        526, 7, hexagonLeftSide + Real(2) * RadioHexagono * cos6 + RadioHeptagono * cos7, 1.5, RadioHeptagono, 526, 0};

    return {W, RadioPentagono, RadioHexagono, RadioHeptagono, {Cuadrado, Pentagono, Hexagono, Heptagono}};
}

void Procedimientos::drawLateFigures(float Radio) const
{
    if (Contador < kLateFiguresFrom)
        return;
    const LateFigures figures = lateFigures(Radio);
    for (const FigureGroup &group : figures.groups) {
        if (Contador < group.dueFrom)
            continue;
        for (std::int16_t k = 0; k <= 3; k = add16(k, 1))
            Poligono(group.N, group.X, group.Y, group.R - Real(k), group.Tono, group.Giro);
    }
}

} // namespace orvane
