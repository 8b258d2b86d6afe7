/*
 * Checks the pixels a raster surface produces from user coordinates, where x runs from 0 to 652
 * and y from 0 to 3 over a square of 663 by 663 pixels. Each test draws on a fresh surface from
 * the fixture and reads single pixels back through its helpers. Together they pin down the mapping
 * at the edges, the byte order of colours, the shape of circles, clipping and the order of
 * overlap.
 */
#include "surface/raster_surface.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orvane {
namespace {

const QRgb kBackground = qRgb(0, 0, 112);

class Raster : public ::testing::Test {
protected:
    QRgb at(int x, int y) const { return surface.image().pixel(x, y); }
    int countInRow(int y, QRgb colour) const
    {
        int count = 0;
        for (int x = 0; x < RasterSurface::kSide; ++x)
            count += at(x, y) == colour;
        return count;
    }
    RasterSurface surface;
};

TEST_F(Raster, StartsAndClearsInTheBackgroundColour)
{
    EXPECT_EQ(surface.image().size(), QSize(663, 663));
    EXPECT_EQ(at(0, 0), kBackground);
    // This diagonal runs through all three points read below, so they show the background only if
    // the clear wiped it.
    surface.line(0, 0, 652, 3, 0x0000FF);
    surface.clear();
    for (const QPoint p : {QPoint(0, 0), QPoint(331, 331), QPoint(662, 662)})
        EXPECT_EQ(at(p.x(), p.y()), kBackground);
}

struct Corner {
    float x, y;
    QPoint pixel;
};

// Found by GoogleTest through the argument's namespace, so a failing case shows its user point
// instead of raw bytes.
void PrintTo(const Corner &c, std::ostream *os)
{
    *os << c.x << "," << c.y;
}

class RasterCorner : public Raster, public ::testing::WithParamInterface<Corner> {};

// The scale's corners and the middles of two edges fall on the interior's own pixels.
TEST_P(RasterCorner, IsThePixelTheUserPointMapsTo)
{
    const Corner &c = GetParam();
    // A line from the point to the centre starts in the point's own pixel.
    surface.line(c.x, c.y, 326, 1.5f, 0x00FFFFFF);
    EXPECT_EQ(surface.image().pixel(c.pixel), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(CornersAndEdges, RasterCorner,
                         ::testing::Values(Corner{0, 0, {0, 0}}, Corner{652, 0, {662, 0}}, Corner{0, 3, {0, 662}},
                                           Corner{652, 3, {662, 662}}, Corner{0, 1.5f, {0, 331}},
                                           Corner{326, 0, {331, 0}}));

TEST_F(Raster, MarksAtBothEndsOfTheScaleFillTheFirstAndLastColumns)
{
    surface.line(0, 0, 0, 3, 0x0000FF);     // red
    surface.line(652, 0, 652, 3, 0x00FF00); // green
    for (int y = 0; y < 663; ++y) {
        ASSERT_EQ(at(0, y), qRgb(255, 0, 0)) << y;
        ASSERT_EQ(at(662, y), qRgb(0, 255, 0)) << y;
    }
    // The neighbouring columns stay untouched, so each mark is one pixel wide.
    EXPECT_EQ(at(1, 331), kBackground);
    EXPECT_EQ(at(661, 331), kBackground);
}

TEST_F(Raster, ColoursAreBlueGreenRedWithRedInTheLowByte)
{
    surface.line(326, 0, 326, 3, 0x00123456);
    EXPECT_EQ(at(331, 10), qRgb(0x56, 0x34, 0x12));
}

TEST_F(Raster, TheCircleOfRadius326TouchesAllFourEdgesAndIsRound)
{
    surface.circle(326, 1.5f, 326, 0x00FFFFFF);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(at(0, 331), white);
    EXPECT_EQ(at(662, 331), white);
    EXPECT_EQ(at(331, 0), white);
    EXPECT_EQ(at(331, 662), white);
    // An outline, not a disc.
    EXPECT_EQ(at(331, 331), kBackground);
    // Row 331 passes through the centre, so an outline crosses it just twice.
    EXPECT_EQ(countInRow(331, white), 2);

    RasterSurface small;
    small.circle(326, 1.5f, 100, 0x00FFFFFF);
    // The bounds start inside out, so the first white pixel found sets all four.
    int left = 663, right = -1, top = 663, bottom = -1;
    for (int y = 0; y < 663; ++y)
        for (int x = 0; x < 663; ++x)
            if (small.image().pixel(x, y) == white) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(right - left, bottom - top);
    // A diameter of 200 units spans 200 * 663 / 652, about 203.4 pixels; the tolerance leaves room
    // for rounding at both ends.
    EXPECT_NEAR(right - left, 2 * 100 * 663.0 / 652, 2.0);
}

TEST_F(Raster, WhatLiesJustOutsideTheScaleIsClippedOnAllFourSides)
{
    // The innermost frame square's sides, 1/sqrt(2) units outside the edges.
    const float out = 0.70710678f, outY = 3 * out / 652;
    // In y the same distance on screen is 3/652 of that in x, so outY is about 0.00325.
    surface.line(-out, -outY, 652 + out, -outY, 0);
    surface.line(652 + out, -outY, 652 + out, 3 + outY, 0);
    surface.line(652 + out, 3 + outY, -out, 3 + outY, 0);
    surface.line(-out, 3 + outY, -out, -outY, 0);
    // The corners lie about 461 units from the centre, so this circle passes wholly outside the
    // picture.
    surface.circle(326, 1.5f, 2000, 0);
    for (int i = 0; i < 663; ++i) {
        ASSERT_EQ(at(i, 0), kBackground) << i;
        ASSERT_EQ(at(i, 662), kBackground) << i;
        ASSERT_EQ(at(0, i), kBackground) << i;
        ASSERT_EQ(at(662, i), kBackground) << i;
    }
}

TEST_F(Raster, LaterDrawingCoversEarlierDrawing)
{
    surface.line(326, 0, 326, 3, 32);
    surface.line(326, 0, 326, 3, 232);
    // The last value lies between the other two, so keeping the brightest or the darkest would
    // fail here.
    surface.line(326, 0, 326, 3, 152);
    EXPECT_EQ(at(331, 100), qRgb(152, 0, 0));
}

} // namespace
} // namespace orvane
