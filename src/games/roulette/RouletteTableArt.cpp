/*
 * Supplies the painters for the betting felt, its spots and stakes, the racetrack and the small
 * panels over them. Each function returns a painter that draws from the element's size, label and
 * visual state at paint time, with fixed choices such as the layout captured in it. Cells and
 * boxes come from the table geometry, so the drawing follows the same rectangles that other code
 * can ask for. Stakes travel as text: stakesLabel() writes them into a label and stakes() reads
 * them back, so the two must agree on the format.
 */
#include "games/roulette/RouletteTableArt.h"

#include "games/roulette/RouletteTableGeometry.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"

#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace roulettetable::art {

namespace rr = arcade::rules::roulette;
using namespace ::kit;

namespace {

const QColor FeltLight(0x1f, 0x8a, 0x4c);
const QColor FeltDark(0x0a, 0x4a, 0x26);
const QColor Line(0xf4, 0xf0, 0xe0, 230);
// Shared by the stakes and the glow of a zone spot, so the glow covers the same circle as a chip
// placed there.
constexpr qreal ChipRadius = 16;

void paintCloth(QPainter &p, const QRectF &r)
{
    // The radius exceeds half the width, so the middle of the left and right edges is only 0.5 /
    // 0.65, about 77%, of the way to the dark tone.
    QRadialGradient cloth(r.center(), r.width() * 0.65);
    cloth.setColorAt(0, FeltLight);
    cloth.setColorAt(1, FeltDark);
    p.fillRect(r, cloth);
    // A fine weave, always the same dots.
    p.setPen(Qt::NoPen);
    // The number of dots is fixed, whatever the area, so a small cloth such as the racetrack's
    // looks denser than the felt.
    for (int i = 0; i < 1400; ++i) {
        const QPointF at(r.left() + scatter(i, 1) * r.width(), r.top() + scatter(i, 2) * r.height());
        p.setBrush(scatter(i, 3) < 0.5 ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 16));
        p.drawEllipse(at, 1.2, 1.2);
    }
}

// The origin moves to the box's centre, so the same text rectangle serves both directions. When
// turned, the text runs along the box's height: a box 40 wide and 120 high offers 114 after the
// margin of 6. The dark copy must be drawn first, as it is the shadow.
void caption(QPainter &p, const QRectF &box, const QString &text, int pixels, bool turned = false)
{
    p.save();
    p.translate(box.center());
    if (turned)
        p.rotate(-90);
    const qreal width = turned ? box.height() : box.width();
    p.setFont(fittedFont(text, pixels, width - 6));
    p.setPen(QColor(0, 0, 0, 120));
    const QRectF at(-width / 2, -pixels, width, 2 * pixels);
    p.drawText(at.translated(1, 1.5), Qt::AlignCenter, text);
    p.setPen(QColor(0xfb, 0xf7, 0xea));
    p.drawText(at, Qt::AlignCenter, text);
    p.restore();
}

// Both measures come from the box's height, so the shape stays the same in wider boxes: a height
// of 50 gives a diamond 35 wide and 36 high.
void diamond(QPainter &p, const QRectF &box, const QColor &colour)
{
    const QPointF c = box.center();
    const qreal w = box.height() * 0.7, h = box.height() * 0.36;
    QPainterPath shape;
    shape.moveTo(c + QPointF(0, -h));
    shape.lineTo(c + QPointF(w / 2, 0));
    shape.lineTo(c + QPointF(0, h));
    shape.lineTo(c + QPointF(-w / 2, 0));
    shape.closeSubpath();
    p.setPen(QPen(Line, 1.5));
    p.setBrush(colour);
    p.drawPath(shape);
}

