// Vector stills from the frame tool, read back as a reader would: the SVG through an XML
// parser, the PDF through poppler's renderer, both held against the PNG still.

#include "model/procedimientos.h"
#include "support/frame_tool.h"
#include "support/model_ticks.h"
#include "surface/recording_surface.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvane {
namespace {

using testing::ToolRun;

const QRgb kBlue = qRgb(0, 0, 112);
constexpr std::int16_t kTick = kLastTick;

QString still(const QTemporaryDir &dir, const QString &name, bool window = false)
{
    return testing::writeStill(kTick, dir.filePath(name), window);
}

// The share of `a`'s drawn pixels that find their own colour within one pixel in `b`.
double agreement(const QImage &a, const QImage &b)
{
    int drawn = 0, found = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb colour = a.pixel(x, y);
            if (colour == kBlue)
                continue;
            ++drawn;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && b.pixel(x + dx, y + dy) == colour;
            found += near;
        }
    return drawn ? double(found) / drawn : 0.0;
}

// Where aliased scan conversions differ is where lines cross or run a pixel apart: which
// of two colours wins such a pixel. Everywhere else the pictures must agree.
void expectAgrees(const QImage &rendered, const QImage &png)
{
    ASSERT_EQ(rendered.size(), png.size());
    EXPECT_GT(agreement(png, rendered), 0.98);
    EXPECT_GT(agreement(rendered, png), 0.98);
}

// A distinct call as the SVG must show it: its colour and kind.
using Shown = std::pair<QRgb, SurfaceCall::Kind>;

// Every distinct line and circle the cycle has drawn up to kTick that reaches the interior,
// from the model itself.
std::multiset<Shown> distinctCalls()
{
    RecordingSurface recorder;
    Procedimientos model(recorder);
    testing::drawTicksUpTo(model, kTick);
    const auto bytes = [](const SurfaceCall &c) { return std::string(reinterpret_cast<const char *>(&c), sizeof c); };
    std::map<std::string, SurfaceCall> distinct;
    for (const SurfaceCall &call : recorder.calls())
        distinct.emplace(bytes(call), call);
    std::multiset<Shown> shown;
    for (const auto &[key, call] : distinct) {
        // The frame squares run just outside the scale: both ends beyond one edge of the
        // interior, half a pixel out from the first and last pixel centres.
        if (call.kind == SurfaceCall::Kind::Line) {
            const double x1 = call.v[0] * 662 / 652.0, x2 = call.v[2] * 662 / 652.0;
            const double y1 = call.v[1] * 662 / 3.0, y2 = call.v[3] * 662 / 3.0;
            if ((x1 < -0.5 && x2 < -0.5) || (x1 > 662.5 && x2 > 662.5) || (y1 < -0.5 && y2 < -0.5) ||
                (y1 > 662.5 && y2 > 662.5))
                continue;
        }
        shown.insert({testing::stillColour(call.colour), call.kind});
    }
    return shown;
}

struct SvgPath {
    QRgb colour;
    QPainterPath path;
    bool curved;
};

struct ParsedSvg {
    QSizeF viewBox;
    QRgb ground = 0;
    std::vector<SvgPath> paths;
};

