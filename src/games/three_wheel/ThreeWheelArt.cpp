/*
 * Makes the painters that draw the three-wheel game's elements. Each function returns a closure
 * that works out its picture afresh from the element's size, label, visual state and frame, so a
 * change of look is made by changing the element and not the painter. Labels that carry several
 * values separate them with tabs, which the painter splits again. A painter built with a parameter
 * also puts it into its kind, so variants have different kinds, and those that read the frame
 * counter are marked EveryFrame. The small helpers at the top share the box, text and colour work.
 */
#include "games/three_wheel/ThreeWheelArt.h"

#include "games/three_wheel/ThreeWheelGeometry.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace threewheel::art {

namespace {

const QColor Cream(0xfd, 0xf6, 0xe3);
const QColor Yellow(0xff, 0xd8, 0x3a);
const QColor Blue(0x5c, 0xc8, 0xff);
const QColor Red(0xff, 0x4a, 0x3a);
// Frames in one full turn of the spinner; at 24 each frame moves it by 15 degrees.
constexpr int SpinnerPeriod = 24;
constexpr int CoinPeriod = 36;

// Painters draw in the element's own coordinates, so the box starts at 0,0 wherever the element
// stands on the stage.
QRectF box(const Element &e)
{
    return QRectF(QPointF(0, 0), e.size());
}

// A pen is centred on its path, so the rectangle is drawn in by half the pen's width to keep the
// edge inside r. With a width of 2 a box 100 wide gets a path 98 wide, 1 in from each side. The
// pen and brush stay set on the painter afterwards.
void roundBox(QPainter &p, const QRectF &r, qreal radius, const QBrush &fill, const QColor &edge, qreal width = 1.5)
{
    p.setPen(QPen(edge, width));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
}

// The font is chosen for a width 4 pixels less than the box, which leaves 2 free on either side of
// the centred text.
void centredText(QPainter &p, const QRectF &r, const QString &text, int pixelSize, const QColor &colour, bool bold)
{
    p.setFont(kit::fittedFont(text, pixelSize, r.width() - 4, bold));
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// The wheels' own colours: every digit keeps the same colour on all three wheels.
QColor digitColour(int digit)
{
    static const QColor colours[10] = { QColor(0xd6, 0x2b, 0x2b), QColor(0x1f, 0x7a, 0x3a), QColor(0x23, 0x4d, 0xb8),
        QColor(0xc8, 0x7a, 0x10), QColor(0x7b, 0x2b, 0xb0), QColor(0x10, 0x8c, 0x8c), QColor(0xb8, 0x23, 0x6e),
        QColor(0x3a, 0x3a, 0x3a), QColor(0x6e, 0x8c, 0x14), QColor(0x14, 0x5a, 0x8c) };
    // The remainder keeps the index within the ten colours for any digit from 0 up.
    return colours[digit % 10];
}

} // namespace

ElementPainter room()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        // The light's centre and radius follow the element's size, while the panels below use
        // fixed coordinates. The two fit together only at the room size those coordinates were
        // laid out for.
        QRadialGradient felt(QPointF(r.width() * 0.35, r.height() * 0.4), r.width() * 0.8);
        felt.setColorAt(0, Felt.lighter(130));
        felt.setColorAt(0.6, Felt);
        felt.setColorAt(1, FeltDeep);
        p.fillRect(r, felt);
        // The wheels' stand and the board's table.
        roundBox(p, QRectF(8, 92, 522, 244), 18, QColor(0, 0, 0, 70), kit::withAlpha(kit::Gold, 140), 2);
        roundBox(p, QRectF(534, 78, 530, 636), 14, QColor(0, 0, 0, 60), kit::withAlpha(kit::Gold, 110), 2);
        // The caption drawn below uses the same left edge and width, so the two must be moved
        // together.
        roundBox(p, QRectF(1072, 112, 200, 270), 12, QColor(0, 0, 0, 80), kit::withAlpha(kit::Gold, 110), 2);
        // The leading colons are needed: inside this namespace a plain art would mean
        // threewheel::art and not the global one.
        p.setFont(::art::gameFont(16, true));
        p.setPen(kit::GoldLight);
        p.drawText(QRectF(1072, 116, 200, 24), Qt::AlignCenter, QStringLiteral("LAST RESULTS"));
    };
}

