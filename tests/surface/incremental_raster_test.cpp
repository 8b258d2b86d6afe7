#include "surface/incremental_raster.h"
#include "surface/raster_surface.h"

#include <QRegion>

#include <algorithm>
#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace orvane {
namespace {

const std::int32_t kBackground = 0x00700000;
const std::int32_t kRed = 0x000000FF;
const std::int32_t kGreen = 0x0000FF00;

// One tick's calls, handed to the incremental raster and to the full reference alike.
using Tick = std::function<void(Surface &)>;

class Incremental : public ::testing::Test {
protected:
    // Draws a tick on both, presents it and checks the images agree; returns the changes.
    QRegion tick(const Tick &calls)
    {
        before = incremental.image().copy();
        calls(incremental);
        calls(reference);
        QRegion changed;
        for (const QRect &rect : incremental.present())
            changed += rect;
        EXPECT_EQ(incremental.image(), reference.image());
        return changed;
    }
    // The pixels that differ from the image before the last tick.
    std::vector<QPoint> differing() const
    {
        std::vector<QPoint> points;
        for (int y = 0; y < before.height(); ++y) {
            const auto *was = reinterpret_cast<const QRgb *>(before.constScanLine(y));
            const auto *is = reinterpret_cast<const QRgb *>(incremental.image().constScanLine(y));
            for (int x = 0; x < before.width(); ++x)
                if (was[x] != is[x])
                    points.emplace_back(x, y);
        }
        return points;
    }
    // Whether the changes reported hold every pixel that changed.
    bool reportsEveryChange(const QRegion &changed) const
    {
        const auto points = differing();
        return std::all_of(points.begin(), points.end(), [&](QPoint p) { return changed.contains(p); });
    }

    IncrementalRaster incremental;
    RasterSurface reference;
    QImage before;
};

// A figure of three outlines drawn again on every tick.
void figure(Surface &surface)
{
    surface.circle(326, 1.5f, 200, kGreen);
    surface.circle(326, 1.5f, 100, kGreen);
    surface.line(0, 1.5f, 652, 1.5f, kGreen);
}

TEST_F(Incremental, ShowsNothingUntilPresentedThenReportsTheBoundsOfWhatChanged)
{
    incremental.line(326, 0, 326, 3, kRed);
    EXPECT_EQ(incremental.image().pixel(331, 10), qRgb(0, 0, 112));
    reference.line(326, 0, 326, 3, kRed);
    const auto &changed = incremental.present();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], QRect(331, 0, 1, 663));
    EXPECT_EQ(incremental.image(), reference.image());
    EXPECT_TRUE(incremental.present().empty()) << "nothing drawn since";
}

TEST_F(Incremental, APixelDrawnOverAndBroughtBackWithinATickIsNoChange)
{
    tick([](Surface &s) { s.line(326, 0, 326, 3, kRed); });
    EXPECT_TRUE(tick([](Surface &s) {
                    s.line(326, 0, 326, 3, kGreen);
                    s.line(326, 0, 326, 3, kRed);
                }).isEmpty());
    EXPECT_TRUE(tick([](Surface &s) { s.line(0, 1.5f, 300, 1.5f, kBackground); }).isEmpty())
        << "drawn in the colour already there";
}

TEST_F(Incremental, AFigureDrawnAgainIsNoChangeAndAMarkUnderItChangesOnlyItsOwnPixels)
{
    EXPECT_FALSE(tick(figure).isEmpty());
    EXPECT_TRUE(tick(figure).isEmpty());
    EXPECT_TRUE(tick(figure).isEmpty());
    // A mark across the figure, before it: the figure stays on top where they cross.
    const QRegion mark = tick([](Surface &s) {
        s.line(163, 0, 163, 3, kRed);
        figure(s);
    });
    EXPECT_EQ(mark, QRegion(QRect(166, 0, 1, 663)));
    EXPECT_EQ(incremental.image().pixel(166, 331), qRgb(0, 255, 0));
    EXPECT_EQ(incremental.image().pixel(166, 10), qRgb(255, 0, 0));
    EXPECT_TRUE(tick(figure).isEmpty());
}