// The generator's path data: absolute M, L and C commands with comma-separated pairs.
QPainterPath pathFrom(const QString &data, bool &curved)
{
    QPainterPath path;
    curved = false;
    static const QRegularExpression token(QStringLiteral("([MLC])|(-?[0-9.eE+-]+)"));
    QChar command;
    std::vector<double> numbers;
    for (auto it = token.globalMatch(data); it.hasNext();) {
        const auto match = it.next();
        if (match.hasCaptured(1)) {
            EXPECT_TRUE(numbers.empty()) << data.toStdString();
            command = match.captured(1)[0];
            continue;
        }
        numbers.push_back(match.captured(2).toDouble());
        const std::size_t needed = command == QLatin1Char('C') ? 6 : 2;
        if (numbers.size() < needed)
            continue;
        if (command == QLatin1Char('M'))
            path.moveTo(numbers[0], numbers[1]);
        else if (command == QLatin1Char('L'))
            path.lineTo(numbers[0], numbers[1]);
        else if (command == QLatin1Char('C')) {
            path.cubicTo(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
            curved = true;
        } else
            ADD_FAILURE() << "unexpected path data: " << data.toStdString();
        numbers.clear();
    }
    EXPECT_TRUE(numbers.empty()) << data.toStdString();
    return path;
}

ParsedSvg parseSvg(const QString &file)
{
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&in);
    ParsedSvg svg;
    std::vector<QString> stroke{QStringLiteral("none")}, fill{QStringLiteral("black")};
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const auto attributes = xml.attributes();
        if (token == QXmlStreamReader::StartElement) {
            const auto inherit = [&](std::vector<QString> &stack, const char *name) {
                stack.push_back(attributes.hasAttribute(QLatin1String(name))
                                    ? attributes.value(QLatin1String(name)).toString()
                                    : stack.back());
            };
            inherit(stroke, "stroke");
            inherit(fill, "fill");
            if (xml.name() == QLatin1String("svg")) {
                const QStringList box = attributes.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '));
                if (box.size() == 4)
                    svg.viewBox = QSizeF(box[2].toDouble(), box[3].toDouble());
            } else if (xml.name() == QLatin1String("rect") &&
                       attributes.value(QLatin1String("width")) == QLatin1String("663")) {
                svg.ground = QColor(fill.back()).rgb();
            } else if (xml.name() == QLatin1String("path") && stroke.back() != QLatin1String("none")) {
                SvgPath path{QColor(stroke.back()).rgb(), {}, false};
                path.path = pathFrom(attributes.value(QLatin1String("d")).toString(), path.curved);
                svg.paths.push_back(path);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            stroke.pop_back();
            fill.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return svg;
}

QImage poppler(const QString &pdf, const QTemporaryDir &dir)
{
    // Aliased, at 96 to the inch: a page the size of the picture gives its pixels back.
    const QString base = dir.filePath(QFileInfo(pdf).completeBaseName());
    const ToolRun run = testing::runProgram(QStringLiteral("pdftoppm"),
                                            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                             QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                                             QStringLiteral("no"), QStringLiteral("-singlefile"), pdf, base});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

class VectorStill : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        png = new QImage(QImage(still(*dir, QStringLiteral("still.png"))).convertToFormat(QImage::Format_RGB32));
    }
    static void TearDownTestSuite()
    {
        delete png;
        delete dir;
    }
    static QTemporaryDir *dir;
    static QImage *png;
};

QTemporaryDir *VectorStill::dir = nullptr;
QImage *VectorStill::png = nullptr;

TEST_F(VectorStill, SvgHoldsOnePathPerDistinctLineAndCircleInItsColourOnTheBlueGround)
{
    const ParsedSvg svg = parseSvg(still(*dir, QStringLiteral("still.svg")));
    EXPECT_EQ(svg.viewBox, QSizeF(663, 663));
    EXPECT_EQ(svg.ground, kBlue);
    std::multiset<Shown> shown;
    for (const SvgPath &path : svg.paths)
        shown.insert({path.colour, path.curved ? SurfaceCall::Kind::Circle : SurfaceCall::Kind::Line});
    const std::multiset<Shown> expected = distinctCalls();
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected);
}

TEST_F(VectorStill, SvgDrawnBackFromItsPathsAgreesWithThePngWithinOnePixel)
{
    const ParsedSvg svg = parseSvg(still(*dir, QStringLiteral("still.svg")));
    QImage drawn(663, 663, QImage::Format_RGB32);
    drawn.fill(svg.ground);
    QPainter painter(&drawn);
    for (const SvgPath &path : svg.paths) {
        painter.setPen(QPen(QColor(path.colour), 1, Qt::SolidLine, Qt::SquareCap));
        painter.drawPath(path.path);
    }
    painter.end();
    expectAgrees(drawn, *png);
}

TEST_F(VectorStill, PdfPageIsTheSurfaceAndRendersLikeThePngWithinOnePixel)
{
    expectAgrees(poppler(still(*dir, QStringLiteral("still.pdf")), *dir), *png);
}

TEST_F(VectorStill, WindowAsVectorsShowsTheBackgroundAndTheFigureInPlace)
{
    const QImage window = poppler(still(*dir, QStringLiteral("window.pdf"), true), *dir);
    ASSERT_EQ(window.size(), QSize(1000, 767));
    // The background's red at tick 652 is round(652 / 3) = 217.
    EXPECT_EQ(window.pixel(40, 400), qRgb(217, 0, 0));
    // The interior sits inside Picture1's 2-pixel border at (88, 32).
    expectAgrees(window.copy(90, 34, 663, 663), *png);

    const ParsedSvg svg = parseSvg(still(*dir, QStringLiteral("window.svg"), true));
    EXPECT_EQ(svg.viewBox, QSizeF(1000, 767));
    EXPECT_EQ(svg.paths.size(), distinctCalls().size());
}

} // namespace
} // namespace orvane
