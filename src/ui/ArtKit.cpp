/*
 * Draws the parts the game's artwork is built from: gold rims and rings, lamps, stars, outlined
 * text, seven-segment digits, chips, history balls and info panels. Free functions paint at given
 * coordinates, and the functions returning an ElementPainter wrap them in a lambda that reads the
 * element's size, label, frame and state on each paint. The helpers change the painter's pen and
 * brush without restoring them, so a drawing step that follows one has to set its own or rely
 * knowingly on what was left. Animation follows from the frame number alone and scattered
 * positions from a hash, so equal input gives an equal picture. Two stores outlive a paint:
 * segment shines kept per thread, and info panel frames kept in the scene's ArtCache.
 */
#include "ui/ArtKit.h"

#include "ui/ArtCache.h"

#include <QHash>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <array>
#include <cmath>

namespace kit {

using art::gameFont;

namespace {

// Seven-segment glyphs, segments a..g in bits 0..6.
constexpr std::array<int, 10> SegmentsOfDigit { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f };

// Builds one segment as a six-cornered bar with pointed ends, where `t` is the bar's thickness.
// The ends are cut at 45 degrees, so a horizontal and a vertical bar that meet at a corner face
// each other along parallel edges.
QPainterPath segmentBar(const QRectF &cell, qreal t, int segment)
{
    const qreal l = cell.left(), rgt = cell.right(), top = cell.top(), bottom = cell.bottom();
    // The gap keeps neighbouring bars apart. They are later joined in one path with the odd-even
    // fill rule, under which an overlap would turn into a hole. In a cell 100 wide with t = 22 the
    // gap is 3.96, so a horizontal bar's tips lie at 14.96 and 85.04.
    const qreal mid = cell.center().y(), gap = t * 0.18;
    auto horizontal = [&](qreal y) {
        QPainterPath bar;
        bar.moveTo(l + gap + t / 2, y);
        bar.lineTo(l + gap + t, y - t / 2);
        bar.lineTo(rgt - gap - t, y - t / 2);
        bar.lineTo(rgt - gap - t / 2, y);
        bar.lineTo(rgt - gap - t, y + t / 2);
        bar.lineTo(l + gap + t, y + t / 2);
        bar.closeSubpath();
        return bar;
    };
    auto vertical = [&](qreal x, qreal y0, qreal y1) {
        QPainterPath bar;
        bar.moveTo(x, y0 + gap + t / 2);
        bar.lineTo(x + t / 2, y0 + gap + t);
        bar.lineTo(x + t / 2, y1 - gap - t);
        bar.lineTo(x, y1 - gap - t / 2);
        bar.lineTo(x - t / 2, y1 - gap - t);
        bar.lineTo(x - t / 2, y0 + gap + t);
        bar.closeSubpath();
        return bar;
    };
    // These are the bars' centre lines, half a thickness inside the cell, so the outer edges of
    // the bars lie exactly on the cell's border.
    const qreal left = l + t / 2, right = rgt - t / 2, upper = top + t / 2, lower = bottom - t / 2;
    // Segments run clockwise from the top bar, 0 to 5, and any other number gives the middle bar.
    // The vertical bars are given ranges that reach t / 2 past the middle line; after the gap and
    // the point are taken off, their tips end one gap above and one gap below it.
    switch (segment) {
    case 0:
        return horizontal(upper);
    case 1:
        return vertical(right, upper - t / 2, mid + t / 2);
    case 2:
        return vertical(right, mid - t / 2, lower + t / 2);
    case 3:
        return horizontal(lower);
    case 4:
        return vertical(left, mid - t / 2, lower + t / 2);
    case 5:
        return vertical(left, upper - t / 2, mid + t / 2);
    default:
        return horizontal(mid);
    }
}

// `colour` is the body of the disc, `insert` the marks and dashed ring on it, and `text` the value
// on the inlay.
struct ChipLook {
    QColor colour, insert, text;
};

// Gives the listed values their fixed look and derives one for any other value, so an unlisted
// chip still gets the same colours each time.
ChipLook chipLook(double value)
{
    struct Entry {
        double value;
        ChipLook look;
    };
    static const Entry entries[] = {
        { 1, { QColor(0xe6, 0xe6, 0xea), QColor(0x2b, 0x5b, 0xc8), QColor(0x1e, 0x2a, 0x55) } },
        { 5, { QColor(0xd0, 0x1e, 0x2e), QColor(Qt::white), QColor(0xa0, 0x10, 0x1c) } },
        { 10, { QColor(0x1f, 0x5f, 0xd8), QColor(Qt::white), QColor(0x12, 0x3c, 0x94) } },
        { 50, { QColor(0x1f, 0xa3, 0x45), QColor(Qt::white), QColor(0x0b, 0x62, 0x26) } },
        { 100, { QColor(0x26, 0x26, 0x2e), QColor(0xf5, 0xc8, 0x42), QColor(0x1a, 0x1a, 0x20) } },
        { 500, { QColor(0x8e, 0x2b, 0xd8), QColor(Qt::white), QColor(0x5a, 0x12, 0x94) } },
        { 1000, { QColor(0xf0, 0xb8, 0x10), QColor(0x8a, 0x2a, 0x05), QColor(0x7a, 0x40, 0x00) } },
        { 5000, { QColor(0xf0, 0x6a, 0x12), QColor(0x30, 0x12, 0x4a), QColor(0x8a, 0x30, 0x00) } },
    };
    for (const Entry &entry : entries) {
        // The comparison is relative, so a value that picked up a rounding error on the way still
        // finds its entry.
        if (qFuzzyCompare(entry.value, value))
            return entry.look;
    }
    // The value picks the hue: 25 gives 925 % 360 = 205. Taking the absolute value keeps the
    // remainder from going negative, which is not a valid hue.
    const QColor colour = QColor::fromHsv(int(std::abs(value) * 37) % 360, 190, 210);
    return { colour, QColor(Qt::white), colour.darker(180) };
}

} // namespace

// The frame within a loop of `period` frames, counting from 1, so every turn of the loop
// paints exactly the same pictures.
int loopFrame(int frame, int period)
{
    // With a period of 40, frame 40 stays 40 and frame 41 becomes 1. Frames of 0 or less pass
    // through unchanged, and the period must be positive.
    return frame <= 0 ? frame : 1 + (frame - 1) % period;
}

// A smooth pulse between 0 and 1 that repeats every `period` frames.
qreal pulseAt(int frame, int period)
{
    // With a period of 20 the pulse is 0.5 at frame 0, 1 at frame 5, 0.5 at frame 10 and 0 at
    // frame 15.
    return 0.5 + 0.5 * std::sin(frame * 2 * M_PI / period);
}

// A point at a wheel angle: degrees clockwise from 12 o'clock, in the y-down scene.
QPointF polar(const QPointF &centre, qreal radius, qreal degrees)
{
    // Sine goes to x and the negated cosine to y, so 0 degrees lies straight above the centre and
    // 90 degrees to its right.
    const qreal a = qDegreesToRadians(degrees);
    return centre + QPointF(std::sin(a), -std::cos(a)) * radius;
}

// A deterministic value in [0, 1) per index, so scattered art is the same on every frame.
qreal scatter(int index, int salt)
{
    // The arithmetic is unsigned on purpose, as it relies on wrapping at 32 bits. Another salt
    // gives another series for the same indices, so one item can have several unrelated values,
    // such as a position and a size.
    quint32 h = quint32(index) * 2654435761u ^ quint32(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    // Only the low 24 bits are used and divided by 2^24, which keeps the result strictly below 1.
    return (h & 0xffffff) / qreal(0x1000000);
}

// The colour is taken by value, so shared constants can be passed without being changed.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The stroke is centred on a line half its width inside the rectangle, so a rim 3 wide is inset by
// 1.5 and nothing is painted outside `r`. The radius applies to that centre line, not to the outer
// edge.
void goldRim(QPainter &p, const QRectF &r, qreal radius, qreal width)
{
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, GoldLight);
    rim.setColorAt(0.5, Gold);
    rim.setColorAt(1, GoldDark);
    p.setPen(QPen(QBrush(rim), width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
}

// Lays a white sheen over the upper half of the box. The gradient reaches zero alpha at the same
// height where the shape ends, so no lower edge shows; the vertical inset therefore applies only
// at the top.
void topGloss(QPainter &p, const QRectF &box, int alpha, const QPointF &inset, qreal corner)
{
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, alpha));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(box.adjusted(inset.x(), inset.y(), -inset.x(), -box.height() / 2), corner, corner);
}

// Gives the largest circle that fits the element, centred in it: an element of 200 x 120 has a
// radius of 60.
Round roundIn(const Element &e)
{
    const QRectF r(QPointF(0, 0), e.size());
    return { r.center(), qMin(r.width(), r.height()) / 2 };
}

// `radius` is the reach of the whole lamp including its glow, and the ring and lens are fractions
// of it. The order matters: the halo lies under the ring, and the ring under the lens.
void signalLamp(QPainter &p, const QPointF &c, qreal radius, bool on, const LampLook &look)
{
    p.setPen(Qt::NoPen);
    if (on) {
        QRadialGradient halo(c, radius);
        // Inside `glowFrom` the gradient keeps its first colour, so the halo starts to fade only
        // from that fraction of the radius outwards.
        halo.setColorAt(look.glowFrom, withAlpha(look.colour, 170));
        halo.setColorAt(1, withAlpha(look.colour, 0));
        p.setBrush(halo);
        p.drawEllipse(c, radius, radius);
    }
    metalRing(p, c, radius * look.ringOuter, radius * look.lens);
    const std::array<QColor, 3> &shades = on ? look.lit : look.unlit;
    // The light centre sits up and to the left of the lens, which makes the lamp look lit from
    // above.
    QRadialGradient lens(c - QPointF(radius, radius) * 0.2, radius * look.lightReach);
    lens.setColorAt(0, shades[0]);
    lens.setColorAt(0.45, shades[1]);
    lens.setColorAt(1, shades[2]);
    // The pen is still the thin dark one that metalRing set last, so the lens gets a fine outline.
    // Setting another pen in metalRing changes the lamp too.
    p.setBrush(lens);
    p.drawEllipse(c, radius * look.lens, radius * look.lens);
}

// A polished gold ring between two radii, lit like turned metal.
void metalRing(QPainter &p, const QPointF &c, qreal outer, qreal inner)
{
    // With a path's default odd-even fill the second ellipse cuts a hole into the first, so
    // whatever was painted inside the ring stays visible.
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, inner, inner);
    QConicalGradient metal(c, 45);
    // The gradient runs once around the ring, so the first and last colours must be equal or a
    // seam would show where it closes, at 45 degrees.
    const QColor stops[] = { GoldLight, Gold, GoldDark, Gold, GoldLight, Gold, GoldDark, Gold, GoldLight };
    for (int i = 0; i < 9; ++i)
        metal.setColorAt(i / 8.0, stops[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawPath(ring);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 30, 0, 160), 1.2));
    // Half of the 1.2 wide pen is 0.6, so both edge lines stay within the ring.
    p.drawEllipse(c, outer - 0.6, outer - 0.6);
    p.drawEllipse(c, inner + 0.6, inner + 0.6);
}

