#include "model/cycle.h"
#include "support/model_ticks.h"
#include "support/recorders.h"
#include "surface/raster_surface.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

// The figure of ticks `first` to `last` drawn in full at `ratio`.
QImage figureAt(double ratio, int last, int first = 0)
{
    RasterSurface surface{PixelGrid(RasterSurface::kSide, ratio)};
    Procedimientos model(surface);
    drawTicksUpTo(model, static_cast<std::int16_t>(last), static_cast<std::int16_t>(first));
    return surface.image();
}

class ScreenRatio : public WindowFixture {};

TEST_F(ScreenRatio, AnotherRatioRedrawsTheFigureAtTheCurrentTickAndLeavesClockAndSoundAlone)
{
    window->Form_Load();
    ticks(300);
    const QStringList sounds = sound.names;
    window->timer().start();

    window->picture().followRatio(2.0);
    EXPECT_EQ(window->modulo().Contador, 300);
    EXPECT_EQ(sound.names, sounds);
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->picture().surface().image(), figureAt(2.0, 300));

    // The clock goes on drawing at the new ratio, through the wrap.
    ticks(60);
    EXPECT_EQ(window->picture().surface().image(), figureAt(2.0, 360));
    ticks(kCycleTicks - 360);
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_EQ(window->picture().surface().image(), figureAt(2.0, 0));

    ticks(100);
    window->picture().followRatio(1.0);
    EXPECT_EQ(window->picture().surface().image(), figureAt(1.0, 100));
    EXPECT_TRUE(fatals.isEmpty());
}

// A cycle begun by Reset has no mark at x = 0 until the wrap, and the redraw shows it so.
TEST_F(ScreenRatio, AfterResetTheRedrawShowsTheCycleWithoutTickZerosMark)
{
    window->Form_Load();
    ticks(50);
    window->Command1_Click();
    window->picture().followRatio(2.0);
    EXPECT_EQ(window->picture().surface().image(), figureAt(2.0, 0, 1)) << "nothing drawn since the Reset";
    ticks(100);
    window->picture().followRatio(1.0);
    const QImage live = figureAt(1.0, 100, 1);
    EXPECT_EQ(window->picture().surface().image(), live);
    EXPECT_NE(live, figureAt(1.0, 100));
    EXPECT_TRUE(fatals.isEmpty());
}

TEST_F(ScreenRatio, TheSameRatioKeepsTheSurfaceAsItIs)
{
    window->Form_Load();
    ticks(40);
    const QImage before = window->picture().surface().image();
    const uchar *pixels = before.constBits();
    window->picture().followRatio(1.0);
    EXPECT_EQ(window->picture().surface().image().constBits(), pixels);
}

} // namespace
} // namespace orvane::testing