// Draws the ten digit sectors at the angles the shared geometry gives for this wheel. The picture
// has to agree with that geometry, or the digit under the marker would not be the one the game
// counts on.
ElementPainter wheelDisc(Wheel wheel)
{
    return ElementPainter([wheel](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        const QPointF c = r.center();
        // One pixel is kept free so that the smoothed rim isn't cut off at the edge of the box.
        const qreal outer = qMin(r.width(), r.height()) / 2 - 1;
        p.setRenderHint(QPainter::Antialiasing);
        kit::metalRing(p, c, outer, outer * 0.86);
        for (int k = 0; k < 10; ++k) {
            // The loop walks round the ring by position, and the digit found there decides both
            // the angle and the colour.
            const int digit = geometry::DigitRing[std::size_t(k)];
            const double mid = geometry::digitAngle(wheel, digit);
            QPainterPath sector;
            sector.moveTo(c);
            // Qt counts degrees anticlockwise from 3 o'clock; the disc's angles run clockwise from 12.
            const double from = 90 - (mid - geometry::SectorDegrees / 2);
            // The negative sweep runs clockwise. With sectors of 36 degrees, a digit at 90 starts
            // at 90 - (90 - 18) = 18 and ends at -18, which is centred on 3 o'clock.
            sector.arcTo(QRectF(c.x() - outer * 0.86, c.y() - outer * 0.86, outer * 1.72, outer * 1.72), from,
                -geometry::SectorDegrees);
            sector.closeSubpath();
            p.setPen(QPen(kit::GoldLight, 1));
            p.setBrush(digitColour(digit));
            p.drawPath(sector);
            QFont font = ::art::gameFont(int(outer * 0.3), true);
            // The shift and turn that follow apply to one digit only; without save and restore
            // they would add up from sector to sector.
            p.save();
            p.translate(kit::polar(c, outer * 0.64, mid));
            // Turning after the shift rotates the digit about its own place, so its top points
            // outwards at every angle.
            p.rotate(mid);
            kit::outlinedText(
                p, QPointF(0, 0), font, QString::number(digit), QColor(Qt::white), QColor(0, 0, 0, 180), 2);
            p.restore();
        }
        // Drawn after the sectors so that it covers the point where their tips meet.
        QRadialGradient hub(c, outer * 0.3);
        hub.setColorAt(0, kit::GoldLight);
        hub.setColorAt(1, kit::GoldDark);
        p.setPen(Qt::NoPen);
        p.setBrush(hub);
        p.drawEllipse(c, outer * 0.28, outer * 0.28);
    }).kind(QString::number(int(wheel)));
}

// A downward triangle whose tip touches the middle of the box's lower edge.
ElementPainter marker()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        QPainterPath arrow;
        arrow.moveTo(r.left() + 2, r.top());
        arrow.lineTo(r.right() - 2, r.top());
        arrow.lineTo(r.center().x(), r.bottom());
        arrow.closeSubpath();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kit::GoldDark, 1.5));
        p.setBrush(kit::Gold);
        p.drawPath(arrow);
    };
}

// The label is the number, then optionally a tab and the staked amount. State 2 fills the cell
// with the colour passed in, state 3 with light yellow and dark ink, and any other state with the
// plain dark blue.
ElementPainter cell(QColor staked)
{
    return ElementPainter([staked](QPainter &p, const Element &e) {
        const QRectF r = box(e).adjusted(1, 1, -1, -1);
        const QStringList parts = e.label().split(QLatin1Char('\t'));
        // value() gives an empty string for a part that isn't there, so a label without a tab is
        // valid and simply has no amount.
        const QString number = parts.value(0);
        const QString amount = parts.value(1);
        const int state = e.visualState();
        QColor fill = state == 2 ? staked : state == 3 ? QColor(0xff, 0xe0, 0x70) : QColor(0x10, 0x2a, 0x44);
        // Only a plain cell brightens under the pointer; the fills of states 2 and 3 carry a
        // meaning and stay as they are.
        if (e.isHovered() && state == 1)
            fill = fill.lighter(160);
        roundBox(p, r, 4, fill, state == 1 ? kit::withAlpha(Cream, 90) : kit::GoldLight, state == 1 ? 1 : 1.5);
        const QColor ink = state == 3 ? kit::Ink : Cream;
        // With an amount the cell is split into halves, number above and amount below. In a box 40
        // high, r is 38 high and the sizes asked for are 15 and 17 pixels, against 22 for a number
        // that has the cell to itself. State 2 without an amount keeps the large number.
        if (state == 2 && !amount.isEmpty()) {
            centredText(
                p, QRectF(r.left(), r.top(), r.width(), r.height() * 0.5), number, int(r.height() * 0.42), ink, false);
            centredText(p, QRectF(r.left(), r.center().y(), r.width(), r.height() * 0.5), amount,
                int(r.height() * 0.46), kit::GoldLight, true);
        } else {
            centredText(p, r, number, int(r.height() * 0.58), ink, state == 3);
        }
    }).kind(QString::number(staked.rgba()));
}