// A lit bulb's halo reaches 2.4 times `radius`, so the caller has to leave that much room around
// it. Unlit, the same glass gradient runs through darkened shades of the colour, which keeps the
// bulb recognisable when off.
void bulb(QPainter &p, const QPointF &c, qreal radius, const QColor &colour, bool lit)
{
    p.setPen(Qt::NoPen);
    if (lit) {
        QRadialGradient halo(c, radius * 2.4);
        halo.setColorAt(0, withAlpha(colour, 150));
        halo.setColorAt(1, withAlpha(colour, 0));
        p.setBrush(halo);
        p.drawEllipse(c, radius * 2.4, radius * 2.4);
    }
    QRadialGradient glass(c - QPointF(radius, radius) * 0.35, radius * 1.3);
    glass.setColorAt(0, lit ? QColor(Qt::white) : colour.darker(160));
    glass.setColorAt(0.45, lit ? colour.lighter(130) : colour.darker(260));
    glass.setColorAt(1, lit ? colour.darker(140) : colour.darker(420));
    p.setBrush(glass);
    p.setPen(QPen(QColor(40, 20, 0, 200), radius * 0.25));
    p.drawEllipse(c, radius, radius);
}

// Corners alternate between the outer and inner radius at steps of 180 / points degrees. With 4
// points and no rotation they fall at 0 (outer), 45 (inner), 90 (outer) and so on, so the first
// tip points straight up.
QPainterPath starPath(const QPointF &c, qreal outer, qreal inner, int points, qreal rotation)
{
    QPainterPath star;
    for (int i = 0; i < points * 2; ++i) {
        const QPointF pt = polar(c, i % 2 ? inner : outer, rotation + i * 180.0 / points);
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    return star;
}

// A four-pointed glint with a soft core.
void sparkle(QPainter &p, const QPointF &c, qreal size, int alpha)
{
    // A twinkle that has shrunk or faded away costs nothing here, and a negative alpha never
    // reaches the colours below.
    if (size <= 0.3 || alpha <= 0)
        return;
    QRadialGradient core(c, size * 1.2);
    core.setColorAt(0, QColor(255, 250, 220, alpha));
    core.setColorAt(0.4, QColor(255, 200, 80, alpha / 2));
    core.setColorAt(1, QColor(255, 160, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(core);
    p.drawEllipse(c, size * 1.2, size * 1.2);
    p.setBrush(QColor(255, 255, 240, alpha));
    p.drawPath(starPath(c, size, size * 0.18, 4));
}

// Text turned into a path, centred on its ink (not its line box), with a dark outline.
void outlinedText(QPainter &p, const QPointF &centre, const QFont &font, const QString &text, const QBrush &fill,
    const QColor &outline, qreal outlineWidth)
{
    // The text is first laid out at the origin, because its ink can only be measured as a path;
    // the whole path is then moved so that the middle of the ink lands on `centre`. A digit
    // without descenders thus sits truly in the middle of a ball or chip.
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    const QRectF ink = path.boundingRect();
    path.translate(centre - ink.center());
    // A pen of width 0 would still draw a one pixel line, so no outline means no stroke at all.
    // The stroke straddles the letter's edge and the fill covers its inner half, so only half of
    // `outlineWidth` shows.
    if (outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

// The largest pixel size up to `pixelSize` at which the text fits the width.
void shadowedText(QPainter &p, const QRectF &area, int flags, const QString &text, const QColor &colour, qreal offset)
{
    // The shadow goes first so that the text covers it. The font is the one already set on the
    // painter, so the caller must set it beforehand.
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(area.translated(offset, offset), flags, text);
    p.setPen(colour);
    p.drawText(area, flags, text);
}

// Measures the text at the full size and shrinks the font in proportion if it is too wide: at 20
// pixels, an advance of 200 in a width of 150 gives 15. The size does not go below 6 when
// shrinking, so a very long text can still be wider than asked. Empty text has no advance and
// keeps the full size.
QFont fittedFont(const QString &text, int pixelSize, qreal width, bool bold)
{
    QFont font = gameFont(pixelSize, bold);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    if (advance > width && advance > 0)
        font.setPixelSize(qMax(6, int(pixelSize * width / advance)));
    return font;
}

// A line with a tab is a row, with its first cell at the left, its second at the right and a
// dotted leader between them; further cells are not drawn. A line without a tab is a centred
// heading. Rows advance by `row` and are not clipped to the area's height.
void payoutLines(QPainter &p, const QRectF &area, const QStringList &lines, qreal row, const QFont &font)
{
    const QFontMetricsF metrics(font);
    p.setFont(font);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(area.left(), area.top() + i * row, area.width(), row);
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        if (cells.size() < 2) {
            // Splitting yields at least one cell even for an empty line, so cells[0] exists. Only
            // headings are shrunk to fit.
            p.setFont(fittedFont(cells[0], font.pixelSize(), line.width(), font.bold()));
            p.setPen(QColor(0xff, 0xd8, 0x5c));
            p.drawText(line, Qt::AlignCenter, cells[0]);
            // The heading may have set a smaller font, while the rows below are measured with the
            // original one.
            p.setFont(font);
            continue;
        }
        p.setPen(QColor(0xfd, 0xf6, 0xe3));
        p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, cells[0]);
        p.setPen(QColor(0xff, 0xe2, 0x7a));
        p.drawText(line, Qt::AlignVCenter | Qt::AlignRight, cells[1]);
        const qreal from = line.left() + metrics.horizontalAdvance(cells[0]) + 10;
        const qreal to = line.right() - metrics.horizontalAdvance(cells[1]) - 10;
        // The leader keeps 10 units clear of both texts and is dropped when that leaves no room,
        // rather than being drawn backwards through them.
        if (to > from) {
            p.setPen(QPen(QColor(0xf5, 0xc8, 0x42, 110), 1.5, Qt::DotLine));
            p.drawLine(QPointF(from, line.center().y() + row * 0.2), QPointF(to, line.center().y() + row * 0.2));
        }
    }
}

// `top` and `bottom` are heights in the coordinates the text is drawn in, so they should match the
// extent of the letters; outside them the end colours simply continue.
QLinearGradient goldTextFill(qreal top, qreal bottom)
{
    QLinearGradient fill(0, top, 0, bottom);
    fill.setColorAt(0, QColor(Qt::white));
    fill.setColorAt(0.5, QColor(0xff, 0xe2, 0x7a));
    fill.setColorAt(1, QColor(0xd8, 0x8a, 0x10));
    return fill;
}

// The shine along a digit's lit segments: a path intersection, costly and always one of a few
// shapes, so each is kept, by digit and cell, on the thread that paints it.
QPainterPath segmentShine(const QPainterPath &on, int digit, const QRectF &cell, qreal t)
{
    // When the limit is reached the whole store is emptied and fills again on demand, which bounds
    // memory without tracking use. Being local to the thread, it needs no lock.
    constexpr int MaxKept = 256;
    thread_local QHash<QString, QPainterPath> kept;
    // Seventeen digits tell any two doubles apart, so cells that differ only slightly do not share
    // a path. The thickness is left out of the key because the caller derives it from the cell's
    // width; a thickness chosen freely would have to be added.
    const auto exact = [](qreal value) { return QString::number(value, 'g', 17); };
    const QString key = QStringLiteral("%1|%2,%3,%4,%5")
                            .arg(digit)
                            .arg(exact(cell.x()), exact(cell.y()), exact(cell.width()), exact(cell.height()));
    auto shine = kept.constFind(key);
    if (shine == kept.cend()) {
        if (kept.size() >= MaxKept)
            kept.clear();
        // The shape is cut with a copy of itself moved up by 12% of the thickness, so a sliver
        // along the lower edges stays free of shine. Clearing the store invalidates the iterator
        // from the lookup, and this assignment replaces it.
        shine = kept.insert(key, on.translated(0, -t * 0.12).intersected(on));
    }
    return *shine;
}

// `digit` indexes the segment table directly, so it must be between 0 and 9.
void paintSevenSegment(QPainter &p, const QRectF &cell, int digit, const QColor &lit)
{
    const qreal t = cell.width() * 0.22;
    QPainterPath on, off;
    for (int s = 0; s < 7; ++s)
        (SegmentsOfDigit[digit] & (1 << s) ? on : off).addPath(segmentBar(cell, t, s));
    p.setPen(Qt::NoPen);
    // The unlit segments stay faintly visible, as on a real display.
    p.setBrush(withAlpha(lit, 28));
    p.drawPath(off);
    // A wide translucent stroke under the solid fill forms the glow. It reaches 0.45 of the
    // thickness beyond the bars, and so a little outside the cell.
    p.setPen(QPen(withAlpha(lit, 70), t * 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(on);
    p.setPen(Qt::NoPen);
    p.setBrush(lit);
    p.drawPath(on);
    p.setBrush(QColor(255, 240, 220, 120));
    p.drawPath(segmentShine(on, digit, cell, t));
}

// The disc needs room for 1.1 times `radius` below its centre, because the darker edge is the same
// circle shifted down by a tenth. The caller draws the inlay and value on top.
void paintChipDisc(QPainter &p, const QPointF &c, qreal radius, const QColor &colour, const QColor &insert)
{
    // The chip's edge below its face.
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(190));
    p.drawEllipse(c + QPointF(0, radius * 0.1), radius, radius);
    QRadialGradient face(c - QPointF(radius, radius) * 0.35, radius * 1.5);
    face.setColorAt(0, colour.lighter(135));
    face.setColorAt(0.6, colour);
    face.setColorAt(1, colour.darker(150));
    p.setBrush(face);
    p.setPen(QPen(colour.darker(220), 1));
    p.drawEllipse(c, radius, radius);
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        // The marks sit at 22.5, 67.5 degrees and so on, so none is at the very top. Saving and
        // restoring around each one keeps the rotations from adding up.
        p.rotate(i * 45.0 + 22.5);
        p.setPen(Qt::NoPen);
        p.setBrush(insert);
        p.drawRoundedRect(QRectF(-radius * 0.13, -radius * 0.98, radius * 0.26, radius * 0.26), 2, 2);
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(insert, 170), qMax(1.0, radius * 0.04), Qt::DashLine));
    p.drawEllipse(c, radius * 0.7, radius * 0.7);
}

// A small stack of chips, the top one lit: the look of a stake on a spot.
void paintChipStack(QPainter &p, const QPointF &base, qreal radius, int count)
{
    // Chips are painted from the bottom up, so each covers part of the one below; `base` is the
    // centre of the lowest. With a radius of 10 the centres rise by 3.2 per chip, and a count of 0
    // draws nothing.
    for (int i = 0; i < count; ++i) {
        const QPointF c = base - QPointF(0, i * radius * 0.32);
        const QColor colour = i % 2 ? QColor(0xd0, 0x1e, 0x2e) : QColor(0xf0, 0xb8, 0x10);
        const QRectF disc(c.x() - radius, c.y() - radius * 0.45, 2 * radius, radius * 0.9);
        p.setPen(Qt::NoPen);
        p.setBrush(colour.darker(200));
        p.drawEllipse(disc.translated(0, radius * 0.2));
        p.setBrush(colour);
        p.setPen(QPen(colour.darker(230), 0.8));
        p.drawEllipse(disc);
        p.setPen(QPen(QColor(255, 255, 255, 200), radius * 0.12, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.adjusted(radius * 0.25, radius * 0.12, -radius * 0.25, -radius * 0.12));
    }
}

QString chipCaption(double value)
{
    if (value >= 1000 && std::fmod(value, 1000) == 0)
        return QString::number(qint64(value / 1000)) + QLatin1Char('K');
    return QString::number(value, 'g', 6);
}

ElementPainter chip(double value)
{
    const ChipLook look = chipLook(value);
    const QString caption = chipCaption(value);
    return ElementPainter([look, caption](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const bool selected = e.visualState() == 2;
        // Only 40% of the shorter side is used, which leaves room for the shadow, the lift and the
        // halo within the element.
        const qreal radius = qMin(r.width(), r.height()) * 0.4;
        // A selected chip rises from its shadow and glows.
        const qreal lift = selected ? radius * 0.1 : 0;
        const QPointF c(r.center().x(), r.center().y() - radius * 0.04 - lift);
        p.setPen(Qt::NoPen);
        if (selected) {
            // The halo stops at the element's top edge. In a 100 x 100 element the radius is 40
            // and the selected centre lies at y = 44.4, so the halo reaches 44.4; its fade starts
            // at 0.8 of that, about 35.5, hidden under the disc.
            const qreal haloRadius = qMin(r.width() / 2, c.y());
            QRadialGradient halo(c, haloRadius);
            halo.setColorAt(0.8, QColor(255, 230, 120, 220));
            halo.setColorAt(1, QColor(255, 230, 120, 0));
            p.setBrush(halo);
            p.drawEllipse(c, haloRadius, haloRadius);
        }
        p.setBrush(QColor(0, 0, 0, selected ? 70 : 110));
        // Adding the lift back cancels the one in `c`, so the shadow stays where it is while the
        // chip rises from it.
        p.drawEllipse(QPointF(c.x(), c.y() + lift + radius * 0.14), radius, radius);
        const bool lit = e.isArmed() && e.isHovered();
        paintChipDisc(p, c, radius, lit ? look.colour.lighter(115) : look.colour, look.insert);

        // The value on a cream inlay.
        const qreal inlay = radius * 0.58;
        QRadialGradient cream(c - QPointF(inlay, inlay) * 0.3, inlay * 1.4);
        cream.setColorAt(0, QColor(Qt::white));
        cream.setColorAt(1, QColor(0xe8, 0xdc, 0xc0));
        p.setBrush(cream);
        p.setPen(QPen(GoldDark, 1));
        p.drawEllipse(c, inlay, inlay);
        const QFont font = fittedFont(caption, int(radius * 0.62), inlay * 1.7);
        outlinedText(p, c, font, caption, look.text, Qt::transparent, 0);
        if (selected) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0xff, 0xf4, 0xc0), 2));
            p.drawEllipse(c, radius + 1, radius + 1);
        }
        // The veil comes last so that it dims the value along with the disc.
        if (!e.isArmed()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(20, 10, 30, 120));
            p.drawEllipse(c, radius + 0.5, radius + 0.5);
        }
    }).kind(QString::number(value, 'g', 17));
}

