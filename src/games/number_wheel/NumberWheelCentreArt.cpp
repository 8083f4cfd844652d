/*
 * Paints the medallion at the centre of the wheel and the shower of coins. centre() picks one of
 * three paths: the animated look once the frame is above 0, the bonus look for state 3, otherwise
 * a resting medallion whose colour and emblem come from the state. Layers go from back to front,
 * so the order of the paint calls matters. Costly parts of the animation are painted once into the
 * scene's ArtCache and drawn scaled or turned; without a cache the same helpers paint directly.
 * Coins are placed from the frame number and their index, with no memory between frames.
 */
#include "games/number_wheel/NumberWheelArt.h"

#include "games/number_wheel/NumberWheelArtParts.h"
#include "ui/ArtCache.h"
#include "ui/ArtKit.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <iterator>

// The wheel's centre medallion in its looks, playing and with a bonus, and the coin shower.
namespace numberwheel::art {

namespace {

using ::art::gameFont;
using namespace ::kit;
using namespace parts;

struct MedallionLook {
    QColor face;
    int emblem; // 0 star, 1 gem, 2 seven, 3 heart, 4 crown, 5 clover
};

// The remainder of the state picks one of the six looks and the quotient counts the rounds. State
// 7 gives look 1 in round 1, so the gem with its hue moved by 47 degrees.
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
    // The remainder of a negative state is negative or 0 in C++, so count is added and the
    // remainder taken again: -1 becomes 5.
    MedallionLook look = looks[((state % count) + count) % count];
    // Beyond the first round of looks, shift the hue so every state stays distinct.
    const int round = state >= 0 ? state / count : (state + 1) / count - 1;
    // For state -1 the round is (-1 + 1) / 6 - 1 = -1. Adding 3600, ten full turns, leaves the hue
    // unchanged but keeps the sum positive when a small negative round would take it below 0.
    if (round != 0)
        look.face = QColor::fromHsv(
            (look.face.hsvHue() + round * 47 + 3600) % 360, look.face.hsvSaturation(), look.face.value());
    return look;
}

// Size is about half the emblem's height. The pen and gold brush set up here serve the crown and
// the star as they are; the other cases bring their own colour. A number without a case of its own
// falls to the star.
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
        for (int i = 0; i < 4; ++i)
            path.addEllipse(polar(c, size * 0.42, i * 90.0), size * 0.4, size * 0.4);
        p.setBrush(QColor(0x7d, 0xf0, 0x8c));
        // Neighbouring leaves overlap. simplified() merges them into one outline; drawn as they
        // are, the overlaps would be left unfilled by the path's odd-even rule and crossed by
        // lines.
        p.drawPath(path.simplified());
        return;
    default:
        p.drawPath(starPath(c, size, size * 0.45, 5));
        return;
    }
}

// The medallion in three layers: its shadow and ring, the face in its colour, and the fine rays
// over the face. The first and last are the same for every face. Face and rays are outlined
// with the ring's own fine line.
const QPen MedallionLine(QColor(60, 30, 0, 160), 1.2);

// The shadow lies 2 pixels lower than the ring at the same radius, so it reaches past the radius
// and callers must leave room for it.
void paintMedallionRing(QPainter &p, const QPointF &c, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(c + QPointF(0, 2), radius, radius);
    metalRing(p, c, radius, radius * 0.84);
}

void paintMedallionFace(QPainter &p, const QPointF &c, qreal radius, const QColor &face)
{
    QRadialGradient fill(c - QPointF(radius, radius) * 0.3, radius * 1.2);
    fill.setColorAt(0, face.lighter(150));
    fill.setColorAt(0.6, face);
    fill.setColorAt(1, face.darker(250));
    p.setPen(MedallionLine);
    p.setBrush(fill);
    p.drawEllipse(c, radius * 0.84, radius * 0.84);
}

void paintMedallionRays(QPainter &p, const QPointF &c, qreal radius)
{
    p.setPen(MedallionLine);
    p.setBrush(QColor(255, 255, 255, 22));
    for (int i = 0; i < 16; ++i) {
        QPainterPath ray;
        ray.moveTo(c);
        ray.lineTo(polar(c, radius * 0.84, i * 22.5 - 4));
        ray.lineTo(polar(c, radius * 0.84, i * 22.5 + 4));
        ray.closeSubpath();
        p.drawPath(ray);
    }
}

void paintMedallionBase(QPainter &p, const QPointF &c, qreal radius, const QColor &face)
{
    paintMedallionRing(p, c, radius);
    paintMedallionFace(p, c, radius, face);
    paintMedallionRays(p, c, radius);
}

