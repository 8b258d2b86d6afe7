// The frame tool, run as users run it: arguments, exit status, the PNGs and call listings.

#include "support/frame_tool.h"
#include "support/grid_bands.h"
#include "support/qt_print.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <vector>

namespace {

using orvane::testing::frameTool;
using orvane::testing::ToolRun;

QImage frame(int tick, const QTemporaryDir &dir, bool window = false)
{
    return QImage(
        orvane::testing::writeStill(tick, dir.filePath(QStringLiteral("tick%1%2.png").arg(tick).arg(window ? "w" : "")),
                                    window));
}

// The pixel column of user x: the scale maps 0 and 652 onto the centres of the first and
// last columns.
int column(double x)
{
    return static_cast<int>(std::lround(x * 662.0 / 652.0));
}

bool near(const QImage &image, int x, int y, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                return true;
    return false;
}

// Arguments that start with "@" name a file in the case's own folder ("@" alone: the folder).
// A command line the tool does not take ends with status 2, one the system cannot serve with 1.
struct BadArguments {
    std::vector<const char *> arguments;
    const char *complaint;
    int status = 2;
};

void PrintTo(const BadArguments &c, std::ostream *os)
{
    for (const char *argument : c.arguments)
        *os << argument << ' ';
}

class FrameToolRefuses : public ::testing::TestWithParam<BadArguments> {};

// A recording that opens, for the cases where something else is wrong.
constexpr const char *kRecording = ORVANE_BUILD_DIR "/orvane.wav";

TEST_P(FrameToolRefuses, WithOneLineAndItsStatusAndWritesNothing)
{
    QTemporaryDir dir;
    QStringList arguments;
    for (const char *argument : GetParam().arguments)
        arguments << (argument[0] == '@' ? dir.filePath(QString::fromLatin1(argument + 1))
                                         : QString::fromLatin1(argument));
    const ToolRun run = frameTool(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(GetParam().complaint))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.png"))));
}

INSTANTIATE_TEST_SUITE_P(
    BadArguments, FrameToolRefuses,
    ::testing::Values(
        BadArguments{{},
                     "--tick N with --out FILE for a still or with --calls for its listing, "
                     "--video FILE or --frames DIR for an export, or --site DIR for the web page"},
        BadArguments{{"--window"}, "--video FILE or --frames DIR"}, BadArguments{{"--tick"}, "--tick"},
        BadArguments{{"--tick", "abc", "--out", "@x.png"}, "abc"},
        BadArguments{{"--tick", "-1", "--out", "@x.png"}, "-1"},
        BadArguments{{"--tick", "653", "--out", "@x.png"}, "653"},
        BadArguments{{"--tick", "3.5", "--out", "@x.png"}, "3.5"}, BadArguments{{"--tick", "5"}, "--out"},
        BadArguments{{"--tick", "5", "--out"}, "--out"},
        BadArguments{{"--tick", "5", "--out", "@x.png", "--colour"}, "--colour"},
        BadArguments{{"--tick", "5", "--calls", "--out", "@x.png"}, "--calls"},
        BadArguments{{"--tick", "5", "--out", "@missing/x.png"}, "missing/x.png", 1},
        BadArguments{{"--tick", "5", "--out", "@missing/x.svg"}, "missing/x.svg", 1},
        BadArguments{{"--tick", "5", "--window", "--out", "@missing/x.pdf"}, "missing/x.pdf", 1},
        BadArguments{{"--tick", "5", "--out", "@"}, "Is a directory", 1},
        BadArguments{{"--tick", "5", "--out", "@x.gif"}, "not '"},
        BadArguments{{"--tick", "5", "--out", "@x.Jpeg"}, ".png, .svg or .pdf"},
        BadArguments{{"--tick", "5", "--out", "@x.png", "--recording", kRecording}, "--recording goes"},
        BadArguments{{"--frames", "@f", "--recording", kRecording}, "--recording goes"},
        BadArguments{{"--video", "@x.mp4", "--recording", "@missing.wav"}, "No such file or directory", 1},
        BadArguments{{"--video", "@x.mp4", "--recording", "@"}, "a folder", 1},
        BadArguments{{"--tick", "5", "--scale", "0.5", "--out", "@x.png"}, "0.5"},
        BadArguments{{"--tick", "5", "--scale", "8.5", "--out", "@x.png"}, "8.5"},
        BadArguments{{"--tick", "5", "--scale", "two", "--out", "@x.png"}, "two"},
        BadArguments{{"--tick", "5", "--scale", "2", "--calls"}, "--scale"},
        BadArguments{{"--scale", "0.2", "--frames", "@frames"}, "0.2"},
        BadArguments{{"--scale", "9", "--video", "@x.mp4"}, "9"},
        BadArguments{{"--tick", "5", "--scale", "2", "--out", "@x.svg"}, "--scale"},
        BadArguments{{"--video", "@x.avi"}, ".mp4, .webm, .mkv, .gif or .webp"},
        BadArguments{{"--video", "@x.mp4", "--fps", "0"}, "'0'"},
        BadArguments{{"--video", "@x.mp4", "--fps", "121"}, "121"},
        BadArguments{{"--video", "@x.mp4", "--fps", "2.5"}, "2.5"},
        BadArguments{{"--video", "@x.gif", "--fps", "51"}, "up to 50 for a .gif"},
        BadArguments{{"--frames", "@frames", "--fps", "30"}, "--fps goes with --video"},
        BadArguments{{"--tick", "5", "--fps", "30", "--out", "@x.png"}, "--fps"},
        BadArguments{{"--video", "@x.mp4", "--size", "0x5"}, "'0x5'"},
        BadArguments{{"--video", "@x.mp4", "--size", "1920x"}, "'1920x'"},
        BadArguments{{"--video", "@x.mp4", "--size", "9000x100"}, "9000x100"},
        BadArguments{{"--video", "@x.mp4", "--size", "8k"}, "1080p, 4k, square and vertical"},
        BadArguments{{"--video", "@x.mp4", "--size", "100x100"}, "--size 100x100"},
        BadArguments{{"--video", "@x.mp4", "--size", "1080p", "--scale", "2"}, "--scale and --size"},
        BadArguments{{"--video", "@x.mkv", "--full-colour"}, "--full-colour goes with an .mp4 or .webm"},
        BadArguments{{"--video", "@x.gif", "--full-colour"}, "--full-colour goes with an .mp4 or .webm"},
        BadArguments{{"--tick", "5", "--size", "1080p", "--out", "@x.png"}, "--size"},
        BadArguments{{"--site", "@site", "--fps", "30"}, "--site takes no option"},
        BadArguments{{"--site", "@site", "--offset", "250"}, "--site takes no option"},
        BadArguments{{"--frames", "@f", "--offset", "250"}, "--offset goes with --video"},
        BadArguments{{"--tick", "5", "--out", "@x.png", "--offset", "250"}, "--offset goes with --video"},
        BadArguments{{"--video", "@x.mp4", "--offset", "60001"}, "from -60000 to 60000"},
        BadArguments{{"--video", "@x.mp4", "--offset", "0.5"}, "'0.5'"}));

TEST(FrameTool, WritesTheSurfaceInteriorAndTheWholeWindow)
{
    QTemporaryDir dir;
    const QImage surface = frame(0, dir);
    EXPECT_EQ(surface.size(), QSize(663, 663));
    // The surface's few colours are written as a palette; the window's photographs cannot be.
    EXPECT_EQ(surface.format(), QImage::Format_Indexed8);
    const QImage window = frame(652, dir, true);
    ASSERT_EQ(window.size(), QSize(1000, 767));
    EXPECT_NE(window.format(), QImage::Format_Indexed8);
    // The background's red at tick 652 is round(652 / 3) = 217.
    EXPECT_EQ(window.pixel(40, 400), qRgb(217, 0, 0));
    // The transport never shows in a still: the band it would take is all background.
    int other = 0;
    for (int y = 700; y < 728; ++y)
        for (int x = 0; x < window.width(); ++x)
            other += window.pixel(x, y) != qRgb(217, 0, 0);
    EXPECT_EQ(other, 0);
}

TEST(FrameTool, AtTheLastTickEveryGridMarkShowsInTheColourThatWinsItsPosition)
{
    // A later band drawn at the same position wins.
    const std::map<int, std::vector<int>> drawn = orvane::testing::gridMarkColours();
    ASSERT_EQ(drawn.size(), 103u);

    QTemporaryDir dir;
    const QImage image = frame(652, dir);
    const auto count = [&image](int c, int colour) {
        int hits = 0;
        for (int y = 0; y < image.height(); ++y)
            hits += image.pixel(c, y) == orvane::testing::stillColour(colour);
        return hits;
    };
    for (const auto &[x, colours] : drawn) {
        // Figures lie over the marks, and some run nearly upright for a while, so the mark's
        // colour fills a good part of its column, not all of it; the colours it beat show
        // nowhere (black excepted: the frame figures are black too).
        const int c = column(x);
        const int winner = colours.back();
        EXPECT_GT(count(c, winner), image.height() / 3) << "mark at x = " << x << " in colour " << winner;
        for (std::size_t i = 0; i + 1 < colours.size(); ++i)
            if (colours[i] != 0 && colours[i] != winner) {
                EXPECT_EQ(count(c, colours[i]), 0) << "beaten colour " << colours[i] << " at x = " << x;
            }
    }
    // Between marks, the blue background.
    EXPECT_EQ(image.pixel(column(1), 40), qRgb(0, 0, 112));
}

struct FigurePoint {
    int tick;    // the tick the figure first appears
    double x, y; // a point on it, in user units
    std::uint32_t colour;
};

TEST(FrameTool, FiguresAppearAtTheirTickInTheirColourAndStay)
{
    const FigurePoint points[] = {
        {32, 652, 1.5, 823424},             // section 1 pentagon, vertex 0 (326 + 326)
        {112, 589.7395, 1.5, 2881984},      // section 2 hexagon, vertex 0 (326 + 263.7395)
        {152, 554.4051, 1.5, 3911264},      // section 3 pentagon, vertex 0 (326 + 228.4051)
        {232, 510.7836, 1.5, 5969824},      // section 4 heptagon, vertex 0 (326 + 184.7836)
        {256, 492.4843, 1.5, 6587392},      // section 5 square, vertex 0 (326 + 166.4843)
        {256, 267.4384, 1.181525, 6587392}, // Cuadrado, between vertices 2 and 3
        {328, 208.2778, 1.5, 8440096},      // Pentagono, vertex 0
        {418, 349.2845, 1.5, 10755976},     // Hexagono, the middle of its right side
        {526, 443.7222, 1.5, 13535032},     // Heptagono, vertex 0
    };
    QTemporaryDir dir;
    for (const FigurePoint &p : points) {
        const int px = column(p.x);
        const int py = static_cast<int>(std::lround(p.y * 662.0 / 3.0));
        EXPECT_FALSE(near(frame(p.tick - 1, dir), px, py, orvane::testing::stillColour(p.colour)))
            << "before tick " << p.tick;
        EXPECT_TRUE(near(frame(p.tick, dir), px, py, orvane::testing::stillColour(p.colour))) << "at tick " << p.tick;
        EXPECT_TRUE(near(frame(652, dir), px, py, orvane::testing::stillColour(p.colour)))
            << "still at 652, from " << p.tick;
    }
    // The centre lies inside every figure and on none of them.
    EXPECT_EQ(frame(652, dir).pixel(331, 331), qRgb(0, 0, 112));
}

TEST(FrameTool, TakesAStillsSuffixInAnyCase)
{
    // Each name with the bytes its format's files begin with.
    const struct {
        const char *name;
        QByteArray start;
    } cases[] = {{"upper.PNG", "\x89PNG"}, {"upper.SVG", "<?xml"}, {"mixed.Pdf", "%PDF-"}, {"bare", "\x89PNG"}};
    QTemporaryDir dir;
    for (const auto &c : cases) {
        QFile still(orvane::testing::writeStill(5, dir.filePath(QString::fromLatin1(c.name))));
        ASSERT_TRUE(still.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(still.read(c.start.size()), c.start) << c.name;
    }
}

TEST(FrameTool, ListsTheCallsOfOneTickInShortestRoundTripForm)
{
    const ToolRun run = frameTool({QStringLiteral("--tick"), QStringLiteral("232"), QStringLiteral("--calls")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{QStringLiteral("line 232 0 232 3 32"), QStringLiteral("line 232 0 232 3 232"),
                           QStringLiteral("line 232 0 232 3 152")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("circle 326 1.5 327 0")));
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QLatin1String("line ")) || line.startsWith(QLatin1String("circle ")))
            << line.toStdString();
}

} // namespace