// Draws the plain button in every state and adds a pulse and a sweeping glint in visual state 2.
ElementPainter actionButton(::art::ButtonStyle style)
{
    const ElementPainter base = ::art::button(style);
    return ElementPainter(
        [base](QPainter &p, const Element &e) {
            base(p, e);
            if (e.visualState() != 2)
                return;
            // The same body the base button draws, so the pulse stays on the button.
            const QRectF r(QPointF(0, 0), e.size());
            // This rectangle has to follow the shape and the pressed offset of the base button; if
            // that changes and this does not, the glow slides off the button.
            const QRectF body = r.adjusted(0, 0, 0, -4).translated(e.isDown() ? QPointF(0, 2) : QPointF(0, 0));
            const qreal radius = body.height() / 2;
            const int frame = loopFrame(e.frame(), GlintPeriod);
            const qreal strength = e.isArmed() ? 1.0 : 0.4;
            // The pulse runs at half the glint's period, so with an even period two full pulses
            // fit one sweep and the loop closes without a jump.
            const qreal pulse = pulseAt(frame, GlintPeriod / 2);
            QPainterPath shape;
            shape.addRoundedRect(body, radius, radius);
            p.save();
            // The clip keeps the fill and the slanted band inside the rounded body. It is lifted
            // again before the outline is drawn, whose 3 wide pen is inset by 1.5 instead.
            p.setClipPath(shape);
            p.fillRect(body, QColor(255, 255, 220, int(60 * pulse * strength)));
            // A glint that sweeps across every 40 frames.
            const qreal sweep = body.width() + body.height() * 2;
            // The band travels from one body height left of the button to one right of it, so it
            // is out of sight when the loop wraps. For a body of 200 x 50 the sweep is 300, and
            // halfway through the period x is at left + 100, the middle.
            const qreal x = body.left() - body.height() + std::fmod(frame * sweep / GlintPeriod, sweep);
            QLinearGradient glint(QPointF(x - body.height() * 0.6, 0), QPointF(x + body.height() * 0.6, 0));
            glint.setColorAt(0, QColor(255, 255, 255, 0));
            glint.setColorAt(0.5, QColor(255, 255, 255, int(170 * strength)));
            glint.setColorAt(1, QColor(255, 255, 255, 0));
            QPainterPath band;
            band.moveTo(x - body.height() * 0.3, body.bottom());
            band.lineTo(x + body.height() * 0.1, body.top());
            band.lineTo(x + body.height() * 0.6, body.top());
            band.lineTo(x + body.height() * 0.2, body.bottom());
            band.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(glint);
            p.drawPath(band);
            p.restore();
            p.setPen(QPen(QColor(255, 255, 230, int((120 + 135 * pulse) * strength)), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
        },
        GlintPeriod)
        .kind(base.kind());
}

ElementPainter countdown()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const qreal corner = r.height() * 0.2;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawRoundedRect(r.adjusted(2, 4, 0, 0), corner, corner);
        QLinearGradient bezel(r.topLeft(), r.bottomLeft());
        bezel.setColorAt(0, QColor(0x4b, 0x1d, 0x7a));
        bezel.setColorAt(1, QColor(0x1e, 0x0b, 0x3a));
        p.setBrush(bezel);
        p.drawRoundedRect(r.adjusted(0, 0, -2, -4), corner, corner);
        goldRim(p, r.adjusted(0, 0, -2, -4), corner, 3);

        const QRectF screen = r.adjusted(10, 9, -12, -13);
        QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
        glass.setColorAt(0, QColor(0x1a, 0x04, 0x06));
        glass.setColorAt(1, QColor(0x06, 0x00, 0x02));
        p.setBrush(glass);
        p.setPen(QPen(QColor(0, 0, 0, 200), 1.5));
        p.drawRoundedRect(screen, corner * 0.5, corner * 0.5);

        // Lay out the label: seven-segment digits, a dotted colon, narrow spaces.
        const QString text = e.label();
        const qreal cellH = screen.height() * 0.72, cellW = cellH * 0.52;
        // Widths are in unscaled units and include the spacing: a digit takes 1.25 cells, leaving
        // an eighth of a cell on each side. Both the total and the drawing loop use this function,
        // which is what keeps the label centred.
        auto widthOf = [&](QChar ch) {
            if (ch.isDigit())
                return cellW * 1.25;
            if (ch == QLatin1Char(':'))
                return cellW * 0.55;
            if (ch == QLatin1Char(' '))
                return cellW * 0.25;
            return QFontMetricsF(gameFont(int(cellH), true)).horizontalAdvance(ch);
        };
        qreal total = 0;
        for (QChar ch : text)
            total += widthOf(ch);
        // A label too wide is shrunk as a whole, keeping 6 units free at each end. On a screen of
        // 180 x 100, 12:34 takes 5.55 cells of 37.44, about 208, so the scale is 168 / 208 = 0.81.
        // An empty label has a total of 0 and does not reach the division.
        const qreal scale = total > screen.width() - 12 ? (screen.width() - 12) / total : 1.0;
        const QColor lit(0xff, 0x4a, 0x2a);
        p.save();
        // With the origin at the screen's centre, scaling and slanting leave the label centred.
        p.translate(screen.center());
        p.scale(scale, scale);
        // A slight slant, as on a real segment display.
        p.shear(-0.08, 0);
        qreal x = -total / 2;
        for (QChar ch : text) {
            const qreal w = widthOf(ch);
            const QRectF cell(x + (w - cellW) / 2, -cellH / 2, cellW, cellH);
            // Checking the digit's value as well as its kind guards the index into the segment
            // table.
            if (ch.isDigit() && ch.digitValue() >= 0 && ch.digitValue() <= 9) {
                paintSevenSegment(p, cell, ch.digitValue(), lit);
            } else if (ch == QLatin1Char(':')) {
                p.setPen(Qt::NoPen);
                p.setBrush(lit);
                const qreal dot = cellW * 0.13;
                p.drawEllipse(QPointF(x + w / 2, -cellH * 0.2), dot, dot);
                p.drawEllipse(QPointF(x + w / 2, cellH * 0.2), dot, dot);
            } else if (ch != QLatin1Char(' ')) {
                p.setFont(gameFont(int(cellH), true));
                p.setPen(lit);
                p.drawText(QRectF(x, -cellH / 2, w, cellH), Qt::AlignCenter, QString(ch));
            }
            x += w;
        }
        p.restore();
        // Glass reflection over the display.
        topGloss(p, screen, 40, QPointF(2, 2), corner * 0.4);
    };
}