// The arrow points into the line it stands for: down for a column, to the right for a row.
ElementPainter lineHeader(bool column)
{
    return ElementPainter([column](QPainter &p, const Element &e) {
        const QRectF r = box(e).adjusted(2, 2, -2, -2);
        const bool lit = e.isHovered();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Away from the pointer the same gold is used at less than half its opacity, so hovering
        // lights the arrow without changing its shape.
        p.setBrush(lit ? kit::Gold : kit::withAlpha(kit::Gold, 120));
        QPainterPath arrow;
        if (column) {
            arrow.moveTo(r.left() + r.width() * 0.2, r.top());
            arrow.lineTo(r.right() - r.width() * 0.2, r.top());
            arrow.lineTo(r.center().x(), r.bottom());
        } else {
            arrow.moveTo(r.left(), r.top() + r.height() * 0.15);
            arrow.lineTo(r.left(), r.bottom() - r.height() * 0.15);
            arrow.lineTo(r.right(), r.center().y());
        }
        arrow.closeSubpath();
        p.drawPath(arrow);
    }).kind(QString::number(column));
}

// State 2 is gold with dark ink and state 3 is green; other states are dark blue. Hovering changes
// only the edge, so the state can still be read under the pointer.
ElementPainter selector()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e).adjusted(1, 1, -1, -1);
        const int state = e.visualState();
        const QColor fill = state == 2 ? kit::Gold : state == 3 ? QColor(0x2e, 0x9c, 0x4a) : QColor(0x1c, 0x3a, 0x5a);
        roundBox(p, r, 6, fill, e.isHovered() ? QColor(Qt::white) : kit::GoldLight);
        centredText(p, r, e.label(), int(r.height() * 0.55), state == 2 ? kit::Ink : Cream, true);
    };
}

// Only state 1 has the gold, active look; every other state is drawn grey.
ElementPainter bettingButton()
{
    return [](QPainter &p, const Element &e) {
        // The 3 pixels left at the bottom make room for the pressed body, which moves down by 2
        // and still ends 1 pixel inside the box.
        const QRectF r = box(e).adjusted(1, 1, -1, -3);
        const bool active = e.visualState() == 1;
        QLinearGradient body(r.topLeft(), r.bottomLeft());
        body.setColorAt(0, active ? QColor(0xff, 0xd2, 0x5a) : QColor(0x6a, 0x6a, 0x70));
        body.setColorAt(1, active ? QColor(0xc0, 0x7a, 0x10) : QColor(0x3a, 0x3a, 0x40));
        p.setRenderHint(QPainter::Antialiasing);
        roundBox(p, r.translated(0, e.isDown() ? 2 : 0), r.height() / 2, body, active ? kit::GoldLight : Qt::gray);
        centredText(p, r, e.label(), int(r.height() * 0.42), active ? kit::Ink : QColor(0xb0, 0xb0, 0xb0), true);
    };
}

ElementPainter quickPick()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e).adjusted(1, 1, -1, -1);
        const bool lit = e.visualState() == 2;
        p.setRenderHint(QPainter::Antialiasing);
        // A corner radius of half the height gives fully round ends.
        roundBox(p, r, r.height() / 2, lit ? QColor(0x3a, 0xa0, 0xe0) : QColor(0x1c, 0x4a, 0x78), kit::GoldLight);
        centredText(p, r, e.label(), int(r.height() * 0.55), Cream, true);
    };
}

// One colour serves both the frame and the digits: red in state 3, blue in state 2 and yellow
// otherwise.
ElementPainter clockFace()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        const QColor colour = e.visualState() == 3 ? Red : e.visualState() == 2 ? Blue : Yellow;
        p.setRenderHint(QPainter::Antialiasing);
        roundBox(p, r.adjusted(2, 2, -2, -2), 14, QColor(0, 0, 0, 170), colour, 3);
        kit::outlinedText(
            p, r.center(), ::art::gameFont(int(r.height() * 0.62), true), e.label(), colour, QColor(0, 0, 0, 200), 3);
    };
}

