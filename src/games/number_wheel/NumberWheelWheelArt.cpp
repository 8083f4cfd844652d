/*
 * Draws the wheel face, the pointer, the glow and the stars, and works out which number lies under
 * the pointer at a given wheel angle. The segment layout is derived from endAngle once and shared
 * by paintWheel and numberAtPointer, so the drawn borders and the reading agree. Angles run in
 * degrees clockwise from the top, except inside segmentPath, which converts them for QPainterPath.
 * The public functions return painters that keep no state of their own: size, visual state and
 * frame are read from the element at each paint, and motion is computed from the frame number.
 */
#include "games/number_wheel/NumberWheelArt.h"

#include "games/number_wheel/NumberWheelArtParts.h"
#include "games/number_wheel/NumberWheelGeometry.h"
#include "ui/ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

// The wheel and what stands around it: its face, the pointer, the glow and the stars.
namespace numberwheel::art {

namespace {

using ::art::gameFont;
using namespace ::kit;
using namespace parts;

// Only centre is folded. Near the top, from can be below 0 or to above 360, so angles must be
// compared with them through wrap360.
struct Segment {
    int number = 0;
    qreal centre = 0; // wheel-local degrees clockwise from the top, in [0, 360)
    qreal from = 0; // borders, halfway to the neighbouring centres; from < centre < to
    qreal to = 0;
};

// std::fmod keeps the sign of its first argument, so -30 stays -30 there and needs the added turn
// to become 330.
qreal wrap360(qreal degrees)
{
    const qreal folded = std::fmod(degrees, 360.0);
    return folded < 0 ? folded + 360.0 : folded;
}

// Sorting by centre makes array neighbours also neighbours on the wheel, which the border
// calculation relies on. After it, an index no longer equals the segment's number.
std::array<Segment, Numbers> computeSegments()
{
    std::array<Segment, Numbers> segments;
    for (int n = 0; n < Numbers; ++n) {
        // Rotating the wheel by endAngle(n) brings this point to the top.
        segments[n].number = n;
        segments[n].centre = wrap360(-endAngle(n));
    }
    std::sort(segments.begin(), segments.end(), [](const Segment &a, const Segment &b) { return a.centre < b.centre; });
    for (int i = 0; i < Numbers; ++i) {
        const Segment &previous = segments[(i + Numbers - 1) % Numbers];
        const Segment &next = segments[(i + 1) % Numbers];
        // The index and the difference both wrap round the circle. With centres at 350 and 10 the
        // gap is wrap360(-340) = 20, so the border lies 10 before the centre, at 0.
        segments[i].from = segments[i].centre - wrap360(segments[i].centre - previous.centre) / 2;
        segments[i].to = segments[i].centre + wrap360(next.centre - segments[i].centre) / 2;
    }
    return segments;
}

// Built on the first call and kept for the life of the program, so repaints and pointer readings
// don't sort again and the returned reference stays valid.
const std::array<Segment, Numbers> &wheelSegments()
{
    static const std::array<Segment, Numbers> segments = computeSegments();
    return segments;
}

// Traces the outer arc clockwise, then the inner one back; arcTo adds the first straight side and
// closeSubpath the second. A segment from 72 to 108 starts at 18 and sweeps -36, ending at -18 in
// Qt's angles.
QPainterPath segmentPath(const QPointF &c, qreal outer, qreal inner, const Segment &s)
{
    // QPainterPath angles run counter-clockwise from 3 o'clock.
    const qreal start = 90 - s.from, sweep = -(s.to - s.from);
    QPainterPath path;
    path.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), start);
    path.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), start, sweep);
    path.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), start + sweep, -sweep);
    path.closeSubpath();
    return path;
}

