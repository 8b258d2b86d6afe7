#include "model/procedimientos.h"

namespace orvane {

namespace {

// The ten bands of the time grid, in drawing order. A band's start tick is also its pen
// colour. The order is not sorted by start: where bands share a position, the last one
// drawn decides the colour that shows.
struct GridBand {
    std::int16_t start;
    std::int16_t spacing;
    std::int16_t count;
};

constexpr GridBand kGridBands[GridMarks::kBands] = {
    {0, 32, 21},   {32, 40, 16}, {112, 48, 12}, {232, 56, 8}, {152, 40, 13},
    {256, 32, 13}, {256, 4, 19}, {328, 5, 19},  {418, 6, 19}, {526, 7, 19},
};

} // namespace

GridMarks gridMarksAt(std::int16_t tick)
{
    GridMarks marks;
    for (const GridBand &band : kGridBands) {
        for (std::int16_t m = 0; m < band.count; m = add16(m, 1)) {
            if (add16(band.start, mul16(m, band.spacing)) == tick)
                marks.push(band.start);
        }
    }
    return marks;
}

void Procedimientos::drawGridMarks() const
{
    for (const std::int16_t colour : gridMarksAt(Contador))
        picture_->line(Contador, 0.0f, Contador, kScaleHeight, colour);
}

} // namespace orvane
