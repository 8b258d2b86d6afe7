#include "model/procedimientos.h"
#include "surface/recording_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The two primitives on their own, drawing onto a recording surface.
class Primitives : public testing::Test {
protected:
    Primitives() { model.load(); }

    const std::vector<SurfaceCall> &calls() const { return surface.calls(); }

    // Declared before the model because members are built in declaration order and the model is
    // constructed from this surface.
    RecordingSurface surface;
    Procedimientos model{surface};
};

struct ColourCase {
    // Multiplied by 25732 to give the colour, so 32 becomes 823424.
    float Tono;
    std::int32_t colour;
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << "Tono " << c.Tono;
}

class PenColour : public Primitives, public testing::WithParamInterface<ColourCase> {};

// One triangle gives three lines and one set of incircles gives three circles, hence six calls,
// which must all carry the same rounded colour. The halves show the rounding: 0.125 x 25732 =
// 3216.5 goes down to 3216, while 0.375 x 25732 = 9649.5 goes up to 9650.
TEST_P(PenColour, IsTheNearestIntegerToTonoTimes25732WithHalvesToEven)
{
    const ColourCase &c = GetParam();
    model.Poligono(3, 326, 1.5, 100, c.Tono, 0);
    model.Circulos(3, 326, 1.5f, 100, c.Tono);
    ASSERT_EQ(calls().size(), 6u);
    for (const SurfaceCall &call : calls())
        EXPECT_EQ(call.colour, c.colour) << formatCall(call);
}

INSTANTIATE_TEST_SUITE_P(Factors, PenColour,
                         testing::Values(
                             // The factors the figures use.
                             ColourCase{0, 0}, ColourCase{32, 823424}, ColourCase{112, 2881984},
                             ColourCase{152, 3911264}, ColourCase{232, 5969824}, ColourCase{256, 6587392},
                             ColourCase{328, 8440096}, ColourCase{418, 10755976}, ColourCase{526, 13535032},
                             // n/8 times 25732 ends in exactly one half: the even neighbour wins.
                             ColourCase{0.125f, 3216}, ColourCase{0.375f, 9650}, ColourCase{0.625f, 16082},
                             ColourCase{0.875f, 22516}, ColourCase{-0.125f, -3216},
                             // The largest factors whose colour still fits in 32 bits.
                             ColourCase{83455, 2147464060}, ColourCase{-83455, -2147464060}));

struct Vertex {
    double x;
    double y;
};

// A vertical unit spans 652 / 3 horizontal ones on the screen, hence the tighter y tolerance.
void expectEdge(const SurfaceCall &edge, Vertex from, Vertex to)
{
    // Names the failing edge in the output, since the comparisons below see single coordinates
    // only.
    SCOPED_TRACE(formatCall(edge));
    EXPECT_EQ(edge.kind, SurfaceCall::Kind::Line);
    EXPECT_NEAR(edge.v[0], from.x, 1e-4);
    EXPECT_NEAR(edge.v[1], from.y, 1e-6);
    EXPECT_NEAR(edge.v[2], to.x, 1e-4);
    EXPECT_NEAR(edge.v[3], to.y, 1e-6);
}

TEST_F(Primitives, SquareTurnedByAQuarterPiHasVerticalAndHorizontalEdges)
{
    // The vertical radius is 326 x 3 / 652 = 1.5, so the square looks square on the screen
    // although its x and y numbers differ in scale.
    model.Poligono(4, 326, 1.5, 326, 0, Procedimientos::singlePi() / 4);
    // Vertices at 45, 135, 225 and 315 degrees: 326 +- 326 cos 45, 1.5 +- 1.5 sin 45.
    const Vertex vertices[] = {{556.516817, 2.560660},
                               {95.483183, 2.560660},
                               {95.483183, 0.439340},
                               {556.516817, 0.439340}};
    ASSERT_EQ(calls().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The index wraps, so the fourth edge has to lead from the last vertex back to the first.
        expectEdge(calls()[i], vertices[i], vertices[(i + 1) % 4]);
        EXPECT_EQ(calls()[i].colour, 0);
    }
}

