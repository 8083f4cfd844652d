/*
 * Paints the wheel's parts with gradients: the bowl, the disc, the lit pocket, the turret's cover
 * and the ball. Apart from the ball, each painter first works out the whole wheel's radius from
 * the size of its element and the share of the wheel that element shows. All further radii are
 * fractions of that one radius, so separately drawn parts fit together. Within a part the order of
 * drawing matters, since later rings, lines and knobs cover the edges of earlier ones. The lit
 * pocket's painter and the code that places its element share litCell and highlightArea, so that
 * picture and place agree.
 */
#include "games/roulette/RouletteWheelArt.h"

#include "ui/Art.h"
#include "ui/ArtKit.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace roulettewheel::art {

namespace {

namespace rr = arcade::rules::roulette;
using ::art::gameFont;
using namespace ::kit;

// Radii of the art alone, as fractions of the wheel's radius like the geometry's.
constexpr double RimInner = 0.955;
// Neighbouring rings share their edges: wood runs from 0.955 to 0.905 and the ball track from
// there to 0.825. Moving one edge resizes the rings on both sides of it.
constexpr double WoodInner = 0.905;
constexpr double TrackInner = 0.825;
constexpr double DeflectorRadius = 0.785;
constexpr int Deflectors = 8;
// Inner edge of the disc's metal lip and outer edge of the coloured number cells; the lit cell
// reaches out to here as well.
constexpr double DiscLipInner = 0.728;
constexpr double NumberRadius = 0.672;
constexpr double NumberSize = 0.062;
constexpr double FretWidth = 0.011;
// Used by the resting arms and by the blur that replaces them, so the turret keeps its reach when
// its state changes.
constexpr double TurretArm = 0.165;

const QColor Red(0xc8, 0x12, 0x1e);
const QColor Black(0x17, 0x17, 0x1c);
const QColor Green(0x0b, 0x8f, 0x3e);
const QColor Ivory(0xf4, 0xee, 0xdc);
const QColor NumberInk(0xf8, 0xf2, 0xe2);
const QColor WoodDark(0x2e, 0x10, 0x06);
const QColor WoodMid(0x6e, 0x2a, 0x0e);
const QColor WoodLight(0xa4, 0x4e, 0x1e);
const QColor Honey(0xc9, 0x86, 0x45);

// The wheel's radius for an element that shows `fraction` of it.
qreal wheelRadius(const QRectF &r, double fraction)
{
    // Half the shorter side is the radius of the part shown; dividing by its share gives the
    // wheel's. A part 300 across that shows 0.75 of the radius belongs to a wheel of radius 200.
    return qMin(r.width(), r.height()) / 2 / fraction;
}

// A ring sector between two radii, from one wheel angle clockwise to another.
QPainterPath sectorPath(const QPointF &c, qreal outer, qreal inner, qreal from, qreal to)
{
    // QPainterPath angles run counter-clockwise from 3 o'clock.
    const qreal start = 90 - from, sweep = -(to - from);
    const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    QPainterPath path;
    // Wheel angles start at the top and run clockwise, hence the 90 and the minus sign. A cell
    // from -5 to 5 degrees gets start 95 and sweep -10: the outer arc runs from 95 to 85, the
    // second arcTo joins it to the inner arc, and that runs back to 95.
    path.arcMoveTo(outerBox, start);
    path.arcTo(outerBox, start, sweep);
    path.arcTo(innerBox, start + sweep, -sweep);
    path.closeSubpath();
    return path;
}

// Both circles go into one path, whose default odd-even fill leaves the inner one open. The
// painter is left with no pen and with this brush, so callers set their own before drawing on.
void fillRing(QPainter &p, const QPointF &c, qreal outer, qreal inner, const QBrush &brush)
{
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, inner, inner);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(ring);
}

// Soft bands of light round a turned surface, as a lacquered ring shows them.
QConicalGradient sheen(const QPointF &c, int alpha)
{
    QConicalGradient light(c, 60);
    // Two strong bands alternate with two weak ones: alpha 90 gives 90, 0, 30, 0, 90, 0, 30, 0,
    // 90. The first and last stops meet at the same angle and must be equal, or a seam would show.
    const int stops[] = { alpha, 0, alpha / 3, 0, alpha, 0, alpha / 3, 0, alpha };
    for (int i = 0; i < 9; ++i)
        light.setColorAt(i / 8.0, QColor(255, 236, 200, stops[i]));
    return light;
}

