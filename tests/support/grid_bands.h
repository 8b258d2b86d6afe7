#pragma once

// The ten bands of the time grid, as the tempo model's description prints them, for the
// suites that check what the grid puts on the surface or in the recording.

#include <map>
#include <vector>

namespace orvane::testing {

// In drawing order: the marks of a band fall at start + m * spacing for m < count, each in
// the band's start as its colour value.
struct GridBandRow {
    int start;
    int spacing;
    int count;
};

inline constexpr GridBandRow kGridBandRows[] = {
    {0, 32, 21},   {32, 40, 16}, {112, 48, 12}, {232, 56, 8}, {152, 40, 13},
    {256, 32, 13}, {256, 4, 19}, {328, 5, 19},  {418, 6, 19}, {526, 7, 19},
};

// Every mark position with the colour values drawn there, in drawing order: the last one
// is the colour that shows.
inline std::map<int, std::vector<int>> gridMarkColours()
{
    std::map<int, std::vector<int>> drawn;
    for (const GridBandRow &band : kGridBandRows)
        for (int m = 0; m < band.count; ++m)
            drawn[band.start + m * band.spacing].push_back(band.start);
    return drawn;
}

} // namespace orvane::testing
