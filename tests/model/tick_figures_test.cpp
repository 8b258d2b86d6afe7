/*
 * Checks everything Dibujar draws at a given tick: which stages appear and in what order, then the
 * geometry of the frame, the nested sections and the late groups. The fixture's draw resets the
 * surface, sets Contador and returns the recorded calls; helpers then condense them into runs,
 * pick out one section by colour, or cut the trailing lines into group outlines. The nested
 * sections form a chain in which each incircle becomes the next section's outer radius, and the
 * last radius, kFinalRadio, fixes the size and place of the late groups. Expected values therefore
 * depend on one another across the tables.
 */
#include "model/procedimientos.h"
#include "support/surface_calls.h"
#include "surface/recording_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace {

// What Dibujar hands the surface at one tick, with the module state the load step sets.
class TickFigures : public ::testing::Test {
protected:
    TickFigures() { model.load(); }

    // The calls are returned by value, so a result stays valid when a later draw resets the
    // surface. Changes a test makes to the model, such as to Inicio, stay in force because only
    // Contador is set here.
    std::vector<SurfaceCall> draw(std::int16_t tick)
    {
        surface.reset();
        model.Contador = tick;
        model.Dibujar();
        return surface.calls();
    }

    RecordingSurface surface;
    Procedimientos model{surface};
};

struct Figure {
    std::int16_t N;
    // The colour as the surface receives it, a factor times 25732: 112 x 25732 = 2881984.
    std::int32_t colour;
};

// The nested sections and the late groups in drawing order.
constexpr Figure kSections[] = {{5, 823424}, {6, 2881984}, {5, 3911264}, {7, 5969824}, {4, 6587392}};
// The first group has the same colour as the last section, so colour alone cannot tell their lines
// apart.
constexpr Figure kGroups[] = {{4, 6587392}, {5, 8440096}, {6, 10755976}, {7, 13535032}};

// The fifth section's incircle: 166.4843 x cos 45 degrees = 117.7222. Kept to single precision
// because it is compared exactly and is also the input to lateFigures.
constexpr float kFinalRadio = 117.72217559814453f;

// One word per call: marks, the black frame and outline circles, or the figure's colour.
std::string stageOf(const SurfaceCall &call)
{
    // Has to come before the colour check: a mark can have colour 0, as at tick 0, and would
    // otherwise count as a frame line.
    if (orvane::testing::isGridMark(call))
        return "mark";
    const bool line = call.kind == SurfaceCall::Kind::Line;
    if (call.colour == 0)
        return line ? "frame line" : "outline circle";
    return (line ? "line " : "circle ") + std::to_string(call.colour);
}

using Runs = std::vector<std::pair<std::string, int>>;

Runs runsOf(const std::vector<SurfaceCall> &calls)
{
    Runs runs;
    for (const SurfaceCall &call : calls) {
        const std::string stage = stageOf(call);
        if (runs.empty() || runs.back().first != stage)
            runs.emplace_back(stage, 0);
        // A new run starts at 0, so this one increment serves both its first call and the later
        // ones.
        ++runs.back().second;
    }
    return runs;
}

struct TickCase {
    std::int16_t tick;
    int marks;
    int sections;
    int groups;
    // All lines, marks included. At tick 256 that is 4 marks + 20 frame lines + 4 x (5 + 6 + 5 + 7
    // + 4) = 108 section lines + 16 group lines = 148.
    std::size_t lines;
    // Four outline circles plus three for each due section, so 19 once all five are due; the
    // groups add none.
    std::size_t circles;
};

void PrintTo(const TickCase &c, std::ostream *os)
{
    *os << "tick " << c.tick;
}

class CallsPerTick : public TickFigures, public ::testing::WithParamInterface<TickCase> {};

