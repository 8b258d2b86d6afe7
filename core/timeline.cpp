/*
 * Maps ticks to sections, to positions along a track and back, and to the transport's text. The
 * two text builders at the end combine the section lookup with the time formatting; everything is
 * computed from constants, with no state kept between calls.
 */
#include "core/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace orvane {

const Section &sectionOf(int tick)
{
    // Finds the first section starting after the tick, so the one before it holds the tick: 300
    // finds 328 and steps back to 256. This needs kSections sorted by start.
    const auto after = std::upper_bound(std::begin(kSections), std::end(kSections), tick,
                                        [](int t, const Section &section) { return t < section.start; });
    return after == std::begin(kSections) ? kSections[0] : *std::prev(after);
}

std::int16_t sectionEnd(int tick)
{
    // Stepping to the next section works because sectionOf returns a reference into kSections
    // itself, not a copy.
    const Section *next = &sectionOf(tick) + 1;
    return next == std::end(kSections) ? kLastTick : static_cast<std::int16_t>(next->start - 1);
}

double fractionOf(int tick)
{
    return double(std::clamp<int>(tick, 0, kLastTick)) / kLastTick;
}

std::int16_t tickAtFraction(double fraction)
{
    // NaN (a track of no width) is its start.
    if (!(fraction > 0))
        return 0;
    // Capping before the multiplication keeps the rounded result within kLastTick.
    return static_cast<std::int16_t>(std::lround(std::min(fraction, 1.0) * kLastTick));
}

std::string timeText(std::int64_t milliseconds)
{
    // Negative times become 0. For 56700 ms there are 567 tenths: 0 minutes, 56 seconds, 7 tenths,
    // giving "0:56.7".
    const std::int64_t tenths = std::max<std::int64_t>(milliseconds, 0) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return text;
}

std::string tickTimeText(int tick)
{
    // Unlike the section lookup, a tick past the end is not clamped here.
    return timeText(std::int64_t(tick) * kTickMilliseconds);
}

std::string cycleTimeText()
{
    return timeText(kCycleMilliseconds);
}

std::string transportText(int tick)
{
    return "tick " + std::to_string(tick) + " \u00b7 " + sectionOf(tick).name + " \u00b7 " + tickTimeText(tick) +
           " / " + cycleTimeText();
}

std::string seekBarValueText(int tick)
{
    return "tick " + std::to_string(tick) + " of " + std::to_string(kLastTick) + ", " + sectionOf(tick).name + ", " +
           tickTimeText(tick) + " of " + cycleTimeText();
}

const char *playPauseName(bool playing)
{
    return playing ? "Pause" : "Play";
}

} // namespace orvane
