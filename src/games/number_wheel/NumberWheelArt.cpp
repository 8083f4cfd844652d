/*
 * Paints the number wheel game with QPainter: the public functions return painters that read an
 * element's size, state and frame and leave much of the drawing to the functions in the anonymous
 * namespace. The wheel's face and the lookup of the number under the pointer share one table of
 * segments derived from endAngle, so picture and reading agree. Looping pictures fold the frame
 * into their period before drawing. The stars and the coins use the raw frame instead and are
 * redrawn on every one, copying small sprites from the stage's cache.
 */
#include "games/number_wheel/NumberWheelArt.h"

#include "games/number_wheel/NumberWheelGeometry.h"
#include "ui/ArtCache.h"
#include "ui/ArtKit.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace numberwheel::art {

namespace {

using ::art::gameFont;
using namespace ::kit;

// Every looping animation repeats after a whole number of frames, so each of its pictures
// is painted once and then blitted.
constexpr int PointerPeriod = 16;
constexpr int BlinkPeriod = 16;
constexpr int PulsePeriod = 21;
// Has to stay even, as paintCentrePlaying takes half of it for one beat: 15 frames, so two beats
// to a loop.
constexpr int CentrePeriod = 30;

// ---------------------------------------------------------------------------------------
// Small drawing helpers

// ---------------------------------------------------------------------------------------
// Wheel geometry

struct Segment {
    // The number painted on the slice, not its place in the sorted table.
    int number = 0;
    qreal centre = 0; // wheel-local degrees clockwise from the top, in [0, 360)
    qreal from = 0; // borders, halfway to the neighbouring centres; from < centre < to
    // Around the top, from may fall below 0 or to may pass 360. They are left unwrapped so that to
    // - from is the slice's width.
    qreal to = 0;
};

// Folds an angle into one turn counted from 0. std::fmod keeps the sign of its first argument, so
// a negative rest is raised by a full turn: -90 becomes 270, while 450 becomes 90.
qreal wrap360(qreal degrees)
{
    const qreal folded = std::fmod(degrees, 360.0);
    return folded < 0 ? folded + 360.0 : folded;
}

// Places every number by its endAngle, sorts the slices clockwise so that neighbours on the wheel
// are neighbours in the array, then sets the borders halfway between centres. The slices therefore
// meet without gaps, even if the centres are unevenly spaced.
std::array<Segment, Numbers> computeSegments()
{
    std::array<Segment, Numbers> segments;
    for (int n = 0; n < Numbers; ++n) {
        // Rotating the wheel by endAngle(n) brings this point to the top.
        segments[n].number = n;
        // Turning by an angle adds it to a point's own position, so the point that ends at 0
        // started at minus that angle: an endAngle of 90 gives a centre of 270.
        segments[n].centre = wrap360(-endAngle(n));
    }
    std::sort(segments.begin(), segments.end(), [](const Segment &a, const Segment &b) { return a.centre < b.centre; });
    for (int i = 0; i < Numbers; ++i) {
        // Adding Numbers before subtracting keeps the index from going negative: the first slice's
        // predecessor is the last one. The loop writes only from and to, so the centres read here
        // stay as sorted.
        const Segment &previous = segments[(i + Numbers - 1) % Numbers];
        const Segment &next = segments[(i + 1) % Numbers];
        // The gap is wrapped before it is halved, so it stays positive across the top: a centre at
        // 0 after one at 324 has a gap of 36 and its border at -18.
        segments[i].from = segments[i].centre - wrap360(segments[i].centre - previous.centre) / 2;
        segments[i].to = segments[i].centre + wrap360(next.centre - segments[i].centre) / 2;
    }
    return segments;
}

const std::array<Segment, Numbers> &wheelSegments()
{
    // Built on the first call and shared from then on, so painting and numberAtPointer work from
    // the same borders.
    static const std::array<Segment, Numbers> segments = computeSegments();
    return segments;
}

// Outlines one slice of a ring: along the outer arc clockwise, then back along the inner arc. The
// straight sides come from arcTo, which draws a line to the start of its arc, and from closing the
// path. A slice from -18 to 18 starts at 108 and sweeps by -36 to 72 in Qt's angles.
QPainterPath segmentPath(const QPointF &c, qreal outer, qreal inner, const Segment &s)
{
    // QPainterPath angles run counter-clockwise from 3 o'clock.
    const qreal start = 90 - s.from, sweep = -(s.to - s.from);
    QPainterPath path;
    // Moves to the start of the arc first; arcTo alone would draw a line there from the origin.
    path.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), start);
    path.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), start, sweep);
    path.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), start + sweep, -sweep);
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------------------------------
// Painters' bodies