TEST_P(CallsPerTick, FollowTheStageOrderWithWhatIsDue)
{
    const TickCase &c = GetParam();
    const std::vector<SurfaceCall> calls = draw(c.tick);
    const auto circles = std::count_if(calls.begin(), calls.end(),
                                       [](const SurfaceCall &call) { return call.kind == SurfaceCall::Kind::Circle; });
    EXPECT_EQ(calls.size() - std::size_t(circles), c.lines);
    EXPECT_EQ(std::size_t(circles), c.circles);

    // Marks, 5 frame squares, 4 outline circles, then each due section as 4 outlines and 3
    // incircles, then each due group as 4 outlines.
    Runs expected;
    // A stage without calls leaves no run, so an entry with count 0 would never match.
    if (c.marks > 0)
        expected.emplace_back("mark", c.marks);
    expected.emplace_back("frame line", 20);
    expected.emplace_back("outline circle", 4);
    for (int v = 0; v < c.sections; ++v) {
        expected.emplace_back("line " + std::to_string(kSections[v].colour), 4 * kSections[v].N);
        expected.emplace_back("circle " + std::to_string(kSections[v].colour), 3);
    }
    for (int g = 0; g < c.groups; ++g)
        expected.emplace_back("line " + std::to_string(kGroups[g].colour), 4 * kGroups[g].N);
    EXPECT_EQ(runsOf(calls), expected);
}

// The ticks come in pairs around each start, such as 31 and 32, to show that a figure is due from
// its own tick and not one earlier. At 256 the fifth section and the first group start together.
INSTANTIATE_TEST_SUITE_P(
    Ticks, CallsPerTick,
    ::testing::Values(TickCase{0, 1, 0, 0, 21, 4}, TickCase{31, 0, 0, 0, 20, 4}, TickCase{32, 2, 1, 0, 42, 7},
                      TickCase{111, 0, 1, 0, 40, 7}, TickCase{112, 2, 2, 0, 66, 10}, TickCase{151, 0, 2, 0, 64, 10},
                      TickCase{152, 2, 3, 0, 86, 13}, TickCase{231, 0, 3, 0, 84, 13}, TickCase{232, 3, 4, 0, 115, 16},
                      TickCase{255, 0, 4, 0, 112, 16}, TickCase{256, 4, 5, 1, 148, 19}, TickCase{327, 0, 5, 1, 144, 19},
                      TickCase{328, 2, 5, 2, 166, 19}, TickCase{417, 0, 5, 2, 164, 19}, TickCase{418, 2, 5, 3, 190, 19},
                      TickCase{525, 0, 5, 3, 188, 19}, TickCase{526, 2, 5, 4, 218, 19},
                      TickCase{652, 1, 5, 4, 217, 19}),
    [](const ::testing::TestParamInfo<TickCase> &info) { return "Tick" + std::to_string(info.param.tick); });

TEST_F(TickFigures, FrameSquaresLieJustOutsideTheScale)
{
    // At tick 31 there are no marks and no section is due, so the frame's 20 lines are the first
    // calls and can be found by index.
    const std::vector<SurfaceCall> calls = draw(31);
    // k / sqrt 2 horizontal units outside the left and right edges, the same on the screen
    // (times 3 / 652) outside the top and bottom.
    const double outside[] = {0.7071, 1.4142, 2.1213, 2.8284, 3.5355};
    ASSERT_GE(calls.size(), 20u);
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k + 1);
        // Start beyond any coordinate in use, so the first edge replaces all four bounds.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (std::size_t e = 4 * k; e < 4 * k + 4; ++e) {
            const SurfaceCall &edge = calls[e];
            EXPECT_EQ(edge.colour, 0);
            // The closing edge ends at 2 Pi + Giro as computed, a little past 45 degrees.
            const bool vertical = std::fabs(edge.v[0] - edge.v[2]) < 3e-4;
            const bool horizontal = std::fabs(edge.v[1] - edge.v[3]) < 1e-6;
            // The two flags must differ: an edge that is neither upright nor level fails, and so
            // does one too short to have a direction.
            EXPECT_NE(vertical, horizontal) << formatCall(edge);
            minX = std::min({minX, edge.v[0], edge.v[2]});
            maxX = std::max({maxX, edge.v[0], edge.v[2]});
            minY = std::min({minY, edge.v[1], edge.v[3]});
            maxY = std::max({maxY, edge.v[1], edge.v[3]});
        }
        EXPECT_NEAR(minX, -outside[k], 1e-4);
        EXPECT_NEAR(maxX, 652 + outside[k], 1e-4);
        // The same distance on the screen, converted to vertical units: for the first square
        // 0.7071 x 3 / 652 is about 0.00325.
        EXPECT_NEAR(minY, -outside[k] * 3 / 652, 1e-6);
        EXPECT_NEAR(maxY, 3 + outside[k] * 3 / 652, 1e-6);
    }
}

