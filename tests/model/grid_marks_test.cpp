/*
 * Checks the vertical grid marks from two sides: the list gridMarksAt gives for a tick, and the
 * lines Dibujar puts on a recording surface at that tick. Both parameterised tests read one table
 * of ticks and colours, so the lookup and the drawing are held to the same answer. The last test
 * sweeps ticks 0 to 652 and checks the number of marks, their distinct positions and the colour
 * left on top where several coincide.
 */
#include "model/procedimientos.h"
#include "support/surface_calls.h"
#include "surface/recording_surface.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace orvane {
namespace {

struct Mark {
    float x;
    std::int32_t colour;
    bool operator==(const Mark &) const = default;
};

// The marks a call of Dibujar draws: full-height vertical lines, in the order drawn.
std::vector<Mark> marksAt(std::int16_t tick)
{
    RecordingSurface surface;
    // Surface and model are new on every call, so the recorded calls belong to this tick alone.
    Procedimientos model(surface);
    model.load();
    model.Contador = tick;
    model.Dibujar();
    std::vector<Mark> marks;
    for (const SurfaceCall &call : surface.calls()) {
        if (orvane::testing::isGridMark(call))
            marks.push_back({call.v[0], call.colour});
    }
    return marks;
}

struct MarkCase {
    std::int16_t tick;
    std::vector<std::int32_t> colours; // in drawing order, all at x = tick
};

class GridMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(GridMarks, FallAtTheTickOncePerBandInTableOrder)
{
    const MarkCase &c = GetParam();
    const auto marks = gridMarksAt(c.tick);
    EXPECT_EQ(std::vector<std::int32_t>(marks.begin(), marks.end()), c.colours);
}

TEST_P(GridMarks, DibujarDrawsTheMarksOfEveryBandAtTheTickInTableOrder)
{
    const MarkCase &c = GetParam();
    std::vector<Mark> expected;
    for (std::int32_t colour : c.colours)
        expected.push_back({static_cast<float>(c.tick), colour});
    EXPECT_EQ(marksAt(c.tick), expected);
}

// Order and repeats both count: tick 256 expects colour 256 twice, and tick 1 expects no mark.
INSTANTIATE_TEST_SUITE_P(Ticks, GridMarks,
                         ::testing::Values(MarkCase{0, {0}}, MarkCase{1, {}}, MarkCase{232, {32, 232, 152}},
                                           MarkCase{256, {0, 112, 256, 256}}, MarkCase{352, {0, 32, 112, 152, 256}},
                                           MarkCase{512, {0, 32, 232, 152, 256}}, MarkCase{400, {112, 232}},
                                           MarkCase{328, {256, 328}}, MarkCase{652, {526}}));

TEST(GridMarksOverACycle, DrawEach159MarksOnceAt103Positions)
{
    int total = 0;
    std::set<float> positions;
    std::map<float, std::int32_t> winner; // the colour that shows: the last one drawn
    for (std::int16_t tick = 0; tick <= 652; ++tick) {
        for (const Mark &mark : marksAt(tick)) {
            EXPECT_EQ(mark.x, tick);
            ++total;
            positions.insert(mark.x);
            // A later mark overwrites an earlier one at the same x. Tick 232 draws 32, 232, 152,
            // so 152 remains.
            winner[mark.x] = mark.colour;
        }
    }
    EXPECT_EQ(total, 159);
    EXPECT_EQ(positions.size(), 103u);
    EXPECT_EQ(winner[232.0f], 152);
    EXPECT_EQ(winner[400.0f], 232);
    EXPECT_EQ(winner[418.0f], 418);
    EXPECT_EQ(winner[526.0f], 526);
}

} // namespace
} // namespace orvane
