// A cycle drawn at once, for a move, a catching up or a new surface, against the same cycle
// drawn tick by tick as the clock runs it: every pixel the same, at every tick, however the
// cycle began.

#include "core/presentation.h"
#include "surface/raster_surface.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

struct Begun {
    const char *name;
    CycleStart start;
    std::int16_t first; // the first tick the running cycle draws
};

class CyclePixels : public ::testing::TestWithParam<Begun> {};

TEST_P(CyclePixels, EqualTheCycleDrawnTickByTickAtEveryTick)
{
    const Begun &begun = GetParam();
    RasterSurface unused;
    Presentation presentation(unused);
    presentation.load(0);

    RasterSurface running;
    Procedimientos model = presentation.modulo().drawingOn(running);
    running.clear();
    for (std::int16_t tick = 0; tick <= kLastTick; ++tick) {
        if (tick >= begun.first) {
            model.Contador = tick;
            model.Dibujar();
        }
        RasterSurface atOnce;
        presentation.drawCycle(atOnce, tick, begun.start);
        ASSERT_EQ(atOnce.image(), running.image()) << "tick " << tick;
    }
}

INSTANTIATE_TEST_SUITE_P(HoweverItBegan, CyclePixels,
                         ::testing::Values(Begun{"Load", CycleStart::Load, 0}, Begun{"Wrap", CycleStart::Wrap, 0},
                                           Begun{"Reset", CycleStart::Reset, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane::testing
