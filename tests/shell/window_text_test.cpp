// The notice's and the buttons' text as the window stills show it: every line whole, in the
// lines it is meant to take, inside its control's rectangle. The PNG still, and the SVG still
// as another renderer draws it (ImageMagick's own), which has only the SVG to go by.

#include "support/frame_tool.h"
#include "support/recorders.h"

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace orvane::testing {
namespace {

struct TextCase {
    const char *name;
    int frame;                       // the width of the control's own edges, which text must stay inside
    std::vector<const char *> lines; // as they should show, top to bottom
};

// One run of rows holding ink, and the columns its ink spans.
struct InkBand {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int width() const { return right - left + 1; }
};

bool isInk(QRgb pixel, QRgb background)
{
    const int distance = std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
                         std::abs(qBlue(pixel) - qBlue(background));
    return distance > 160;
}

// The bands of ink in `area`, against the colour at its top left corner, where no text
// reaches: the window's background behind a caption, a button's face.
std::vector<InkBand> inkBands(const QImage &image, const QRect &area)
{
    const QRgb background = image.pixel(area.topLeft());
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int left = area.right() + 1;
        int right = area.left() - 1;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isInk(image.pixel(x, y), background)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        const bool ink = right >= left;
        if (ink && !inBand)
            bands.push_back({y, y, left, right});
        else if (ink) {
            InkBand &band = bands.back();
            band = {band.top, y, std::min(band.left, left), std::max(band.right, right)};
        }
        inBand = ink;
    }
    return bands;
}

enum class Still { Png, SvgElsewhere };

class WindowText : public WindowFixture, public ::testing::WithParamInterface<std::tuple<Still, TextCase>> {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString svg = writeStill(0, dir->filePath(QStringLiteral("window.svg")), true);
        const QString drawn = dir->filePath(QStringLiteral("svg.png"));
        const ToolRun run = runProgram(QStringLiteral("convert"), {QStringLiteral("MSVG:") + svg, drawn});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        stills = new std::map<Still, QImage>{{Still::Png,
                                              QImage(writeStill(0, dir->filePath(QStringLiteral("window.png")), true))},
                                             {Still::SvgElsewhere, QImage(drawn)}};
        for (auto &[kind, image] : *stills)
            image = image.convertToFormat(QImage::Format_RGB32);
    }
    static void TearDownTestSuite()
    {
        delete stills;
        delete dir;
    }
    static inline QTemporaryDir *dir = nullptr;
    static inline std::map<Still, QImage> *stills = nullptr;
};

TEST_P(WindowText, ShowsEveryLineWholeInsideItsRectangle)
{
    const auto &[kind, c] = GetParam();
    const QImage &still = stills->at(kind);
    const auto *control = window->findChild<QWidget *>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(still.size(), window->size());
    const QRect rect = control->geometry();
    const QRect inside = rect.adjusted(c.frame, c.frame, -c.frame, -c.frame);
    const std::vector<InkBand> bands = inkBands(still, inside);
    ASSERT_EQ(bands.size(), c.lines.size()) << c.name << " shows its text in another number of lines";

    const QFontMetrics metrics(control->font());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const QString line = QString::fromUtf8(c.lines[i]);
        const int whole = metrics.tightBoundingRect(line).width();
        EXPECT_LE(whole, inside.width()) << c.name << ": '" << c.lines[i] << "' is wider than its rectangle";
        EXPECT_NEAR(bands[i].width(), whole, 3) << c.name << ": '" << c.lines[i] << "' is not shown whole";
    }
}

INSTANTIATE_TEST_SUITE_P(
    NoticeAndButtons, WindowText,
    ::testing::Combine(
        ::testing::Values(Still::Png, Still::SvgElsewhere),
        ::testing::Values(
            TextCase{"Label5",
                     0,
                     {"Si no se ve completo, aumente la resolución de su pantalla a 1024x768       - | -       "
                      "If you can't see the full view, increase your screen resolution to 1024x768."}},
            TextCase{"Command1", 1, {"Reiniciar", "Reset"}}, TextCase{"Command2", 1, {"? Español"}},
            TextCase{"Command3", 1, {"? English"}}, TextCase{"Command4", 1, {"Salir Exit"}})),
    [](const auto &info) {
        return std::string(std::get<Still>(info.param) == Still::Png ? "png_" : "svg_") +
               std::get<TextCase>(info.param).name;
    });

} // namespace
} // namespace orvane::testing
