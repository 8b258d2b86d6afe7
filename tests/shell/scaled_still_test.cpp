// Stills from the frame tool at other scales, as a screen of that device pixel ratio shows them.

#include "support/frame_tool.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::testing {
namespace {

const QRgb kBlue = qRgb(0, 0, 112);

QImage still(const QTemporaryDir &dir, int tick, const QString &scale, bool window = false)
{
    const QString path = dir.filePath(QStringLiteral("t%1-s%2%3.png").arg(tick).arg(scale).arg(window ? "w" : ""));
    const QImage image(writeStill(tick, path, window, {QStringLiteral("--scale"), scale}));
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(ScaledStill, AtTwoAndThreeEachPixelsBlockHoldsAColourWhereTheOneTimesStillIsDrawn)
{
    QTemporaryDir dir;
    const QImage one = still(dir, 652, QStringLiteral("1"));
    ASSERT_EQ(one.size(), QSize(663, 663));
    for (const int scale : {2, 3}) {
        const QImage fine = still(dir, 652, QString::number(scale));
        ASSERT_EQ(fine.size(), QSize(663 * scale, 663 * scale));
        int missing = 0;
        for (int y = 0; y < 663; ++y)
            for (int x = 0; x < 663; ++x) {
                if (one.pixel(x, y) == kBlue)
                    continue;
                bool drawn = false;
                for (int j = 0; j < scale && !drawn; ++j)
                    for (int i = 0; i < scale && !drawn; ++i)
                        drawn = fine.pixel(scale * x + i, scale * y + j) != kBlue;
                missing += !drawn;
            }
        EXPECT_EQ(missing, 0) << "scale " << scale;
    }
}

TEST(ScaledStill, AtOneAndAHalfTheGridMarksAreAllTwoPixelsWide)
{
    QTemporaryDir dir;
    const QImage image = still(dir, 652, QStringLiteral("1.5"));
    ASSERT_EQ(image.size(), QSize(995, 995)); // 663 x 1.5, rounded
    // Near the top of the left third only the marks are drawn, at x = 0, 32, 64, 72, 96, 112,
    // 128, 152, 160, 192, 208, 224 and 232: count the runs across them.
    const int row = 6;
    std::vector<int> runs;
    int run = 0;
    for (int x = 0; x < 375; ++x) {
        if (image.pixel(x, row) != kBlue) {
            ++run;
        } else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_EQ(runs.size(), 13u);
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], 2) << "run " << i;
}

// The surface's still is drawn without the window; the window's own interior, at the device
// pixel ratio Qt gives its widgets (in 65536ths, cut off), is what it must equal: at whole and
// exact scales and at ones Qt holds only approximately.
TEST(ScaledStill, TheSurfaceAloneIsTheWindowsInteriorPixelForPixel)
{
    QTemporaryDir dir;
    for (const char *scale : {"1", "1.3", "1.5", "2.7"}) {
        const QString name = QString::fromLatin1(scale);
        const double ratio = name.toDouble();
        for (const int tick : {0, 152, 652}) {
            const QImage surface = still(dir, tick, name);
            const QImage window = still(dir, tick, name, true);
            const int side = int(std::lround(663 * ratio));
            ASSERT_EQ(surface.size(), QSize(side, side)) << scale;
            const QPoint interior(int(std::lround(90 * ratio)), int(std::lround(34 * ratio)));
            EXPECT_EQ(window.copy(QRect(interior, surface.size())), surface) << "scale " << scale << ", tick " << tick;
        }
    }
}

// The mean difference of the channels of two pictures of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST(ScaledStill, ThePicturesComeFromTheirFullFilesSmoothlyScaledToTheirDeviceSize)
{
    QTemporaryDir dir;
    const QImage window = still(dir, 10, QStringLiteral("2"), true);
    ASSERT_EQ(window.size(), QSize(2000, 1534));
    struct Picture {
        const char *file;
        QPoint at; // in the window's own pixels, 217 x 217
    };
    for (const Picture &p : {Picture{"portada.jpg", {768, 40}}, Picture{"pintura.jpg", {768, 408}}}) {
        const QImage source(QStringLiteral(ORVANE_BUILD_DIR "/") + QLatin1String(p.file));
        ASSERT_FALSE(source.isNull()) << p.file;
        const QImage shown = window.copy(QRect(p.at * 2, QSize(434, 434)));
        const QImage smooth = source.scaled(434, 434, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage doubled = source.scaled(217, 217, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .scaled(434, 434)
                                   .convertToFormat(QImage::Format_RGB32);
        const double fromFull = meanDifference(shown, smooth), fromDoubled = meanDifference(shown, doubled);
        EXPECT_LT(fromFull, 1.0) << p.file;
        EXPECT_GT(fromDoubled, fromFull * 3) << p.file;
    }
}

} // namespace
} // namespace orvane::testing