// `colours` is indexed by the number on the ball. The label decides the rest: blank gives an empty
// socket, and text that is no number or lies outside the list gives a grey ball.
ElementPainter historyBall(const QList<QColor> &colours)
{
    QStringList kind;
    for (const QColor &colour : colours)
        kind << QString::number(colour.rgba());
    return ElementPainter([colours](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // The 2 units taken off make room for the shadow: in a 40 x 40 element the radius is 18
        // and the shadow's lowest point is at y = 39.
        const qreal radius = qMin(r.width(), r.height()) / 2 - 2;
        const QPointF c(r.center().x() - 0.5, r.center().y() - 0.5);
        const QString text = e.label().trimmed();
        p.setPen(Qt::NoPen);
        if (text.isEmpty()) {
            // An empty socket.
            QRadialGradient socket(c + QPointF(0, radius * 0.3), radius * 1.2);
            socket.setColorAt(0, QColor(0x2a, 0x14, 0x44));
            socket.setColorAt(1, QColor(0x08, 0x02, 0x12));
            p.setBrush(socket);
            p.setPen(QPen(QColor(0xf5, 0xc8, 0x42, 120), 1.5));
            p.drawEllipse(c, radius, radius);
            return;
        }
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        const QColor colour
            = isNumber && number >= 0 && number < colours.size() ? colours[number] : QColor(0x7a, 0x7a, 0x8a);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(c + QPointF(0.5, 1.5), radius, radius);
        QRadialGradient ball(c - QPointF(radius, radius) * 0.35, radius * 1.5);
        ball.setColorAt(0, colour.lighter(170));
        ball.setColorAt(0.45, colour);
        ball.setColorAt(1, colour.darker(230));
        p.setBrush(ball);
        p.setPen(QPen(Gold, 1.5));
        p.drawEllipse(c, radius - 0.5, radius - 0.5);
        const QFont font = fittedFont(text, int(radius * 1.1), radius * 1.5);
        outlinedText(p, c, font, text, QColor(Qt::white), Ink, radius * 0.16);
        // The highlight is painted after the number, so it lies over it like a reflection on the
        // ball's surface.
        QRadialGradient shine(c - QPointF(radius * 0.35, radius * 0.5), radius * 0.5);
        shine.setColorAt(0, QColor(255, 255, 255, 150));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        p.drawEllipse(c - QPointF(radius * 0.35, radius * 0.5), radius * 0.5, radius * 0.35);
    }).kind(kind.join(QLatin1Char(' ')));
}

