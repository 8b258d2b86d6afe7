// The cover as a media player's square artwork, made by the generator as the web build asks
// for it: the whole picture across the square, on the window's background above and below.
#include "built_files.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The generator's exit code for `name`, made into `folder`.
int generate(const QString &folder, const QString &name)
{
    QProcess generator;
    generator.start(builtPath(QStringLiteral("assets/orvane-assets")), {folder, name});
    if (!generator.waitForFinished(120000) || generator.exitStatus() != QProcess::NormalExit)
        return -1;
    return generator.exitCode();
}

// Whether two colours are the same but for what JPEG's compression and scaling move.
bool near(QColor a, QColor b)
{
    constexpr int kSlack = 12;
    return std::abs(a.red() - b.red()) <= kSlack && std::abs(a.green() - b.green()) <= kSlack &&
           std::abs(a.blue() - b.blue()) <= kSlack;
}

// The mean colour of `area` of `image`: a picture's texture gone, what scaling keeps.
QColor mean(const QImage &image, QRectF area)
{
    const QRect pixels = area.toAlignedRect() & image.rect();
    long sums[3] = {};
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            sums[0] += colour.red();
            sums[1] += colour.green();
            sums[2] += colour.blue();
        }
    }
    const long count = long(pixels.width()) * pixels.height();
    return QColor(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count));
}

TEST(Artwork, IsTheWholeCoverOnASquareOfTheSizeNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage cover = QImage::fromData(builtBytes(QStringLiteral("portada.jpg")), "jpeg");
    ASSERT_EQ(cover.size(), QSize(454, 436));
    const QColor background(0x40, 0x00, 0x40);
    for (const int side : {96, 256, 512}) {
        const QString name = QStringLiteral("portada-%1.jpg").arg(side);
        ASSERT_EQ(generate(folder.path(), name), 0) << side;
        const QImage artwork(QDir(folder.path()).filePath(name), "jpeg");
        ASSERT_EQ(artwork.size(), QSize(side, side));
        // 454 x 436 across the square leaves a band of side x 9 / 454 above and below it.
        const int band = side * 9 / 454;
        EXPECT_TRUE(near(artwork.pixelColor(side / 2, 0), background)) << side;
        EXPECT_TRUE(near(artwork.pixelColor(side / 2, side - 1), background)) << side;
        EXPECT_FALSE(near(artwork.pixelColor(side / 2, band + 3), background)) << side << ": the cover's top";
        // Its middle is the cover's, and so are its left and right edges: nothing was cut off.
        const double scale = side / 454.0;
        const QPointF middle(side / 2.0, side / 2.0);
        for (const QRectF &area : {QRectF(207, 198, 40, 40), QRectF(0, 198, 20, 40), QRectF(434, 198, 20, 40)}) {
            const QRectF there(middle + (area.topLeft() - QPointF(227, 218)) * scale, area.size() * scale);
            EXPECT_TRUE(near(mean(artwork, there), mean(cover, area))) << side << " at " << area.x();
        }
    }
}

TEST(Artwork, OutsideSixteenTo1024PixelsIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"portada-8.jpg", "portada-2048.jpg", "portada-.jpg", "portada-256.png"}) {
        EXPECT_EQ(generate(folder.path(), QString::fromLatin1(name)), 1) << name;
        EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QString::fromLatin1(name)))) << name;
    }
}

} // namespace