TEST_F(Incremental, AGroupJoiningTheFigureIsDrawnOverItAndStaysPartOfIt)
{
    tick(figure);
    tick(figure);
    const auto withGroup = [](Surface &s) {
        figure(s);
        s.circle(326, 1.5f, 50, kRed);
        s.line(326, 0, 326, 3, kRed);
    };
    // The circle of radius 50 (51 pixels) and the line across it.
    const QRegion joined = tick(withGroup);
    EXPECT_TRUE(reportsEveryChange(joined));
    EXPECT_EQ(joined.boundingRect(), QRect(QPoint(280, 0), QPoint(382, 662)));
    EXPECT_TRUE(tick(withGroup).isEmpty());
    // A mark under the grown figure.
    tick([&withGroup](Surface &s) {
        s.line(0, 0.5f, 652, 0.5f, kBackground);
        withGroup(s);
    });
    EXPECT_EQ(incremental.image().pixel(331, 110), qRgb(255, 0, 0));
}

TEST_F(Incremental, AClearDropsTheFigureAndChangesTheWholeSurface)
{
    tick(figure);
    tick(figure);
    const QRegion cleared = tick([](Surface &s) {
        s.clear();
        s.line(0, 0, 0, 3, 0);
    });
    EXPECT_EQ(cleared, QRegion(QRect(0, 0, 663, 663)));
    EXPECT_EQ(incremental.image().pixel(331, 331), qRgb(0, 0, 112));
    tick(figure);
    EXPECT_TRUE(tick(figure).isEmpty());
    EXPECT_EQ(tick([](Surface &s) { s.clear(); }), QRegion(QRect(0, 0, 663, 663)));
    EXPECT_EQ(incremental.image().pixel(331, 331), qRgb(0, 0, 112));
}

// Ticks made of a few marks before a figure that now and then grows, changes a colour,
// loses a call or is cleared: the image equals the full redraw after every tick, and the
// changes reported cover every pixel that changed and nothing that did not. The figure is
// dropped and made again more often than the cells count generations.
TEST_F(Incremental, AgreesWithTheFullRedrawOverArbitraryTicks)
{
    std::mt19937 random(652);
    std::vector<std::array<float, 3>> circles = {{326, 1.5f, 326}};
    std::vector<std::int32_t> colours = {kGreen};
    for (int i = 0; i < 400; ++i) {
        const int what = std::uniform_int_distribution(0, 9)(random);
        if (what == 0) {
            circles.push_back({float(std::uniform_int_distribution(0, 652)(random)),
                               std::uniform_real_distribution(0.0f, 3.0f)(random),
                               float(std::uniform_int_distribution(1, 400)(random))});
            colours.push_back(std::uniform_int_distribution(0, 0xFFFFFF)(random));
        } else if (what == 1) {
            colours[std::uniform_int_distribution<std::size_t>(0, colours.size() - 1)(random)] ^= 0x80;
        } else if (what == 2 && circles.size() > 1) {
            circles.erase(circles.begin());
            colours.erase(colours.begin());
        }
        const int marks = std::uniform_int_distribution(0, 2)(random);
        const bool clear = what == 3;
        const float x = float(std::uniform_int_distribution(0, 652)(random));
        const QRegion changed = tick([&](Surface &s) {
            if (clear)
                s.clear();
            for (int m = 0; m < marks; ++m)
                s.line(x, 0, x + 4 * m, 3, 0x00000020 * (m + 1));
            for (std::size_t c = 0; c < circles.size(); ++c)
                s.circle(circles[c][0], circles[c][1], circles[c][2], colours[c]);
        });
        ASSERT_EQ(incremental.image(), reference.image()) << "tick " << i;
        ASSERT_TRUE(reportsEveryChange(changed)) << "tick " << i;
        if (!clear) {
            const auto points = differing();
            for (const QRect &rect : changed)
                ASSERT_TRUE(std::any_of(points.begin(), points.end(), [&](QPoint p) { return rect.contains(p); }))
                    << "tick " << i << ": reported without a change";
        }
    }
}

TEST(IncrementalGrid, TakesItsSizeFromItsGrid)
{
    IncrementalRaster doubled{PixelGrid(1325)};
    RasterSurface reference{PixelGrid(1325)};
    EXPECT_EQ(doubled.image().size(), QSize(1325, 1325));
    for (Surface *surface : {static_cast<Surface *>(&doubled), static_cast<Surface *>(&reference)})
        surface->circle(326, 1.5f, 326, kRed);
    const auto &changed = doubled.present();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], QRect(0, 0, 1325, 1325));
    EXPECT_EQ(doubled.image(), reference.image());
}

} // namespace
} // namespace orvane
