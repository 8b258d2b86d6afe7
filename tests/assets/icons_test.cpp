#include "built_files.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

QString iconPath(int size)
{
    return builtPath(QStringLiteral("assets/icons/hicolor/%1x%1/apps/orvane.png").arg(size));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
           std::abs(a.blue() - b.blue()) < tolerance;
}

class Icon : public testing::TestWithParam<int> {};

TEST_P(Icon, IsASquarePngOfItsSize)
{
    const QImage icon(iconPath(GetParam()), "png");
    ASSERT_FALSE(icon.isNull()) << qPrintable(iconPath(GetParam()));
    EXPECT_EQ(icon.size(), QSize(GetParam(), GetParam()));
}

// Every size the desktop's icon themes look for, up to 512 pixels.
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

INSTANTIATE_TEST_SUITE_P(Sizes, Icon, testing::ValuesIn(kSizes));

// No size is made that the test above does not look at, beside the scalable icon.
TEST(Icons, TheBuildMakesTheseSizesAndNoOthers)
{
    std::vector<int> made;
    const QDir theme(builtPath(QStringLiteral("assets/icons/hicolor")));
    for (const QString &folder : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder != QLatin1String("scalable"))
            made.push_back(folder.section(QLatin1Char('x'), 0, 0).toInt());
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, std::vector<int>(std::begin(kSizes), std::end(kSizes)));
}

// The icon is the figure at the last tick: the surface's blue ground, with the heptagon
// group, which only that late part of the cycle draws, in its pen colour (56, 135, 206); the
// 512-pixel picture, and the scalable one drawn at its own size.
class IconFigure : public testing::TestWithParam<const char *> {};

TEST_P(IconFigure, ShowsTheCompleteFigure)
{
    QImageReader reader(builtPath(QString::fromLatin1(GetParam())));
    const QImage icon = reader.read();
    ASSERT_FALSE(icon.isNull()) << GetParam() << ": " << qPrintable(reader.errorString());
    int ground = 0;
    int heptagon = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            ground += near(c, QColor(0, 0, 112), 16) ? 1 : 0;
            heptagon += near(c, QColor(56, 135, 206), 20) ? 1 : 0;
        }
    }
    const int pixels = icon.width() * icon.height();
    EXPECT_GT(ground, pixels / 3) << GetParam();
    EXPECT_GT(heptagon, 200) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Kinds, IconFigure,
                         testing::Values("assets/icons/hicolor/512x512/apps/orvane.png",
                                         "assets/icons/hicolor/scalable/apps/orvane.svg"));

// At 16, 24 and 32 pixels the complete figure would blur into a dark square; there the icon
// is its outline in strong strokes: bright lines over a good share of the surface's blue.
class SmallIcon : public testing::TestWithParam<int> {};

TEST_P(SmallIcon, KeepsBrightStrokesOnTheSurfaceBlue)
{
    const QImage icon = QImage(iconPath(GetParam()), "png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    int ground = 0;
    int bright = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            ground += c.alpha() == 255 && near(c, QColor(0, 0, 112), 16) ? 1 : 0;
            bright += c.alpha() == 255 && std::max({c.red(), c.green(), c.blue()}) > 200 ? 1 : 0;
        }
    }
    const int pixels = icon.width() * icon.height();
    EXPECT_GT(ground, pixels / 5) << GetParam();
    EXPECT_GT(bright, pixels / 8) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallIcon, testing::Values(16, 24, 32));

} // namespace
