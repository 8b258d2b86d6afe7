/*
 * Walks the section table, which has to be in ascending order of start, and turns the sections
 * that start within a range into chapters. Each is first given the range's end as its own, then
 * cut short when a later one starts.
 */
#include "tools/frame/chapters.h"

#include "core/timeline.h"
#include "model/cycle.h"

#include <iterator>
#include <string>

namespace orvane {

namespace {

// The range's end is asked for as `range.to + 1`, so that the last tick counts in full.
std::int64_t msFrom(TickRange range, int tick)
{
    return std::int64_t(tick - range.from) * kTickMilliseconds;
}

// A chapter names the tick its section starts at, for a viewer's list of them.
std::string title(const Section &section)
{
    return std::string(section.name) + " (tick " + std::to_string(section.start) + ")";
}

} // namespace

std::vector<media::Chapter> chaptersWithin(TickRange range, bool fromStart)
{
    std::vector<media::Chapter> chapters;
    for (std::size_t i = 0; i < std::size(kSections); ++i) {
        const auto &section = kSections[i];
        // The next start has to be strictly after `range.from`: a section starting right there
        // takes the chapter at 0 itself, and two would otherwise share it.
        const bool underWay = fromStart && section.start < range.from &&
                              (i + 1 == std::size(kSections) || kSections[i + 1].start > range.from);
        if (underWay) {
            chapters.push_back({0, msFrom(range, range.to + 1), title(section)});
            continue;
        }
        if (section.start < range.from || section.start > range.to)
            continue;
        if (!chapters.empty())
            chapters.back().endMs = msFrom(range, section.start);
        chapters.push_back({msFrom(range, section.start), msFrom(range, range.to + 1), title(section)});
    }
    return chapters;
}

} // namespace orvane