void paintTable(QPainter &p, const QRectF &r)
{
    // Layers go from back to front, and the vignette comes last because it darkens everything
    // before it. The wheel's centre, the console and the board come from fixed geometry constants,
    // while r gives only the outer edges, so r has to be of the size those constants are laid out
    // for.
    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0, QColor(0x24, 0x0c, 0x4e));
    base.setColorAt(0.55, QColor(0x12, 0x06, 0x30));
    base.setColorAt(1, QColor(0x06, 0x02, 0x14));
    p.fillRect(r, base);

    // Rays behind the wheel.
    const QPointF wc = TableWheelCentre;
    p.setPen(Qt::NoPen);
    // Each ray is 5 degrees wide and they start 10 degrees apart, which leaves gaps as wide as the
    // rays.
    for (int i = 0; i < 36; ++i) {
        QPainterPath ray;
        ray.moveTo(wc);
        ray.lineTo(polar(wc, 1500, i * 10.0));
        ray.lineTo(polar(wc, 1500, i * 10.0 + 5));
        ray.closeSubpath();
        p.setBrush(i % 2 ? QColor(255, 120, 255, 9) : QColor(120, 200, 255, 9));
        p.drawPath(ray);
    }
    QRadialGradient spot(wc, 520);
    spot.setColorAt(0, QColor(255, 150, 230, 70));
    spot.setColorAt(0.5, QColor(120, 40, 200, 30));
    // Beyond the last stop a gradient keeps its end colour. With a transparent one the whole rect
    // can be filled and nothing changes farther than 520 from the centre.
    spot.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(r, spot);

    // The pedestal the wheel stands on.
    QPainterPath stand;
    // The top edge lies 150 below the wheel's centre, within the opaque plate of radius 282
    // painted later, so the stand seems to come out from behind it.
    stand.moveTo(wc.x() - 70, wc.y() + 150);
    stand.lineTo(wc.x() + 70, wc.y() + 150);
    stand.lineTo(wc.x() + 150, r.bottom());
    stand.lineTo(wc.x() - 150, r.bottom());
    stand.closeSubpath();
    QLinearGradient standFill(wc.x() - 150, 0, wc.x() + 150, 0);
    standFill.setColorAt(0, QColor(0x2a, 0x10, 0x40));
    standFill.setColorAt(0.45, QColor(0x7a, 0x3a, 0xa8));
    standFill.setColorAt(0.55, QColor(0x5a, 0x24, 0x88));
    standFill.setColorAt(1, QColor(0x1a, 0x08, 0x2c));
    p.setBrush(standFill);
    p.setPen(QPen(Gold, 3));
    p.drawPath(stand);
    QLinearGradient plinth(0, r.bottom() - 34, 0, r.bottom());
    plinth.setColorAt(0, QColor(0x4a, 0x1c, 0x78));
    plinth.setColorAt(1, QColor(0x12, 0x04, 0x24));
    p.setPen(QPen(Gold, 3));
    p.setBrush(plinth);
    p.drawRoundedRect(QRectF(wc.x() - 210, r.bottom() - 36, 420, 32), 10, 10);

    // A dark disc with a ring of lamps framing the wheel.
    QRadialGradient plate(wc, 290);
    plate.setColorAt(0, QColor(10, 4, 24, 255));
    plate.setColorAt(0.85, QColor(30, 10, 60, 255));
    plate.setColorAt(1, QColor(60, 20, 100, 255));
    p.setBrush(plate);
    p.drawEllipse(wc, 282, 282);
    metalRing(p, wc, 286, 274);
    // Forty lamps 9 degrees apart close the circle, and the even count keeps the two colours
    // alternating where the last lamp meets the first. Radius 280 is the middle of the metal ring.
    for (int i = 0; i < 40; ++i)
        bulb(p, polar(wc, 280, i * 9.0), 4.2, i % 2 ? QColor(0xff, 0x5c, 0xd6) : QColor(0xff, 0xe0, 0x7a), true);

    // A neon tube along the top edge, and the console that holds the countdown.
    for (const auto &[width, alpha] : { std::pair { 12.0, 30 }, std::pair { 6.0, 80 }, std::pair { 2.5, 255 } }) {
        // The widest stroke is the faintest and comes first; the narrow opaque one lies on top, so
        // together they look like a glowing tube.
        p.setPen(QPen(QColor(0xff, 0x4f, 0xd8, alpha), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 4), QPointF(r.width() - 16, 4));
    }
    const QRectF console = TableTopConsole;
    p.setPen(Qt::NoPen);
    // The shadow is painted before the console and shifted, so only the part sticking out to the
    // right and below remains visible.
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(console.translated(4, 6), 20, 20);
    QLinearGradient consoleFill(console.topLeft(), console.bottomLeft());
    consoleFill.setColorAt(0, QColor(0x30, 0x10, 0x5a));
    consoleFill.setColorAt(1, QColor(0x12, 0x04, 0x26));
    p.setBrush(consoleFill);
    p.drawRoundedRect(console, 20, 20);
    goldRim(p, console, 20, 3);

    // The board panel.
    const QRectF panel = TableBoardPanel;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(panel.translated(6, 10), 28, 28);
    QLinearGradient felt(panel.topLeft(), panel.bottomLeft());
    felt.setColorAt(0, QColor(0x3c, 0x16, 0x6a));
    felt.setColorAt(1, QColor(0x16, 0x06, 0x30));
    p.setBrush(felt);
    p.drawRoundedRect(panel, 28, 28);
    // Diamond pattern on the felt.
    p.save();
    // The clip keeps the pattern and the sheen off the board's rim. It replaces the painter's
    // clip, and the restore below brings the earlier one back.
    QPainterPath clip;
    clip.addRoundedRect(panel.adjusted(10, 10, -10, -10), 20, 20);
    p.setClipPath(clip);
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // Each line leans sideways by the panel's height, so the loop starts that far to the left: the
    // first line ends exactly in the bottom left corner, and no corner of the felt is left bare.
    for (qreal x = panel.left() - panel.height(); x < panel.right(); x += 28) {
        p.drawLine(QPointF(x, panel.top()), QPointF(x + panel.height(), panel.bottom()));
        p.drawLine(QPointF(x + panel.height(), panel.top()), QPointF(x, panel.bottom()));
    }
    QRadialGradient sheen(panel.center() - QPointF(0, panel.height() * 0.3), panel.width() * 0.7);
    sheen.setColorAt(0, QColor(255, 200, 255, 36));
    sheen.setColorAt(1, QColor(255, 200, 255, 0));
    p.fillRect(panel, sheen);
    p.restore();
    goldRim(p, panel, 28, 5);
    p.setPen(QPen(QColor(0xff, 0xe0, 0x7a, 70), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel.adjusted(10, 10, -10, -10), 20, 20);

    // Lamps along the panel's top and bottom edges.
    const int lamps = 24;
    for (int i = 0; i < lamps; ++i) {
        // There is one gap fewer than there are lamps, so the first lamp stands 36 from the left
        // edge and the last 36 from the right.
        const qreal x = panel.left() + 36 + i * (panel.width() - 72) / (lamps - 1);
        const QColor colour = i % 2 ? QColor(0xff, 0x5c, 0xd6) : QColor(0xff, 0xe0, 0x7a);
        bulb(p, QPointF(x, panel.top() + 2.5), 3.4, colour, true);
        bulb(p, QPointF(x, panel.bottom() - 2.5), 3.4, colour, true);
    }

    QRadialGradient vignette(r.center(), r.width() * 0.75);
    // Starting at 0.6 of a radius of 0.75 widths leaves everything within 0.45 of the width from
    // the middle untouched.
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(r, vignette);
}