TEST_F(Primitives, PentagonStartsAtItsRightmostVertexAndTurnsTowardPlusY)
{
    model.Poligono(5, 326, 1.5, 326, 32, 0);
    ASSERT_EQ(calls().size(), 5u);
    // Exact comparison is possible here: at angle 0 the cosine is 1 and the sine 0, which leaves
    // 326 + 326 and the centre's own y.
    EXPECT_EQ(calls()[0].v[0], 652.0f);
    EXPECT_EQ(calls()[0].v[1], 1.5f);
    for (std::size_t i = 0; i < 5; ++i) {
        const SurfaceCall &edge = calls()[i];
        SCOPED_TRACE(formatCall(edge));
        EXPECT_EQ(edge.colour, 823424);
        // On the circle of radius 326 on the screen, vertex i at 72 degrees times i.
        const double dx = (edge.v[0] - 326.0) / 326.0;
        // Dividing by the vertical radius, 1.5, undoes the difference in scale, so a vertex on the
        // circle lies at distance 1 from the origin.
        const double dy = (edge.v[1] - 1.5) / 1.5;
        EXPECT_NEAR(std::hypot(dx, dy), 1.0, 1e-6);
        const double expected = 2 * std::numbers::pi * double(i) / 5;
        // atan2 answers between -pi and pi while the expected angle runs up to 8 pi / 5. Vertex 3
        // is expected at 216 degrees and measured at -144; remainder folds the difference of -360
        // to 0.
        EXPECT_NEAR(std::remainder(std::atan2(dy, dx) - expected, 2 * std::numbers::pi), 0.0, 1e-6);
        if (i > 0) {
            // Both ends of every edge come from the same angle formula: bit-identical.
            EXPECT_EQ(calls()[i - 1].v[2], edge.v[0]);
            EXPECT_EQ(calls()[i - 1].v[3], edge.v[1]);
        }
    }
    // The closing edge ends at the angle 2 Pi as computed. Pi in single precision lies above
    // pi, so that end overshoots vertex 0 toward +y instead of copying it.
    const SurfaceCall &closing = calls().back();
    EXPECT_NEAR(closing.v[2], 652.0, 1e-4);
    EXPECT_NEAR(closing.v[3], 1.5, 1e-6);
    // Strictly greater, so an end point snapped to vertex 0 would fail even though it satisfies
    // both tolerances above.
    EXPECT_GT(closing.v[3], 1.5f);
}

class NoSides : public Primitives, public testing::WithParamInterface<std::int16_t> {};

TEST_P(NoSides, DrawNothingAndRaiseNothing)
{
    EXPECT_NO_THROW(model.Poligono(GetParam(), 326, 1.5, 326, 32, 0));
    EXPECT_TRUE(calls().empty());
}

// The smallest 16-bit count, -32768, is missing here because it raises an overflow and is covered
// by the Faults cases.
INSTANTIATE_TEST_SUITE_P(Counts, NoSides, testing::Values(0, -1, -32767));

struct CirculosCase {
    std::int16_t N;
    double R;
    // In drawing order: R cos(Pi / N), then that value less 1 and less 2. For N 5 and R 326 the
    // first is 326 x 0.809017 = 263.7395.
    float radii[3];
    // Follows the number of decimals in the expected radii: half a unit of the fourth decimal for
    // the pentagon, tighter for the others.
    double tolerance;
};

void PrintTo(const CirculosCase &c, std::ostream *os)
{
    *os << "N " << c.N << ", R " << c.R;
}

class Incircles : public Primitives, public testing::WithParamInterface<CirculosCase> {};