void chromeRing(QPainter &p, const QPointF &c, qreal outer, qreal inner)
{
    QConicalGradient metal(c, 30);
    // The last colour repeats the first to close the circle without a seam.
    const QColor stops[] = { QColor(0xfa, 0xfa, 0xfc), QColor(0x9c, 0x9c, 0xa6), QColor(0xe4, 0xe4, 0xea),
        QColor(0x6c, 0x6c, 0x78), QColor(0xfa, 0xfa, 0xfc) };
    for (int i = 0; i < 5; ++i)
        metal.setColorAt(i / 4.0, stops[i]);
    fillRing(p, c, outer, inner, metal);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 40, 150), 1));
    // Half a unit inside the edge, so the outline one unit wide does not spill past the ring.
    p.drawEllipse(c, outer - 0.5, outer - 0.5);
}

// The turret's base and dome, shared by the disc and the timed tables' cover.
void paintTurretBase(QPainter &p, const QPointF &c, qreal w)
{
    const qreal base = CentreRadius * w;
    p.setPen(Qt::NoPen);
    QRadialGradient shadow(c, base);
    // The shadow keeps its full strength out to 0.7 of the base and fades to nothing at its edge;
    // the ring and dome then cover all but its outermost part.
    shadow.setColorAt(0.7, QColor(0, 0, 0, 120));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(c, base, base);
    metalRing(p, c, base * 0.92, base * 0.74);
    // The gradient's centre is moved up and to the left for the light. The far side of the dome
    // lies beyond the gradient's radius and so stays GoldDark.
    QRadialGradient dome(c - QPointF(base, base) * 0.25, base * 0.9);
    dome.setColorAt(0, QColor(0xff, 0xfa, 0xe6));
    dome.setColorAt(0.35, GoldLight);
    dome.setColorAt(0.8, Gold);
    dome.setColorAt(1, GoldDark);
    p.setBrush(dome);
    p.drawEllipse(c, base * 0.74, base * 0.74);
}

void paintKnob(QPainter &p, const QPointF &at, qreal radius)
{
    QRadialGradient knob(at - QPointF(radius, radius) * 0.4, radius * 1.3);
    knob.setColorAt(0, Qt::white);
    knob.setColorAt(0.4, QColor(0xd8, 0xd8, 0xe0));
    knob.setColorAt(1, QColor(0x50, 0x50, 0x5c));
    // Below a radius of 5 the outline stops shrinking, so small knobs keep a visible edge.
    p.setPen(QPen(QColor(20, 20, 30, 160), qMax<qreal>(0.6, radius * 0.12)));
    p.setBrush(knob);
    p.drawEllipse(at, radius, radius);
}

