/*
 * Tests a surface that records drawing calls and keeps only the last occurrence of each one. The
 * first two tests feed it calls by hand and look at the order and number kept. The last runs the
 * whole model through a tee into a raster and the recorder, then replays the recorder's list on a
 * fresh raster and compares the images.
 */
#include "model/procedimientos.h"
#include "support/model_ticks.h"
#include "surface/distinct_calls.h"
#include "surface/raster_surface.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Kind = SurfaceCall::Kind;

TEST(DistinctCalls, KeepsEachCallOnceWhereItsLastDrawingPutsIt)
{
    DistinctCallsSurface surface;
    surface.line(0, 0, 652, 3, 1);
    surface.circle(326, 1.5f, 100, 2);
    surface.line(1, 0, 1, 3, 3);
    surface.line(0, 0, 652, 3, 1); // drawn again: now above the other two
    const std::vector<SurfaceCall> expected{
        {Kind::Circle, {326, 1.5f, 100, 0}, 2},
        {Kind::Line, {1, 0, 1, 3}, 3},
        {Kind::Line, {0, 0, 652, 3}, 1},
    };
    EXPECT_EQ(surface.calls(), expected);
    surface.clear();
    EXPECT_TRUE(surface.calls().empty());
    // This circle was recorded before the clear, so a count of 1 shows that recording works again
    // for a call already seen.
    surface.circle(326, 1.5f, 100, 2);
    EXPECT_EQ(surface.size(), 1u);
}

TEST(DistinctCalls, TellsApartCallsThatDifferInKindColourOrAnyBit)
{
    DistinctCallsSurface surface;
    surface.line(326, 1.5f, 100, 0, 2);
    surface.circle(326, 1.5f, 100, 2); // the same numbers, another kind
    surface.circle(326, 1.5f, 100, 3); // another colour
    // The nearest float above 100, one bit away from it.
    surface.circle(326, 1.5f, 100.00001f, 2);
    surface.line(0.0f, 0, 1, 1, 0);
    // Equal to 0.0f under ==, so only a comparison of bits counts it as a sixth call.
    surface.line(-0.0f, 0, 1, 1, 0);
    EXPECT_EQ(surface.size(), 6u);
}

TEST(DistinctCalls, ReplayedOnARasterGiveTheSamePictureAsEveryCallOfTheCycle)
{
    RasterSurface everyCall;
    DistinctCallsSurface distinct;
    TeeSurface both(everyCall);
    both.attach(&distinct);
    Procedimientos model(both);
    testing::drawTicksUpTo(model, kLastTick);
    RasterSurface replayed;
    for (const SurfaceCall &call : distinct.calls()) {
        if (call.kind == Kind::Line)
            replayed.line(call.v[0], call.v[1], call.v[2], call.v[3], call.colour);
        else
            replayed.circle(call.v[0], call.v[1], call.v[2], call.colour);
    }
    EXPECT_EQ(replayed.image(), everyCall.image());
}

} // namespace
} // namespace orvane