TEST_P(Incircles, AreTheApothemAndTwoCirclesInsideIt)
{
    const CirculosCase &c = GetParam();
    model.Circulos(c.N, 326, 1.5f, c.R, 32);
    ASSERT_EQ(calls().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const SurfaceCall &circle = calls()[k];
        SCOPED_TRACE(formatCall(circle));
        EXPECT_EQ(circle.kind, SurfaceCall::Kind::Circle);
        EXPECT_EQ(circle.v[0], 326.0f);
        EXPECT_EQ(circle.v[1], 1.5f);
        EXPECT_NEAR(circle.v[2], c.radii[k], c.tolerance);
        EXPECT_EQ(circle.colour, 823424);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, Incircles,
                         testing::Values(CirculosCase{5, 326, {263.7395f, 262.7395f, 261.7395f}, 5e-5},
                                         // cos(Pi / 4) = 0.7071068
                                         CirculosCase{4, 100, {70.71068f, 69.71068f, 68.71068f}, 1e-5},
                                         // Fewer than three sides are computed as written: cos(Pi) is -1.
                                         CirculosCase{1, 100, {-100, -101, -102}, 1e-5}));

TEST_F(Primitives, FewerThanThreeSidesAreDrawnAsComputed)
{
    model.Poligono(1, 326, 1.5, 100, 0, 0); // one edge from vertex 0 back to it
    model.Poligono(2, 326, 1.5, 100, 0, 0); // a diameter, there and back
    // Both polygons land on the same surface: the first entry belongs to the one-sided call, the
    // other two to the two-sided one.
    const Vertex expected[][2] = {{{426, 1.5}, {426, 1.5}}, {{426, 1.5}, {226, 1.5}}, {{226, 1.5}, {426, 1.5}}};
    ASSERT_EQ(calls().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        expectEdge(calls()[i], expected[i][0], expected[i][1]);
}

struct FaultCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it has to
    // be unique and made of letters, digits or underscores.
    std::string name;
    std::function<void(const Procedimientos &)> call;
    int number;
    // Calls recorded before the error; not zero when the fault comes midway. With 32767 sides,
    // index 16382 still gives 2 x 16383 = 32766, but index 16383 gives 32768, so the edges 0 to
    // 16382 are already drawn: 16383 of them.
    std::size_t drawnBefore;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class Faults : public Primitives, public testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, RaiseTheRuntimeErrorWithoutDrawingTheFaultyFigure)
{
    const FaultCase &c = GetParam();
    try {
        c.call(model);
        // FAIL leaves the test function at once, so the count below is compared only after an
        // error was caught. An exception of another type is not caught here and fails the test
        // through the framework.
        FAIL() << "no error raised";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), c.number) << error.what();
    }
    EXPECT_EQ(calls().size(), c.drawnBefore);
}

using enum RuntimeError::Number;

// The limits are approached from just outside: 1e39 is a valid double but exceeds the largest
// single, about 3.4e38, and 83456 x 25732 = 2147489792 passes the 32-bit maximum of 2147483647,
// where 83455 still fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Faults,
    testing::Values(FaultCase{"CoordinateBeyondSingle",
                              [](const Procedimientos &m) { m.Poligono(4, 326, 1.5, 1e39, 0, 0); }, kOverflow, 0},
                    FaultCase{"ColourAbove32Bits",
                              [](const Procedimientos &m) { m.Poligono(4, 326, 1.5, 100, 83456, 0); }, kOverflow, 0},
                    FaultCase{"ColourBelow32Bits",
                              [](const Procedimientos &m) { m.Poligono(4, 326, 1.5, 100, -83456, 0); }, kOverflow, 0},
                    FaultCase{"LastVertexBelow16Bits",
                              [](const Procedimientos &m) { m.Poligono(-32768, 326, 1.5, 100, 0, 0); }, kOverflow, 0},
                    // 2(i + 1) leaves 16 bits at i = 16383, after the edges before it are drawn.
                    FaultCase{"TwiceIndexAbove16Bits",
                              [](const Procedimientos &m) { m.Poligono(32767, 326, 1.5, 100, 0, 0); }, kOverflow,
                              16383},
                    // The vertical radius is formed before the side count is looked at.
                    FaultCase{"VerticalRadiusWithNoSides",
                              [](const Procedimientos &m) { m.Poligono(0, 326, 1.5, 1e308, 0, 0); }, kOverflow, 0},
                    FaultCase{"IncirclesOfNoSides", [](const Procedimientos &m) { m.Circulos(0, 326, 1.5f, 100, 0); },
                              kDivisionByZero, 0},
                    FaultCase{"IncircleBeyondSingle",
                              [](const Procedimientos &m) { m.Circulos(5, 326, 1.5f, 1e39, 0); }, kOverflow, 0},
                    FaultCase{"IncircleColourAbove32Bits",
                              [](const Procedimientos &m) { m.Circulos(5, 326, 1.5f, 100, 83456); }, kOverflow, 0}),
    [](const testing::TestParamInfo<FaultCase> &info) { return info.param.name; });

