/*
 * Paints a 454 x 436 picture from back to front, so each later layer covers what lies beneath it:
 * sky, clouds, floating figures, sea, island, ships and finally the lettering. paintCover fixes
 * that order in a callback given to paintPicture, and coverArtwork scales the finished result onto
 * a square. The layers line up only through shared coordinates, chiefly kHorizon, where the sky
 * ends and the sea and the island's waterline begin. Figures and ships are drawn in local
 * coordinates between save and restore, while the other painters work directly in picture
 * coordinates and leave their pen and brush set.
 */
#include "assets/generator/cover_picture.h"

#include "assets/generator/paint_texture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <tuple>

namespace orvane::assets {

namespace {

constexpr int kWidth = 454;
constexpr int kHeight = 436;
// The y of the waterline, measured downward from the top: the sky takes 272 of the 436 rows and
// the sea the remaining 164. The hill also contains fixed y values, so changing this alone would
// pull its crest and its foot apart.
constexpr double kHorizon = 272;
const QColor kTitleYellow(255, 214, 40);
const QColor kWindowBackground(0x40, 0x00, 0x40);

// Lets a plain rectangle be passed where brushStrokes and drawShape are given a path.
QPainterPath rectPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void paintSky(QPainter &p)
{
    const auto sky = withStops(QLinearGradient(0, 0, 0, kHorizon), {
                                                                       {0.0, QColor(22, 18, 74)},
                                                                       {0.35, QColor(86, 48, 128)},
                                                                       {0.70, QColor(196, 92, 118)},
                                                                       {1.0, QColor(252, 178, 92)},
                                                                   });
    p.fillRect(QRectF(0, 0, kWidth, kHorizon), sky);

    // The sun's glow is centred 20 pixels above the horizon and fades to zero alpha at radius 170,
    // so it has no visible rim. The fill stops at the horizon, which cuts off its lower part. The
    // glints in paintSea are centred on the same x, 232, and must move with it.
    const auto glow =
        withStops(QRadialGradient(QPointF(232, kHorizon - 20), 170), {
                                                                         {0.0, QColor(255, 236, 170, 230)},
                                                                         {0.25, QColor(255, 200, 120, 120)},
                                                                         {1.0, QColor(255, 160, 100, 0)},
                                                                     });
    p.fillRect(QRectF(0, 0, kWidth, kHorizon), glow);

    Scatter stars(7);
    // Stars keep to the top 150 rows, and their varied alpha lets the gradient show through. The
    // brush strokes come after them, so they lie over the stars as well as the gradient.
    for (int i = 0; i < 90; ++i) {
        const QPointF at(stars.between(0, kWidth), stars.between(0, 150));
        const double r = stars.between(0.4, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 220, int(stars.between(90, 230))));
        p.drawEllipse(at, r, r);
    }
    brushStrokes(p, rectPath(QRectF(0, 0, kWidth, kHorizon)), QColor(120, 70, 140), 900, 14, 0.15, 11);
}

// A cloud that curls into a spiral at one end, drawn as a band of widening strokes.
void paintSwirlCloud(QPainter &p, QPointF centre, double size, double turn, const QColor &colour)
{
    // Three strokes are laid over one another, each shorter, thinner and more opaque than the
    // last, which gives a soft edge around a bright core. For size 26 the outer radii are 26, 22.9
    // and 19.8, the widths 7.8, 5.7 and 3.6, and the alphas 0.35, 0.55 and 0.75.
    for (int layer = 0; layer < 3; ++layer) {
        const double outer = size * (1.0 - 0.12 * layer);
        const QPainterPath spiral = spiralPath(centre, outer, outer * 0.2, turn, 1.7, QPointF(1.6, 0.6));
        // The path starts 1.8 sizes to the left of the spiral's first point, and connectPath adds
        // the straight line between them, so tail and curl are stroked as one shape without a
        // visible joint.
        QPainterPath curl(spiral.pointAtPercent(0) - QPointF(size * 1.8, 0)); // the tail it trails
        curl.connectPath(spiral);
        QColor c = colour;
        c.setAlphaF(0.35f + 0.2f * layer);
        const QPen stroke(c, size * (0.30 - 0.08 * layer), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        drawShape(p, curl, stroke, Qt::NoBrush);
    }
}

void paintTitle(QPainter &p)
{
    const auto lettering = [&p](const QString &text, const QFont &font, double baseline) {
        QPainterPath path;
        path.addText(0, 0, font, text);
        const QRectF box = path.boundingRect();
        // Centres the visible outline, not the text's advance width. With a box starting at 2 and
        // 300 wide the shift is 77 - 2 = 75, so the ink runs from 77 to 377 and leaves equal
        // margins of 77.
        path.translate((kWidth - box.width()) / 2 - box.left(), baseline);
        drawShape(p, path.translated(3, 3), Qt::NoPen, QColor(60, 10, 40, 170));
        // The box was measured before the move, with the baseline at 0, so its top is negative and
        // adding the baseline gives the real top of the letters. The gold therefore spans exactly
        // the height of each line, whatever the font.
        const auto gold = withStops(QLinearGradient(0, baseline + box.top(), 0, baseline + box.bottom()),
                                    {
                                        {0.0, kTitleYellow.lighter(125)},
                                        {0.6, kTitleYellow},
                                        {1.0, QColor(236, 160, 20)},
                                    });
        drawShape(p, path, QPen(QColor(120, 40, 10), 1.4), gold);
    };
    QFont name(QStringLiteral("C059"), 22, QFont::Bold);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    lettering(QStringLiteral("Dalvoro Quintrel"), name, 36);
    QFont title(QStringLiteral("Z003"), 64);
    title.setItalic(true);
    lettering(QStringLiteral("Velunara"), title, 96);
}

// A figure floating in the air: a robe that streams out behind it, arms open, a small head.
void paintFloatingFigure(QPainter &p, QPointF at, double scale, double tilt, bool facingLeft, const QColor &robe)
{
    p.save();
    p.translate(at);
    p.rotate(tilt);
    // Points are scaled and mirrored first, then rotated, then moved, the reverse of the order of
    // these calls. Mirroring therefore leaves the sense of the tilt unchanged. The robe is drawn
    // trailing toward positive x, and a negative x scale makes it trail to the left. Pen widths
    // shrink with the figure.
    p.scale(facingLeft ? -scale : scale, scale);

    QPainterPath gown;
    gown.moveTo(0, -18);
    gown.cubicTo(14, -14, 18, 10, 30, 28);
    gown.cubicTo(40, 40, 56, 44, 70, 40);
    gown.cubicTo(52, 52, 30, 54, 14, 46);
    gown.cubicTo(4, 40, -6, 24, -10, 0);
    gown.cubicTo(-10, -10, -6, -16, 0, -18);
    const auto shade =
        withStops(QLinearGradient(-10, -18, 60, 50), {{0.0, robe.lighter(150)}, {0.5, robe}, {1.0, robe.darker(170)}});
    drawShape(p, gown, QPen(robe.darker(220), 0.8), shade);

    // Folds of the robe.
    p.setPen(QPen(robe.darker(160), 0.7));
    for (int i = 0; i < 3; ++i) {
        QPainterPath fold;
        fold.moveTo(-2 + 4 * i, -6 + 3 * i);
        fold.cubicTo(10 + 4 * i, 10 + 2 * i, 26 + 6 * i, 34, 50 + 4 * i, 42 - i);
        p.drawPath(fold);
    }

    QPainterPath arms;
    arms.moveTo(-24, -26);
    arms.cubicTo(-12, -14, 10, -16, 24, -34);
    drawShape(p, arms, QPen(QColor(238, 196, 160), 3.2, Qt::SolidLine, Qt::RoundCap), Qt::NoBrush);

    p.setPen(QPen(QColor(90, 50, 30), 0.8));
    p.setBrush(QColor(240, 200, 166));
    p.drawEllipse(QPointF(1, -27), 6.5, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 34, 20));
    // Qt measures these angles in sixteenths of a degree, so 180 * 16 is a half turn. The upper
    // half of the ellipse forms the hair, and it must follow the head to lie over it.
    p.drawChord(QRectF(-6, -35, 14, 12), 0, 180 * 16);
    p.restore();
}

void paintSea(QPainter &p)
{
    const QRectF sea(0, kHorizon, kWidth, kHeight - kHorizon);
    // The first colour is close to the bottom colour of the sky, so the two meet softly. The
    // change to blue is complete after 8 percent of the depth, about 13 pixels.
    const auto water = withStops(QLinearGradient(0, kHorizon, 0, kHeight), {
                                                                               {0.0, QColor(246, 170, 110)},
                                                                               {0.08, QColor(60, 130, 160)},
                                                                               {0.5, QColor(24, 82, 140)},
                                                                               {1.0, QColor(10, 34, 90)},
                                                                           });
    p.fillRect(sea, water);

    // Far islands on the horizon.
    for (const auto &[from, to, height] : {std::tuple{-10.0, 86.0, 14.0}, std::tuple{380.0, 470.0, 10.0}}) {
        // The outlines begin at -10 or end at 470, beyond the picture, so the edges cut them off
        // like land that continues. Their feet lie one pixel under the horizon to leave no gap.
        // The curve stays below its control points: a height of 14 rises about 11 pixels.
        QPainterPath far;
        far.moveTo(from, kHorizon + 1);
        far.cubicTo(from + (to - from) * 0.3, kHorizon - height, from + (to - from) * 0.6, kHorizon - height * 1.2, to,
                    kHorizon + 1);
        far.closeSubpath();
        drawShape(p, far, Qt::NoPen, QColor(80, 50, 100));
    }

    // The glow of the sunset laid on the water in broken strokes.
    Scatter glints(19);
    // One depth value drives the whole glint. At 0 it lies at y 276, within 20 pixels of x 232, 2
    // to 6 wide with alpha 200; at 1 it lies at y 366, within 110 pixels, 6 to 18 wide and fully
    // transparent. The reflection thus widens and fades toward the viewer.
    for (int i = 0; i < 160; ++i) {
        const double depth = glints.next();
        const double y = kHorizon + 4 + depth * 90;
        const double x = 232 + glints.between(-1, 1) * (20 + 90 * depth);
        const double w = glints.between(4, 12) * (0.5 + depth);
        p.setPen(QPen(QColor(255, 214, 140, int(200 * (1.0 - depth))), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - w / 2, y), QPointF(x + w / 2, y));
    }

    // Swirls: curls of foam that tighten as they turn, more of them toward the front.
    Scatter swirls(23);
    // Squaring depth draws the middle values up toward the horizon, as perspective would: 0.5
    // lands at y 321, only a quarter of the way down. Size, line width and opacity grow with the
    // unsquared depth. Centres may lie 20 pixels outside either side, so that the edges cut
    // through curls instead of leaving a bare margin.
    for (int i = 0; i < 70; ++i) {
        const double depth = swirls.next();
        const QPointF centre(swirls.between(-20, kWidth + 20), kHorizon + 8 + depth * depth * (kHeight - kHorizon));
        const double size = 4 + 22 * depth;
        const double start = swirls.between(0, 2 * std::numbers::pi);
        const QPainterPath curl = spiralPath(centre, size, size * 0.15, start, 2.1, QPointF(1.8, 0.55));
        const QColor foam = swirls.next() < 0.5 ? QColor(170, 226, 236) : QColor(60, 160, 196);
        QColor c = foam;
        c.setAlphaF(float(0.35 + 0.45 * depth));
        drawShape(p, curl, QPen(c, 0.8 + 2.2 * depth, Qt::SolidLine, Qt::RoundCap), Qt::NoBrush);
    }
    brushStrokes(p, rectPath(sea), QColor(40, 110, 170), 1400, 16, 0.05, 31);
}

// A tower of the hilltop city: a round body, a pointed roof, windows, sometimes a flag.
void paintTower(QPainter &p, double x, double base, double width, double height, const QColor &stone,
                const QColor &roof, bool flag)
{
    // x is the tower's centre and base its foot, with the height measured upward. For the middle
    // tower (233, 186, 24, 74) the body runs from x 221 to 245 with its top at y 112, and the
    // roof's tip is 1.4 widths higher, at 78.4.
    const QRectF body(x - width / 2, base - height, width, height);
    const auto light = withStops(QLinearGradient(body.left(), 0, body.right(), 0), {
                                                                                       {0.0, stone.lighter(135)},
                                                                                       {0.55, stone},
                                                                                       {1.0, stone.darker(190)},
                                                                                   });
    p.setPen(QPen(stone.darker(260), 0.8));
    p.setBrush(light);
    p.drawRect(body);

    QPainterPath cone;
    cone.moveTo(body.left() - 3, body.top());
    cone.lineTo(x, body.top() - width * 1.4);
    cone.lineTo(body.right() + 3, body.top());
    cone.closeSubpath();
    const auto roofLight = withStops(QLinearGradient(body.left(), 0, body.right(), 0), {
                                                                                           {0.0, roof.lighter(140)},
                                                                                           {1.0, roof.darker(180)},
                                                                                       });
    p.setBrush(roofLight);
    p.drawPath(cone);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 20, 40));
    // Windows start 8 pixels below the top and repeat every 14. The limit of base - 8 leaves room
    // for their height of 7, so none crosses the foot. The middle tower gets five, at y 120 to
    // 176, and a tower 40 high gets two.
    for (double y = body.top() + 8; y < base - 8; y += 14) {
        QPainterPath window;
        window.addRoundedRect(QRectF(x - 2, y, 4, 7), 2, 2);
        p.drawPath(window);
    }
    if (flag) {
        // The pole must start from the same point as the roof's tip, so this repeats the factor
        // 1.4 used for the cone. Change both together.
        const QPointF top(x, body.top() - width * 1.4);
        p.setPen(QPen(QColor(50, 30, 20), 1));
        p.drawLine(top, top - QPointF(0, 14));
        QPainterPath pennant;
        pennant.moveTo(top - QPointF(0, 14));
        pennant.quadTo(top + QPointF(8, -15), top + QPointF(14, -10));
        pennant.quadTo(top + QPointF(7, -9), top - QPointF(0, 8));
        drawShape(p, pennant, Qt::NoPen, QColor(230, 40, 50));
    }
}