void paintTurretAtRest(QPainter &p, const QPointF &c, qreal w)
{
    paintTurretBase(p, c, w);
    // Four arms with a knob each: the handle the croupier turns the disc by.
    for (int arm = 0; arm < 4; ++arm) {
        const qreal angle = 45 + arm * 90.0;
        const QPointF tip = polar(c, TurretArm * w, angle);
        // The gradient runs across the arm, not along it: its ends lie to either side of the
        // centre, at right angles to the arm. That makes the middle of the bar bright and its
        // sides dark, like a round rod.
        QLinearGradient bar(polar(c, w * 0.02, angle - 90), polar(c, w * 0.02, angle + 90));
        bar.setColorAt(0, QColor(0x60, 0x60, 0x6c));
        bar.setColorAt(0.5, QColor(0xf6, 0xf6, 0xfa));
        bar.setColorAt(1, QColor(0x48, 0x48, 0x54));
        p.setPen(QPen(QBrush(bar), w * 0.022, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, tip);
        paintKnob(p, tip, w * 0.024);
    }
    // Drawn last, so the hub hides the place where the arms meet.
    paintKnob(p, c, w * 0.045);
}

void paintTurretSpinning(QPainter &p, const QPointF &c, qreal w)
{
    paintTurretBase(p, c, w);
    // The arms blur into a disc of streaks; only the hub still reads.
    QConicalGradient blur(c, 0);
    // Even stops are bright and odd ones faint, which gives eight streaks. Stops 0 and 16 fall on
    // the same angle and are both even, so the circle closes cleanly.
    for (int i = 0; i <= 16; ++i)
        blur.setColorAt(i / 16.0, QColor(230, 230, 240, i % 2 ? 40 : 120));
    p.setPen(Qt::NoPen);
    p.setBrush(blur);
    p.drawEllipse(c, TurretArm * w + w * 0.02, TurretArm * w + w * 0.02);
    for (int streak = 0; streak < 6; ++streak) {
        // The radii run from 0.06 to 0.15 of the wheel's, within the length of the arms.
        const qreal radius = w * (0.06 + 0.018 * streak);
        const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        p.setPen(QPen(QColor(255, 255, 255, 70 + 20 * (streak % 3)), w * 0.006, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree. Each streak is a pair of opposite arcs,
        // shifted by 67 degrees from the one before: streak 3 starts at 201 and, after the wrap,
        // at 21.
        p.drawArc(box, int((streak * 67) % 360) * 16, 110 * 16);
        p.drawArc(box, int((streak * 67 + 180) % 360) * 16, 110 * 16);
    }
    fillRing(p, c, TurretArm * w + w * 0.03, TurretArm * w + w * 0.005, QColor(255, 255, 255, 60));
    paintKnob(p, c, w * 0.045);
}

void paintBowl(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    const qreal w = wheelRadius(r, 1.0);

    // Polished rim, then the lacquered wooden band inside it.
    metalRing(p, c, w - 0.5, RimInner * w);
    QRadialGradient wood(c, RimInner * w);
    // Stops count from the centre as shares of the gradient's own radius, so wheel fractions are
    // divided by RimInner. The ring's inner edge falls at 0.905 / 0.955, about 0.948, and the
    // light middle at about 0.974.
    wood.setColorAt(WoodInner / RimInner, WoodDark);
    wood.setColorAt((WoodInner + RimInner) / 2 / RimInner, WoodLight);
    wood.setColorAt(1, WoodMid);
    fillRing(p, c, RimInner * w, WoodInner * w, wood);
    fillRing(p, c, RimInner * w, WoodInner * w, sheen(c, 90));

    // The ball track: a hollow the ball runs in, dark at its wall and lit along its floor.
    QRadialGradient track(c, WoodInner * w);
    track.setColorAt(TrackInner / WoodInner, Honey.darker(135));
    // The brightest stop lies just inside the radius the ball runs at and follows BallTrackRadius
    // if that changes.
    track.setColorAt((BallTrackRadius - 0.01) / WoodInner, Honey.lighter(118));
    track.setColorAt(0.975, Honey.darker(110));
    track.setColorAt(1, WoodDark);
    fillRing(p, c, WoodInner * w, TrackInner * w, track);
    fillRing(p, c, WoodInner * w, TrackInner * w, sheen(c, 70));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GoldDark, qMax<qreal>(1, w * 0.006)));
    p.drawEllipse(c, TrackInner * w, TrackInner * w);

    // The slope down to the disc, darker towards the gap.
    QRadialGradient slope(c, TrackInner * w);
    slope.setColorAt(DiscRadius / TrackInner, QColor(0x10, 0x06, 0x02));
    slope.setColorAt(0.93, WoodMid.darker(150));
    slope.setColorAt(1, WoodMid);
    // The slope goes on for 0.02 of the radius beneath the disc, so no gap opens along the disc's
    // edge.
    fillRing(p, c, TrackInner * w, (DiscRadius - 0.02) * w, slope);
    fillRing(p, c, TrackInner * w, (DiscRadius - 0.02) * w, sheen(c, 40));

    // Deflectors, alternately along and across the slope, that kick the falling ball about.
    for (int i = 0; i < Deflectors; ++i) {
        const bool along = i % 2 == 0;
        const qreal length = w * (along ? 0.034 : 0.026), width = w * (along ? 0.013 : 0.016);
        p.save();
        p.translate(c);
        // The first stands at 22.5 degrees and the others follow 45 apart. After this turn, moving
        // up by the radius puts the origin on the deflector's place with the y axis pointing
        // outwards.
        p.rotate(22.5 + i * 360.0 / Deflectors);
        p.translate(0, -DeflectorRadius * w);
        // The diamond's long axis points along the radius until this turns it across the slope.
        if (!along)
            p.rotate(90);
        QPainterPath diamond;
        diamond.moveTo(0, -length);
        diamond.lineTo(width, 0);
        diamond.lineTo(0, length);
        diamond.lineTo(-width, 0);
        diamond.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawPath(diamond.translated(w * 0.004, w * 0.006));
        QLinearGradient metal(-width, -length, width, length);
        metal.setColorAt(0, QColor(0xff, 0xff, 0xff));
        metal.setColorAt(0.45, QColor(0xc4, 0xc4, 0xcc));
        metal.setColorAt(1, QColor(0x5c, 0x5c, 0x68));
        p.setBrush(metal);
        p.setPen(QPen(QColor(40, 40, 50, 180), qMax<qreal>(0.6, w * 0.002)));
        p.drawPath(diamond);
        p.restore();
    }
}

void paintNumberRing(QPainter &p, const QPointF &c, qreal w, Layout layout)
{
    const std::span<const int> order = pocketOrder(layout);
    const qreal half = pocketPitch(layout) / 2;
    for (int number : order) {
        // The number comes from the layout's own order, so its angle is taken without a test.
        const qreal at = *pocketAngle(layout, number);
        const QColor colour = pocketColour(number);
        QRadialGradient fill(c, DiscLipInner * w);
        fill.setColorAt(NumberRingInner / DiscLipInner, colour.darker(135));
        fill.setColorAt(0.92, colour);
        fill.setColorAt(1, colour.lighter(115));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(sectorPath(c, DiscLipInner * w, NumberRingInner * w, at - half, at + half));
    }
    p.setPen(QPen(Gold, qMax<qreal>(0.8, w * 0.004)));
    for (int i = 0; i < int(order.size()); ++i) {
        // Border i lies half a pitch before pocket i, which counts on the order's pockets standing
        // one pitch apart from angle 0. The lines wait until all cells are filled, or the next
        // cell would cover half of each.
        const qreal border = i * pocketPitch(layout) - half;
        p.drawLine(polar(c, NumberRingInner * w, border), polar(c, DiscLipInner * w, border));
    }
    // Upright when the pocket is at the top, so each reads from outside the wheel.
    const QFont font = gameFont(qMax(6, int(NumberSize * w)), true);
    for (int number : order) {
        p.save();
        p.translate(c);
        // With the painter turned to the pocket, the same point straight above the centre serves
        // for every number.
        p.rotate(*pocketAngle(layout, number));
        outlinedText(
            p, QPointF(0, -NumberRadius * w), font, rr::numberText(number), NumberInk, QColor(0, 0, 0, 140), w * 0.004);
        p.restore();
    }
}

void paintPockets(QPainter &p, const QPointF &c, qreal w, Layout layout)
{
    const std::span<const int> order = pocketOrder(layout);
    const qreal pitch = pocketPitch(layout), half = pitch / 2;
    for (int number : order) {
        const qreal at = *pocketAngle(layout, number);
        const QColor colour = pocketColour(number);
        // A cupped floor: shaded towards both walls.
        QRadialGradient floor(c, PocketOuterRadius * w);
        // The floor is brightest where a resting ball lies and darkens towards both edges, which
        // makes it look hollow.
        floor.setColorAt(PocketInnerRadius / PocketOuterRadius, colour.darker(190));
        floor.setColorAt(PocketBallRadius / PocketOuterRadius, colour.darker(112));
        floor.setColorAt(1, colour.darker(210));
        p.setPen(Qt::NoPen);
        p.setBrush(floor);
        p.drawPath(sectorPath(c, PocketOuterRadius * w, PocketInnerRadius * w, at - half, at + half));
    }
    // The two chrome rings straddle the pockets' edges and hide where the sectors end, so they
    // come after the floors and before the frets.
    chromeRing(p, c, PocketOuterRadius * w + w * 0.006, PocketOuterRadius * w - w * 0.006);
    chromeRing(p, c, PocketInnerRadius * w + w * 0.008, PocketInnerRadius * w - w * 0.004);
    // The frets between pockets, each with its shadow and a lit edge.
    for (int i = 0; i < int(order.size()); ++i) {
        const qreal border = i * pitch - half;
        const QPointF from = polar(c, PocketInnerRadius * w, border), to = polar(c, PocketOuterRadius * w, border);
        // Three strokes on one line: a wide shadow set off to one side, the metal, then a thin
        // highlight of about a third of its width. Each would be hidden if the order were
        // reversed.
        p.setPen(QPen(QColor(0, 0, 0, 130), FretWidth * w * 1.8, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(from + QPointF(w * 0.004, w * 0.004), to + QPointF(w * 0.004, w * 0.004));
        p.setPen(QPen(QColor(0xb8, 0xb8, 0xc2), FretWidth * w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(QPen(QColor(255, 255, 255, 200), FretWidth * w * 0.35, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    }
}

void paintCone(QPainter &p, const QPointF &c, qreal w)
{
    QRadialGradient cone(c, PocketInnerRadius * w);
    cone.setColorAt(CentreRadius / PocketInnerRadius, WoodLight);
    cone.setColorAt(0.6, WoodMid);
    cone.setColorAt(1, WoodDark);
    // The cone reaches in to 0.8 of the turret's radius, where the turret's base, painted later,
    // covers its inner edge.
    fillRing(p, c, PocketInnerRadius * w - w * 0.004, CentreRadius * w * 0.8, cone);
    fillRing(p, c, PocketInnerRadius * w - w * 0.004, CentreRadius * w * 0.8, sheen(c, 110));
    // Gold inlay lines on the cone, one per quarter turn and a ring between.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Gold, 200), qMax<qreal>(0.8, w * 0.005)));
    p.drawEllipse(c, w * 0.33, w * 0.33);
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * 45.0;
        p.drawLine(polar(c, w * 0.22, angle), polar(c, w * 0.43, angle));
    }
    // A stud sits on each point where an inlay line crosses the ring at 0.33.
    for (int i = 0; i < 8; ++i)
        bulb(p, polar(c, w * 0.33, i * 45.0), w * 0.009, GoldLight, false);
}

void paintDisc(QPainter &p, const QRectF &r, Layout layout)
{
    const QPointF c = r.center();
    // The element is only as wide as the disc, so its half width stands for DiscRadius of the
    // wheel, as build sizes it.
    const qreal w = wheelRadius(r, DiscRadius);
    metalRing(p, c, DiscRadius * w - 0.5, DiscLipInner * w);
    // From here inwards each step covers the inner edge of the one before; the turret comes last,
    // over the middle of the cone.
    paintNumberRing(p, c, w, layout);
    paintPockets(p, c, w, layout);
    paintCone(p, c, w);
    paintTurretAtRest(p, c, w);
}

// The lit pocket of a disc `r`: its cell, its angle and the wheel's radius it is drawn for.
struct LitCell {
    QPainterPath path;
    double angle;
    qreal wheel;
};

// None for a state that lights nothing.
std::optional<LitCell> litCell(const QRectF &r, Layout layout, int state)
{
    // State 1 + n stands for number n, so 1 lights zero and 18 lights 17. A number the layout has
    // no pocket for gives no angle and lights nothing either.
    if (state < 1 || state >= HighlightNone)
        return std::nullopt;
    const std::optional<double> at = pocketAngle(layout, state - 1);
    if (!at)
        return std::nullopt;
    const qreal w = wheelRadius(r, DiscRadius);
    const qreal half = pocketPitch(layout) / 2;
    // One sector covers the number's cell and the pocket below it.
    return LitCell { sectorPath(r.center(), DiscLipInner * w, PocketInnerRadius * w, *at - half, *at + half), *at, w };
}

// The widest pen round the lit cell, as a fraction of the wheel's radius.
constexpr double HighlightGlowPen = 0.02;

void paintHighlight(QPainter &p, const QRectF &r, Layout layout, int state)
{
    const std::optional<LitCell> lit = litCell(r, layout, state);
    if (!lit)
        return;
    const qreal w = lit->wheel;
    // The glow is strongest where the ball rests in this pocket.
    QRadialGradient glow(polar(r.center(), PocketBallRadius * w, lit->angle), (DiscLipInner - PocketInnerRadius) * w);
    glow.setColorAt(0, QColor(255, 250, 210, 150));
    glow.setColorAt(1, QColor(255, 210, 90, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawPath(lit->path);
    p.setBrush(Qt::NoBrush);
    // The wide, faint stroke goes first and the thin gold one on top, so the edge seems to shine.
    // highlightArea allows for this wider pen; a broader stroke here would be cut off unless
    // HighlightGlowPen grows with it.
    p.setPen(QPen(QColor(255, 220, 90, 90), w * HighlightGlowPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(lit->path);
    p.setPen(QPen(GoldLight, w * 0.007, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(lit->path);
}

void paintBall(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    const qreal radius = qMin(r.width(), r.height()) / 2 - 0.5;
    QRadialGradient body(c - QPointF(radius, radius) * 0.35, radius * 1.45);
    body.setColorAt(0, Qt::white);
    body.setColorAt(0.35, Ivory);
    body.setColorAt(0.8, Ivory.darker(130));
    body.setColorAt(1, Ivory.darker(190));
    p.setPen(QPen(QColor(60, 50, 30, 150), qMax<qreal>(0.5, radius * 0.08)));
    p.setBrush(body);
    // The outline's outer half brings the ball to about 0.98 of the radius, so it stays inside its
    // square.
    p.drawEllipse(c, radius * 0.94, radius * 0.94);
    // The glint of the light on the ivory.
    QRadialGradient glint(c - QPointF(radius, radius) * 0.38, radius * 0.32);
    glint.setColorAt(0, QColor(255, 255, 255, 240));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glint);
    // At its farthest the glint reaches about 0.86 of the radius from the centre, so it stays on
    // the ball.
    p.drawEllipse(c - QPointF(radius, radius) * 0.38, radius * 0.32, radius * 0.32);
}

} // namespace

QColor pocketColour(int number)
{
    switch (rr::colourOf(number)) {
    case rr::Colour::Red:
        return Red;
    case rr::Colour::Black:
        return Black;
    case rr::Colour::Green:
        break;
    }
    // Green is returned after the switch, so every path yields a colour.
    return Green;
}

ElementPainter bowl()
{
    return [](QPainter &p, const Element &e) { paintBowl(p, QRectF(QPointF(0, 0), e.size())); };
}

ElementPainter disc(Layout layout)
{
    // The element does not hold the layout, so the painter captures it and also names it in its
    // kind, which differs between layouts.
    return ElementPainter([layout](QPainter &p, const Element &e) {
        paintDisc(p, QRectF(QPointF(0, 0), e.size()), layout);
    }).kind(QString::number(int(layout)));
}

QRectF highlightArea(Layout layout, qreal discSize, int state)
{
    // Measured in the coordinates of an upright disc whose corner is the origin, the same ones the
    // highlight's element is placed in. A state that lights nothing gives an empty rectangle,
    // which setPocketHighlight takes as a reason not to move the element.
    const std::optional<LitCell> lit = litCell(QRectF(0, 0, discSize, discSize), layout, state);
    if (!lit)
        return {};
    // The glow's pen, a pixel of antialiasing and one the filter reads beyond it.
    const qreal margin = lit->wheel * HighlightGlowPen / 2 + 2;
    const QRectF inked = lit->path.boundingRect().adjusted(-margin, -margin, margin, margin);
    // Edges are rounded outwards to the grid, so the area can grow but never cut the ink. On a
    // grid of 8, a left edge at 13.2 would go to 8 and a right edge at 13.2 to 16.
    const auto down = [](qreal v) { return std::floor(v / HighlightGrid) * HighlightGrid; };
    const auto up = [](qreal v) { return std::ceil(v / HighlightGrid) * HighlightGrid; };
    return QRectF(QPointF(down(inked.left()), down(inked.top())), QPointF(up(inked.right()), up(inked.bottom())));
}

ElementPainter pocketHighlight(Layout layout, qreal discSize)
{
    return ElementPainter([layout, discSize](QPainter &p, const Element &e) {
        const int state = e.visualState();
        // The cell is painted in the disc's coordinates, so the painter is shifted back by the
        // corner at which the element was placed. This needs the same disc size that
        // setPocketHighlight measures with; e.size() is only the lit area and cannot replace it.
        p.translate(-highlightArea(layout, discSize, state).topLeft());
        // The size is written with 17 digits, enough to tell any two doubles apart.
        paintHighlight(p, QRectF(0, 0, discSize, discSize), layout, state);
    }).kind(QStringLiteral("%1/%2").arg(int(layout)).arg(discSize, 0, 'g', 17));
}

ElementPainter wheelCentre()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // The cover shows only the middle of the wheel; dividing by CentreRadius gives its turret
        // the same scale as the one painted on the disc beneath.
        const qreal w = wheelRadius(r, CentreRadius);
        if (e.visualState() == 2)
            paintTurretSpinning(p, r.center(), w);
        else
            paintTurretAtRest(p, r.center(), w);
    };
}

ElementPainter ball()
{
    // The ball's size comes from its element alone, with no need for the wheel's radius.
    return [](QPainter &p, const Element &e) { paintBall(p, QRectF(QPointF(0, 0), e.size())); };
}

} // namespace roulettewheel::art