void paintWheel(QPainter &p, const QRectF &r)
{
    // Draws the wheel unturned, each slice at its own angle clockwise from the top. The main
    // measures are fractions of the radius, so the wheel can be painted at other sizes. Slices,
    // dividers and numbers are separate passes, because a later slice would otherwise cover what
    // belongs to its neighbour.
    const QPointF c = r.center();
    const qreal radius = qMin(r.width(), r.height()) / 2;
    const qreal rimOuter = radius, rimInner = radius * 0.87;
    // The slices end where the hub's ring begins. The ring is painted last and 2 wider, which
    // hides the inner ends of slices and dividers.
    const qreal faceInner = radius * 0.40, hubOuter = radius * 0.40, hubInner = radius * 0.35;

    // Outer rim with its lamps.
    metalRing(p, c, rimOuter - 1, rimInner);
    p.setPen(QPen(QColor(0x5a, 0x30, 0x05), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, (rimOuter + rimInner) / 2, (rimOuter + rimInner) / 2);
    // The offset of 6 degrees is half the spacing, so the lamps stand evenly on both sides of the
    // top, at 6 and 354.
    for (int i = 0; i < 30; ++i)
        bulb(p, polar(c, (rimOuter + rimInner) / 2, i * 12.0 + 6), radius * 0.028,
            i % 2 ? QColor(0xff, 0xf0, 0xb0) : QColor(0xff, 0x8a, 0x3a), true);

    // Segments: deep at the hub, bright at the rim.
    for (const Segment &s : wheelSegments()) {
        const QColor colour = numberColour(s.number);
        QRadialGradient fill(c, rimInner);
        // The slices begin at 0.40 of the wheel's radius, which is about 0.46 of this gradient's,
        // so the darkest part lies under the hub and the slice starts close to the second stop.
        fill.setColorAt(0, colour.darker(260));
        fill.setColorAt(0.55, colour.darker(115));
        fill.setColorAt(0.9, colour);
        fill.setColorAt(1, colour.lighter(135));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(segmentPath(c, rimInner, faceInner, s));
        // A lit bevel along each segment's middle, so the face looks domed.
        QPainterPath shine = segmentPath(c, rimInner - 4, faceInner + 10,
            { s.number, s.centre, s.centre - (s.centre - s.from) * 0.55, s.centre + (s.to - s.centre) * 0.55 });
        // Lights the narrower slice built above, which takes 55 percent of each half: from -9.9 to
        // 9.9 degrees for a slice from -18 to 18. The light is strongest at 0.78 of the radius,
        // towards the rim.
        QRadialGradient gloss(polar(c, radius * 0.78, s.centre), radius * 0.45);
        gloss.setColorAt(0, QColor(255, 255, 255, 70));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        p.drawPath(shine);
    }
    // Gold dividers on the borders.
    for (const Segment &s : wheelSegments()) {
        // Drawing from alone is enough, as it is the same border as the previous slice's to; each
        // border gets one divider. The dark, wider line goes first and shows as an edge on both
        // sides of the gold.
        p.setPen(QPen(QColor(40, 15, 0, 150), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(polar(c, faceInner, s.from), polar(c, rimInner, s.from));
        p.setPen(QPen(Gold, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(polar(c, faceInner, s.from), polar(c, rimInner, s.from));
        // A stud where the divider meets the rim.
        QRadialGradient stud(polar(c, rimInner - 7, s.from) - QPointF(1.5, 1.5), 6);
        stud.setColorAt(0, QColor(Qt::white));
        stud.setColorAt(1, GoldDark);
        p.setPen(Qt::NoPen);
        p.setBrush(stud);
        p.drawEllipse(polar(c, rimInner - 7, s.from), 4.5, 4.5);
    }
    p.setPen(QPen(Gold, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, rimInner, rimInner);

    // Numbers, upright when their segment is at the top.
    const QFont font = gameFont(int(radius * 0.31), true);
    for (const Segment &s : wheelSegments()) {
        // Turns the painter so that the slice's middle points straight up. Everything up to the
        // restore is then drawn at x = 0 with a negative y, and the next number starts again from
        // an unturned painter.
        p.save();
        p.translate(c);
        p.rotate(s.centre);
        const QPointF at(0, -radius * 0.645);
        // The shadow is a plain copy without outline, painted first. Its offset is in the turned
        // system, so it keeps its place relative to the digit as the wheel turns.
        outlinedText(p, at + QPointF(2, 3), font, QString::number(s.number), QColor(0, 0, 0, 110), Qt::transparent, 0);
        outlinedText(p, at, font, QString::number(s.number),
            goldTextFill(at.y() - radius * 0.12, at.y() + radius * 0.12), Ink, radius * 0.03);
        // 6 and 9 look alike upside down: underline them.
        if (s.number == 6 || s.number == 9) {
            // Towards the hub is down for an upright number. The bar spans 0.52 to 0.492 of the
            // radius, between the digit centred at 0.645 and the gem, whose tip reaches 0.49.
            const QRectF bar(-radius * 0.07, at.y() + radius * 0.125, radius * 0.14, radius * 0.028);
            p.setPen(QPen(Ink, radius * 0.012));
            p.setBrush(QColor(0xff, 0xe2, 0x7a));
            p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
        }
        // A small gem under each number.
        const QPointF gem(0, -radius * 0.46);
        p.setPen(QPen(GoldDark, 1));
        p.setBrush(GoldLight);
        p.drawPath(starPath(gem, radius * 0.03, radius * 0.012, 4));
        p.restore();
    }

    // The inner ring around the hub; the centre animation sits on top of the hub.
    metalRing(p, c, hubOuter + 2, hubInner);
    QRadialGradient hub(c, hubInner);
    hub.setColorAt(0, QColor(0x3a, 0x16, 0x5c));
    hub.setColorAt(1, QColor(0x10, 0x04, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(hub);
    p.drawEllipse(c, hubInner, hubInner);
}

void paintGlow(QPainter &p, const QRectF &r)
{
    // The light grows from nothing in the middle to its strongest at 0.86 of the radius and is
    // gone at the edge, so the element's rectangle does not show.
    const QPointF c = r.center();
    const qreal radius = qMin(r.width(), r.height()) / 2;
    QRadialGradient halo(c, radius);
    halo.setColorAt(0, QColor(255, 220, 130, 0));
    halo.setColorAt(0.72, QColor(255, 220, 130, 70));
    halo.setColorAt(0.86, QColor(255, 200, 90, 150));
    halo.setColorAt(0.93, QColor(255, 140, 220, 60));
    halo.setColorAt(1, QColor(255, 120, 220, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, radius, radius);
    // Soft spokes of light just outside the rim.
    for (int i = 0; i < 24; ++i) {
        QPainterPath ray;
        ray.moveTo(polar(c, radius * 0.8, i * 15.0 - 2.5));
        ray.lineTo(polar(c, radius, i * 15.0));
        ray.lineTo(polar(c, radius * 0.8, i * 15.0 + 2.5));
        ray.closeSubpath();
        QRadialGradient fade(c, radius);
        // The stops match the ray's length: full at its base at 0.8 of the radius, gone at its
        // tip.
        fade.setColorAt(0.8, QColor(255, 240, 190, 110));
        fade.setColorAt(1, QColor(255, 240, 190, 0));
        p.setBrush(fade);
        p.drawPath(ray);
    }
}

// Face colour and emblem for one visual state. medallionLook fills it, and the emblem is the case
// number paintEmblem switches on.
struct MedallionLook {
    QColor face;
    int emblem; // 0 star, 1 gem, 2 seven, 3 heart, 4 crown, 5 clover
};

// Gives every state a look: the six base looks repeat, and each further round turns the hue by 47
// degrees. State 8 takes look 2 in round 1; state -1 takes look 5 in round -1.
MedallionLook medallionLook(int state)
{
    static const MedallionLook looks[] = {
        { QColor(0x1e, 0x4f, 0xd8), 0 },
        { QColor(0x8e, 0x2b, 0xd8), 1 },
        { QColor(0xe0, 0x9a, 0x12), 2 },
        { QColor(0xd8, 0x2b, 0x8a), 3 },
        { QColor(0x1f, 0xa3, 0x45), 4 },
        { QColor(0x14, 0x9f, 0xa8), 5 },
    };
    const int count = int(std::size(looks));
    // A remainder in C++ takes the sign of the dividend, so count is added and the remainder taken
    // again: -1 gives 5 rather than an index before the array.
    MedallionLook look = looks[((state % count) + count) % count];
    // Beyond the first round of looks, shift the hue so every state stays distinct.
    const int round = state >= 0 ? state / count : (state + 1) / count - 1;
    // The round is a division that rounds down below zero as well: -1 and -6 are both in round -1,
    // and -7 is in round -2. Adding 3600, ten full turns, keeps the hue sum positive for rounds
    // down to -76.
    if (round != 0)
        look.face = QColor::fromHsv(
            (look.face.hsvHue() + round * 47 + 3600) % 360, look.face.hsvSaturation(), look.face.value());
    return look;
}

// Draws an emblem reaching roughly size from c. The gold brush and dark pen set up here serve the
// star and the crown; gem, heart and clover replace the brush, and the seven brings its own
// colours.
void paintEmblem(QPainter &p, const QPointF &c, qreal size, int emblem)
{
    QLinearGradient gold(c.x(), c.y() - size, c.x(), c.y() + size);
    gold.setColorAt(0, QColor(0xff, 0xf8, 0xd0));
    gold.setColorAt(0.5, QColor(0xff, 0xd0, 0x4a));
    gold.setColorAt(1, QColor(0xb8, 0x70, 0x0a));
    p.setPen(QPen(Ink, size * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gold);
    QPainterPath path;
    switch (emblem) {
    case 1: { // a cut gem
        path.moveTo(c + QPointF(-size * 0.8, -size * 0.3));
        path.lineTo(c + QPointF(-size * 0.45, -size * 0.75));
        path.lineTo(c + QPointF(size * 0.45, -size * 0.75));
        path.lineTo(c + QPointF(size * 0.8, -size * 0.3));
        path.lineTo(c + QPointF(0, size * 0.85));
        path.closeSubpath();
        p.setBrush(QColor(0xd8, 0xf4, 0xff));
        p.drawPath(path);
        p.setPen(QPen(QColor(0x4a, 0x7a, 0xa8), size * 0.04));
        // The facets reuse the outline's points: a line between the two side corners, and two
        // lines from it that meet in the bottom tip.
        p.drawLine(c + QPointF(-size * 0.8, -size * 0.3), c + QPointF(size * 0.8, -size * 0.3));
        p.drawLine(c + QPointF(-size * 0.25, -size * 0.3), c + QPointF(0, size * 0.85));
        p.drawLine(c + QPointF(size * 0.25, -size * 0.3), c + QPointF(0, size * 0.85));
        return;
    }
    case 2: // a lucky seven
        outlinedText(
            p, c, gameFont(int(size * 1.9), true), QStringLiteral("7"), QColor(0xe8, 0x1d, 0x2a), Ink, size * 0.12);
        return;
    case 3: // a heart
        // Two mirrored curves: from the bottom tip up the left side to the dip between the lobes,
        // then down the right side back to the tip.
        path.moveTo(c + QPointF(0, size * 0.8));
        path.cubicTo(
            c + QPointF(-size * 1.2, -size * 0.1), c + QPointF(-size * 0.6, -size * 1.0), c + QPointF(0, -size * 0.35));
        path.cubicTo(
            c + QPointF(size * 0.6, -size * 1.0), c + QPointF(size * 1.2, -size * 0.1), c + QPointF(0, size * 0.8));
        p.setBrush(QColor(0xff, 0x3a, 0x5a));
        p.drawPath(path);
        return;
    case 4: // a crown
        path.moveTo(c + QPointF(-size * 0.8, size * 0.55));
        path.lineTo(c + QPointF(-size * 0.9, -size * 0.5));
        path.lineTo(c + QPointF(-size * 0.4, 0));
        path.lineTo(c + QPointF(0, -size * 0.75));
        path.lineTo(c + QPointF(size * 0.4, 0));
        path.lineTo(c + QPointF(size * 0.9, -size * 0.5));
        path.lineTo(c + QPointF(size * 0.8, size * 0.55));
        path.closeSubpath();
        p.drawPath(path);
        return;
    case 5: // a clover
        // Neighbouring leaves overlap, as their centres are about 0.59 of the size apart and each
        // has a radius of 0.4. Merging them keeps their outlines from crossing inside the clover.
        for (int i = 0; i < 4; ++i)
            path.addEllipse(polar(c, size * 0.42, i * 90.0), size * 0.4, size * 0.4);
        p.setBrush(QColor(0x7d, 0xf0, 0x8c));
        p.drawPath(path.simplified());
        return;
    // Emblem 0 and every number without a case of its own get the star.
    default:
        p.drawPath(starPath(c, size, size * 0.45, 5));
        return;
    }
}

// Paints the body the medallions share: shadow, metal ring down to 0.84 of the radius, and the
// face with its rays. Callers put their emblem on top and then call paintGloss, so that the shine
// lies over the emblem too.
void paintMedallionBase(QPainter &p, const QPointF &c, qreal radius, const QColor &face)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(c + QPointF(0, 2), radius, radius);
    metalRing(p, c, radius, radius * 0.84);
    // The light comes from the upper left. The face's lower right edge is about 1.26 radii from
    // the gradient's centre, just past its 1.2, so the darkest colour is reached there.
    QRadialGradient fill(c - QPointF(radius, radius) * 0.3, radius * 1.2);
    fill.setColorAt(0, face.lighter(150));
    fill.setColorAt(0.6, face);
    fill.setColorAt(1, face.darker(250));
    p.setBrush(fill);
    p.drawEllipse(c, radius * 0.84, radius * 0.84);
    // Fine rays on the face.
    for (int i = 0; i < 16; ++i) {
        QPainterPath ray;
        ray.moveTo(c);
        ray.lineTo(polar(c, radius * 0.84, i * 22.5 - 4));
        ray.lineTo(polar(c, radius * 0.84, i * 22.5 + 4));
        ray.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawPath(ray);
    }
}

// Lays a white ellipse over the upper half. For a radius of 100 it is 124 wide and runs from 80
// above the centre down to the centre, where the gradient has faded out; at its top edge the alpha
// is 88, since the gradient itself starts at 100.
void paintGloss(QPainter &p, const QPointF &c, qreal radius)
{
    QLinearGradient gloss(c.x(), c.y() - radius, c.x(), c.y());
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QRectF(c.x() - radius * 0.62, c.y() - radius * 0.8, radius * 1.24, radius * 0.8));
}

void paintBonus(QPainter &p, const QPointF &c, qreal radius)
{
    paintMedallionBase(p, c, radius, QColor(0xd8, 0x1d, 0x2a));
    // Five stars in an arc over the word, at -50, -25, 0, 25 and 50 degrees from the top, the
    // middle one larger.
    for (int i = 0; i < 5; ++i) {
        const QPointF at = polar(c, radius * 0.55, -50 + i * 25.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xe0, 0x7a));
        p.drawPath(starPath(at, radius * (i == 2 ? 0.14 : 0.09), radius * 0.04, 5));
    }
    // The word may take 1.45 radii, which keeps it inside the face, 1.68 radii across.
    const QFont font = fittedFont(QStringLiteral("BONUS"), int(radius * 0.42), radius * 1.45);
    outlinedText(p, c + QPointF(0, radius * 0.08), font, QStringLiteral("BONUS"),
        goldTextFill(c.y() - radius * 0.15, c.y() + radius * 0.25), Ink, radius * 0.07);
    p.setPen(QPen(QColor(0xff, 0xe0, 0x7a), radius * 0.035));
    p.drawLine(c + QPointF(-radius * 0.5, radius * 0.38), c + QPointF(radius * 0.5, radius * 0.38));
    paintGloss(p, c, radius * 0.84);
}

void paintCentrePlaying(QPainter &p, const QPointF &c, qreal radius, int frame)
{
    // Rays turning under a medallion whose colour runs round the wheel's colours.
    // Everything here turns or pulses a whole number of times per CentrePeriod frames.
    QConicalGradient rays(c, -frame * 10.0);
    // Stops 0 and 12 are both even, so the colours match where the gradient's ends meet. The
    // pattern repeats every 60 degrees; 30 frames of 10 degrees move it by five repeats, so the
    // loop closes without a full turn.
    for (int i = 0; i <= 12; ++i)
        rays.setColorAt(i / 12.0, i % 2 ? QColor(255, 240, 180, 220) : QColor(255, 120, 40, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(rays);
    p.drawEllipse(c, radius, radius);
    // The hue advances 12 degrees a frame, once round the colour circle in 30 frames.
    const QColor face = QColor::fromHsv((frame * 360 / CentrePeriod) % 360, 200, 230);
    const qreal beat = std::sin(frame * 2 * M_PI / (CentrePeriod / 2));
    // Runs between 0.78 and 0.94, so a band of the rays stays visible around the medallion even at
    // its largest.
    const qreal pulse = 0.86 + 0.08 * beat;
    paintMedallionBase(p, c, radius * pulse, face);
    p.save();
    p.translate(c);
    // Twelve degrees a frame make exactly one turn per loop.
    p.rotate(frame * 12.0);
    paintEmblem(p, QPointF(0, 0), radius * 0.42 * (0.9 + 0.15 * beat), 0);
    p.restore();
    // The sparkles go the other way, 180 degrees in a loop. That is four of their 45 degree steps,
    // so each ends where another one began.
    for (int i = 0; i < 8; ++i)
        sparkle(p, polar(c, radius * 0.66 * pulse, i * 45.0 - frame * 6.0), radius * 0.09, 230);
    paintGloss(p, c, radius * 0.84 * pulse);
}

// Draws a coin turned about its upright axis by turn, in radians. The cosine narrows it: 0 is face
// on, a quarter turn is edge on, where 0.12 of the width is kept so that the coin does not vanish.
void paintCoin(QPainter &p, const QPointF &c, qreal radius, qreal turn)
{
    const qreal squeeze = qMax(0.12, std::abs(std::cos(turn)));
    const QRectF disc(c.x() - radius * squeeze, c.y() - radius, 2 * radius * squeeze, 2 * radius);
    // The coin's edge shows as it turns.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9c, 0x62, 0x08));
    // The darker disc behind moves farther to the right the narrower the coin gets, so the edge
    // looks thickest when the coin is nearly side on.
    p.drawEllipse(disc.translated(radius * 0.12 * (1 - squeeze) + 1, 1));
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, QColor(0xff, 0xf6, 0xc0));
    fill.setColorAt(0.45, QColor(0xff, 0xcc, 0x33));
    fill.setColorAt(1, QColor(0xb0, 0x6a, 0x08));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x7a, 0x48, 0x04), 1.2));
    p.drawEllipse(disc);
    p.setPen(QPen(QColor(0xa8, 0x6a, 0x08, 200), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(radius * 0.18 * squeeze, radius * 0.18, -radius * 0.18 * squeeze, -radius * 0.18));
    // On a narrower coin the star would be a mere sliver, so it is left out.
    if (squeeze > 0.45) {
        p.save();
        p.translate(c);
        p.scale(squeeze, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xb8, 0x76, 0x0a));
        p.drawPath(starPath(QPointF(0, 0), radius * 0.5, radius * 0.22, 5));
        p.restore();
    }
}

// A small picture drawn centred on `c`, `radius` across and `radius * squeeze` wide, with
// `opacity`. Drawn upright, it is painted into the stage's cache once for each size it takes
// on the device, in whole pixels, and copied there unscaled; turned, the picture painted at
// `reference` radius is stretched to it. Outside a stage it is painted in place.
void drawSprite(QPainter &p, const Element &e, const QString &key, qreal reference, const QPointF &c, qreal radius,
    qreal squeeze, qreal opacity, void (*paint)(QPainter &, const QPointF &, qreal))
{
    ArtCache *cache = ArtCache::of(e.scene());
    // Two radii to each side of the centre, twice what the shape itself needs, so parts reaching
    // past its radius, such as the coin's shifted edge, are not cut off.
    const QSizeF box(4 * reference, 4 * reference);
    const auto render = [paint, reference](QPainter &q, const QRectF &r) { paint(q, r.center(), reference); };
    const QTransform device = p.deviceTransform();
    p.save();
    // Multiplied rather than set, so the fade that coins() has put on the painter still applies.
    p.setOpacity(p.opacity() * opacity);
    // Copying unscaled needs a transform that only moves and scales. It must also equal the world
    // transform, because resetting that one below then leaves the painter counting in plain device
    // pixels.
    if (cache && device.type() <= QTransform::TxScale && device == p.worldTransform()) {
        // Whole device pixels across, so the sprite takes a few sizes, each painted once.
        const int width = qMax(1, qRound(box.width() * squeeze * radius / reference * device.m11()));
        // With a reference of 20 the box is 80; a coin of radius 15 at a device scale of 1.5 comes
        // to 80 * 15 / 20 * 1.5 = 90 pixels high, and 45 wide at a squeeze of 0.5. At least 1
        // pixel is kept, so the picture is not empty.
        const int height = qMax(1, qRound(box.height() * radius / reference * device.m22()));
        // Worked back from the whole pixels, so sprites that round to the same size ask the cache
        // for the same scale: 90 of 80 gives 1.125.
        const qreal scaleX = width / box.width(), scaleY = height / box.height();
        const QPixmap picture = cache->picture(key, box, scaleX, scaleY, render);
        // Uses the transform saved above, since the painter's own is reset next. Half the
        // picture's size turns the centre into the top left corner.
        const QPointF at = device.map(c) - QPointF(picture.width(), picture.height()) / 2;
        p.setWorldTransform(QTransform());
        p.drawPixmap(QPoint(qRound(at.x()), qRound(at.y())), picture);
        p.restore();
        return;
    }
    // The remaining cases keep the painter's transform and scale the picture from the reference
    // radius to the wanted one around c.
    p.translate(c);
    p.scale(squeeze * radius / reference, radius / reference);
    if (!cache) {
        paint(p, QPointF(0, 0), reference);
    } else {
        const QPixmap picture = cache->picture(key, box, ArtCache::displayScale(p), render);
        p.drawPixmap(QRectF(QPointF(-2 * reference, -2 * reference), box), picture, QRectF(picture.rect()));
    }
    p.restore();
}

// Copies a sparkle painted once at full strength; alpha is applied as opacity, so the picture in
// the cache does not depend on brightness. A sparkle of size 0.3 or less, or without alpha, is
// skipped.
void sparkleSprite(QPainter &p, const Element &e, const QPointF &c, qreal size, int alpha)
{
    if (size <= 0.3 || alpha <= 0)
        return;
    drawSprite(p, e, QStringLiteral("numberwheel.sparkle"), 24, c, size, 1, alpha / 255.0,
        [](QPainter &q, const QPointF &at, qreal r) { sparkle(q, at, r, 255); });
}

// Paints the coin face on and narrows it while copying, so the angle need not be part of the cache
// key. The squeeze follows the same formula as in paintCoin and so has the same smallest width.
// The star is part of the picture and narrows with it.
void coinSprite(QPainter &p, const Element &e, const QPointF &c, qreal radius, qreal turn)
{
    const qreal squeeze = qMax(0.12, std::abs(std::cos(turn)));
    drawSprite(p, e, QStringLiteral("numberwheel.coin"), 20, c, radius, squeeze, 1,
        [](QPainter &q, const QPointF &at, qreal r) { paintCoin(q, at, r, 0); });
}

} // namespace

// ---------------------------------------------------------------------------------------

QColor numberColour(int number)
{
    // The number is the index, so the order of the entries decides the colours of the wheel, the
    // board and the history balls.
    static const QColor colours[Numbers] = {
        QColor(0xe0, 0x1e, 0x37), // 0 crimson
        QColor(0xf4, 0x6a, 0x1c), // 1 orange
        QColor(0xe8, 0xb4, 0x00), // 2 gold
        QColor(0x6c, 0xb8, 0x1e), // 3 lime
        QColor(0x12, 0x9a, 0x52), // 4 green
        QColor(0x0e, 0x9c, 0xb4), // 5 teal
        QColor(0x24, 0x62, 0xdc), // 6 blue
        QColor(0x5a, 0x34, 0xc8), // 7 indigo
        QColor(0x9c, 0x2c, 0xc4), // 8 purple
        QColor(0xd8, 0x2c, 0x94), // 9 magenta
    };
    // A number that is not on the wheel gets a grey instead of a read outside the array.
    if (number < 0 || number >= Numbers)
        return QColor(0x7a, 0x7a, 0x8a);
    return colours[number];
}

// Tells which number stands at the top when the wheel is turned by wheelAngle, which may be
// negative or more than one turn. Turned by 90, the pointer reads local -90; for a slice from 252
// to 288 the distance from its start wraps to 18, less than its width of 36, so that slice's
// number is returned.
int numberAtPointer(double wheelAngle)
{
    // The pointer stands at the top, so it reads the wheel-local angle -wheelAngle.
    const qreal local = -wheelAngle;
    for (const Segment &s : wheelSegments()) {
        // Measuring from the slice's start makes the test hold across the top as well: in a slice
        // from -18 to 18, local 350 lies 8 past the start. The start counts as inside and the end
        // does not, so a border belongs to the slice clockwise of it.
        if (wrap360(local - s.from) < s.to - s.from)
            return s.number;
    }
    return wheelSegments().front().number; // unreachable: the segments tile the circle
}

ElementPainter table()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // Rays and shadows may run past the element's edges; the clip cuts them off there.
        p.setClipRect(r);
        paintTable(p, r);
    };
}

// Reads nothing but the size, so the picture stays the same whatever the frame or state, and the
// wheel's turn has to come from outside the painter.
ElementPainter wheel()
{
    return [](QPainter &p, const Element &e) { paintWheel(p, QRectF(QPointF(0, 0), e.size())); };
}

// Draws the pointer with its tip down. Only visual state 2 is animated; in the others bob and
// flash are 0, so the frame makes no difference.
ElementPainter pointer()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            const bool winning = e.visualState() == 2;
            const int frame = loopFrame(e.frame(), PointerPeriod);
            // The win animation bobs the pointer and flashes its jewel.
            const qreal w = r.width(), h = r.height();
            // Negative is up. The pointer is at rest at frame 0, highest at frame 4 with 7 percent
            // of the height, and back at frame 8, so a period of 16 holds two bounces. The flash
            // runs opposite: full at rest, gone at the highest point.
            const qreal bob = winning ? -std::abs(std::sin(frame * M_PI / 8)) * h * 0.07 : 0;
            const qreal flash = winning ? 0.5 + 0.5 * std::cos(frame * M_PI / 4) : 0;
            const qreal headRadius = w * 0.34;
            const QPointF head(w / 2, headRadius + 3 + h * 0.08 + bob);
            const QPointF tip(w / 2, h * 0.93 + bob);

            if (winning) {
                // Limited by the nearer of the side and the top edge, so the halo fades out before
                // the element ends.
                const qreal haloRadius = qMin(w / 2, head.y());
                QRadialGradient halo(head, haloRadius);
                halo.setColorAt(0, QColor(255, 240, 160, int(90 + 120 * flash)));
                halo.setColorAt(1, QColor(255, 200, 80, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(halo);
                p.drawEllipse(head, haloRadius, haloRadius);
            }

            QPainterPath body;
            body.moveTo(tip);
            body.lineTo(head + QPointF(-headRadius * 0.86, headRadius * 0.5));
            // Starts at 210 degrees, the lower left point where the line before it ends, and runs
            // clockwise over the head to -30 at the lower right. Closing the path draws the right
            // edge back to the tip.
            body.arcTo(QRectF(head.x() - headRadius, head.y() - headRadius, 2 * headRadius, 2 * headRadius), 210, -240);
            body.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 110));
            p.drawPath(body.translated(2, 3));
            QLinearGradient fill(0, 0, w, 0);
            fill.setColorAt(0, QColor(0xff, 0x6b, 0x6b));
            fill.setColorAt(0.5, QColor(0xc8, 0x1d, 0x2a));
            fill.setColorAt(1, QColor(0x6e, 0x08, 0x12));
            p.setBrush(fill);
            p.setPen(QPen(Gold, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(body);
            // A ridge down the blade.
            p.setPen(QPen(QColor(255, 200, 200, 120), 1.5));
            p.drawLine(head + QPointF(0, headRadius * 0.7), tip - QPointF(0, h * 0.08));

            const qreal jewel = headRadius * 0.55;
            QRadialGradient gem(head - QPointF(jewel, jewel) * 0.35, jewel * 1.4);
            gem.setColorAt(0, QColor(Qt::white));
            // During a win the flash takes the saturation from 0.6 down to 0.1, so the jewel turns
            // nearly white at its brightest.
            gem.setColorAt(0.4, winning ? QColor::fromHsvF(0.13, 0.6 - 0.5 * flash, 1.0) : QColor(0xff, 0xe0, 0x7a));
            gem.setColorAt(1, QColor(0x9c, 0x62, 0x08));
            p.setBrush(gem);
            p.setPen(QPen(GoldDark, 1.5));
            p.drawEllipse(head, jewel, jewel);
            if (winning)
                sparkle(p, head + QPointF(jewel * 0.9, -jewel * 0.9), w * 0.14 * flash, 255);
        },
        PointerPeriod);
}

ElementPainter glow()
{
    return [](QPainter &p, const Element &e) { paintGlow(p, QRectF(QPointF(0, 0), e.size())); };
}

// Sets 36 twinkling stars around the wheel. Nothing is stored between frames: place, size and
// speed are worked out again from the star's index. As the stars twinkle at speeds of their own,
// there is no short loop to repeat.
ElementPainter stars()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            const QPointF c = r.center();
            const qreal radius = qMin(r.width(), r.height()) / 2;
            const int frame = e.frame();
            const int count = 36;
            for (int i = 0; i < count; ++i) {
                // Just outside the wheel's rim (0.885 of this element's radius), where they show.
                const qreal size = radius * (0.04 + 0.035 * scatter(i, 1));
                // With scatter at 1 the star's centre still lies 1.2 of its size inside the
                // element's radius, which leaves room for its points.
                const qreal distance = radius * 0.86 + (radius * 0.14 - size * 1.2) * scatter(i, 2);
                // Stars are spread evenly 10 degrees apart and then shifted a little, so they do
                // not look regular. The ring drifts 1.2 degrees a frame, one turn in 300 frames.
                const qreal angle = i * 360.0 / count + scatter(i, 3) * 8 + frame * 1.2;
                const qreal phase = frame * (0.18 + 0.12 * scatter(i, 4)) + scatter(i, 5) * 2 * M_PI;
                // The negative half of the sine is cut to 0, so a star rests for half its cycle,
                // and squaring makes the flash shorter. At rest it keeps 0.3 of its size and an
                // alpha of 60; at its peak it has full size and 255.
                const qreal twinkle = std::pow(std::max(0.0, std::sin(phase)), 2);
                sparkleSprite(p, e, polar(c, distance, angle), size * (0.3 + 0.7 * twinkle), int(60 + 195 * twinkle));
            }
        },
        ElementPainter::EveryFrame);
}