ElementPainter banner()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            // An empty label draws nothing, not even the frame, so clearing the text is enough to
            // make the banner vanish.
            if (e.label().isEmpty())
                return;
            const QRectF r = box(e);
            // Visual state 2 is its attention: a glow that fades over the animation's frames.
            const qreal glow = e.visualState() == 2 ? 1 - qBound(0.0, qreal(e.frame()) / AttentionFrames, 1.0) : 0.0;
            p.setRenderHint(QPainter::Antialiasing);
            // All parts of the glow fade together. At frame 0 the fill is (120, 90, 0) at opacity
            // 230 with an edge 3.5 wide; half way it is (60, 45, 0) at 190 with an edge of 2.5; at
            // the end, and in other states, it is black at 150 with an edge of 1.5.
            roundBox(p, r.adjusted(1, 1, -1, -1), r.height() / 2,
                QColor(int(120 * glow), int(90 * glow), 0, 150 + int(80 * glow)),
                kit::withAlpha(kit::Gold, 200 + int(55 * glow)), 1.5 + 2 * glow);
            centredText(p, r, e.label(), int(r.height() * 0.52), kit::GoldLight, true);
        },
        ElementPainter::EveryFrame);
}

// Tabs in the label separate the lines, and the first is set bold as a heading.
ElementPainter tooltip()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        const QStringList lines = e.label().split(QLatin1Char('\t'));
        p.setRenderHint(QPainter::Antialiasing);
        roundBox(p, r.adjusted(1, 1, -1, -1), 8, QColor(0xff, 0xf6, 0xd8, 240), kit::GoldDark, 2);
        // The lines share the height left after 4 pixels at the top and bottom: three lines in a
        // box 68 high get 20 each. More lines therefore mean smaller text, not a taller box.
        const qreal lineHeight = (r.height() - 8) / qMax(1, int(lines.size()));
        for (int i = 0; i < lines.size(); ++i)
            centredText(p, QRectF(6, 4 + i * lineHeight, r.width() - 12, lineHeight), lines.at(i),
                int(lineHeight * 0.7), kit::Ink, i == 0);
    };
}

ElementPainter highlight()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient reaches its darker colour at half the width, and anything further out, such
        // as the corners of a square box, keeps that colour.
        QRadialGradient glow(r.center(), r.width() / 2);
        glow.setColorAt(0, QColor(0x8c, 0xd8, 0xff));
        glow.setColorAt(1, QColor(0x1a, 0x5c, 0xb0));
        roundBox(p, r.adjusted(2, 2, -2, -2), 10, glow, QColor(Qt::white), 2);
        centredText(p, r, e.label(), int(r.height() * 0.7), QColor(Qt::white), true);
    };
}

ElementPainter centreNumber()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r = box(e);
            // Its entrance: the number grows into its box over the animation's frames.
            const qreal grown
                = e.visualState() == 2 ? 0.4 + 0.6 * qBound(0.0, qreal(e.frame()) / AttentionFrames, 1.0) : 1.0;
            p.setRenderHint(QPainter::Antialiasing);
            // The frame has its full size from the first frame; only the number grows. In a box
            // 100 high it goes from about 28 pixels to 70, and outside state 2 it is at 70 at
            // once.
            roundBox(p, r.adjusted(2, 2, -2, -2), 12, QColor(0, 0, 0, 190), kit::Gold, 3);
            kit::outlinedText(p, r.center(), ::art::gameFont(int(r.height() * 0.7 * grown), true), e.label(),
                kit::goldTextFill(r.top(), r.bottom()), QColor(0, 0, 0, 200), 3);
        },
        ElementPainter::EveryFrame);
}

ElementPainter centreSpinner()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r = box(e);
            const QPointF c = r.center();
            const qreal radius = qMin(r.width(), r.height()) / 2 - 3;
            const int frame = kit::loopFrame(e.frame(), SpinnerPeriod);
            p.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 8; ++i) {
                // The bulbs stand 45 degrees apart and move 15 degrees a frame, so each reaches
                // its neighbour's place after three frames. Only the first is drawn with the flag
                // set, which lets the turn be seen.
                const double angle = 45.0 * i + 360.0 * frame / SpinnerPeriod;
                kit::bulb(p, kit::polar(c, radius * 0.75, angle), radius * 0.2, kit::Gold, i == 0);
            }
        },
        ElementPainter::EveryFrame);
}