TEST_F(TickFigures, OutlineCirclesFollowTheFrame)
{
    const std::vector<SurfaceCall> calls = draw(31);
    ASSERT_EQ(calls.size(), 24u);
    const float radii[] = {327, 326, 325, 324};
    // The circles follow the 20 frame lines, hence the offset. Whole calls are compared exactly,
    // including the unused fourth value and the colour.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(calls[20 + i], (SurfaceCall{SurfaceCall::Kind::Circle, {326, 1.5f, radii[i], 0}, 0}));
}

// A section's outlines and incircles: the first 4 N lines and 3 circles in its colour.
struct SectionCalls {
    std::vector<SurfaceCall> lines;
    std::vector<SurfaceCall> circles;
};

SectionCalls sectionCalls(const std::vector<SurfaceCall> &calls, const Figure &section)
{
    SectionCalls found;
    for (const SurfaceCall &call : calls) {
        if (call.colour != section.colour)
            continue;
        // The limit matters for the fifth section, whose colour the first late group shares. Its
        // own 16 lines are drawn first, so the group's lines arrive after the limit is reached and
        // are left out.
        if (call.kind == SurfaceCall::Kind::Line && found.lines.size() < std::size_t(4 * section.N))
            found.lines.push_back(call);
        else if (call.kind == SurfaceCall::Kind::Circle && found.circles.size() < 3)
            found.circles.push_back(call);
    }
    return found;
}

struct ChainCase {
    float outlineRadii[4]; // circumradii, vertex 0 lying at 326 + radius
    float incircle;        // Radio after the step, to the bit
    float innerCircles[2];
};

// Each row's incircle is the first outline radius of the next: 326 x cos 36 degrees = 263.7395,
// and that x cos 30 degrees = 228.4051. Changing one row therefore changes those after it.
constexpr ChainCase kChain[] = {
    {{326, 325, 324, 323}, 263.73953247f, {262.7395f, 261.7395f}},
    {{263.7395f, 262.7395f, 261.7395f, 260.7395f}, 228.40513611f, {227.4051f, 226.4051f}},
    {{228.4051f, 227.4051f, 226.4051f, 225.4051f}, 184.78363037f, {183.7836f, 182.7836f}},
    {{184.7836f, 183.7836f, 182.7836f, 181.7836f}, 166.48429871f, {165.4843f, 164.4843f}},
    {{166.4843f, 165.4843f, 164.4843f, 163.4843f}, kFinalRadio, {116.7222f, 115.7222f}},
};

// The ASSERT lines return from this helper only, so a caller looping over the sections goes on to
// the next one after a failure.
void expectSection(const std::vector<SurfaceCall> &calls, std::size_t v)
{
    SCOPED_TRACE("section " + std::to_string(v + 1));
    const Figure &section = kSections[v];
    const ChainCase &chain = kChain[v];
    const SectionCalls found = sectionCalls(calls, section);
    ASSERT_EQ(found.lines.size(), std::size_t(4 * section.N));
    ASSERT_EQ(found.circles.size(), 3u);
    for (std::size_t k = 0; k < 4; ++k) {
        // Every N lines begin a new outline. Its first line starts at angle 0, so x minus the
        // centre's 326 is the circumradius itself and y is exactly the centre's.
        const SurfaceCall &first = found.lines[k * section.N];
        EXPECT_NEAR(first.v[0] - 326.0, chain.outlineRadii[k], 1e-4) << formatCall(first);
        EXPECT_EQ(first.v[1], 1.5f) << formatCall(first);
    }
    // Compared without tolerance because this radius feeds the next section, where any change
    // would be carried on.
    EXPECT_EQ(found.circles[0].v[2], chain.incircle);
    EXPECT_NEAR(found.circles[1].v[2], chain.innerCircles[0], 5e-5);
    EXPECT_NEAR(found.circles[2].v[2], chain.innerCircles[1], 5e-5);
}