ElementPainter fadedAtRest(ElementPainter painter)
{
    // The period and bleed are read before the painter is moved into the lambda, since the
    // moved-from object can no longer be relied on for them.
    const int period = painter.framePeriod();
    const QMarginsF bleed = painter.bleed();
    return ElementPainter(
        [painter = std::move(painter)](QPainter &p, const Element &e) {
            // Visual state 1 counts as rest; every other state is painted at the opacity the
            // painter came with.
            if (e.visualState() == 1)
                p.setOpacity(0.45);
            painter(p, e);
        },
        period)
        .bleeding(bleed);
}

namespace {

// The height of the band across an info panel's box that holds its caption.
qreal captionBand(const QRectF &box, const QString &caption)
{
    // A box 50 high gets a band of 18, and one 80 high is held at 24. The frame and the value are
    // laid out from this same height, so the value starts right under the caption.
    return caption.isEmpty() ? 0 : qMin(24.0, box.height() * 0.36);
}

// An info panel's box and caption, without its value.
void paintInfoFrame(QPainter &p, const QRectF &r, const QString &caption)
{
    // The result may depend only on the size and the caption, because those are what the cached
    // frame is stored under. Anything else read here would show up stale.
    const qreal corner = qMin(12.0, r.height() * 0.25);
    const QRectF box = r.adjusted(0, 0, -2, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(r.adjusted(2, 3, 0, 0), corner, corner);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(0x14, 0x06, 0x2a, 240));
    fill.setColorAt(1, QColor(0x06, 0x02, 0x12, 240));
    p.setBrush(fill);
    p.drawRoundedRect(box, corner, corner);

    const qreal band = captionBand(box, caption);
    if (band > 0) {
        QPainterPath top;
        top.addRoundedRect(box, corner, corner);
        QPainterPath strip;
        strip.addRect(QRectF(box.left(), box.top(), box.width(), band));
        QLinearGradient stripFill(box.topLeft(), QPointF(box.left(), box.top() + band));
        stripFill.setColorAt(0, QColor(0x7a, 0x2a, 0xa8));
        stripFill.setColorAt(1, QColor(0x3a, 0x10, 0x5e));
        p.setBrush(stripFill);
        // Cutting the strip with the rounded box makes its upper corners follow the panel's, while
        // its lower edge stays straight.
        p.drawPath(top.intersected(strip));
        p.setPen(QPen(QColor(0xf5, 0xc8, 0x42, 160), 1));
        p.drawLine(QPointF(box.left() + 1, box.top() + band), QPointF(box.right() - 1, box.top() + band));
        p.setFont(fittedFont(caption, int(band * 0.6), box.width() - 16));
        p.setPen(QColor(0xff, 0xd8, 0x5c));
        p.drawText(QRectF(box.left(), box.top(), box.width(), band), Qt::AlignCenter, caption);
    }
    goldRim(p, box, corner, 2);
}

// The frame of a panel that is upright on the device comes from the cache, painted once: a
// value that changes every tick (a count-up) paints only its text.
void drawInfoFrame(QPainter &p, const Element &e, const QRectF &r, const QString &caption)
{
    const QTransform device = p.deviceTransform();
    ArtCache *cache = ArtCache::of(e.scene());
    // The frame is painted directly when there is no cache, when the painter is rotated or
    // sheared, or when the device transform holds more than the world transform. The last matters
    // because blitAt resets the world transform and takes device coordinates, which would then
    // land in the wrong place.
    if (!cache || device.type() > QTransform::TxScale || device != p.worldTransform()) {
        paintInfoFrame(p, r, caption);
        return;
    }
    // The cache adds the two scales to the key itself. Capturing the caption by reference works
    // because the picture is painted before this call returns.
    const QPixmap frame = cache->picture(
        QStringLiteral("kit.infoFrame|%1x%2|").arg(r.width()).arg(r.height()) + caption, r.size(), device.m11(),
        device.m22(), [&caption](QPainter &q, const QRectF &area) { paintInfoFrame(q, area, caption); });
    // The copy is unscaled, so its corner is rounded to a whole device pixel to keep the frame
    // sharp.
    const QPointF at = device.map(r.topLeft());
    blitAt(p, QPoint(qRound(at.x()), qRound(at.y())), frame);
}

} // namespace