// Rocks where the island meets the water, cracked and lit from the left.
void paintCliffs(QPainter &p)
{
    QPainterPath cliffs;
    cliffs.moveTo(96, kHorizon + 6);
    // Two sines of different frequency keep the crest from looking regular. Together they move it
    // at most 10 pixels around kHorizon - 8, so it stays between y 254 and 274, above the base
    // line at 278, and the outline cannot cross itself there. The step of 12 lands exactly on 372.
    for (double x = 96; x <= 372; x += 12)
        cliffs.lineTo(x, kHorizon - 8 - 6 * std::sin(x * 0.13) - 4 * std::sin(x * 0.41));
    cliffs.lineTo(372, kHorizon + 6);
    cliffs.closeSubpath();
    const auto rock =
        withStops(QLinearGradient(96, 0, 372, 0), {{0.0, QColor(196, 150, 100)}, {1.0, QColor(90, 60, 50)}});
    drawShape(p, cliffs, QPen(QColor(50, 30, 20), 0.8), rock);
    p.setPen(QPen(QColor(60, 36, 24, 180), 0.8));
    for (double x = 104; x < 368; x += 9)
        p.drawLine(QPointF(x, kHorizon + 4), QPointF(x + 3, kHorizon - 6 - 3 * std::sin(x)));
}

