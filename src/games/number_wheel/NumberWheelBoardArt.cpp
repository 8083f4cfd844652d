/*
 * Builds the painters for the win marker, the blink lamp, the bet spots and the history balls. The
 * functions draw nothing when called: they return a painter that later works from the Element
 * handed to it, reading its size, frame, label and state, and keeps no state between paints. The
 * marker and the lamp take their look from a looped frame and pass the loop's period along; a bet
 * spot ignores frames and follows hover, press and visual state.
 */
#include "games/number_wheel/NumberWheelArt.h"

#include "games/number_wheel/NumberWheelArtParts.h"
#include "games/number_wheel/NumberWheelGeometry.h"
#include "ui/ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

// The board's spots and win markers, the history balls and the blink indicator.
namespace numberwheel::art {

using ::art::gameFont;
using namespace ::kit;
using namespace parts;

// One pulse drives the fill, the glow and the corner sparks together. At pulse 0 the fill has
// alpha 20, at pulse 1 it has 50.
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
                // The inset of 2i is half the pen width of 4i, so a stroke's outer edge stays on
                // the frame and the glow spreads inwards. At i = 4 the pen is 16 wide and faint,
                // at i = 1 it is 4 wide and strongest; going from wide to narrow leaves the
                // strongest on top.
                p.setPen(QPen(QColor(255, 220, 90, int((50 + 40 * pulse) / i)), i * 4.0));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(frame.adjusted(i * 2, i * 2, -i * 2, -i * 2), corner, corner);
            }
            // The brush is still empty from the glow loop, so this strokes the frame without
            // covering the spot beneath.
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

ElementPainter blink()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const auto [c, radius] = roundIn(e);
            // On for eight frames, off for eight.
            const bool on = (loopFrame(e.frame(), BlinkPeriod) / 8) % 2 == 0;
            const QColor lamp(0xff, 0x3a, 0x22);
            signalLamp(p, c, radius, on,
                { .colour = lamp,
                    .glowFrom = 0.55,
                    .ringOuter = 0.86,
                    .lens = 0.7,
                    .lightReach = 0.8,
                    .lit = { QColor(255, 250, 220), lamp.lighter(120), lamp.darker(150) },
                    .unlit = { QColor(0x6a, 0x18, 0x12), QColor(0x4a, 0x0c, 0x0a), QColor(0x22, 0x04, 0x04) } });
            // A stopwatch face: hurry, betting closes soon.
            p.setPen(QPen(
                on ? QColor(0x5a, 0x08, 0x04) : QColor(255, 120, 100, 90), radius * 0.08, Qt::SolidLine, Qt::RoundCap));
            // The dial must stay hollow: a brush left over from the lamp would fill it and hide
            // the lens.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, radius * 0.4, radius * 0.4);
            p.drawLine(c, c + QPointF(0, -radius * 0.28));
            p.drawLine(c, c + QPointF(radius * 0.2, radius * 0.12));
            p.drawLine(c + QPointF(0, -radius * 0.4), c + QPointF(0, -radius * 0.52));
            paintGloss(p, c, radius * 0.6);
        },
        BlinkPeriod);
}

ElementPainter betSpot(int number)
{
    // Colour and digits are captured by value, because the painter runs after this call has
    // returned.
    const QColor colour = numberColour(number);
    const QString digits = QString::number(number);
    return ElementPainter([colour, digits](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // An unarmed spot shows neither hover nor press, even with the pointer on it.
        const bool lit = e.isArmed() && e.isHovered();
        const QPointF shift = e.isArmed() && e.isDown() ? QPointF(0, 2) : QPointF(0, 0);
        const QRectF tile = r.adjusted(2, 2, -3, -4).translated(shift);
        const qreal corner = qMin(tile.width(), tile.height()) * 0.16;

        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        // The shadow is laid out from the element and not from the shifted tile, so a pressed tile
        // sinks 2 pixels towards it. The tile's bottom margin of 4 leaves room for that shift.
        p.drawRoundedRect(r.adjusted(4, 6, -1, 0), corner, corner);
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, colour.lighter(lit ? 160 : 135));
        fill.setColorAt(0.5, lit ? colour.lighter(115) : colour);
        fill.setColorAt(1, colour.darker(lit ? 150 : 190));
        p.setBrush(fill);
        p.drawRoundedRect(tile, corner, corner);
        topGloss(p, tile, 90, QPointF(5, 4), corner * 0.7);
        goldRim(p, tile, corner, 3);
        if (lit) {
            p.setPen(QPen(QColor(255, 255, 255, 200), 2.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(tile.adjusted(5, 5, -5, -5), corner * 0.7, corner * 0.7);
        }

        const QFont font = gameFont(int(tile.height() * 0.6), true);
        const QPointF at = tile.center() - QPointF(0, tile.height() * 0.04);
        outlinedText(p, at + QPointF(2, 3), font, digits, QColor(0, 0, 0, 100), Qt::transparent, 0);
        // The gold gradient uses painter coordinates, so its ends are worked out from the text
        // centre: a tile 100 high gets it from 22 above to 22 below.
        outlinedText(p, at, font, digits, goldTextFill(at.y() - tile.height() * 0.22, at.y() + tile.height() * 0.22),
            Ink, tile.height() * 0.05);

        // State 2 is the staked look; the label then holds the stake's text.
        if (e.visualState() == 2) {
            const qreal chipRadius = tile.width() * 0.12;
            paintChipStack(p, QPointF(tile.right() - chipRadius - 6, tile.top() + chipRadius * 2.2), chipRadius, 3);
            const QRectF pill(
                tile.left() + 8, tile.bottom() - tile.height() * 0.24, tile.width() - 16, tile.height() * 0.2);
            p.setPen(QPen(Gold, 1.5));
            p.setBrush(QColor(10, 4, 24, 215));
            p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            p.setFont(fittedFont(e.label(), int(pill.height() * 0.72), pill.width() - 10));
            p.setPen(QColor(0xff, 0xe8, 0x9a));
            p.drawText(pill, Qt::AlignCenter, e.label());
        }
    }).kind(digits);
}

ElementPainter historyBall()
{
    // The index is the number: entry n must hold the colour of number n.
    QList<QColor> colours;
    for (int number = 0; number < Numbers; ++number)
        colours << numberColour(number);
    // The kit:: prefix is needed, since the plain name would find this function first and hide the
    // kit's.
    return kit::historyBall(colours);
}

} // namespace numberwheel::art