// A pulsing medallion: its ring and rays are painted once at `radius` and drawn scaled to the
// pulse, so each frame of the loop paints only the face in its colour.
void paintPulsingMedallion(
    QPainter &p, const Element &e, const QPointF &c, qreal radius, qreal pulse, const QColor &face)
{
    ArtCache *cache = ArtCache::of(e.scene());
    if (!cache) {
        paintMedallionBase(p, c, radius * pulse, face);
        return;
    }
    // Read before layer() scales the painter, so the pulse does not enter the scale asked of the
    // cache; otherwise a change of pulse could ask for a new picture.
    const qreal scale = ArtCache::displayScale(p);
    // Room for the ring's shadow below it.
    const QSizeF box(2 * radius + 8, 2 * radius + 8);
    const QPointF middle(box.width() / 2, box.height() / 2);
    const auto layer = [&](const QString &name, void (*paint)(QPainter &, const QPointF &, qreal)) {
        // The key names the layer and the radius but not the pulse or the colour. Anything else
        // that comes to change the painted layer has to join the key.
        const QPixmap picture = cache->picture(QStringLiteral("numberwheel.medallion%1|%2").arg(name).arg(radius), box,
            scale, [&](QPainter &q, const QRectF &) { paint(q, middle, radius); });
        p.save();
        p.translate(c);
        // Scaling after the move to c makes the picture grow about the medallion's centre. The
        // target is in painter units and the source in picture pixels, so the two may differ in
        // size.
        p.scale(pulse, pulse);
        p.drawPixmap(QRectF(-middle, box), picture, QRectF(picture.rect()));
        p.restore();
    };
    layer(QStringLiteral("Ring"), paintMedallionRing);
    // The face goes between the two cached layers, the same order as in paintMedallionBase().
    paintMedallionFace(p, c, radius * pulse, face);
    layer(QStringLiteral("Rays"), paintMedallionRays);
}

void paintBonus(QPainter &p, const QPointF &c, qreal radius)
{
    paintMedallionBase(p, c, radius, QColor(0xd8, 0x1d, 0x2a));
    for (int i = 0; i < 5; ++i) {
        const QPointF at = polar(c, radius * 0.55, -50 + i * 25.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xe0, 0x7a));
        p.drawPath(starPath(at, radius * (i == 2 ? 0.14 : 0.09), radius * 0.04, 5));
    }
    const QFont font = fittedFont(QStringLiteral("BONUS"), int(radius * 0.42), radius * 1.45);
    outlinedText(p, c + QPointF(0, radius * 0.08), font, QStringLiteral("BONUS"),
        goldTextFill(c.y() - radius * 0.15, c.y() + radius * 0.25), Ink, radius * 0.07);
    p.setPen(QPen(QColor(0xff, 0xe0, 0x7a), radius * 0.035));
    p.drawLine(c + QPointF(-radius * 0.5, radius * 0.38), c + QPointF(radius * 0.5, radius * 0.38));
    paintGloss(p, c, radius * 0.84);
}

