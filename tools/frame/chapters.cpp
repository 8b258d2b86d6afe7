#include "tools/frame/chapters.h"

#include "model/cycle.h"

#include <iterator>

namespace orvane {

namespace {

// Where a viewer would jump to: the start, the five sections that build the chain of
// polygons, and the three late sections whose figures join the square's.
constexpr struct {
    int tick;
    const char *title;
} kSections[] = {
    {0, "The grid (tick 0)"},
    {32, "Section 1: pentagon (tick 32)"},
    {112, "Section 2: hexagon (tick 112)"},
    {152, "Section 3: pentagon (tick 152)"},
    {232, "Section 4: heptagon (tick 232)"},
    {256, "Section 5: square (tick 256)"},
    {328, "Late pentagon (tick 328)"},
    {418, "Late hexagon (tick 418)"},
    {526, "Late heptagon (tick 526)"},
};

std::int64_t msFrom(TickRange range, int tick)
{
    return std::int64_t(tick - range.from) * kTickMilliseconds;
}

} // namespace

std::vector<media::Chapter> chaptersWithin(TickRange range, bool fromStart)
{
    std::vector<media::Chapter> chapters;
    for (std::size_t i = 0; i < std::size(kSections); ++i) {
        const auto &section = kSections[i];
        const bool underWay = fromStart && section.tick < range.from &&
                              (i + 1 == std::size(kSections) || kSections[i + 1].tick > range.from);
        if (underWay) {
            chapters.push_back({0, msFrom(range, range.to + 1), section.title});
            continue;
        }
        if (section.tick < range.from || section.tick > range.to)
            continue;
        if (!chapters.empty())
            chapters.back().endMs = msFrom(range, section.tick);
        chapters.push_back({msFrom(range, section.tick), msFrom(range, range.to + 1), section.title});
    }
    return chapters;
}

} // namespace orvane