TEST_F(TickFigures, NestedChainNarrowsRadioToTheBit)
{
    const std::vector<SurfaceCall> calls = draw(652);
    for (std::size_t v = 0; v < 5; ++v)
        expectSection(calls, v);
}

TEST_F(TickFigures, SectionsKeepTheirSizesWhicheverOfThemAreDue)
{
    // Only the third section due: the two before it still narrow the chain.
    model.Inicio = {1000, 1000, 152, 1000, 1000};
    const std::vector<SurfaceCall> calls = draw(152);
    // The expected row is the one used at tick 652, so the third section's size must not depend on
    // whether its predecessors were drawn.
    expectSection(calls, 2);
    // The section accounts for two of the five runs, its lines and its incircles.
    EXPECT_EQ(runsOf(calls).size(), 5u); // marks, frame, outline circles, one section
}

// The late groups' largest-first outlines: the lines after the last circle of the call.
std::vector<std::vector<SurfaceCall>> groupOutlines(const std::vector<SurfaceCall> &calls)
{
    const auto lastCircle = std::find_if(calls.rbegin(), calls.rend(),
                                         [](const SurfaceCall &c) { return c.kind == SurfaceCall::Kind::Circle; });
    // The base of a reverse iterator points one past the element found, which is the first line
    // after the last circle.
    auto next = lastCircle.base();
    std::vector<std::vector<SurfaceCall>> outlines;
    for (const Figure &group : kGroups) {
        // Stops when fewer lines remain than an outline needs, so ticks with only some groups due
        // give fewer outlines. At tick 328, 16 + 20 lines remain and yield eight.
        for (int k = 0; k < 4 && calls.end() - next >= group.N; ++k) {
            outlines.emplace_back(next, next + group.N);
            next += group.N;
        }
    }
    // Lines left over mean that the split by side counts did not match what was drawn.
    EXPECT_EQ(next, calls.end());
    return outlines;
}

struct Point {
    double x;
    double y;
};

// Start of edge i in the group's largest outline, which comes first of its four, hence 4 * group.
// The checked access throws if that group was not drawn.
Point vertex(const std::vector<std::vector<SurfaceCall>> &outlines, std::size_t group, std::size_t i)
{
    const SurfaceCall &edge = outlines.at(4 * group).at(i);
    return {edge.v[0], edge.v[1]};
}

// Distance on the screen, in horizontal units: a vertical unit is 652 / 3 of them.
double screenDistance(Point a, Point b)
{
    return std::hypot(a.x - b.x, (a.y - b.y) * 652 / 3);
}

// The order must match kGroups, since the values serve as indexes into it and into the outlines.
// The enum is unscoped so that they convert to an index without a cast.
enum Group : std::size_t { Cuadrado, Pentagono, Hexagono, Heptagono };