void paintRays(QPainter &p, const QPointF &c, qreal radius, qreal angle)
{
    QConicalGradient rays(c, angle);
    // Thirteen stops alternate dim and bright. The first and last are both dim and meet at one
    // angle, so no seam shows where the circle closes; an odd number of steps would leave one.
    for (int i = 0; i <= 12; ++i)
        rays.setColorAt(i / 12.0, i % 2 ? QColor(255, 240, 180, 220) : QColor(255, 120, 40, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(rays);
    p.drawEllipse(c, radius, radius);
}

// The rays' gradient costs an arc tangent per pixel: painted once upright, then drawn turned.
void paintTurningRays(QPainter &p, const Element &e, const QPointF &c, qreal radius, qreal angle)
{
    ArtCache *cache = ArtCache::of(e.scene());
    if (!cache) {
        paintRays(p, c, radius, angle);
        return;
    }
    const QSizeF box(2 * radius, 2 * radius);
    const QPixmap picture
        = cache->picture(QStringLiteral("numberwheel.centreRays|%1").arg(radius), box, ArtCache::displayScale(p),
            [radius](QPainter &q, const QRectF &area) { paintRays(q, area.center(), radius, 0); });
    p.save();
    p.translate(c);
    // The gradient's angle runs anticlockwise; the painter's rotation clockwise.
    p.rotate(-angle);
    p.drawPixmap(QRectF(QPointF(-radius, -radius), box), picture, QRectF(picture.rect()));
    p.restore();
}

void paintCentrePlaying(QPainter &p, const Element &e, const QPointF &c, qreal radius, int frame)
{
    // Rays turning under a medallion whose colour runs round the wheel's colours.
    // Everything here turns or pulses a whole number of times per CentrePeriod frames.
    paintTurningRays(p, e, c, radius, -frame * 10.0);
    // Multiplying before dividing matters with whole numbers: frame / CentrePeriod alone would
    // stay 0 for frames below the period.
    const QColor face = QColor::fromHsv((frame * 360 / CentrePeriod) % 360, 200, 230);
    const qreal beat = std::sin(frame * 2 * M_PI / (CentrePeriod / 2));
    // The beat runs from -1 to 1, so the pulse stays between 0.78 and 0.94 and the medallion
    // inside the rays around it.
    const qreal pulse = 0.86 + 0.08 * beat;
    paintPulsingMedallion(p, e, c, radius, pulse, face);
    p.save();
    p.translate(c);
    p.rotate(frame * 12.0);
    // The star is drawn at the origin because the painter is already moved to c; drawn at c, it
    // would circle instead of turning on the spot.
    paintEmblem(p, QPointF(0, 0), radius * 0.42 * (0.9 + 0.15 * beat), 0);
    p.restore();
    for (int i = 0; i < 8; ++i)
        sparkle(p, polar(c, radius * 0.66 * pulse, i * 45.0 - frame * 6.0), radius * 0.09, 230);
    paintGloss(p, c, radius * 0.84 * pulse);
}

void paintCoin(QPainter &p, const QPointF &c, qreal radius, qreal turn)
{
    // The width follows the cosine of the turn, with a floor of 0.12 so that a coin seen edge on
    // remains a sliver: a turn of pi / 2 gives 0.12, not 0.
    const qreal squeeze = qMax(0.12, std::abs(std::cos(turn)));
    const QRectF disc(c.x() - radius * squeeze, c.y() - radius, 2 * radius * squeeze, 2 * radius);
    // The coin's edge shows as it turns.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9c, 0x62, 0x08));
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

void coinSprite(QPainter &p, const Element &e, const QPointF &c, qreal radius, qreal turn)
{
    const qreal squeeze = qMax(0.12, std::abs(std::cos(turn)));
    // The coin is painted face on, with turn 0, and the turn shows through the horizontal squeeze
    // alone, so the painted picture does not depend on the turn.
    drawSprite(p, e, QStringLiteral("numberwheel.coin"), 20, c, radius, squeeze, 1,
        [](QPainter &q, const QPointF &at, qreal r) { paintCoin(q, at, r, 0); });
}

} // namespace

ElementPainter centre()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            const QPointF c = r.center();
            // Room for the medallion's drop shadow.
            const qreal radius = qMin(r.width(), r.height()) / 2 - 3;
            // The raw frame is tested, not the looped one, so the start of a later loop, where the
            // looped frame is 0 again, still plays. Playing also takes precedence over the bonus
            // state.
            if (e.frame() > 0) {
                paintCentrePlaying(p, e, c, radius, loopFrame(e.frame(), CentrePeriod));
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
                const qreal speed = r.height() / (28 + 24 * scatter(i, 13));
                const qreal travel = r.height() + 4 * radius;
                // The path is longer than the element by two radii at both ends, so the jump back
                // to the top happens out of sight. With a height of 300 and a radius of 15, y runs
                // from -30 to 330.
                const qreal y = std::fmod((frame - delay) * speed, travel) - 2 * radius;
                const qreal drift = std::sin((frame - delay) * 0.08 + i) * 10;
                // With scatter between 0 and 1 and a drift of up to 10 either way, the 28 and the
                // 10 keep a coin at least 4 pixels inside both sides.
                const qreal x = radius + 4 + (r.width() - 2 * radius - 28) * scatter(i, 14) + 10 + drift;
                // Fade in at the top edge and out at the bottom, so the shower has no hard edges.
                const qreal edge = r.height() * 0.2;
                // The fade follows the coin's lower edge. With a height of 300 the fading zone is
                // 60: the coin is unseen at y = -radius, full once its lower edge reaches 60, and
                // gone when that edge reaches 300.
                p.setOpacity(qBound(0.0, qMin(y + radius, r.height() - y - radius) / edge, 1.0));
                coinSprite(p, e, QPointF(x, y), radius, frame * (0.15 + 0.1 * scatter(i, 15)) + i);
            }
        },
        ElementPainter::EveryFrame);
}

} // namespace numberwheel::art
