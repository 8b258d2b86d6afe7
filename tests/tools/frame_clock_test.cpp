// Which frame of an export shows which tick, at the tick's own rate and at the rates sharing
// sites ask for, and the chapters a range's export carries.

#include "tools/frame/chapters.h"
#include "tools/frame/frame_clock.h"
#include "tools/frame/frame_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// An `fps` of 0 asks for the tick's own rate, one frame every 189 ms, which is why the rate
// expected for it is the fraction 1000 / 189.
struct Rate {
    TickRange range;
    int fps;
    int frames; // the range's ticks × 189 ms × fps, to the nearest frame
    media::FrameRate rate;
};

TEST(FrameClock, AnExportLastsItsTicksTimeToTheNearestFrame)
{
    const Rate rates[] = {
        {{0, 652}, 0, 653, {1000, 189}},                                // a frame a tick, as the clock runs
        {{0, 100}, 0, 101, {1000, 189}}, {{0, 652}, 30, 3703, {30, 1}}, // 123.417 s × 30 = 3702.51
        {{0, 652}, 24, 2962, {24, 1}},                                  // 2962.008
        {{0, 652}, 60, 7405, {60, 1}},                                  // 7405.02
        {{300, 340}, 25, 194, {25, 1}},                                 // 41 × 0.189 × 25 = 193.725
        {{0, 0}, 1, 1, {1, 1}},                                         // 0.189 frames: never none
        {{0, 9}, 1, 2, {1, 1}},                                         // 1.89
    };
    for (const Rate &r : rates) {
        const FrameClock clock(r.range, r.fps);
        EXPECT_EQ(clock.frames(), r.frames) << r.range.from << ".." << r.range.to << " at " << r.fps;
        // Both terms are compared apart, so an equal ratio written otherwise, such as 60 / 2 for
        // 30 / 1, fails.
        EXPECT_EQ(clock.rate().frames, r.rate.frames);
        EXPECT_EQ(clock.rate().seconds, r.rate.seconds);
    }
}

// Goes both ways: framesOf() hands each tick its frames, and each frame's time, worked out here
// separately, has to lead back to the same tick. The rates lie on both sides of the tick's own
// 5.29 a second, so ticks that are skipped and ticks that are repeated both come up.
TEST(FrameClock, EachFrameShowsTheTickDueAtItsTime)
{
    for (const int fps : {1, 5, 6, 24, 30, 60, 120}) {
        for (const TickRange range : {TickRange{0, 652}, TickRange{300, 340}}) {
            const FrameClock clock(range, fps);
            // Frame i at i / fps s shows the tick begun then, ⌊i × 1000 / (fps × 189)⌋ on.
            std::vector<int> shown(clock.frames(), -1);
            for (int tick = range.from; tick <= range.to; ++tick) {
                const auto [first, end] = clock.framesOf(tick);
                // An empty run is allowed, for a tick that falls between two frames: from tick 0
                // at 5 fps, frame 17 shows tick 17 and frame 18 shows tick 19, so tick 18 has
                // none.
                ASSERT_LE(first, end);
                for (int frame = first; frame < end; ++frame) {
                    ASSERT_EQ(shown[frame], -1) << "frame " << frame << " at " << fps << " shown twice";
                    shown[frame] = tick;
                }
            }
            // A frame that no tick claimed still holds -1 and fails here, as the tick expected is
            // never below `range.from`. The division rounds down: at 24 fps frame 5 gives 5000 /
            // 4536, the range's second tick.
            for (int frame = 0; frame < clock.frames(); ++frame)
                EXPECT_EQ(shown[frame], range.from + frame * 1000 / (fps * 189)) << "frame " << frame << " at " << fps;
        }
    }
}

TEST(FrameClock, AtItsOwnRateEveryTickIsOneFrame)
{
    const FrameClock clock({300, 340}, 0);
    EXPECT_EQ(clock.framesOf(300).first, 0);
    EXPECT_EQ(clock.framesOf(300).end, 1);
    EXPECT_EQ(clock.framesOf(340).first, 40);
    // `end` is one past the tick's last frame, so for the last tick it equals the range's 41
    // frames.
    EXPECT_EQ(clock.framesOf(340).end, 41);
}

struct Chapters {
    TickRange range;
    bool fromStart;
    std::vector<std::int64_t> startsMs; // (section start − range start) × 189
    std::int64_t endMs;                 // the range's ticks × 189
};

// `fromStart` matters only when the range begins inside a section: 330..400 lies between the
// starts at 328 and 418, so it has no chapter without it and one from 0 with it. A range that
// begins on a start, as 526..652 does, comes out the same either way.
TEST(Chapters, TheSectionStartsWithinTheRangeFromItsStart)
{
    const Chapters cases[] = {
        {{0, 652}, false, {0, 6048, 21168, 28728, 43848, 48384, 61992, 79002, 99414}, 123417},
        {{0, 652}, true, {0, 6048, 21168, 28728, 43848, 48384, 61992, 79002, 99414}, 123417},
        {{300, 340}, false, {28 * 189}, 41 * 189},
        // The section under way (256's) from the start, where the file needs one there.
        {{300, 340}, true, {0, 28 * 189}, 41 * 189},
        {{330, 400}, false, {}, 71 * 189},
        {{330, 400}, true, {0}, 71 * 189},
        {{526, 652}, false, {0}, 127 * 189},
        {{526, 652}, true, {0}, 127 * 189},
        {{32, 32}, false, {0}, 189},
    };
    for (const Chapters &c : cases) {
        const auto chapters = chaptersWithin(c.range, c.fromStart);
        ASSERT_EQ(chapters.size(), c.startsMs.size()) << c.range.from << ".." << c.range.to;
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            EXPECT_EQ(chapters[i].startMs, c.startsMs[i]);
            // Chapters leave no gap between them: each ends where the next starts, and the last
            // ends with the range.
            EXPECT_EQ(chapters[i].endMs, i + 1 < chapters.size() ? c.startsMs[i + 1] : c.endMs);
            EXPECT_FALSE(chapters[i].title.empty());
        }
    }
    const auto named = chaptersWithin({0, 652}, false);
    EXPECT_NE(named[1].title.find("tick 32"), std::string::npos);
    EXPECT_NE(named[8].title.find("tick 526"), std::string::npos);
}

TEST(ExportScale, TheLargestAtWhichThePictureFitsTheSize)
{
    // The window is 1000 × 767, the surface 663 × 663.
    const struct {
        QSize size;
        bool surface;
        double scale;
    } cases[] = {
        {{1920, 1080}, false, 1080.0 / 767}, {{3840, 2160}, false, 2160.0 / 767}, {{1080, 1080}, false, 1.08},
        {{1080, 1920}, false, 1.08},         {{1920, 1080}, true, 1080.0 / 663},  {{1080, 1920}, true, 1080.0 / 663},
        {{2000, 1534}, false, 2.0},
    };
    for (const auto &c : cases) {
        FrameOptions options;
        options.size = c.size;
        options.surface = c.surface;
        // The tighter side decides: 1920 × 1080 would allow the window 1.92 across but only 1.408
        // down, so 1.408 is the scale.
        EXPECT_DOUBLE_EQ(exportScale(options), c.scale) << c.size.width() << "x" << c.size.height();
    }
    // With a scale set and no size, the scale comes back unchanged.
    FrameOptions scaled;
    scaled.scale = 0.25;
    EXPECT_EQ(exportScale(scaled), 0.25);
}

} // namespace
} // namespace orvane
