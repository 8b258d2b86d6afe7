// The raster on screens of other device pixel ratios: the same figure in finer pixels.

#include "model/procedimientos.h"
#include "support/model_ticks.h"
#include "surface/raster_surface.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const QRgb kBackground = qRgb(0, 0, 112);
constexpr std::int32_t kWhite = 0x00FFFFFF;

QImage cycle(double ratio)
{
    RasterSurface surface{PixelGrid(RasterSurface::kSide, ratio)};
    Procedimientos model(surface);
    testing::drawTicksUpTo(model, kLastTick);
    return surface.image();
}

TEST(DeviceRatio, AtWholeRatiosEachPixelsBlockHoldsWhatTheRatioOneStillDrawsThere)
{
    const QImage one = cycle(1);
    for (const int ratio : {2, 3}) {
        const QImage fine = cycle(ratio);
        ASSERT_EQ(fine.size(), QSize(663 * ratio, 663 * ratio));
        int drawn = 0, sameColour = 0;
        for (int y = 0; y < 663; ++y)
            for (int x = 0; x < 663; ++x) {
                const QRgb colour = one.pixel(x, y);
                if (colour == kBackground)
                    continue;
                bool any = false, same = false;
                for (int j = 0; j < ratio; ++j)
                    for (int i = 0; i < ratio; ++i) {
                        const QRgb seen = fine.pixel(ratio * x + i, ratio * y + j);
                        any |= seen != kBackground;
                        same |= seen == colour;
                    }
                ASSERT_TRUE(any) << "ratio " << ratio << ": nothing drawn in the block of " << x << "," << y;
                ++drawn;
                sameColour += same;
            }
        // Where lines cross, the finer pen may leave the crossing to the other colour.
        EXPECT_GT(sameColour, drawn * 0.995) << "ratio " << ratio;
    }
}

struct Stroke {
    float x1, y1, x2, y2; // a line; a circle when y2 < 0: centre (x1, y1), radius x2
};

// The drawn pixels across the stroke's run at each step along it, away from its ends.
std::vector<int> widths(const QImage &image, const Stroke &s, const PixelGrid &grid)
{
    std::vector<int> runs;
    const auto drawn = [&](int x, int y) { return image.pixel(x, y) != kBackground; };
    const GridPointF a = grid.toPixel(s.x1, s.y1) * grid.ratio();
    if (s.y2 < 0) {
        // Across the top of the circle, where it runs flattest: down each column.
        const double radius = s.x2 * grid.pixelsPerUnit() * grid.ratio();
        for (int x = int(a.x - radius / 2); x <= int(a.x + radius / 2); ++x) {
            int run = 0;
            for (int y = 0; y < int(a.y); ++y)
                run += drawn(x, y);
            runs.push_back(run);
        }
        return runs;
    }
    const GridPointF b = grid.toPixel(s.x2, s.y2) * grid.ratio();
    const bool shallow = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const double from = shallow ? std::min(a.x, b.x) : std::min(a.y, b.y);
    const double to = shallow ? std::max(a.x, b.x) : std::max(a.y, b.y);
    // The square ends reach a pen's width along the run, from where the ends round to.
    const int margin = 2 * grid.pen() + 2;
    for (int step = int(from) + margin; step <= int(to) - margin; ++step) {
        int run = 0;
        for (int across = 0; across < grid.side(); ++across)
            run += shallow ? drawn(step, across) : drawn(across, step);
        runs.push_back(run);
    }
    return runs;
}

TEST(DeviceRatio, AtFractionalRatiosEveryLineIsOneWidthThroughout)
{
    const Stroke strokes[] = {
        {100, 1, 500, 1},       // across
        {300, 0.2f, 300, 2.8f}, // a mark
        {50, 0.5f, 600, 1.2f},  // shallow
        {200, 0.2f, 260, 2.9f}, // steep
        {100, 0.5f, 300, 1.1f}, // nearly a diagonal
        {326, 1.5f, 200, -1},   // a circle
    };
    struct Ratio {
        double ratio;
        int pen; // max(1, round(ratio))
    };
    for (const Ratio r : {Ratio{1.25, 1}, Ratio{1.5, 2}, Ratio{2.5, 3}, Ratio{1.75, 2}}) {
        const PixelGrid grid(RasterSurface::kSide, r.ratio);
        EXPECT_EQ(grid.pen(), r.pen);
        EXPECT_EQ(grid.side(), std::lround(663 * r.ratio));
        for (const Stroke &s : strokes) {
            RasterSurface surface{grid};
            if (s.y2 < 0)
                surface.circle(s.x1, s.y1, s.x2, kWhite);
            else
                surface.line(s.x1, s.y1, s.x2, s.y2, kWhite);
            const std::vector<int> runs = widths(surface.image(), s, grid);
            ASSERT_FALSE(runs.empty());
            for (std::size_t i = 0; i < runs.size(); ++i)
                ASSERT_EQ(runs[i], r.pen)
                    << "ratio " << r.ratio << ", stroke from " << s.x1 << "," << s.y1 << " at step " << i;
        }
    }
}

} // namespace
} // namespace orvane