ElementPainter infoPanel(const QString &caption)
{
    return ElementPainter([caption](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QRectF box = r.adjusted(0, 0, -2, -3);
        drawInfoFrame(p, e, r, caption);
        const qreal band = captionBand(box, caption);
        const QRectF value(box.left() + 8, box.top() + band, box.width() - 16, box.height() - band);
        // In an element 53 high with a caption the box is 50 and the band 18, which leaves 32 for
        // the value and a font of 18 pixels before any shrinking to the width.
        const QFont font = fittedFont(e.label(), int(value.height() * 0.58), value.width());
        p.setFont(font);
        shadowedText(p, value, Qt::AlignCenter, e.label(), QColor(0xfd, 0xf6, 0xe3));
    }).kind(caption);
}

ElementPainter lineText(const QColor &colour, int pixelSize)
{
    return ElementPainter([colour, pixelSize](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // Two units are kept free on each side, and the single line flag below makes line breaks
        // in the label count as spaces.
        p.setFont(fittedFont(e.label(), pixelSize, r.width() - 4));
        shadowedText(p, r, Qt::AlignCenter | Qt::TextSingleLine, e.label(), colour);
    }).kind(QStringLiteral("%1 %2").arg(colour.rgba()).arg(pixelSize));
}

} // namespace kit