// The closed outline shared by the hill's reflection, body, brush strokes and sidelight, which
// keeps them aligned. Its foot lies 6 pixels below the horizon, level with the foot of the cliffs
// that later cover it.
QPainterPath hillPath()
{
    QPainterPath hill;
    hill.moveTo(92, kHorizon + 6);
    hill.cubicTo(110, kHorizon - 12, 128, kHorizon - 20, 146, kHorizon - 34);
    hill.cubicTo(160, 226, 170, 196, 196, 186);
    hill.cubicTo(220, 176, 250, 176, 270, 188);
    hill.cubicTo(292, 198, 300, 222, 318, 232);
    hill.cubicTo(340, 244, 356, 252, 376, kHorizon + 6);
    hill.closeSubpath();
    return hill;
}

void paintIsland(QPainter &p)
{
    const QPainterPath hill = hillPath();

    // Its reflection first, broken by the water.
    p.save();
    // Limits the reflection to the 80 rows below the horizon. The restore after it must come
    // before the hill is drawn, or the clip would cut away everything above the waterline.
    p.setClipRect(QRectF(0, kHorizon, kWidth, 80));
    QTransform mirror;
    // Together with the flip this maps y to 556 - y, a mirror about the hill's foot at 278. The
    // foot stays in place, while a crest point at 186 would land at 370, beyond the clip's end at
    // 352.
    mirror.translate(0, 2 * (kHorizon + 6));
    mirror.scale(1, -1);
    drawShape(p, mirror.map(hill), Qt::NoPen, QColor(20, 60, 60, 110));
    p.restore();

    const auto green = withStops(QLinearGradient(0, 176, 0, kHorizon), {
                                                                           {0.0, QColor(150, 170, 70)},
                                                                           {0.5, QColor(70, 120, 50)},
                                                                           {1.0, QColor(30, 70, 40)},
                                                                       });
    drawShape(p, hill, QPen(QColor(20, 40, 20), 1), green);
    brushStrokes(p, hill, QColor(90, 140, 60), 500, 8, -0.6, 41);
    // The sunset lights the hill from behind on the left; its right flank falls into shade.
    const auto sidelight = withStops(QLinearGradient(120, 0, 360, 0), {
                                                                          {0.0, QColor(255, 210, 140, 70)},
                                                                          {0.5, QColor(0, 0, 0, 0)},
                                                                          {1.0, QColor(10, 20, 40, 110)},
                                                                      });
    // Laid over the brush strokes so that they are tinted too; its middle stop is fully
    // transparent and leaves the centre of the hill as painted. The cliffs come afterwards and
    // keep their own light.
    drawShape(p, hill, Qt::NoPen, sidelight);
    paintCliffs(p);

    // Terraces and paths that wind up the slope.
    p.setPen(QPen(QColor(200, 170, 110, 160), 1.4));
    p.setBrush(Qt::NoBrush);
    // Each terrace lies 17 pixels lower than the last and reaches 14 further left and 12 further
    // right, following the widening hill. The houses below repeat these steps, so both loops must
    // change together.
    for (int i = 0; i < 4; ++i) {
        QPainterPath terrace;
        const double y = 200 + 17 * i;
        terrace.moveTo(160 - 14 * i, y + 8);
        terrace.cubicTo(200, y - 4, 260, y + 10, 310 + 12 * i, y + 2);
        p.drawPath(terrace);
    }

    // Cypresses on the slopes.
    Scatter trees(53);
    for (int i = 0; i < 16; ++i) {
        const double x = trees.between(130, 340);
        // The factor lets trees climb only where the hill is high. At x 233 a base may rise the
        // full 50 pixels, from 268 to 218, but at x 130 only about 3. The range of x keeps the
        // distance from 233 under 110, so the factor stays positive.
        const double base = kHorizon - 4 - trees.between(0, 50) * (1.0 - std::fabs(x - 233) / 110);
        const double h = trees.between(12, 24);
        QPainterPath cypress;
        cypress.moveTo(x, base);
        cypress.cubicTo(x - 5, base - h * 0.4, x - 2, base - h * 0.9, x, base - h);
        cypress.cubicTo(x + 2, base - h * 0.9, x + 5, base - h * 0.4, x, base);
        drawShape(p, cypress, Qt::NoPen, QColor(20, int(trees.between(50, 80)), 30));
    }

    // Houses along the terraces.
    Scatter houses(67);
    for (int i = 0; i < 14; ++i) {
        // Deals the houses out to the four terraces in turn. On the lowest, x runs from 134 to
        // 322, so even a wall 11 wide ends at 333, inside the terrace's end at 346.
        const int terrace = i % 4;
        const double y = 206 + 17 * terrace + houses.between(-2, 2);
        const double x = houses.between(176 - 14 * terrace, 286 + 12 * terrace);
        const double w = houses.between(7, 11);
        const QRectF wall(x, y - w * 0.8, w, w * 0.8);
        drawShape(p, rectPath(wall), QPen(QColor(90, 70, 60), 0.6), QColor(244, 232, 210));
        QPainterPath roof;
        roof.moveTo(wall.left() - 1.5, wall.top());
        roof.lineTo(wall.center().x(), wall.top() - w * 0.5);
        roof.lineTo(wall.right() + 1.5, wall.top());
        roof.closeSubpath();
        drawShape(p, roof, Qt::NoPen, QColor(196, 70, 44));
        p.fillRect(QRectF(wall.center().x() - 1, wall.bottom() - 3.5, 2, 3.5), QColor(70, 40, 30));
    }

    // The towers of the hilltop, the highest in the middle.
    struct TowerSpec {
        double x, base, width, height;
        QColor stone, roof;
        bool flag;
    };
    // The bases follow the hilltop: 214 for the outer pair, 196 for the next and 186 in the
    // middle. The wall drawn afterwards covers the feet of the outer pair.
    const TowerSpec towers[] = {
        {178, 214, 14, 40, QColor(214, 186, 140), QColor(170, 60, 50), false},
        {290, 214, 14, 44, QColor(206, 176, 150), QColor(60, 90, 150), true},
        {205, 196, 18, 62, QColor(226, 200, 150), QColor(190, 70, 40), true},
        {262, 196, 17, 58, QColor(220, 190, 160), QColor(120, 60, 130), false},
        {233, 186, 24, 74, QColor(236, 214, 170), QColor(200, 50, 40), true},
    };
    for (const TowerSpec &t : towers)
        paintTower(p, t.x, t.base, t.width, t.height, t.stone, t.roof, t.flag);

    // A wall that ties the towers together.
    QPainterPath wall;
    wall.moveTo(170, 214);
    // Each step of 8 adds one battlement: 4 pixels raised at y 206, then 4 lowered at 209. The
    // last starts at 298 and runs to 306, and the line after the loop brings the outline back to x
    // 300.
    for (double x = 170; x <= 300; x += 8) {
        wall.lineTo(x, 206);
        wall.lineTo(x + 4, 206);
        wall.lineTo(x + 4, 209);
        wall.lineTo(x + 8, 209);
    }
    wall.lineTo(300, 216);
    wall.closeSubpath();
    drawShape(p, wall, QPen(QColor(90, 70, 50), 0.8), QColor(196, 168, 124));
}