std::vector<std::string> formatted(const std::vector<SurfaceCall> &calls)
{
    std::vector<std::string> lines;
    for (const SurfaceCall &call : calls)
        lines.push_back(formatCall(call));
    return lines;
}

// What a model that has never drawn anything hands over for one polygon.
std::vector<std::string> freshPolygon(std::int16_t N, Real X, Real Y, Real R, float Tono, float Giro, float Pi)
{
    RecordingSurface surface;
    Procedimientos fresh{surface};
    fresh.load();
    fresh.Pi = Pi;
    fresh.Poligono(N, X, Y, R, Tono, Giro);
    return formatted(surface.calls());
}

struct RepeatCase {
    std::string name;
    std::int16_t N;
    double X;
    double Y;
    double R;
    float Tono;
    float Giro;
    float Pi;
};

void PrintTo(const RepeatCase &c, std::ostream *os)
{
    *os << c.name;
}

// A polygon drawn after another is drawn as a model that never drew the first would draw
// it, bit for bit: what the first computed is used again only for the very same figure.
class AfterAnotherPolygon : public Primitives, public testing::WithParamInterface<RepeatCase> {};

TEST_P(AfterAnotherPolygon, IsDrawnAsAFreshModelDrawsIt)
{
    const RepeatCase &c = GetParam();
    model.Poligono(5, 0.0, 1.5, 100, 32, 0);
    surface.reset();
    model.Pi = c.Pi;
    model.Poligono(c.N, c.X, c.Y, c.R, c.Tono, c.Giro);
    EXPECT_EQ(formatted(calls()), freshPolygon(c.N, c.X, c.Y, c.R, c.Tono, c.Giro, c.Pi));
    EXPECT_FALSE(calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AfterAnotherPolygon,
    testing::Values(RepeatCase{"Same", 5, 0.0, 1.5, 100, 32, 0, Procedimientos::singlePi()},
                    RepeatCase{"OtherColour", 5, 0.0, 1.5, 100, 112, 0, Procedimientos::singlePi()},
                    RepeatCase{"OtherSides", 6, 0.0, 1.5, 100, 32, 0, Procedimientos::singlePi()},
                    RepeatCase{"OtherHeight", 5, 0.0, 1.25, 100, 32, 0, Procedimientos::singlePi()},
                    RepeatCase{"NextRadiusDown", 5, 0.0, 1.5, std::nextafter(100.0, 0.0), 32, 0,
                               Procedimientos::singlePi()},
                    RepeatCase{"Turned", 5, 0.0, 1.5, 100, 32, 0.25f, Procedimientos::singlePi()},
                    RepeatCase{"OtherPi", 5, 0.0, 1.5, 100, 32, 0, 3.0f},
                    RepeatCase{"ManySides", 300, 0.0, 1.5, 100, 32, 0, Procedimientos::singlePi()}),
    [](const testing::TestParamInfo<RepeatCase> &info) { return info.param.name; });

// Drawing tick after tick, twice round the cycle, every tick's calls are those of a model
// that draws that tick alone.
TEST(DrawingTickAfterTick, GivesEachTickTheCallsOfAFreshModel)
{
    RecordingSurface surface;
    Procedimientos running{surface};
    running.load();
    for (int round = 0; round < 2; ++round) {
        for (std::int16_t tick = 0; tick <= 652; ++tick) {
            surface.reset();
            running.Contador = tick;
            running.Dibujar();

            RecordingSurface alone;
            Procedimientos fresh{alone};
            fresh.load();
            fresh.Contador = tick;
            fresh.Dibujar();
            ASSERT_EQ(formatted(surface.calls()), formatted(alone.calls())) << "tick " << tick << ", round " << round;
        }
    }
}

} // namespace
} // namespace orvane