ElementPainter winGlow()
{
    // The "wins" label hangs below the cell, clear of its stake.
    constexpr qreal LabelHeight = 12;
    return ElementPainter([](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xff, 0xf0, 0x80), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
        // The tab starts at the lower edge of the box and lies wholly outside it. The bleeding
        // margin at the end has to cover the same height, so both use LabelHeight.
        const QRectF tab(r.width() * 0.15, r.height(), r.width() * 0.7, LabelHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xf0, 0x80));
        p.drawRoundedRect(tab, 4, 4);
        p.setFont(::art::gameFont(10, true));
        p.setPen(kit::Ink);
        p.drawText(tab, Qt::AlignCenter, QStringLiteral("wins"));
    }).bleeding(QMarginsF(0, 0, 0, LabelHeight));
}

// The visual state is itself the multiplier: state 2 reads "BONUS X2".
ElementPainter bonusWindow()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        p.setRenderHint(QPainter::Antialiasing);
        roundBox(p, r.adjusted(1, 1, -1, -1), 10, QColor(0x6a, 0x10, 0x8c), kit::GoldLight, 2);
        centredText(
            p, r, QStringLiteral("BONUS X%1").arg(e.visualState()), int(r.height() * 0.5), kit::GoldLight, true);
    };
}

ElementPainter winCoins()
{
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const QRectF r = box(e);
            const int frame = kit::loopFrame(e.frame(), CoinPeriod);
            p.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 4; ++i) {
                // Four coins fall in columns of their own, at 15, 38, 61 and 84 percent of the
                // width.
                const qreal x = r.width() * (0.15 + 0.23 * i);
                const qreal y
                    = std::fmod(r.height() * kit::scatter(i, 7) + frame * r.height() / CoinPeriod, r.height() - 20);
                // The height wraps at 20 less than the box, and the 10 added here puts the centre
                // one radius below the top. In a box 120 high the centres stay between 10 and 110,
                // so no coin is cut off. The box must be taller than 20 pixels.
                kit::paintChipDisc(p, QPointF(x, y + 10), 10, kit::Gold, kit::GoldLight);
            }
        },
        ElementPainter::EveryFrame);
}

// Expects three tab-separated values, one for each coloured slot; with fewer the row stays blank,
// and any beyond the third are ignored.
ElementPainter historyRow()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        const QStringList parts = e.label().split(QLatin1Char('\t'));
        if (parts.size() < 3)
            return;
        const qreal w = r.width() / 3;
        for (int i = 0; i < 3; ++i) {
            // Each slot gives up 3 pixels on either side, so neighbours are 6 apart: a row 192
            // wide has slots of 58.
            const QRectF slot(i * w + 3, 3, w - 6, r.height() - 6);
            roundBox(p, slot, 6,
                i == 0       ? QColor(0x1f, 0x5a, 0x30)
                    : i == 1 ? QColor(0x23, 0x3d, 0x7a)
                             : QColor(0x6a, 0x1a, 0x1a),
                kit::withAlpha(kit::GoldLight, 160));
            centredText(p, slot, parts.at(i), int(slot.height() * 0.6), Cream, true);
        }
    };
}

// State 2 plays the ring inwards and any other state plays it outwards, over the given number of
// frames. After the last frame the progress stays at 1, which leaves a full ring on the cell in
// state 2 and an invisible one otherwise.
ElementPainter cellHover(int frames)
{
    return ElementPainter(
        [frames](QPainter &p, const Element &e) {
            const QRectF r = box(e);
            // The divisor is at least 1, so a duration of 0 doesn't divide by zero and finishes at
            // frame 1.
            const qreal t = qBound(0.0, qreal(e.frame()) / qMax(1, frames), 1.0);
            // In: a light ring closing onto the cell; out: the same ring fading outwards.
            const qreal grow = e.visualState() == 2 ? 1 - t : t;
            // Opacity runs against the distance: the ring is clear when it is furthest out and
            // strongest on the cell. Half way, in either direction, it stands 2 pixels outside at
            // opacity 110.
            const int alpha = int(220 * (e.visualState() == 2 ? t : 1 - t));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0xff, 0xf0, 0xa0, alpha), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(-4 * grow, -4 * grow, 4 * grow, 4 * grow), 5, 5);
        },
        ElementPainter::EveryFrame)
        .bleeding(QMarginsF(4, 4, 4, 4))
        .kind(QString::number(frames));
}