// A hull seen from the side: the deck line from stern to bow, the bow curving down to the keel.
QPainterPath hullPath(double stern, double bow, double sternDeck, double bowDeck, double keel)
{
    // Since y grows downward, keel must be greater than both deck heights. The flat keel runs from
    // stern + 12 to bow - 20, so the hull needs to be longer than 32 for the outline to keep its
    // order.
    QPainterPath hull;
    hull.moveTo(stern, sternDeck);
    hull.lineTo(bow, bowDeck);
    hull.quadTo(bow - 6, keel - 5, bow - 20, keel);
    hull.lineTo(stern + 12, keel);
    hull.quadTo(stern + 1, keel - 6, stern, sternDeck);
    return hull;
}

void paintSail(QPainter &p, QPointF foot, double width, double height, double billow)
{
    // foot is the lower left corner. A quadratic curve reaches half of its control point's offset,
    // so with width 24 and billow 6 the left edge swings in by 9 and the right edge out by 3. The
    // sail is about 18 wide halfway up and looks filled by wind toward positive x.
    QPainterPath sail;
    sail.moveTo(foot);
    sail.quadTo(foot + QPointF(width / 2 + billow, -height / 2), foot + QPointF(0, -height));
    sail.lineTo(foot + QPointF(width, -height + 4));
    sail.quadTo(foot + QPointF(width + billow, -height / 2), foot + QPointF(width, 0));
    sail.closeSubpath();
    const auto cloth = withStops(QLinearGradient(foot.x(), 0, foot.x() + width, 0), {
                                                                                        {0.0, QColor(252, 244, 222)},
                                                                                        {1.0, QColor(196, 170, 140)},
                                                                                    });
    drawShape(p, sail, QPen(QColor(110, 80, 60), 0.7), cloth);
}