// The frame decides first: above 0 the playing animation shows whatever the state. At frame 0,
// state 3 is the bonus medallion and any other state goes through medallionLook, so the heart
// appears only for states such as 9 that reach look 3 in another round.
ElementPainter centre()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            const QPointF c = r.center();
            // Room for the medallion's drop shadow.
            const qreal radius = qMin(r.width(), r.height()) / 2 - 3;
            if (e.frame() > 0) {
                paintCentrePlaying(p, c, radius, loopFrame(e.frame(), CentrePeriod));
                return;
            }
            if (e.visualState() == 3) {
                paintBonus(p, c, radius);
                return;
            }
            const MedallionLook look = medallionLook(e.visualState());
            paintMedallionBase(p, c, radius, look.face);
            paintEmblem(p, c, radius * 0.42, look.emblem);
            paintGloss(p, c, radius * 0.84);
        },
        CentrePeriod);
}

// Draws a coin shower in visual state 2 and nothing otherwise. Each coin's position follows from
// its index and the frame alone, with its delay counted from frame 0, so the frame has to start at
// 0 for the coins to come in one after another.
ElementPainter coins()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            if (e.visualState() != 2)
                return;
            const QRectF r(QPointF(0, 0), e.size());
            // Coins enter from above and leave below the element.
            p.setClipRect(r);
            const int frame = e.frame();
            const int count = 28;
            for (int i = 0; i < count; ++i) {
                const qreal radius = 11 + 9 * scatter(i, 11);
                const int delay = int(scatter(i, 12) * 36);
                if (frame < delay)
                    continue;
                // A coin crosses the element's height in 28 to 52 frames as scatter goes from 0 to
                // 1.
                const qreal speed = r.height() / (28 + 24 * scatter(i, 13));
                const qreal travel = r.height() + 4 * radius;
                // The path is four radii longer than the element, so a coin jumps back to the top
                // only when it is out of sight: with a height of 400 and a radius of 15, y runs
                // from -30 up to 430.
                const qreal y = std::fmod((frame - delay) * speed, travel) - 2 * radius;
                const qreal drift = std::sin((frame - delay) * 0.08 + i) * 10;
                // The spare 28 is 4 at each side plus the sway of 10 both ways, so a coin stays 4
                // clear of the left and right edges even at full sway.
                const qreal x = radius + 4 + (r.width() - 2 * radius - 28) * scatter(i, 14) + 10 + drift;
                // Fade in at the top edge and out at the bottom, so the shower has no hard edges.
                const qreal edge = r.height() * 0.2;
                // Measured from the coin's outer edge over a fifth of the height: at a height of
                // 400 and a radius of 15, a coin at y = 25 is half visible, and from 65 to 305 it
                // is solid. Set afresh for each coin, so one fade does not carry over to the next.
                p.setOpacity(qBound(0.0, qMin(y + radius, r.height() - y - radius) / edge, 1.0));
                coinSprite(p, e, QPointF(x, y), radius, frame * (0.15 + 0.1 * scatter(i, 15)) + i);
            }
        },
        ElementPainter::EveryFrame);
}