void paintNumberCell(QPainter &p, rr::Layout layout, int number)
{
    const QRectF cell = numberCell(layout, number);
    QLinearGradient fill(cell.topLeft(), cell.bottomLeft());
    const QColor base = cellColour(rr::colourOf(number));
    fill.setColorAt(0, base.lighter(118));
    fill.setColorAt(1, base.darker(115));
    p.setPen(QPen(Line, 2));
    p.setBrush(fill);
    p.drawRect(cell);
    caption(p, cell, rr::numberText(number), 24);
}

void paintFelt(QPainter &p, const QRectF &r, rr::Layout layout)
{
    p.setRenderHint(QPainter::Antialiasing);
    paintCloth(p, r);
    for (int n = 0; n <= 36; ++n)
        paintNumberCell(p, layout, n);
    if (layout == rr::Layout::DoubleZero)
        paintNumberCell(p, layout, rr::DoubleZero);

    // The order must match the outside spots of the rules from index `first` on. The two empty
    // entries, 8 and 9, are the red and black boxes, which get a diamond instead of words.
    static const QStringList outside { QStringLiteral("2 to 1"), QStringLiteral("2 to 1"), QStringLiteral("2 to 1"),
        QStringLiteral("1st 12"), QStringLiteral("2nd 12"), QStringLiteral("3rd 12"), QStringLiteral("1 to 18"),
        QStringLiteral("EVEN"), QString(), QString(), QStringLiteral("ODD"), QStringLiteral("19 to 36") };
    // Straight-up spots come first in the list: 37 of them for 0 to 36, one more with 00. With a
    // double zero the red box, k = 8, is therefore spot 46.
    const int first = layout == rr::Layout::DoubleZero ? 38 : 37;
    for (int k = 0; k < outside.size(); ++k) {
        // Each of these twelve spots must have an outside box in the geometry, because the
        // optional is read directly.
        const QRectF box = *outsideBox(layout, first + k);
        p.setPen(QPen(Line, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        if (k == 8)
            diamond(p, box, cellColour(rr::Colour::Red));
        else if (k == 9)
            diamond(p, box, cellColour(rr::Colour::Black));
        else
            caption(p, box, outside[k], k < 3 ? 14 : 18);
    }
    // A gold edge round the whole layout.
    QRectF layoutArea
        = numberCell(layout, 0).united(*outsideBox(layout, first + 11)).united(*outsideBox(layout, first));
    // The edge runs 3 units outside the union of the zero cell, the first outside box and the last
    // one.
    goldRim(p, layoutArea.adjusted(-3, -3, 3, 3), 6, 2);
}

} // namespace

QColor cellColour(rr::Colour colour)
{
    switch (colour) {
    case rr::Colour::Red:
        return QColor(0xc4, 0x14, 0x22);
    case rr::Colour::Black:
        return QColor(0x16, 0x16, 0x18);
    // Green leaves the switch and takes the final return, which also covers a value outside the
    // enum.
    case rr::Colour::Green:
        break;
    }
    return QColor(0x0e, 0x8a, 0x3e);
}

ElementPainter felt(rr::Layout layout)
{
    // The kind carries the layout number, so the felts of two layouts are told apart although they
    // share this code.
    return ElementPainter([layout](QPainter &p, const Element &e) {
        paintFelt(p, QRectF(QPointF(0, 0), e.size()), layout);
    }).kind(QString::number(int(layout)));
}

// `chip` is in the element's own coordinates. Nothing is drawn except in visual state 2. A zone
// spot then glows round its chip point, while any other spot lights up its whole rectangle with a
// gold border.
ElementPainter spot(QPointF chip, bool zone)
{
    return ElementPainter([chip, zone](QPainter &p, const Element &e) {
        if (e.visualState() != 2)
            return;
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (zone) {
            QRadialGradient glow(chip, ChipRadius);
            glow.setColorAt(0, QColor(255, 250, 200, 200));
            glow.setColorAt(1, QColor(255, 250, 200, 0));
            p.setBrush(glow);
            p.drawEllipse(chip, ChipRadius, ChipRadius);
        } else {
            p.setBrush(QColor(255, 250, 210, 80));
            p.drawRect(r.adjusted(1, 1, -1, -1));
            p.setPen(QPen(GoldLight, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }).kind(QStringLiteral("%1 %2 %3").arg(chip.x(), 0, 'g', 17).arg(chip.y(), 0, 'g', 17).arg(zone));
}

namespace {

// A stack of chips centred on `chip`, its face showing `amount`. The centre lands on a whole
// device pixel, so a stack looks the same wherever the board puts it.
void paintStake(QPainter &p, QPointF chip, const QString &amount)
{
    // At a scale of 1.5 a centre at x = 67 maps to 100.5, is rounded to 101 and goes back as
    // 67.33. The inverse needs a transform that can be inverted, so the scale must not be zero.
    const QTransform toDevice = p.transform();
    const QPointF device = toDevice.map(chip);
    chip = toDevice.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
    paintChipStack(p, chip + QPointF(0, 3), ChipRadius, 3);
    // The text box sits mostly above the centre, from 14.4 over it to 3.2 under it, and the font
    // may run 6 units wider than the chip.
    const QRectF face(chip.x() - ChipRadius, chip.y() - ChipRadius * 0.9, 2 * ChipRadius, ChipRadius * 1.1);
    p.setFont(fittedFont(amount, 14, face.width() + 6));
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(face.translated(0.8, 1), Qt::AlignCenter, amount);
    p.setPen(QColor(Qt::white));
    p.drawText(face, Qt::AlignCenter, amount);
}

} // namespace

// One line per stake, as "x y amount", for example "120 48.5 25". The amount must hold no space or
// line break, since stakes() splits on both. Seventeen digits bring the coordinates back
// unchanged, and an empty list gives an empty label, which paints nothing.
QString stakesLabel(const QList<Stake> &stakes)
{
    QStringList lines;
    for (const Stake &stake : stakes)
        lines << QStringLiteral("%1 %2 ").arg(stake.chip.x(), 0, 'g', 17).arg(stake.chip.y(), 0, 'g', 17)
                + stake.amount;
    return lines.join(QLatin1Char('\n'));
}

ElementPainter stakes()
{
    // A stake may be centred near the element's edge, so the painter claims 16 + 6 = 22 units
    // beyond each side for the part that sticks out.
    const qreal reach = ChipRadius + 6;
    return ElementPainter([](QPainter &p, const Element &e) {
        p.setRenderHint(QPainter::Antialiasing);
        const QStringList lines = e.label().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // A line that does not split into exactly three parts is skipped, and the other stakes
            // are still drawn.
            if (parts.size() == 3)
                paintStake(p, QPointF(parts[0].toDouble(), parts[1].toDouble()), parts[2]);
        }
    }).bleeding(QMarginsF(reach, reach, reach, reach));
}

ElementPainter racetrack()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        // The radius is half the inset height, which makes both ends full half circles: a height
        // of 120 leaves 116 after the inset, and the radius is 58.
        track.addRoundedRect(r.adjusted(2, 2, -2, -2), r.height() / 2 - 2, r.height() / 2 - 2);
        // The clip holds the cloth inside the track. It must be gone before the outline is drawn,
        // or the outer half of the line would be cut off.
        p.save();
        p.setClipPath(track);
        paintCloth(p, r);
        p.restore();
        p.setPen(QPen(Line, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(track);
        static const QStringList names { QStringLiteral("TIERS"), QStringLiteral("ORPHELINS"),
            QStringLiteral("VOISINS"), QStringLiteral("ZERO") };
        // Positions below FirstNumberCell are the named sections, so `names` must keep their order
        // and have an entry for each. Every section but the first draws a dividing line at its
        // right edge.
        for (int position = 0; position < rr::FirstNumberCell; ++position) {
            const QRectF area = trackRect(position);
            p.setPen(QPen(Line, 1.5));
            if (position > 0)
                p.drawLine(area.topRight(), area.bottomRight());
            caption(p, area, names[position], 15);
        }
        // The loop goes by number, and trackCellCentre() gives the place on the track. It stops at
        // 36, so the track has no 00. The circle is 1 unit smaller than half a cell, which leaves
        // a little room between neighbours.
        for (int n = 0; n <= 36; ++n) {
            const QPointF c = trackCellCentre(n);
            p.setPen(QPen(Line, 1.5));
            p.setBrush(cellColour(rr::colourOf(n)));
            p.drawEllipse(c, TrackCell / 2 - 1, TrackCell / 2 - 1);
            caption(
                p, QRectF(c.x() - TrackCell / 2, c.y() - TrackCell / 2, TrackCell, TrackCell), rr::numberText(n), 13);
        }
    };
}

// Like a felt spot, it stays blank except in visual state 2. The kind, "0" or "1", keeps the round
// and the boxed form apart.
ElementPainter trackHighlight(bool round)
{
    return ElementPainter([round](QPainter &p, const Element &e) {
        if (e.visualState() != 2)
            return;
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(GoldLight, 2));
        p.setBrush(QColor(255, 250, 210, 90));
        if (round)
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
        else
            p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
    }).kind(QString::number(round));
}

ElementPainter racetrackPanel()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(r.translated(4, 6), 22, 22);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0x3a, 0x14, 0x08));
        fill.setColorAt(1, QColor(0x18, 0x06, 0x02));
        // The pen is still off from the shadow, so the panel gets its only outline from the gold
        // rim.
        p.setBrush(fill);
        p.drawRoundedRect(r, 22, 22);
        goldRim(p, r, 22, 3);
        p.setFont(::art::gameFont(20, true));
        p.setPen(Gold);
        p.drawText(QRectF(r.left(), r.top() + 6, r.width(), 30), Qt::AlignCenter, QStringLiteral("NEIGHBOUR BETS"));
    };
}