void paintSailingShip(QPainter &p, QPointF at, double scale, bool facingRight)
{
    p.save();
    p.translate(at);
    // The ship is drawn with its bow toward positive x, and a negative x scale turns it round. The
    // origin lies between deck and keel, so the position given places the hull, not the masthead.
    p.scale(facingRight ? scale : -scale, scale);

    const QPainterPath hull = hullPath(-44, 48, -6, -10, 12);
    const auto wood =
        withStops(QLinearGradient(0, -10, 0, 12), {{0.0, QColor(150, 90, 50)}, {1.0, QColor(70, 36, 20)}});
    drawShape(p, hull, QPen(QColor(40, 20, 10), 1), wood);
    p.setPen(QPen(QColor(230, 200, 100), 1.2));
    p.drawLine(QPointF(-38, -2), QPointF(42, -5));

    p.setPen(QPen(QColor(60, 36, 20), 1.6));
    // Masts get shorter with distance from the one at x 6: its top is at -78, while those at -18
    // and 28 reach -63.6 and -64.8. The stays in the next loop use the same slope, starting 4
    // lower.
    for (double x : {-18.0, 6.0, 28.0})
        p.drawLine(QPointF(x, -6), QPointF(x, -78 + std::fabs(x - 6) * 0.6));
    for (double x : {-18.0, 6.0, 28.0}) {
        const double top = -74 + std::fabs(x - 6) * 0.6;
        paintSail(p, QPointF(x - 12, -12), 24, 28, 6);
        paintSail(p, QPointF(x - 10, -44), 20, 26, 5);
        // Set again on each pass because the sails are outlined with a pen of their own. The stay
        // then runs to (48, -10), the bow's deck corner in the hull above.
        p.setPen(QPen(QColor(60, 36, 20), 0.6));
        p.drawLine(QPointF(x, top), QPointF(48, -10));
    }
    QPainterPath jib;
    jib.moveTo(30, -64);
    jib.quadTo(52, -36, 60, -12);
    jib.lineTo(34, -12);
    jib.closeSubpath();
    // Only the brush changes here: the jib is outlined with the thin pen left by the last stay.
    p.setBrush(QColor(240, 226, 200));
    p.drawPath(jib);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawRect(QRectF(6, -88, 10, 5));
    p.restore();
}