// Frames a winning number. The fill is so faint that what lies underneath still shows. The pulse
// changes the fill, the inner glow and the sparkles, while the frame and the tag hold still.
ElementPainter winMarker()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            const qreal pulse = pulseAt(loopFrame(e.frame(), PulsePeriod), PulsePeriod);
            const QRectF frame = r.adjusted(3, 3, -3, -3);
            const qreal corner = qMin(r.width(), r.height()) * 0.15;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 230, 140, int(20 + 30 * pulse)));
            p.drawRoundedRect(frame, corner, corner);
            // An inward glow, then the bright frame.
            for (int i = 4; i >= 1; --i) {
                // From the widest and faintest stroke to the narrowest and strongest. Each is set
                // in by half its own width, 8 for the stroke of 16, so their outer edges coincide
                // and the glow spreads only inwards.
                p.setPen(QPen(QColor(255, 220, 90, int((50 + 40 * pulse) / i)), i * 4.0));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(frame.adjusted(i * 2, i * 2, -i * 2, -i * 2), corner, corner);
            }
            p.setPen(QPen(QColor(255, 250, 220), 4));
            p.drawRoundedRect(frame, corner, corner);
            goldRim(p, frame.adjusted(3, 3, -3, -3), corner * 0.8, 2.5);
            const qreal spark = qMin(r.width(), r.height()) * (0.06 + 0.04 * pulse);
            const qreal inset = qMin(r.width(), r.height()) * 0.12;
            sparkle(p, r.topLeft() + QPointF(inset, inset), spark, 255);
            sparkle(p, r.topRight() + QPointF(-inset, inset), spark, 255);
            sparkle(p, r.bottomLeft() + QPointF(inset, -inset), spark, 255);
            sparkle(p, r.bottomRight() + QPointF(-inset, -inset), spark, 255);
            // A "WIN" tag on the top edge.
            const QRectF tag(r.center().x() - r.width() * 0.24, r.top() + 1, r.width() * 0.48, r.height() * 0.18);
            QLinearGradient tagFill(tag.topLeft(), tag.bottomLeft());
            tagFill.setColorAt(0, QColor(0xff, 0x6b, 0x6b));
            tagFill.setColorAt(1, QColor(0x8a, 0x0c, 0x1c));
            p.setPen(QPen(Gold, 1.5));
            p.setBrush(tagFill);
            p.drawRoundedRect(tag, tag.height() / 2, tag.height() / 2);
            p.setFont(gameFont(int(tag.height() * 0.72), true));
            p.setPen(Qt::white);
            p.drawText(tag, Qt::AlignCenter, QStringLiteral("WIN"));
        },
        PulsePeriod);
}