ElementPainter winningMarker(bool zero)
{
    return ElementPainter([zero](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ring = zero ? QColor(0x7c, 0xff, 0xa0) : GoldLight;
        p.setPen(QPen(ring, 4));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 6, 6);
        // The star scales with the shorter side and stays inside the corner. On a marker 40 by 50,
        // d is 13.6: the centre lies 9.5 from the top and right edges and the points reach 8.2, so
        // about 1.4 is left.
        const qreal d = qMin(r.width(), r.height()) * 0.34;
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        p.drawPath(starPath(QPointF(r.right() - d * 0.7, r.top() + d * 0.7), d * 0.6, d * 0.26, 5));
    }).kind(QString::number(zero));
}

ElementPainter tooltip()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Gold, 1.5));
        p.setBrush(QColor(10, 4, 20, 230));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        p.setFont(fittedFont(e.label(), 18, r.width() - 10));
        p.setPen(GoldLight);
        p.drawText(r, Qt::AlignCenter, e.label());
    };
}

// The message wraps inside the margins and stays out of the bottom 70 units of the popup, so an
// element less than 86 high has no room for text.
ElementPainter popup()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 4, 20, 235));
        p.drawRoundedRect(r, 18, 18);
        goldRim(p, r, 18, 3);
        p.setFont(::art::gameFont(22, true));
        p.setPen(QColor(0xfb, 0xf7, 0xea));
        p.drawText(r.adjusted(20, 16, -20, -70), Qt::AlignCenter | Qt::TextWordWrap, e.label());
    };
}

ElementPainter chipGlow()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        QRadialGradient glow(r.center(), r.width() / 2);
        // A gradient keeps its first colour inward of the first stop, so the middle is filled
        // evenly and only the outer 45% fades. The radius follows the width alone, which gives an
        // even fade only on a square element.
        glow.setColorAt(0.55, QColor(255, 230, 120, 200));
        glow.setColorAt(1, QColor(255, 230, 120, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(r);
    };
}

} // namespace roulettetable::art