void paintSteamer(QPainter &p, QPointF at, double scale)
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);

    // Smoke that rolls back from the funnel in curls.
    for (int i = 0; i < 6; ++i) {
        // Each puff lies 14 further back and about 6 higher than the one before, with a slight
        // sway from the sine. The radius grows from 7 to 22 while the centre's alpha falls from
        // 200 to 75. Smoke is drawn first so that the funnel stands in front of it.
        const QPointF puff(-4 - 14 * i, -62 - 6 * i - 3 * std::sin(i * 1.3));
        const double r = 7 + 3 * i;
        const auto smoke = withStops(QRadialGradient(puff, r), {
                                                                   {0.0, QColor(90, 80, 90, 200 - 25 * i)},
                                                                   {1.0, QColor(140, 130, 140, 0)},
                                                               });
        p.setPen(Qt::NoPen);
        p.setBrush(smoke);
        p.drawEllipse(puff, r * 1.3, r);
    }

    const QPainterPath hull = hullPath(-60, 62, -8, -8, 12);
    drawShape(p, hull, QPen(QColor(20, 10, 10), 1), QColor(30, 26, 34));
    p.setBrush(QColor(180, 30, 30));
    p.drawRect(QRectF(-56, 6, 104, 4));

    const auto cabinLight =
        withStops(QLinearGradient(0, -24, 0, -8), {{0.0, QColor(250, 246, 236)}, {1.0, QColor(200, 190, 180)}});
    p.setBrush(cabinLight);
    p.drawRect(QRectF(-40, -24, 70, 16));
    p.drawRect(QRectF(-26, -34, 38, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 90));
    for (double x = -36; x < 26; x += 8)
        p.drawRect(QRectF(x, -20, 4, 6));

    const auto funnel =
        withStops(QLinearGradient(-6, 0, 6, 0), {{0.0, QColor(240, 80, 50)}, {1.0, QColor(150, 30, 20)}});
    p.setPen(QPen(QColor(40, 10, 10), 0.8));
    p.setBrush(funnel);
    p.drawRect(QRectF(-6, -58, 12, 24));
    p.setBrush(QColor(20, 20, 20));
    // The dark cap overlaps the funnel's top by 4 pixels and rises 2 above it, so it has to be
    // drawn after the funnel.
    p.drawRect(QRectF(-6, -60, 12, 6));

    // The paddle wheel in its box, with its spokes.
    const QPointF hub(10, -6);
    p.setPen(QPen(QColor(40, 20, 10), 1));
    p.setBrush(QColor(200, 160, 60));
    p.drawChord(QRectF(hub.x() - 18, hub.y() - 18, 36, 36), 0, 180 * 16);
    p.setPen(QPen(QColor(90, 40, 20), 1.2));
    // The spokes are 22.5 degrees apart, from 0 to 157.5, so they fill only the visible upper half
    // of the wheel. The sine is negated because y grows downward. Their length of 16 stays within
    // the box's radius of 18.
    for (int spoke = 0; spoke < 8; ++spoke) {
        const double a = spoke * std::numbers::pi / 8;
        p.drawLine(hub, hub + QPointF(std::cos(a) * 16, -std::sin(a) * 16));
    }
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(hub.x() - 12, hub.y() - 12, 24, 24), 0, 180 * 16);

    // Spray thrown up by the wheel.
    p.setPen(QPen(QColor(220, 240, 250, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Each arc is 8 wider than the last but starts 4 further left, so all five stay centred 16
    // pixels behind the hub. The sweep from 200 to 340 degrees draws only their undersides.
    for (int i = 0; i < 5; ++i)
        p.drawArc(QRectF(hub.x() - 26 - 4 * i, hub.y() + 2, 20 + 8 * i, 12), 200 * 16, 140 * 16);
    p.restore();
}

} // namespace

QImage paintCover()
{
    return paintPicture(
        QSize(kWidth, kHeight),
        [](QPainter &p) {
            // The order of these calls is the order of depth. The sea must precede the island,
            // whose reflection is laid on the water, and the ships follow so that neither hill nor
            // reflection tints them. The title comes last because the middle tower's flag reaches
            // up into its lettering.
            paintSky(p);
            paintSwirlCloud(p, QPointF(78, 226), 26, 0.3, QColor(255, 220, 230));
            paintSwirlCloud(p, QPointF(392, 238), 22, 2.4, QColor(255, 230, 200));
            paintSwirlCloud(p, QPointF(330, 140), 18, 1.2, QColor(250, 210, 240));
            paintSwirlCloud(p, QPointF(110, 132), 16, 4.0, QColor(230, 210, 250));

            paintFloatingFigure(p, QPointF(70, 166), 0.9, -18, false, QColor(230, 236, 250));
            paintFloatingFigure(p, QPointF(128, 214), 0.6, 12, false, QColor(90, 190, 190));
            paintFloatingFigure(p, QPointF(384, 178), 0.85, 14, true, QColor(240, 150, 170));
            paintFloatingFigure(p, QPointF(410, 120), 0.55, -22, true, QColor(250, 220, 120));

            paintSea(p);
            paintIsland(p);
            paintSailingShip(p, QPointF(72, 338), 0.95, true);
            paintSailingShip(p, QPointF(404, 292), 0.42, false);
            paintSteamer(p, QPointF(330, 390), 0.95);
            paintTitle(p);
        },
        5, 97);
}

QImage coverArtwork(int side)
{
    // The cover is slightly wider than high, so the width sets the scale. For side 300 it becomes
    // 300 x 288 and is placed at y 6, leaving a band of the background colour above and below.
    const QImage cover = paintCover().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(kWindowBackground);
    // The painter is a temporary that ends with this statement, so painting on the image is
    // finished before it is returned.
    QPainter(&square).drawImage((side - cover.width()) / 2, (side - cover.height()) / 2, cover);
    return square;
}

} // namespace orvane::assets