// Draws a warning lamp from the same shapes lit or dark; the phase changes only the colours and
// whether there is a halo. Frames 0 to 7 are lit, 8 to 15 dark, and 16 is lit again.
ElementPainter blink()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            const QPointF c = r.center();
            const qreal radius = qMin(r.width(), r.height()) / 2;
            // On for eight frames, off for eight.
            const bool on = (loopFrame(e.frame(), BlinkPeriod) / 8) % 2 == 0;
            const QColor lamp(0xff, 0x3a, 0x22);
            p.setPen(Qt::NoPen);
            if (on) {
                // The ring and the lens painted next cover it out to 0.86 of the radius, where
                // about 53 of its alpha of 170 is left, so only a soft outer fringe is seen.
                QRadialGradient halo(c, radius);
                halo.setColorAt(0.55, withAlpha(lamp, 170));
                halo.setColorAt(1, withAlpha(lamp, 0));
                p.setBrush(halo);
                p.drawEllipse(c, radius, radius);
            }
            metalRing(p, c, radius * 0.86, radius * 0.7);
            QRadialGradient lens(c - QPointF(radius, radius) * 0.2, radius * 0.8);
            lens.setColorAt(0, on ? QColor(255, 250, 220) : QColor(0x6a, 0x18, 0x12));
            lens.setColorAt(0.45, on ? lamp.lighter(120) : QColor(0x4a, 0x0c, 0x0a));
            lens.setColorAt(1, on ? lamp.darker(150) : QColor(0x22, 0x04, 0x04));
            p.setBrush(lens);
            p.drawEllipse(c, radius * 0.7, radius * 0.7);
            // A stopwatch face: hurry, betting closes soon.
            p.setPen(QPen(
                on ? QColor(0x5a, 0x08, 0x04) : QColor(255, 120, 100, 90), radius * 0.08, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, radius * 0.4, radius * 0.4);
            p.drawLine(c, c + QPointF(0, -radius * 0.28));
            p.drawLine(c, c + QPointF(radius * 0.2, radius * 0.12));
            p.drawLine(c + QPointF(0, -radius * 0.4), c + QPointF(0, -radius * 0.52));
            paintGloss(p, c, radius * 0.6);
        },
        BlinkPeriod);
}