TEST_F(TickFigures, LateFiguresFormFromTheChainRadius)
{
    const LateFigures figures = model.lateFigures(kFinalRadio);
    EXPECT_NEAR(figures.W.value(), 6.420420, 5e-7);
    EXPECT_NEAR(figures.RadioPentagono.value(), 36.671174, 5e-7);
    EXPECT_NEAR(figures.RadioHexagono.value(), 43.109551, 5e-7);
    EXPECT_NEAR(figures.RadioHeptagono.value(), 49.678689, 5e-7);

    struct Expected {
        std::int16_t dueFrom, N;
        double X, Y, R;
        float Tono;
        double Giro;
    };
    // The four radii belong to figures with one common side length, 43.109551: a hexagon's side
    // equals its radius, the pentagon's is 2 x 36.671174 x sin 36 degrees, and the square's radius
    // is that length divided by the root of 2.
    const Expected expected[] = {
        {256, 4, 260.777590, 1.275849, 30.483057, 256, 1.0995574},
        {328, 5, 244.949007, 1.5, 36.671174, 328, 3.1415927},
        {418, 6, 311.950576, 1.5, 43.109551, 418, 0.5235988},
        {526, 7, 394.043494, 1.5, 49.678689, 526, 0},
    };
    for (std::size_t g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        const FigureGroup &group = figures.groups[g];
        EXPECT_EQ(group.dueFrom, expected[g].dueFrom);
        EXPECT_EQ(group.N, expected[g].N);
        EXPECT_NEAR(group.X.value(), expected[g].X, 5e-7);
        EXPECT_NEAR(group.Y.value(), expected[g].Y, 5e-7);
        EXPECT_NEAR(group.R.value(), expected[g].R, 5e-7);
        EXPECT_EQ(group.Tono, expected[g].Tono);
        EXPECT_NEAR(group.Giro, expected[g].Giro, 5e-8);
    }
    // Exact, unlike the table: the half turn must be the model's own Pi, which puts the pentagon's
    // vertex 0 at the left.
    EXPECT_EQ(figures.groups[Pentagono].Giro, model.Pi);
}

TEST_F(TickFigures, LateGroupsDrawFourConcentricOutlinesLargestFirst)
{
    const auto outlines = groupOutlines(draw(652));
    ASSERT_EQ(outlines.size(), 16u);
    const Point centres[] = {{260.777590, 1.275849}, {244.949007, 1.5}, {311.950576, 1.5}, {394.043494, 1.5}};
    const double largest[] = {30.483057, 36.671174, 43.109551, 49.678689};
    for (std::size_t o = 0; o < 16; ++o) {
        const std::size_t g = o / 4;
        SCOPED_TRACE("group " + std::to_string(g) + " outline " + std::to_string(o % 4));
        Point centre{0, 0};
        for (const SurfaceCall &edge : outlines[o]) {
            EXPECT_EQ(edge.colour, kGroups[g].colour);
            // Each edge contributes its starting vertex, so the sum of these shares is the mean of
            // the vertices, which for a regular polygon is its centre.
            centre.x += edge.v[0] / outlines[o].size();
            centre.y += edge.v[1] / outlines[o].size();
        }
        EXPECT_NEAR(centre.x, centres[g].x, 1e-4);
        EXPECT_NEAR(centre.y, centres[g].y, 1e-6);
        const Point vertex0{outlines[o][0].v[0], outlines[o][0].v[1]};
        // The four outlines shrink by 1 each: outline 5 is the pentagon's second, with radius
        // 36.671174 - 1 = 35.671174.
        EXPECT_NEAR(screenDistance(centres[g], vertex0), largest[g] - double(o % 4), 1e-4);
    }
}

// Printed to 4 decimals in x and 6 in y; the drawn value is also rounded to single precision.
constexpr double kToleranceX = 5e-5 + 1.6e-5;
// The second term is half a step of single precision for values between 1 and 2, where the y
// coordinates checked with it lie.
constexpr double kToleranceY = 5e-7 + 6e-8;

