#include "built_files.h"

#include <QColor>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FrameHeader {
    int marker; // 0xC0 for a baseline frame
    int width;
    int height;
};

// Walks the JPEG's marker segments up to the start of the scan and returns every frame
// header found: a baseline file has exactly one, of type SOF0.
std::vector<FrameHeader> frameHeaders(const QByteArray &jpeg)
{
    std::vector<FrameHeader> frames;
    const auto byte = [&jpeg](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return frames;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        const int length = byte(at + 2) << 8 | byte(at + 3);
        // C0 to CF are frame headers, but for the Huffman table, the extension and the
        // arithmetic coding markers.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && at + 9 <= jpeg.size())
            frames.push_back({marker, byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6)});
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return frames;
}

struct PictureCase {
    const char *name;
    int width;
    int height;
};

void PrintTo(const PictureCase &c, std::ostream *out)
{
    *out << c.name;
}

class Picture : public testing::TestWithParam<PictureCase> {};

TEST_P(Picture, IsOneBaselineFrameOfTheExactSize)
{
    const PictureCase &c = GetParam();
    const QByteArray jpeg = builtBytes(QString::fromLatin1(c.name));
    ASSERT_FALSE(jpeg.isEmpty()) << c.name;
    const std::vector<FrameHeader> frames = frameHeaders(jpeg);
    ASSERT_EQ(frames.size(), 1u) << c.name;
    EXPECT_EQ(frames[0].marker, 0xC0) << "not a baseline frame";
    EXPECT_EQ(frames[0].width, c.width);
    EXPECT_EQ(frames[0].height, c.height);

    const QImage decoded = QImage::fromData(jpeg, "jpeg");
    EXPECT_EQ(decoded.size(), QSize(c.width, c.height));
}

// A flat placeholder, or a picture with a few blocks of colour, has some hundreds of colours
// at most even after compression; a painted illustration with gradients and texture has many
// thousands.
TEST_P(Picture, IsPaintedRatherThanFlat)
{
    const QImage image = QImage::fromData(builtBytes(QString::fromLatin1(GetParam().name)), "jpeg");
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20000);
}

INSTANTIATE_TEST_SUITE_P(BesideTheProgram, Picture,
                         testing::Values(PictureCase{"portada.jpg", 454, 436}, PictureCase{"pintura.jpg", 747, 735}),
                         [](const auto &info) { return baseName(info.param.name); });

double shareOf(const QImage &image, const QRect &area, bool (*matches)(const QColor &))
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    }
    return double(count) / (area.width() * area.height());
}

bool isYellow(const QColor &c)
{
    return c.hsvHue() >= 40 && c.hsvHue() <= 60 && c.hsvSaturation() > 150 && c.value() > 180;
}

bool isBlue(const QColor &c)
{
    return c.hsvHue() >= 190 && c.hsvHue() <= 250 && c.hsvSaturation() > 100;
}

// The composer's name and the title are lettered in yellow across the top, and nowhere else
// is there so much of it.
TEST(Cover, IsLetteredInYellowAcrossTheTop)
{
    const QImage cover = QImage::fromData(builtBytes(QStringLiteral("portada.jpg")), "jpeg");
    ASSERT_FALSE(cover.isNull());
    const int band = cover.height() / 4;
    const double top = shareOf(cover, QRect(0, 0, cover.width(), band), isYellow);
    const double rest = shareOf(cover, QRect(0, band, cover.width(), cover.height() - band), isYellow);
    EXPECT_GT(top, 0.03);
    EXPECT_GT(top, 5 * rest);
    // The lettering spans the width rather than sitting in one corner.
    EXPECT_GT(shareOf(cover, QRect(0, 0, cover.width() / 3, band), isYellow), 0.01);
    EXPECT_GT(shareOf(cover, QRect(2 * cover.width() / 3, 0, cover.width() / 3, band), isYellow), 0.01);
}

// The painting's sky is blue: its upper part is mostly blue, its lower part mostly not.
TEST(Painting, HasABlueSkyAboveTheGround)
{
    const QImage painting = QImage::fromData(builtBytes(QStringLiteral("pintura.jpg")), "jpeg");
    ASSERT_FALSE(painting.isNull());
    const int third = painting.height() / 3;
    EXPECT_GT(shareOf(painting, QRect(0, 0, painting.width(), third), isBlue), 0.4);
    EXPECT_LT(shareOf(painting, QRect(0, 2 * third, painting.width(), third), isBlue), 0.4);
}

} // namespace
