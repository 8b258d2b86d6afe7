#pragma once

#include "model/cycle.h"

#include <cstdint>
#include <string>

namespace orvane {

// Where something new begins in the cycle: the start, the five sections that build the
// chain of polygons, and the three late sections whose figures join the square's.
struct Section {
    std::int16_t start;
    const char *name;
};

inline constexpr Section kSections[] = {
    {0, "The grid"},
    {32, "Section 1: pentagon"},
    {112, "Section 2: hexagon"},
    {152, "Section 3: pentagon"},
    {232, "Section 4: heptagon"},
    {256, "Section 5: square"},
    {328, "Late pentagon"},
    {418, "Late hexagon"},
    {526, "Late heptagon"},
};

// The section `tick` lies in: the last one starting at or before it (ticks outside the cycle
// count as its nearest end).
const Section &sectionOf(int tick);
// The last tick of that section: the one before the next section starts, or the cycle's last.
std::int16_t sectionEnd(int tick);

// Where `tick` lies along a track of the whole cycle: 0 at its left end, 1 at its right.
double fractionOf(int tick);
// The tick at `fraction` of the track's width: the nearest one, held within the cycle.
std::int16_t tickAtFraction(double fraction);

// "m:ss.t", `milliseconds` into the cycle, the tenths cut off as a clock shows them.
std::string timeText(std::int64_t milliseconds);
// The time of `tick` (tick x 189 ms) and the cycle's whole length, "2:03.4".
std::string tickTimeText(int tick);
std::string cycleTimeText();

// What the transport shows of `tick`: "tick 300 · Section 5: square · 0:56.7 / 2:03.4".
std::string transportText(int tick);

// The transport's words for screen readers: the seek bar, a slider over the ticks with the
// tick as its value, and the play/pause button, named for what a press does.
inline constexpr const char *kSeekBarName = "Position in the cycle";
std::string seekBarValueText(int tick);
const char *playPauseName(bool playing);

} // namespace orvane
