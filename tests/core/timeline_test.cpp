// The timeline's data: the sections and their names, a tick along the track and back, the
// time of a tick, and the transport's words.

#include "core/presentation.h"
#include "core/timeline.h"
#include "surface/recording_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace orvane {
namespace {

TEST(Sections, StartWhereTheModelBeginsSomethingNew)
{
    std::vector<std::int16_t> starts;
    for (const Section &section : kSections)
        starts.push_back(section.start);
    EXPECT_EQ(starts, (std::vector<std::int16_t>{0, 32, 112, 152, 232, 256, 328, 418, 526}));
    RecordingSurface surface;
    Presentation presentation(surface);
    presentation.load(0);
    EXPECT_EQ(presentation.modulo().sectionStarts(), starts);
}

TEST(Sections, ATickLiesInTheLastSectionStartingAtOrBeforeIt)
{
    const struct {
        int tick;
        const char *section;
    } cases[] = {
        {0, "The grid"},
        {31, "The grid"},
        {32, "Section 1: pentagon"},
        {111, "Section 1: pentagon"},
        {112, "Section 2: hexagon"},
        {255, "Section 4: heptagon"},
        {256, "Section 5: square"},
        {300, "Section 5: square"},
        {328, "Late pentagon"},
        {418, "Late hexagon"},
        {525, "Late hexagon"},
        {526, "Late heptagon"},
        {652, "Late heptagon"},
        {-3, "The grid"},
        {700, "Late heptagon"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(sectionOf(c.tick).name, c.section) << c.tick;
}

// A click at a fraction of the track's width goes to that fraction of the cycle.
TEST(Track, AFractionOfItsWidthIsThatFractionOfTheCycle)
{
    const struct {
        double fraction;
        int tick;
    } cases[] = {
        {0.0, 0},
        {1.0, 652},
        {0.5, 326},
        {300.0 / 652, 300},
        {0.25, 163},
        {1.0 / 652 * 0.49, 0},
        {1.0 / 652 * 0.51, 1},
        {-0.2, 0},
        {1.5, 652},
        {std::nan(""), 0},
        {1e300, 652},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tickAtFraction(c.fraction), c.tick) << c.fraction;
    EXPECT_EQ(fractionOf(0), 0.0);
    EXPECT_EQ(fractionOf(652), 1.0);
    EXPECT_EQ(fractionOf(326), 0.5);
    EXPECT_EQ(fractionOf(-5), 0.0);
    EXPECT_EQ(fractionOf(900), 1.0);
    for (int tick = 0; tick <= kLastTick; ++tick)
        EXPECT_EQ(tickAtFraction(fractionOf(tick)), tick);
}

// A tick's time is tick x 189 ms, shown to the tenth a clock has reached.
TEST(Time, OfATickIsItsTicksTimesTheirPeriod)
{
    const struct {
        int tick;
        const char *text;
    } cases[] = {
        {0, "0:00.0"},   // 0 ms
        {1, "0:00.1"},   // 189 ms
        {300, "0:56.7"}, // 56 700 ms
        {317, "0:59.9"}, // 59 913 ms
        {318, "1:00.1"}, // 60 102 ms
        {652, "2:03.2"}, // 123 228 ms
    };
    for (const auto &c : cases)
        EXPECT_EQ(tickTimeText(c.tick), c.text) << c.tick;
    EXPECT_EQ(cycleTimeText(), "2:03.4"); // 653 x 189 ms = 123.417 s
    EXPECT_EQ(timeText(-5), "0:00.0");
    EXPECT_EQ(timeText(600'000), "10:00.0");
}

TEST(Transport, ShowsTheTickItsSectionAndItsTime)
{
    EXPECT_EQ(transportText(300), "tick 300 \u00b7 Section 5: square \u00b7 0:56.7 / 2:03.4");
    EXPECT_EQ(transportText(0), "tick 0 \u00b7 The grid \u00b7 0:00.0 / 2:03.4");
    EXPECT_EQ(seekBarValueText(652), "tick 652 of 652, Late heptagon, 2:03.2 of 2:03.4");
    EXPECT_STREQ(playPauseName(true), "Pause");
    EXPECT_STREQ(playPauseName(false), "Play");
}

} // namespace
} // namespace orvane