// Draws the face unrotated, with the wheel-local zero at the top. The main radii are fractions of
// the smaller half-side, so the face stays round in a rectangle that isn't square.
void paintWheel(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    const qreal radius = qMin(r.width(), r.height()) / 2;
    const qreal rimOuter = radius, rimInner = radius * 0.87;
    const qreal faceInner = radius * 0.40, hubOuter = radius * 0.40, hubInner = radius * 0.35;

    // Outer rim with its lamps.
    metalRing(p, c, rimOuter - 1, rimInner);
    p.setPen(QPen(QColor(0x5a, 0x30, 0x05), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, (rimOuter + rimInner) / 2, (rimOuter + rimInner) / 2);
    for (int i = 0; i < 30; ++i)
        bulb(p, polar(c, (rimOuter + rimInner) / 2, i * 12.0 + 6), radius * 0.028,
            i % 2 ? QColor(0xff, 0xf0, 0xb0) : QColor(0xff, 0x8a, 0x3a), true);

    // Segments: deep at the hub, bright at the rim.
    for (const Segment &s : wheelSegments()) {
        const QColor colour = numberColour(s.number);
        // The gradient starts at the wheel's centre but the face only at 0.40 of the radius, about
        // 0.46 along it, so the darkest stop never shows at full depth.
        QRadialGradient fill(c, rimInner);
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
        // The bevel path keeps 55 per cent of each half: a segment reaching 18 degrees to each
        // side gets 9.9. The highlight is centred on the segment's middle, towards the rim.
        QRadialGradient gloss(polar(c, radius * 0.78, s.centre), radius * 0.45);
        gloss.setColorAt(0, QColor(255, 255, 255, 70));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        p.drawPath(shine);
    }
    // Gold dividers on the borders.
    for (const Segment &s : wheelSegments()) {
        // Dividers need a second pass, because a neighbour's fill drawn later would cover half of
        // the line. Drawing only the from border is enough, as it is also the previous segment's
        // to border.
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
        p.save();
        p.translate(c);
        // Turning the painter lets each number be laid out as if at the top, with negative y
        // pointing to the rim. The save and restore around it stop the rotations from adding up.
        p.rotate(s.centre);
        const QPointF at(0, -radius * 0.645);
        outlinedText(p, at + QPointF(2, 3), font, QString::number(s.number), QColor(0, 0, 0, 110), Qt::transparent, 0);
        outlinedText(p, at, font, QString::number(s.number),
            goldTextFill(at.y() - radius * 0.12, at.y() + radius * 0.12), Ink, radius * 0.03);
        // 6 and 9 look alike upside down: underline them.
        if (s.number == 6 || s.number == 9) {
            // The bar spans -0.52 to -0.492 of the radius, just short of the gem, whose outer tip
            // is at -0.49.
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
    // Fills the hole of the ring just drawn, which itself covers the segments' inner ends.
    QRadialGradient hub(c, hubInner);
    hub.setColorAt(0, QColor(0x3a, 0x16, 0x5c));
    hub.setColorAt(1, QColor(0x10, 0x04, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(hub);
    p.drawEllipse(c, hubInner, hubInner);
}

// The halo is transparent at the centre and strongest at 0.86 of the radius, then fades to nothing
// at the edge, so no hard outline shows.
void paintGlow(QPainter &p, const QRectF &r)
{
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
        // Shared by position, not by ray: full strength at the wedge's base, 0.8 of the radius,
        // and gone at its tip.
        fade.setColorAt(0.8, QColor(255, 240, 190, 110));
        fade.setColorAt(1, QColor(255, 240, 190, 0));
        p.setBrush(fade);
        p.drawPath(ray);
    }
}

// The sprite itself is drawn at full strength, while alpha is passed on as an opacity from 0 to 1,
// so 60 becomes about 0.24. Specks too small or faint to see are skipped.
void sparkleSprite(QPainter &p, const Element &e, const QPointF &c, qreal size, int alpha)
{
    if (size <= 0.3 || alpha <= 0)
        return;
    drawSprite(p, e, QStringLiteral("numberwheel.sparkle"), 24, c, size, 1, alpha / 255.0,
        [](QPainter &q, const QPointF &at, qreal r) { sparkle(q, at, r, 255); });
}

} // namespace

QColor numberColour(int number)
{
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
    // Checked before indexing, so a number outside the wheel gets a neutral grey instead of
    // reading past the table.
    if (number < 0 || number >= Numbers)
        return QColor(0x7a, 0x7a, 0x8a);
    return colours[number];
}

// Accepts any angle, folded or not. A border belongs to the segment that starts there, since the
// test includes from and excludes to.
int numberAtPointer(double wheelAngle)
{
    // The pointer stands at the top, so it reads the wheel-local angle -wheelAngle.
    const qreal local = -wheelAngle;
    for (const Segment &s : wheelSegments()) {
        // Measuring from the segment's start copes with borders below 0. For a segment from -18 to
        // 18 and a wheel angle of 10, local is -10, 8 past the start and within the width of 36.
        if (wrap360(local - s.from) < s.to - s.from)
            return s.number;
    }
    return wheelSegments().front().number; // unreachable: the segments tile the circle
}

ElementPainter wheel()
{
    return [](QPainter &p, const Element &e) { paintWheel(p, QRectF(QPointF(0, 0), e.size())); };
}

ElementPainter pointer()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            const bool winning = e.visualState() == 2;
            const int frame = loopFrame(e.frame(), PointerPeriod);
            // The win animation bobs the pointer and flashes its jewel.
            const qreal w = r.width(), h = r.height();
            // Both motions repeat every 8 frames, in opposition: at frame 0 the pointer is at rest
            // and the flash full; at frame 4 it is highest and the flash is out.
            const qreal bob = winning ? -std::abs(std::sin(frame * M_PI / 8)) * h * 0.07 : 0;
            const qreal flash = winning ? 0.5 + 0.5 * std::cos(frame * M_PI / 4) : 0;
            const qreal headRadius = w * 0.34;
            // The 0.08 of the height above the head leaves room for the bob of 0.07, and the extra
            // 3 for the outline. At a height of 100 the head's top moves between 11 and 4.
            const QPointF head(w / 2, headRadius + 3 + h * 0.08 + bob);
            const QPointF tip(w / 2, h * 0.93 + bob);

            if (winning) {
                // Limited by the nearer of the sides and the top, so the halo isn't cut off while
                // the pointer bobs.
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
            // Runs clockwise over the head from lower left to lower right. Its start at 210
            // degrees is about (-0.87, 0.5) radii from the centre, where the line before it ends,
            // so the outline has no visible kink.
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
            // The flash lowers the saturation from 0.6 to 0.1, turning the gold almost white at
            // its peak.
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

// Each star's place, size and rhythm come from its index and the frame, with a separate scatter
// channel for each property, so nothing is stored between paints.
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
                // Taking off 1.2 times the size keeps the largest sparkle inside the element: with
                // scatter at 1 the distance is the radius less that margin.
                const qreal distance = radius * 0.86 + (radius * 0.14 - size * 1.2) * scatter(i, 2);
                // The whole ring drifts 1.2 degrees a frame, a full turn in 300 frames.
                const qreal angle = i * 360.0 / count + scatter(i, 3) * 8 + frame * 1.2;
                const qreal phase = frame * (0.18 + 0.12 * scatter(i, 4)) + scatter(i, 5) * 2 * M_PI;
                // Negative sine is cut to 0 before squaring, which would otherwise give a second
                // flash per cycle. For that half the star rests at 0.3 of its size and alpha 60.
                const qreal twinkle = std::pow(std::max(0.0, std::sin(phase)), 2);
                sparkleSprite(p, e, polar(c, distance, angle), size * (0.3 + 0.7 * twinkle), int(60 + 195 * twinkle));
            }
        },
        ElementPainter::EveryFrame);
}

} // namespace numberwheel::art