// Makes the board tile of one number. Colour and digits are worked out here once and captured by
// value, so the painter does not depend on this call's locals. The digits also go to kind, as the
// number is what sets one tile's painter apart from another's.
ElementPainter betSpot(int number)
{
    const QColor colour = numberColour(number);
    const QString digits = QString::number(number);
    return ElementPainter([colour, digits](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // Hover and press count only while the element is armed, so a tile that takes no clicks
        // does not react.
        const bool lit = e.isArmed() && e.isHovered();
        const QPointF shift = e.isArmed() && e.isDown() ? QPointF(0, 2) : QPointF(0, 0);
        // Four units stay free at the bottom, so a tile pressed down by 2 is still inside the
        // element.
        const QRectF tile = r.adjusted(2, 2, -3, -4).translated(shift);
        const qreal corner = qMin(tile.width(), tile.height()) * 0.16;

        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        // Placed from r and not from the tile, so the shadow stays where it is while a pressed
        // tile sinks towards it.
        p.drawRoundedRect(r.adjusted(4, 6, -1, 0), corner, corner);
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, colour.lighter(lit ? 160 : 135));
        fill.setColorAt(0.5, lit ? colour.lighter(115) : colour);
        fill.setColorAt(1, colour.darker(lit ? 150 : 190));
        p.setBrush(fill);
        p.drawRoundedRect(tile, corner, corner);
        QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
        gloss.setColorAt(0, QColor(255, 255, 255, 90));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        p.drawRoundedRect(tile.adjusted(5, 4, -5, -tile.height() / 2), corner * 0.7, corner * 0.7);
        goldRim(p, tile, corner, 3);
        if (lit) {
            p.setPen(QPen(QColor(255, 255, 255, 200), 2.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(tile.adjusted(5, 5, -5, -5), corner * 0.7, corner * 0.7);
        }

        const QFont font = gameFont(int(tile.height() * 0.6), true);
        const QPointF at = tile.center() - QPointF(0, tile.height() * 0.04);
        outlinedText(p, at + QPointF(2, 3), font, digits, QColor(0, 0, 0, 100), Qt::transparent, 0);
        outlinedText(p, at, font, digits, goldTextFill(at.y() - tile.height() * 0.22, at.y() + tile.height() * 0.22),
            Ink, tile.height() * 0.05);

        // Visual state 2 adds a stack of chips in the upper right corner and a dark pill near the
        // bottom with the element's label, painted last so that they lie over the digit.
        if (e.visualState() == 2) {
            const qreal chipRadius = tile.width() * 0.12;
            paintChipStack(p, QPointF(tile.right() - chipRadius - 6, tile.top() + chipRadius * 2.2), chipRadius, 3);
            const QRectF pill(
                tile.left() + 8, tile.bottom() - tile.height() * 0.24, tile.width() - 16, tile.height() * 0.2);
            p.setPen(QPen(Gold, 1.5));
            p.setBrush(QColor(10, 4, 24, 215));
            p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            // The text gets 10 less than the pill's width, which keeps it clear of the rounded
            // ends.
            p.setFont(fittedFont(e.label(), int(pill.height() * 0.72), pill.width() - 10));
            p.setPen(QColor(0xff, 0xe8, 0x9a));
            p.drawText(pill, Qt::AlignCenter, e.label());
        }
    }).kind(digits);
}

ElementPainter historyBall()
{
    // The shared painter is handed numberColour itself and can look up each ball's colour, so the
    // balls match the wheel.
    return kit::historyBall(numberColour);
}

} // namespace numberwheel::art
