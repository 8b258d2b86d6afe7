/*
 * Paints a 747 x 735 picture as a stack of layers, back to front. paintAbstractPainting hands
 * paintPicture a callback that runs the layer functions in a fixed order, and what a later one
 * draws hides or tints what lies below it. The layers share the painter and the constants here,
 * nothing else: rays, drum and construction lines hang on kSun, while the other shapes hold
 * absolute pixel positions. Pen and brush are not restored after a layer, so a new one must set
 * its own. Angular shapes mostly go through facet, which gives them their gradient and outline.
 */
#include "assets/generator/abstract_painting.h"

#include "assets/generator/paint_texture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace orvane::assets {

namespace {

// The bands and construction lines repeat 747 and 735 as plain numbers, so a change here alone
// leaves them ending at the old edges.
constexpr int kWidth = 747;
constexpr int kHeight = 735;
// Centre of the disc, the rays and the nested polygons. The drum takes only its x from here; its
// height on the canvas is fixed separately.
const QPointF kSun(486, 150);
const QColor kOutline(28, 22, 30);

// addPolygon leaves its subpath open, so it is closed here to make a proper area.
QPainterPath polygonPath(const QPolygonF &polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// A flat facet with a light edge and a dark edge, as a cut plane catches the sun.
void facet(QPainter &p, const QPolygonF &shape, const QColor &colour, double angle = 0.6)
{
    // The gradient starts at the top left corner of the bounding box and runs along `angle`, in
    // radians, for a length equal to the box width, whatever the height. At the default 0.6 a
    // shape 100 wide ends its gradient about 83 to the right and 56 down; beyond that the dark
    // colour simply continues.
    const QRectF box = shape.boundingRect();
    const QPointF across = QPointF(std::cos(angle), std::sin(angle)) * box.width();
    const auto light = withStops(QLinearGradient(box.topLeft(), box.topLeft() + across), {
                                                                                             {0.0, colour.lighter(125)},
                                                                                             {1.0, colour.darker(125)},
                                                                                         });
    // The mitre join keeps the corners pointed; a round join would soften the cut-stone look.
    p.setPen(QPen(kOutline, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(light);
    p.drawPolygon(shape);
}

void paintSky(QPainter &p)
{
    // The gradient ends at y 430 but the fill covers the whole canvas, the last colour running on
    // below. That gives every later layer an opaque ground, even where the bands leave a gap.
    const auto sky = withStops(QLinearGradient(0, 0, 0, 430), {
                                                                  {0.0, QColor(18, 54, 132)},
                                                                  {0.6, QColor(46, 112, 190)},
                                                                  {1.0, QColor(140, 190, 228)},
                                                              });
    p.fillRect(QRectF(0, 0, kWidth, kHeight), sky);
    brushStrokes(p, polygonPath(QPolygonF(QRectF(0, 0, kWidth, 440))), QColor(60, 120, 200), 700, 22, -0.3, 5);
}

// Clouds broken into planes, cubist fashion.
void paintClouds(QPainter &p)
{
    // `at` is the point the corner offsets are measured from and `size` scales those offsets. For
    // the cloud at (250, 200) with size 0.7, the offset (-90, 20) becomes (-63, 14), which puts
    // the corner at (187, 214).
    struct Cloud {
        QPointF at;
        double size;
    };
    const Cloud clouds[] = {{{120, 90}, 1.0}, {{250, 200}, 0.7}, {{660, 70}, 0.8}, {{680, 300}, 0.6}};
    for (const Cloud &c : clouds) {
        const double s = c.size;
        const QPolygonF parts[] = {
            {{c.at + QPointF(-90, 20) * s, c.at + QPointF(-40, -30) * s, c.at + QPointF(10, -10) * s,
              c.at + QPointF(0, 30) * s}},
            {{c.at + QPointF(-20, -20) * s, c.at + QPointF(30, -56) * s, c.at + QPointF(80, -14) * s,
              c.at + QPointF(40, 30) * s}},
            {{c.at + QPointF(20, 10) * s, c.at + QPointF(90, -10) * s, c.at + QPointF(120, 30) * s,
              c.at + QPointF(30, 34) * s}},
        };
        // Shades pair with parts by index, and the loop's 3 must match the length of both arrays.
        // The parts overlap, so their order also decides which plane lies in front.
        const QColor shades[] = {QColor(236, 240, 248), QColor(255, 255, 255), QColor(200, 212, 232)};
        for (int i = 0; i < 3; ++i)
            facet(p, parts[i], shades[i], 1.1);
    }
}

void paintSunRays(QPainter &p)
{
    const int rays = 18;
    for (int i = 0; i < rays; ++i) {
        // The rays stand 20 degrees apart, turned by 0.08 radians so that none lies exactly level.
        // With 0.07 radians to either side a ray is about 8 degrees wide, which leaves about 12
        // degrees of sky between neighbours.
        const double a = 2 * std::numbers::pi * i / rays + 0.08;
        const double spread = 0.07;
        // The farthest corner of the canvas is about 761 from the sun, so the blunt ends of the
        // rays fall outside it. The fade reaches zero even earlier, at 630.
        const double reach = 900;
        const QPolygonF ray{kSun, kSun + QPointF(std::cos(a - spread), std::sin(a - spread)) * reach,
                            kSun + QPointF(std::cos(a + spread), std::sin(a + spread)) * reach};
        // The two colours alternate, and the even number of rays keeps the alternation unbroken
        // where the last ray meets the first.
        QColor warm = i % 2 ? QColor(255, 220, 70) : QColor(250, 150, 40);
        // The same hue with zero alpha, so a ray thins out into the sky instead of shifting toward
        // another colour.
        QColor faded = warm;
        warm.setAlpha(200);
        faded.setAlpha(0);
        const auto fade = withStops(QRadialGradient(kSun, reach * 0.7), {{0.0, warm}, {1.0, faded}});
        p.setPen(Qt::NoPen);
        p.setBrush(fade);
        p.drawPolygon(ray);
    }
    // The disc comes after the rays to cover the point where they meet. Its highlight sits 15 up
    // and left of the centre, so the lower right rim lies beyond the gradient's radius of 70 and
    // keeps the plain dark orange.
    const auto disc = withStops(QRadialGradient(kSun - QPointF(15, 15), 70), {
                                                                                 {0.0, QColor(255, 252, 200)},
                                                                                 {0.6, QColor(255, 210, 60)},
                                                                                 {1.0, QColor(240, 130, 30)},
                                                                             });
    p.setPen(QPen(kOutline, 2.5));
    p.setBrush(disc);
    p.drawEllipse(kSun, 62, 62);
    // Without clearing the brush the inner ring would be filled and would paint the disc's
    // gradient a second time.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 80, 20), 1.5));
    p.drawEllipse(kSun, 44, 44);
}

// The drum beneath the sun: a cylinder seen from above, laced round its side.
void paintDrum(QPainter &p)
{
    // The lid's ellipse, centred at (486, 290). The side hangs 96 below it, so the lowest point of
    // the drum is at y 408.
    const QRectF top(kSun.x() - 78, 268, 156, 44);
    const double depth = 96;
    QPainterPath side;
    side.moveTo(top.left(), top.center().y());
    side.lineTo(top.left(), top.center().y() + depth);
    // Qt counts arc angles anticlockwise from three o'clock, so 180 plus 180 runs from the left
    // end through the bottom to the right end: the front half of the lower rim.
    side.arcTo(QRectF(top.left(), top.top() + depth, top.width(), top.height()), 180, 180);
    side.lineTo(top.right(), top.center().y());
    // The negative sweep goes back from right to left through the bottom of the lid's ellipse, so
    // the side ends along the lid's front edge, where it started.
    side.arcTo(top, 0, -180);
    const auto round = withStops(QLinearGradient(top.left(), 0, top.right(), 0), {
                                                                                     {0.0, QColor(120, 20, 20)},
                                                                                     {0.35, QColor(220, 60, 40)},
                                                                                     {1.0, QColor(70, 10, 20)},
                                                                                 });
    drawShape(p, side, QPen(kOutline, 2.4), round);

    p.setPen(QPen(QColor(250, 230, 170), 1.8));
    const int laces = 12;
    for (int i = 0; i < laces; ++i) {
        // The lower end of a lace lies half a step further round than its upper end, which makes
        // the laces slant. For i = 6 the lace runs from (486, 320) to about (496, 400). The minus
        // before the cosine counts from the left, the sine follows the curve of the rim, and the 8
        // keeps both ends off the rims.
        const double a0 = std::numbers::pi * i / laces;
        const double a1 = std::numbers::pi * (i + 0.5) / laces;
        const QPointF up(top.center().x() - std::cos(a0) * top.width() / 2,
                         top.center().y() + std::sin(a0) * top.height() / 2 + 8);
        const QPointF down(top.center().x() - std::cos(a1) * top.width() / 2,
                           top.center().y() + depth + std::sin(a1) * top.height() / 2 - 8);
        p.drawLine(up, down);
    }
    const auto skin =
        withStops(QRadialGradient(top.center() - QPointF(20, 6), top.width() / 2), {
                                                                                       {0.0, QColor(252, 236, 200)},
                                                                                       {1.0, QColor(200, 170, 120)},
                                                                                   });
    // The lid goes on after the side and laces so that its outline closes the upper edge; the pen
    // has to be set again because the laces changed it.
    p.setPen(QPen(kOutline, 2.4));
    p.setBrush(skin);
    p.drawEllipse(top);
}

// Bands that cut across the ground at sharp angles.
void paintBands(QPainter &p)
{
    struct Band {
        QPolygonF shape;
        QColor colour;
    };
    // Order matters: the shapes overlap and a later one covers an earlier one, so the dark corner
    // piece must follow the blue and sand bands beneath it.
    const Band bands[] = {
        {{{0, 420}, {747, 372}, {747, 470}, {0, 540}}, QColor(214, 160, 60)},
        {{{0, 520}, {300, 470}, {420, 520}, {747, 440}, {747, 510}, {430, 580}, {300, 540}, {0, 600}},
         QColor(170, 40, 36)},
        {{{0, 590}, {747, 500}, {747, 735}, {0, 735}}, QColor(34, 70, 100)},
        {{{300, 735}, {747, 560}, {747, 640}, {470, 735}}, QColor(230, 200, 120)},
        {{{560, 735}, {747, 660}, {747, 735}}, QColor(40, 30, 40)},
        {{{0, 640}, {90, 600}, {60, 735}, {0, 735}}, QColor(90, 130, 70)},
        {{{600, 420}, {747, 400}, {747, 452}, {660, 470}}, QColor(60, 110, 120)},
    };
    for (const Band &b : bands)
        facet(p, b.shape, b.colour);
    // The strokes start at y 360, just above the highest band edge at 372, and lie over all the
    // bands to give them a common texture.
    brushStrokes(p, polygonPath(QPolygonF(QRectF(0, 360, kWidth, 375))), QColor(150, 110, 70), 900, 14, -0.1, 9);
}

// A staircase climbing to the right: one block per step, its front lit, its tread lighter,
// and the side of the top step in shadow. Later blocks stand in front of earlier treads.
void paintStaircase(QPainter &p, QPointF foot, int steps, double run, double rise, double depth, const QColor &colour)
{
    // Offset from the front plane to the back plane: a depth of 30 moves a corner 30 right and 15
    // up.
    const QPointF back(depth, -depth * 0.5);
    for (int i = 0; i < steps; ++i) {
        const double x = foot.x() + run * i;
        // A block reaches from the floor to its own tread, not just one rise high. With foot y 600
        // and rise 26 the first tread is at 574 and the sixth at 444.
        const double top = foot.y() - rise * (i + 1);
        facet(p, {{x, top}, {x + run, top}, {x + run, foot.y()}, {x, foot.y()}}, colour);
        facet(p, {{x, top}, {x + run, top}, QPointF(x + run, top) + back, QPointF(x, top) + back}, colour.lighter(140));
    }
    // The right edge and the top of the last block, where the shaded side is attached; for the
    // large staircase that is (710, 444).
    const double x = foot.x() + run * steps;
    const double top = foot.y() - rise * steps;
    facet(p, {{x, top}, QPointF(x, top) + back, QPointF(x, foot.y()) + back, {x, foot.y()}}, colour.darker(160));

    // A handrail on posts, so the blocks read as steps to be climbed.
    const double railHeight = rise * 1.6;
    p.setPen(QPen(kOutline, 2.4, Qt::SolidLine, Qt::RoundCap));
    // Rail and posts meet because the rail runs above the middle of the first tread to the middle
    // of the last, at the slope rise / run, and the posts share one height. For the large
    // staircase it goes from (490, 532.4) to (690, 402.4).
    const QPointF railStart = foot + QPointF(run * 0.5, -rise - railHeight);
    const QPointF railEnd = foot + QPointF(run * (steps - 0.5), -rise * steps - railHeight);
    p.drawLine(railStart, railEnd);
    for (int i = 0; i < steps; ++i) {
        const QPointF post = foot + QPointF(run * (i + 0.5), -rise * (i + 1));
        p.drawLine(post, post - QPointF(0, railHeight));
    }
}

// The arched bridge: a deck over three round arches on square piers.
void paintBridge(QPainter &p)
{
    const double left = 60, right = 420, deck = 432, foot = 540;
    QPainterPath bridge;
    bridge.addRect(QRectF(left, deck, right - left, foot - deck));
    // Each third is 120 wide and an opening takes 92 of it, 14 in from either side. That leaves
    // piers of 28 between openings and 14 at the ends.
    const double span = (right - left) / 3;
    QPainterPath arches;
    for (int i = 0; i < 3; ++i) {
        const double x = left + span * i + 14;
        const double w = span - 28;
        arches.moveTo(x, foot);
        // The straight sides stop at y 502, half an opening's width below its crown at 456, so the
        // half circle joins them without a kink. The negative sweep takes the arc over the top.
        arches.lineTo(x, deck + 24 + w / 2);
        arches.arcTo(QRectF(x, deck + 24, w, w), 180, -180);
        arches.lineTo(x + w, foot);
        arches.closeSubpath();
    }
    // The openings are cut out of the block rather than painted over, so the layers behind the
    // bridge show through them.
    const QPainterPath stone = bridge.subtracted(arches);
    const auto light =
        withStops(QLinearGradient(0, deck, 0, foot), {{0.0, QColor(232, 130, 80)}, {1.0, QColor(140, 60, 40)}});
    drawShape(p, stone, QPen(kOutline, 2.4), light);
    p.setPen(QPen(QColor(90, 40, 30), 1));
    for (double y = deck + 10; y < foot; y += 14)
        p.drawLine(QPointF(left, y), QPointF(right, y));
    brushStrokes(p, stone, QColor(200, 110, 70), 400, 10, 0.0, 13);
    // The slab juts out 14 at both ends and is drawn last to cover the top outline of the
    // stonework.
    facet(p, {{left - 14, deck - 12}, {right + 14, deck - 12}, {right + 14, deck}, {left - 14, deck}},
          QColor(60, 50, 60));
}

// The rolled scroll: a sheet that ends in a roll whose end shows the spiral of the paper.
void paintScroll(QPainter &p)
{
    const QPointF roll(150, 640);
    const double radius = 58;
    // The sheet starts at the centre line of the roll, so its left edge disappears under the
    // roll's end, which is drawn later.
    const QPolygonF sheet{{roll.x(), roll.y() - radius}, {440, 596}, {470, 700}, {roll.x(), roll.y() + radius}};
    const auto paper =
        withStops(QLinearGradient(roll.x(), 0, 470, 0), {{0.0, QColor(236, 220, 180)}, {1.0, QColor(250, 240, 214)}});
    p.setPen(QPen(kOutline, 2.2));
    p.setBrush(paper);
    p.drawPolygon(sheet);
    p.setPen(QPen(QColor(120, 90, 60), 1.2));
    for (int i = 1; i < 6; ++i) {
        // Fractions 1/6 to 5/6 leave the sheet's own edges free. The right ends follow the slanted
        // edge: at t = 0.5 the line goes from (180, 640) to (455, 638).
        const double t = i / 6.0;
        p.drawLine(QPointF(roll.x() + 30, roll.y() - radius + 2 * radius * t),
                   QPointF(440 + 30 * t, 596 + 104 * t - 10));
    }

    const auto end = withStops(QRadialGradient(roll - QPointF(16, 16), radius), {
                                                                                    {0.0, QColor(252, 240, 210)},
                                                                                    {1.0, QColor(190, 160, 110)},
                                                                                });
    p.setPen(QPen(kOutline, 2.2));
    p.setBrush(end);
    p.drawEllipse(roll, radius * 0.72, radius);

    const QPainterPath spiral = spiralPath(roll, 0, radius, 0, 5, QPointF(0.70, 0.96));
    drawShape(p, spiral, QPen(QColor(110, 70, 40), 2), Qt::NoBrush);
}

// A regular polygon of `sides` inscribed in the circle (centre, radius), turned by `turn`.
QPolygonF regularPolygon(QPointF centre, double radius, int sides, double turn)
{
    // The first corner lies at angle `turn`, and as y grows downward the rest follow clockwise on
    // the screen. The first corner is not repeated at the end; drawPolygon closes the figure
    // itself.
    QPolygonF polygon;
    for (int i = 0; i < sides; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / sides;
        polygon << centre + QPointF(std::cos(a), std::sin(a)) * radius;
    }
    return polygon;
}

// Thin construction lines laid over everything, like a geometer's sketch: the model's own
// figure of polygons nested in circles, drawn round the sun.
void paintConstruction(QPainter &p)
{
    p.setPen(QPen(QColor(20, 20, 30, 170), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0, 735), kSun);
    p.drawLine(QPointF(747, 735), kSun);
    p.drawLine(QPointF(0, 300), QPointF(747, 180));
    double radius = 180;
    // A polygon's inner circle has the radius of its outer one times cos(pi / sides), so the next
    // circle just touches the sides of the polygon around it. The radii are 180, about 145.6 and
    // about 126.1. The turn of -pi / 2 points the first corner straight up.
    for (int sides : {5, 6, 5}) {
        p.drawEllipse(kSun, radius, radius);
        p.drawPolygon(regularPolygon(kSun, radius, sides, -std::numbers::pi / 2));
        radius *= std::cos(std::numbers::pi / sides);
    }
}

// Translucent bands that cut across the sky at sharp angles.
void paintSkyBands(QPainter &p)
{
    struct Band {
        QPolygonF shape;
        QColor colour;
    };
    const Band bands[] = {
        {{{0, 170}, {330, 0}, {400, 0}, {0, 240}}, QColor(240, 180, 60, 90)},
        {{{0, 330}, {250, 250}, {260, 276}, {0, 362}}, QColor(200, 50, 40, 80)},
        {{{560, 0}, {620, 0}, {747, 210}, {747, 300}}, QColor(255, 255, 255, 50)},
    };
    // These bands have no outline and a low alpha, 90 of 255 being about a third, so the sky shows
    // through; facet would make them look solid.
    p.setPen(Qt::NoPen);
    for (const Band &b : bands) {
        p.setBrush(b.colour);
        p.drawPolygon(b.shape);
    }
}

} // namespace

QImage paintAbstractPainting()
{
    return paintPicture(
        QSize(kWidth, kHeight),
        [](QPainter &p) {
            // The sky is opaque and must come first. Clouds lie over the rays, the ground bands
            // hide the lower parts of the rays, and the construction lines come last so that they
            // cross everything.
            paintSky(p);
            paintSkyBands(p);
            paintSunRays(p);
            paintClouds(p);
            paintBands(p);
            paintStaircase(p, QPointF(470, 600), 6, 40, 26, 30, QColor(70, 140, 160));
            // This staircase comes before the bridge, whose deck slab starts at x 46 and y 420 and
            // so covers part of its foot.
            paintStaircase(p, QPointF(10, 436), 4, 24, 30, 20, QColor(220, 190, 90));
            paintBridge(p);
            paintDrum(p);
            paintScroll(p);
            paintConstruction(p);
        },
        2, 61);
}

} // namespace orvane::assets