TEST_F(TickFigures, LateGroupsStandOnTheDiameterSharingSides)
{
    const auto outlines = groupOutlines(draw(652));
    ASSERT_EQ(outlines.size(), 16u);

    struct At {
        Group group;
        std::size_t vertex;
        Point expected;
    };
    const At places[] = {
        {Pentagono, 0, {208.2778, 1.5}},      {Pentagono, 1, {233.6170, 1.339526}},
        {Pentagono, 2, {274.6166, 1.400822}}, {Pentagono, 3, {274.6166, 1.599178}},
        {Heptagono, 0, {443.7222, 1.5}},      {Cuadrado, 0, {274.6166, 1.400822}},
        {Cuadrado, 1, {233.6170, 1.339526}},  {Cuadrado, 2, {246.9386, 1.150877}},
        {Cuadrado, 3, {287.9382, 1.212173}},
    };
    for (const At &at : places) {
        SCOPED_TRACE("group " + std::to_string(at.group) + " vertex " + std::to_string(at.vertex));
        const Point p = vertex(outlines, at.group, at.vertex);
        EXPECT_NEAR(p.x, at.expected.x, kToleranceX);
        EXPECT_NEAR(p.y, at.expected.y, kToleranceY);
    }
    // The hexagon's right side.
    EXPECT_NEAR(vertex(outlines, Hexagono, 0).x, 349.2845, kToleranceX);
    // Vertices 0 and 5 have the same x because a turn of 30 degrees places them at 30 and 330
    // degrees, making that side upright.
    EXPECT_NEAR(vertex(outlines, Hexagono, 5).x, 349.2845, kToleranceX);

    struct Shared {
        Group a;
        std::size_t va;
        Group b;
        std::size_t vb;
    };
    // Neighbours run along a shared side in opposite directions, since all figures turn the same
    // way: the hexagon's edge from 2 to 3 is the pentagon's from 3 to 2. The vertex numbers
    // therefore pair up crosswise.
    const Shared shared[] = {
        {Hexagono, 3, Pentagono, 2}, {Hexagono, 2, Pentagono, 3}, {Heptagono, 3, Hexagono, 0},
        {Heptagono, 4, Hexagono, 5}, {Cuadrado, 0, Pentagono, 2}, {Cuadrado, 1, Pentagono, 1},
    };
    for (const Shared &s : shared) {
        SCOPED_TRACE("group " + std::to_string(s.a) + " vertex " + std::to_string(s.va));
        const Point p = vertex(outlines, s.a, s.va);
        const Point q = vertex(outlines, s.b, s.vb);
        EXPECT_NEAR(p.x, q.x, 0.00002);
        EXPECT_NEAR(p.y, q.y, 0.00002);
    }

    // The row spans the innermost circle's diameter: its two ends on the circle, every other
    // vertex inside it. The ends are computed within 0.00002 of the circle and then rounded
    // to single precision (half a unit in the last place is 0.000016 there).
    const Point middle{326, 1.5};
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t i = 0; i < std::size_t(kGroups[g].N); ++i) {
            const double d = screenDistance(middle, vertex(outlines, g, i));
            // Vertex 0 of the pentagon is the left end, 326 - 117.7222 = 208.2778, and vertex 0 of
            // the heptagon the right end, 326 + 117.7222 = 443.7222.
            if ((g == Pentagono || g == Heptagono) && i == 0)
                EXPECT_NEAR(d, kFinalRadio, 0.00002 + 1.6e-5);
            else
                EXPECT_LT(d, kFinalRadio) << "group " << g << " vertex " << i;
        }
    }
}

TEST_F(TickFigures, LateGroupsNeedNoDrawnSection)
{
    // Starts beyond tick 652 keep all five sections from being drawn, yet the groups must still
    // get the chain's final radius.
    model.Inicio = {1000, 1000, 1000, 1000, 1000};
    // With no incircles drawn, the last circle is the fourth outline circle, so the split into
    // groups still begins at the right line.
    const auto outlines = groupOutlines(draw(652));
    ASSERT_EQ(outlines.size(), 16u);
    EXPECT_NEAR(vertex(outlines, Pentagono, 0).x, 208.2778, kToleranceX);
    EXPECT_NEAR(vertex(outlines, Heptagono, 0).x, 443.7222, kToleranceX);
}

TEST_F(TickFigures, LateGroupsRedrawAtIdenticalCoordinates)
{
    const auto complete = groupOutlines(draw(652));
    const std::int16_t firstTicks[] = {256, 328, 418, 526};
    for (std::size_t g = 0; g < 4; ++g) {
        SCOPED_TRACE(firstTicks[g]);
        const auto first = groupOutlines(draw(firstTicks[g]));
        // The groups accumulate: at the first tick of group g, the earlier ones are drawn again
        // along with it.
        ASSERT_EQ(first.size(), 4 * (g + 1));
        // Only the group that has just become due is compared, call by call and without tolerance,
        // with its counterpart at tick 652.
        for (std::size_t o = 4 * g; o < 4 * g + 4; ++o)
            EXPECT_EQ(first[o], complete.at(o));
    }
}

} // namespace
} // namespace orvane