ElementPainter errorBox()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        p.setRenderHint(QPainter::Antialiasing);
        roundBox(p, r.adjusted(2, 2, -2, -2), 16, QColor(0x30, 0x08, 0x08, 235), Red, 3);
        // The message is centred in the upper 70 percent and the hint in the lower half. In a box
        // 200 high their centres lie at 70 and 150, so the overlapping areas don't bring single
        // lines of this size together.
        centredText(p, r.adjusted(10, 0, -10, -r.height() * 0.3), e.label(), 30, QColor(Qt::white), true);
        centredText(p, r.adjusted(10, r.height() * 0.5, -10, 0), QStringLiteral("Tap to return to the lobby"), 16,
            Cream, false);
    };
}

ElementPainter popupFrame()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0x12, 0x2e, 0x4c));
        fill.setColorAt(1, QColor(0x06, 0x12, 0x22));
        roundBox(p, r.adjusted(2, 2, -2, -2), 18, fill, kit::Gold, 3);
    };
}

ElementPainter tab()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = box(e).adjusted(1, 1, -1, -1);
        // State 3 marks the open tab here, unlike the selector, where state 2 is the gold one.
        const bool active = e.visualState() == 3;
        p.setRenderHint(QPainter::Antialiasing);
        roundBox(p, r, 10, active ? kit::Gold : QColor(0x1c, 0x3a, 0x5a), kit::GoldLight);
        centredText(p, r, e.label(), int(r.height() * 0.45), active ? kit::Ink : Cream, true);
    };
}

// Splits the label at its tabs into columns of equal width, the first in bold: three parts in a
// box 300 wide get 100 each. Rows line up with each other only if their boxes are equally wide and
// their labels have the same number of parts. Both parameters go into the kind, since either one
// changes the picture.
ElementPainter columns(QColor colour, int pixelSize)
{
    return ElementPainter([colour, pixelSize](QPainter &p, const Element &e) {
        const QRectF r = box(e);
        const QStringList parts = e.label().split(QLatin1Char('\t'));
        if (e.label().isEmpty())
            return;
        const qreal w = r.width() / qMax(1, int(parts.size()));
        for (int i = 0; i < parts.size(); ++i)
            centredText(p, QRectF(i * w, 0, w, r.height()), parts.at(i), pixelSize, colour, i == 0);
    }).kind(QStringLiteral("%1 %2").arg(colour.rgba()).arg(pixelSize));
}

// The directions are 0 for up, 1 for down, 2 for left and 3 for right.
ElementPainter arrow(int direction)
{
    return ElementPainter([direction](QPainter &p, const Element &e) {
        const QRectF r = box(e).adjusted(3, 3, -3, -3);
        const QPointF c = r.center();
        const qreal h = qMin(r.width(), r.height()) / 2;
        // The clockwise turn for each direction, applied to an arrow that points up. The mask
        // below keeps the index within these four, so 5 counts as 1.
        static const double turns[] = { 0, 180, 270, 90 };
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre first, so the turn is about the middle of the box and the
        // shape can be given relative to 0,0.
        p.translate(c);
        p.rotate(turns[direction & 3]);
        QPainterPath shape;
        shape.moveTo(0, -h);
        // The base lies nearer the centre than the tip: with h at 20 the tip is 20 above it and
        // the base 14 below.
        shape.lineTo(h, h * 0.7);
        shape.lineTo(-h, h * 0.7);
        shape.closeSubpath();
        p.setPen(QPen(kit::GoldDark, 1.5));
        p.setBrush(e.visualState() == 2 ? kit::GoldLight : kit::Gold);
        p.drawPath(shape);
    }).kind(QString::number(direction));
}

// The text starts at the top left and wraps between words, with 10 pixels free on either side. Its
// size is fixed, so a longer text needs a taller element.
ElementPainter helpText()
{
    return [](QPainter &p, const Element &e) {
        p.setFont(::art::gameFont(18));
        p.setPen(Cream);
        p.drawText(box(e).adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, e.label());
    };
}

} // namespace threewheel::art
