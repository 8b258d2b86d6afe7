#include "model/cycle.h"
#include "support/recorders.h"
#include "surface/raster_surface.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

// The window with a full raster beside its picture box, fed every call the model makes:
// the picture box's incremental image must equal the full redraw after every handler.
class IncrementalDrawing : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        window->attachRecorder(&reference);
        window->Form_Load();
    }

    // Runs the ticks, comparing after each; stops at the first difference.
    void ticksMatching(int count, const char *context)
    {
        for (int i = 0; i < count; ++i) {
            window->Timer1_Timer();
            ASSERT_EQ(window->picture().surface().image(), reference.image())
                << context << ", at tick " << window->modulo().Contador;
        }
    }

    RasterSurface reference;
};

TEST_F(IncrementalDrawing, EqualsTheFullRedrawAfterEveryTickOverTwoCycles)
{
    ASSERT_EQ(window->picture().surface().image(), reference.image()) << "after load";
    ticksMatching(2 * kCycleTicks, "two cycles");
    EXPECT_EQ(window->modulo().Contador, 0) << "two wraps";
    EXPECT_TRUE(fatals.isEmpty());
}

TEST_F(IncrementalDrawing, EqualsTheFullRedrawAfterResetAtSectionStartsAndAroundTheWrap)
{
    // Each from the Reset before: at both ends of the cycle, and just before, at and after
    // section and group starts.
    const int resetAt[] = {0, 1, 2, 31, 32, 33, 255, 256, 327, 328, 526, 651, 652};
    for (const int tick : resetAt) {
        ticksMatching(tick - window->modulo().Contador, "before Reset");
        ASSERT_EQ(window->modulo().Contador, tick);
        window->Command1_Click();
        ASSERT_EQ(window->picture().surface().image(), reference.image()) << "Reset at " << tick;
    }
    ticksMatching(kCycleTicks, "after the last Reset");
    EXPECT_TRUE(fatals.isEmpty());
}

TEST_F(IncrementalDrawing, EqualsTheFullRedrawAfterADocumentCommandAndReset)
{
    writeStandInPdf(documentPath("Quelvarish.pdf"));

    ticksMatching(300, "before the document");
    window->Command3_Click();
    ASSERT_FALSE(window->timer().isActive());
    ASSERT_EQ(window->picture().surface().image(), reference.image()) << "stopped";
    window->Command1_Click();
    ticksMatching(kCycleTicks, "after Reset");
    EXPECT_TRUE(fatals.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

} // namespace
} // namespace orvane::testing
