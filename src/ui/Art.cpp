/*
 * Draws the client's screen elements in code: backdrops, logo, buttons, texts, panels, game icons
 * and rows. A factory captures its colours and sizes by value and returns an ElementPainter; when
 * that runs, it reads size, label and state from the Element and paints in the element's own
 * coordinates, from (0, 0). Bleeding margins cover paint outside the element's box, and a kind
 * names the captured values so that equal looks can share a picture. For toggles, icons and rows
 * the visual state 2 means on or selected; the loading bar takes it as a frame number.
 * loadGameFonts() has to run before text is painted, because gameFont() asks for the family by
 * name.
 */
#include "ui/Art.h"
#include "ui/ArtCache.h"
#include "ui/ArtKit.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

Q_LOGGING_CATEGORY(lcUi, "arcade.ui")

namespace {

const QColor Gold(0xf5, 0xc8, 0x42);
const QColor GoldDark(0x8a, 0x5a, 0x12);
const QColor Ink(0x1b, 0x10, 0x2e);

// Has to match the family name inside the files that loadGameFonts() registers; on a mismatch Qt
// silently substitutes another font.
QString gameFamily()
{
    return QStringLiteral("DejaVu Sans");
}

// Strokes a gold frame that stays inside `r`: a pen is centred on its path, so the path is inset
// by half the width, 2 units on each side for a width of 4. It leaves its gradient pen and an
// empty brush on the painter, so callers must set both again before drawing further shapes.
void drawRim(QPainter &p, const QRectF &r, qreal radius, qreal width)
{
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, QColor(0xff, 0xf1, 0xb0));
    rim.setColorAt(0.5, Gold);
    rim.setColorAt(1, GoldDark);
    p.setPen(QPen(QBrush(rim), width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
}

// The stops of a button's vertical gradient, top to bottom. Hovering lightens the first two and
// leaves `dark` as it is.
struct Palette {
    QColor light, mid, dark;
};

Palette paletteFor(art::ButtonStyle style)
{
    switch (style) {
    case art::ButtonStyle::Gold:
        return { QColor(0xff, 0xe0, 0x7a), QColor(0xe0, 0xa1, 0x1b), QColor(0x9c, 0x62, 0x08) };
    case art::ButtonStyle::Red:
        return { QColor(0xff, 0x6b, 0x6b), QColor(0xc8, 0x1d, 0x2a), QColor(0x6e, 0x08, 0x12) };
    case art::ButtonStyle::Green:
        return { QColor(0x7d, 0xf0, 0x8c), QColor(0x1f, 0xa3, 0x45), QColor(0x0b, 0x52, 0x22) };
    case art::ButtonStyle::Dark:
        return { QColor(0x5a, 0x4a, 0x7a), QColor(0x33, 0x25, 0x52), QColor(0x18, 0x10, 0x2a) };
    }
    // Reached only by a style without a case above; the three colours are then default-constructed
    // and invalid.
    return {};
}

// Room beside a scrolling text for its shadow.
constexpr qreal StripPadding = 6;

} // namespace

namespace art {

// The size is in pixels, not points, so text scales with the painter like the shapes around it and
// does not depend on the screen's DPI. It must be above 0; callers that derive it from a height
// truncate to a whole number.
QFont gameFont(int pixelSize, bool bold)
{
    QFont font(gameFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

ElementPainter background(QColor top, QColor bottom)
{
    return ElementPainter([top, bottom](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.fillRect(r, fill);
        // Sun-burst rays from the top centre, kept to the backdrop.
        p.setClipRect(r);
        p.setPen(Qt::NoPen);
        // Rays and vignette share this point, halfway across and 38% down: y is 273.6 for a height
        // of 720.
        const QPointF centre(r.width() / 2, r.height() * 0.38);
        for (int i = 0; i < 24; ++i) {
            QPainterPath ray;
            // Each ray is 6 degrees wide and they start 15 degrees apart, so ray 1 spans 15 to 21
            // degrees and 9 degrees stay free before the next. 24 steps of 15 close the circle.
            const qreal a0 = qDegreesToRadians(i * 15.0), a1 = qDegreesToRadians(i * 15.0 + 6);
            ray.moveTo(centre);
            // The length only has to reach past the farthest corner; the clip set above cuts off
            // the rest.
            ray.lineTo(centre + QPointF(std::cos(a0), std::sin(a0)) * 1600);
            ray.lineTo(centre + QPointF(std::cos(a1), std::sin(a1)) * 1600);
            ray.closeSubpath();
            p.setBrush(QColor(255, 255, 255, 10));
            p.drawPath(ray);
        }
        // Warm light at the centre fades out at 55% of the radius and turns to shade from there.
        // For a width of 1280 the radius is 960 and the clear ring lies at 528; beyond the radius
        // the last, darkest colour continues.
        QRadialGradient vignette(centre, r.width() * 0.75);
        vignette.setColorAt(0, QColor(255, 220, 140, 50));
        vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
        vignette.setColorAt(1, QColor(0, 0, 0, 170));
        p.fillRect(r, vignette);
    }).kind(QStringLiteral("%1 %2").arg(top.rgba()).arg(bottom.rgba()));
}

ElementPainter logo()
{
    return ElementPainter([](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // A five-pointed star behind the name.
        QPainterPath star;
        const QPointF c(r.center().x(), r.center().y() - r.height() * 0.08);
        const qreal outer = r.height() * 0.48, inner = outer * 0.45;
        for (int i = 0; i < 10; ++i) {
            // Even points lie on the outer circle and odd ones on the inner, which makes five
            // tips. The angle starts at -90 degrees, straight up because y grows downwards, and
            // moves on by 36 degrees a point.
            const qreal radius = i % 2 ? inner : outer;
            const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
            const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * radius;
            // The first point opens the path; a lineTo there would draw an edge from the origin.
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        QRadialGradient glow(c, outer * 1.4);
        glow.setColorAt(0, QColor(255, 230, 150, 160));
        glow.setColorAt(1, QColor(255, 200, 80, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, outer * 1.4, outer * 1.4);
        QLinearGradient starFill(c - QPointF(0, outer), c + QPointF(0, outer));
        starFill.setColorAt(0, QColor(0xff, 0xf4, 0xc0));
        starFill.setColorAt(1, QColor(0xd8, 0x8a, 0x10));
        p.setBrush(starFill);
        p.setPen(QPen(GoldDark, 3));
        p.drawPath(star);

        const QString title = e.label().isEmpty() ? QStringLiteral("STAR ARCADE") : e.label();
        QFont font = gameFont(int(r.height() * 0.30), true);
        // The spacing has to be set before the font is measured below, or the title would be
        // centred by too small a width.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        // The title is a path, not drawn text, so that it can be both outlined and filled with a
        // gradient.
        QPainterPath text;
        const QFontMetricsF metrics(font);
        const qreal w = metrics.horizontalAdvance(title);
        // addText() takes the baseline. Lifting it by the descent and 4 more keeps the outline
        // inside the bottom edge, since a pen of 7 reaches 3.5 beyond the glyphs.
        text.addText(QPointF(r.center().x() - w / 2, r.bottom() - metrics.descent() - 4), font, title);
        QLinearGradient textFill(0, r.bottom() - metrics.height(), 0, r.bottom());
        textFill.setColorAt(0, QColor(0xff, 0xff, 0xff));
        textFill.setColorAt(0.5, QColor(0xff, 0xd8, 0x5c));
        textFill.setColorAt(1, QColor(0xc0, 0x70, 0x0a));
        // The outline goes first: the fill then covers its inner half, and the letters keep their
        // full weight with a border of 3.5 around them.
        p.setPen(QPen(Ink, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(text);
        p.setPen(Qt::NoPen);
        p.setBrush(textFill);
        p.drawPath(text);
    })
        // The star rises above the name and its glow falls below it.
        .bleeding(QMarginsF(0, 26, 0, 10));
}

// The wording is fixed here; the element's label is not read.
ElementPainter amusementNotice()
{
    return [](QPainter &p, const Element &e) {
        p.setFont(gameFont(16, true));
        p.setPen(QColor(255, 236, 190, 220));
        p.drawText(
            QRectF(QPointF(0, 0), e.size()), Qt::AlignCenter, QStringLiteral("For Amusement Only No Cash Value"));
    };
}

ElementPainter button(ButtonStyle style)
{
    const Palette palette = paletteFor(style);
    return ElementPainter([palette](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const qreal radius = r.height() / 2;
        // A disarmed button does not light up under the pointer.
        const bool lit = e.isArmed() && e.isHovered();
        // A pressed body moves down by 2 while its shadow stays, which makes it look pushed in.
        // The body is 4 shorter than the element, so it still ends inside it.
        const QPointF shift = e.isDown() ? QPointF(0, 2) : QPointF(0, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(r.adjusted(2, 5, -2, 0), radius, radius);
        const QRectF body = r.adjusted(0, 0, 0, -4).translated(shift);
        QLinearGradient fill(body.topLeft(), body.bottomLeft());
        fill.setColorAt(0, lit ? palette.light.lighter(115) : palette.light);
        fill.setColorAt(0.5, lit ? palette.mid.lighter(115) : palette.mid);
        fill.setColorAt(1, palette.dark);
        p.setBrush(fill);
        p.drawRoundedRect(body, radius, radius);
        // Gloss on the upper half.
        kit::topGloss(p, body, 120, QPointF(6, 3), radius / 2);
        drawRim(p, body, radius, 2.5);
        // The text size follows the body: an element 54 high has a body of 50 and text of 21
        // pixels.
        p.setFont(gameFont(int(body.height() * 0.42), true));
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(body.translated(1, 2), Qt::AlignCenter, e.label());
        p.setPen(e.isArmed() ? QColor(Qt::white) : QColor(230, 230, 230, 150));
        p.drawText(body, Qt::AlignCenter, e.label());
        // The veil comes last so that it dims the gloss, the rim and the label together.
        if (!e.isArmed()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 40, 40, 90));
            p.drawRoundedRect(body, radius, radius);
        }
    }).kind(QString::number(int(style)));
}

// Captures nothing and stays inside the element, so it needs neither a kind nor bleeding margins.
// The inset of 3 holds the outer half, 1.5, of the ring's pen.
ElementPainter closeButton()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(3, 3, -3, -3);
        // The light spot sits a sixth of the size up and left of the centre, which makes the disc
        // look domed.
        QRadialGradient fill(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width());
        fill.setColorAt(0, e.isHovered() ? QColor(0xff, 0x8a, 0x8a) : QColor(0xff, 0x5e, 0x5e));
        fill.setColorAt(1, QColor(0x7a, 0x0a, 0x10));
        p.setPen(QPen(Gold, 3));
        p.setBrush(fill);
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, r.width() * 0.12, Qt::SolidLine, Qt::RoundCap));
        // The cross starts 30% in from each side of the disc's box. For an element of 46 the box
        // is 40 wide, so the arms run from 12 to 28 with a stroke of 4.8.
        const qreal m = r.width() * 0.3;
        p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
        p.drawLine(r.topRight() + QPointF(-m, m), r.bottomLeft() + QPointF(m, -m));
    };
}

// Wraps at word ends within the element's width and does not shrink; fittedText() is the
// counterpart that adapts the font instead. The kind has to hold each captured value, or texts of
// different looks could share one picture.
ElementPainter text(QColor color, int pixelSize, Qt::Alignment alignment, bool bold)
{
    return ElementPainter([color, pixelSize, alignment, bold](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setFont(gameFont(pixelSize, bold));
        p.setPen(QColor(0, 0, 0, 140));
        // The shadow is the same text drawn first, 1.5 right and down, so both passes need the
        // same flags to wrap alike.
        p.drawText(r.translated(1.5, 1.5), int(alignment) | Qt::TextWordWrap, e.label());
        p.setPen(color);
        p.drawText(r, int(alignment) | Qt::TextWordWrap, e.label());
    })
        // The shadow falls right and below.
        .bleeding(QMarginsF(0, 0, 2, 2))
        .kind(QStringLiteral("%1 %2 %3 %4").arg(color.rgba()).arg(pixelSize).arg(int(alignment)).arg(bold));
}

ElementPainter fittedText(QColor color, int pixelSize, Qt::Alignment alignment, bool bold)
{
    return ElementPainter([color, pixelSize, alignment, bold](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // The shadow's offset stays inside the box, so a fitted text keeps its last glyph whole.
        p.setFont(kit::fittedFont(e.label(), pixelSize, r.width() - 2, bold));
        p.setPen(QColor(0, 0, 0, 140));
        // No wrap flag here: the font chosen above has to bring the text within the width, on the
        // lines the label already has.
        p.drawText(r.translated(1.5, 1.5), int(alignment), e.label());
        p.setPen(color);
        p.drawText(r, int(alignment), e.label());
    }).bleeding(QMarginsF(0, 0, 2, 2));
}

// The caption is fixed when the painter is built and is part of its kind; the element's label is
// not drawn here.
ElementPainter fieldFrame(const QString &caption)
{
    return ElementPainter([caption](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(12, 6, 26, 215));
        p.drawRoundedRect(r, 12, 12);
        drawRim(p, r, 12, 2);
        if (!caption.isEmpty()) {
            p.setFont(gameFont(13, true));
            p.setPen(QColor(0xf5, 0xc8, 0x42, 200));
            // The box starts 22 above the frame, which puts the caption outside the element and
            // makes the top bleeding margin necessary.
            p.drawText(r.adjusted(14, -22, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
        }
    })
        // The caption sits above the frame.
        .bleeding(QMarginsF(0, 20, 0, 0))
        .kind(caption);
}

ElementPainter toggle()
{
    return ElementPainter([](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const bool on = e.visualState() == 2;
        // A square of 30, centred vertically by half its size: in an element 40 high it runs from
        // y 5 to 35. The label starts at 42, which leaves 12 between them.
        const QRectF box(r.left(), r.center().y() - 15, 30, 30);
        // The pen is centred on the box's edge, so 1.25 of it falls left of the element; the left
        // bleeding margin makes room for that.
        p.setPen(QPen(Gold, 2.5));
        p.setBrush(QColor(12, 6, 26, 220));
        p.drawRoundedRect(box, 7, 7);
        if (on) {
            p.setPen(QPen(QColor(0x7d, 0xf0, 0x8c), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Three points relative to the box. With its corner at (0, 5) they are (7, 21), (13,
            // 27) and (24, 13).
            QPainterPath tick;
            tick.moveTo(box.left() + 7, box.center().y() + 1);
            tick.lineTo(box.left() + 13, box.bottom() - 8);
            tick.lineTo(box.right() - 6, box.top() + 8);
            p.drawPath(tick);
        }
        p.setFont(gameFont(18, true));
        p.setPen(e.isHovered() ? QColor(Qt::white) : QColor(0xfd, 0xf6, 0xe3));
        p.drawText(r.adjusted(42, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, e.label());
    })
        // The shadow reaches past the left edge.
        .bleeding(QMarginsF(2, 0, 0, 0));
}

ElementPainter panel()
{
    return ElementPainter([](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        // Equal offsets on opposite sides move the rectangle without resizing it: the shadow shows
        // 6 to the right and 10 below.
        p.drawRoundedRect(r.adjusted(6, 10, 6, 10), 26, 26);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0x4b, 0x1d, 0x7a, 235));
        fill.setColorAt(1, QColor(0x1e, 0x0b, 0x3a, 245));
        p.setBrush(fill);
        p.drawRoundedRect(r, 26, 26);
        drawRim(p, r, 26, 4);
        if (!e.label().isEmpty()) {
            // The banner has a fixed size, from 24 above the panel's edge to 28 below it, so a
            // panel should be at least 340 wide to hold it. A panel without a label has no banner.
            const QRectF banner(r.center().x() - 170, -24, 340, 52);
            QLinearGradient bannerFill(banner.topLeft(), banner.bottomLeft());
            bannerFill.setColorAt(0, QColor(0xff, 0x6b, 0x6b));
            bannerFill.setColorAt(1, QColor(0x8a, 0x0c, 0x1c));
            p.setBrush(bannerFill);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(banner, 26, 26);
            drawRim(p, banner, 26, 3);
            p.setFont(gameFont(24, true));
            p.setPen(Qt::white);
            p.drawText(banner, Qt::AlignCenter, e.label());
        }
    })
        // The banner rises above the top edge; the shadow falls right and below.
        .bleeding(QMarginsF(0, 26, 8, 12));
}

ElementPainter hint()
{
    return ElementPainter([](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setPen(QPen(QColor(0xf5, 0xc8, 0x42, 160), 1.5, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(r, 14, 14);
        p.setFont(gameFont(15));
        p.setPen(QColor(0xfd, 0xf6, 0xe3, 220));
        // The padding keeps wrapped lines clear of the dashed frame.
        p.drawText(r.adjusted(16, 8, -16, -8), Qt::AlignCenter | Qt::TextWordWrap, e.label());
    })
        // The dashed frame is stroked on the edge.
        .bleeding(QMarginsF(1, 1, 1, 1));
}

// `frames` is the visual state at which the bar is full. It must be above 0, because the progress
// is divided by it.
ElementPainter loadingBar(int frames)
{
    // The visual state is the frame reached; the bar fills as a pure function of it.
    return ElementPainter([frames](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(12, 6, 26, 200));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // At frame 45 of 60 the progress is 0.75, which fills 300 of a width of 400. States beyond
        // `frames` stay at full.
        const qreal progress = qBound(0.0, double(e.visualState()) / frames, 1.0);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0xff, 0xe0, 0x7a));
        fill.setColorAt(1, QColor(0xd8, 0x8a, 0x10));
        p.setBrush(fill);
        // The filled part is never narrower than it is high, so its round ends keep their shape.
        // In a bar of 400 by 20, a progress of 0.02 would give 8 and is drawn as 20; a progress of
        // 0 also shows this dot.
        p.drawRoundedRect(QRectF(r.left(), r.top(), qMax(r.height(), r.width() * progress), r.height()), r.height() / 2,
            r.height() / 2);
        // Drawn after the fill, which would otherwise cover the rim.
        drawRim(p, r, r.height() / 2, 2);
    }).kind(QString::number(frames));
}

} // namespace art

// Needs the GUI application object, which Qt's font database depends on. A file that cannot be
// loaded is logged and skipped; start-up goes on, and Qt then resolves the family from the fonts
// the system has.
void loadGameFonts()
{
    // Regular and bold are separate files, and gameFont() asks for both weights.
    const char *files[]
        = { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" };
    for (const char *file : files) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qCWarning(lcUi) << "could not load font" << file;
    }
}

namespace art {

namespace {

// Draws a pie of equal pockets with a hub over their tips. Colours come from the index alone: for
// a roulette pocket 0 is green, odd ones red and the other even ones black; otherwise the hue
// moves by 36 degrees and repeats after ten pockets.
void drawWheelGlyph(QPainter &p, const QPointF &c, qreal radius, int pockets, bool roulette)
{
    for (int i = 0; i < pockets; ++i) {
        // Computed from the index and not summed up, so rounding errors do not build up around the
        // wheel.
        const qreal start = 360.0 * i / pockets;
        QColor colour = roulette
            ? (i == 0 ? QColor(0x1f, 0xa3, 0x45) : (i % 2 ? QColor(0xc8, 0x1d, 0x2a) : QColor(0x15, 0x15, 0x15)))
            : QColor::fromHsv((i * 36) % 360, 190, 235);
        p.setBrush(colour);
        p.setPen(QPen(QColor(0xf5, 0xc8, 0x42), 1));
        // drawPie() counts in sixteenths of a degree, anticlockwise from three o'clock: one of ten
        // pockets spans 36 degrees, or 576. With 37 pockets the span of 155.67 is cut to 155, a
        // gap too thin to matter at this size.
        p.drawPie(
            QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), int(start * 16), int(360.0 / pockets * 16));
    }
    QRadialGradient hub(c, radius * 0.45);
    hub.setColorAt(0, QColor(0xff, 0xf1, 0xb0));
    hub.setColorAt(1, QColor(0x9c, 0x62, 0x08));
    p.setBrush(hub);
    p.drawEllipse(c, radius * 0.42, radius * 0.42);
}

// Draws one tile per character. Three digits in a width of 120 get 40 each, with tiles of 34 and
// gaps of 6 between them. An empty text draws nothing, since the loop has no turn.
void drawDigits(QPainter &p, const QRectF &r, const QString &digits)
{
    const qreal w = r.width() / digits.size();
    for (int i = 0; i < digits.size(); ++i) {
        const QRectF cell(r.left() + i * w + 3, r.top(), w - 6, r.height());
        QLinearGradient fill(cell.topLeft(), cell.bottomLeft());
        fill.setColorAt(0, QColor(Qt::white));
        fill.setColorAt(1, QColor(0xd0, 0xd0, 0xd0));
        p.setBrush(fill);
        p.setPen(QPen(QColor(0x9c, 0x62, 0x08), 2));
        p.drawRoundedRect(cell, 6, 6);
        p.setFont(gameFont(int(r.height() * 0.6), true));
        p.setPen(QColor(0xc8, 0x1d, 0x2a));
        p.drawText(cell, Qt::AlignCenter, digits.mid(i, 1));
    }
}

} // namespace

namespace {

// Every field of the look, so icons that show the same share one picture.
QString iconKind(const GameIconLook &look)
{
    // The separator keeps neighbouring fields apart, so that pockets 1 with digits 23 differ from
    // pockets 12 with digits 3. A field added to the look has to be added here too, or icons that
    // differ only in it would share a picture.
    return QStringList { QString::number(look.top.rgba()), QString::number(look.bottom.rgba()), look.title,
        QString::number(int(look.glyph)), QString::number(look.pockets), look.digits, look.badge }
        .join(QLatin1Char('\n'));
}

} // namespace

ElementPainter gameIcon(const GameIconLook &look)
{
    return ElementPainter([look](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const bool lit = e.visualState() == 2;
        // The margin of 6 around the card is where the glow of a lit icon shows.
        const QRectF card = r.adjusted(6, 6, -6, -6);
        if (lit) {
            QRadialGradient glow(card.center(), card.width() * 0.75);
            glow.setColorAt(0, QColor(255, 230, 120, 150));
            glow.setColorAt(1, QColor(255, 230, 120, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawRoundedRect(r, 24, 24);
        }
        QLinearGradient fill(card.topLeft(), card.bottomLeft());
        fill.setColorAt(0, lit ? look.top.lighter(125) : look.top);
        fill.setColorAt(1, look.bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(card, 20, 20);
        drawRim(p, card, 20, lit ? 4 : 2.5);

        // Leaves 48 below the picture for the title, whose box starts 44 above the card's bottom.
        // An element of 160 by 180 has a card of 148 by 168 and a picture area of 116 by 108, so
        // the radius is 54.
        const QRectF art = QRectF(card.left() + 16, card.top() + 12, card.width() - 32, card.height() - 60);
        const QPointF c = art.center();
        const qreal radius = qMin(art.width(), art.height()) / 2;
        switch (look.glyph) {
        case GameIconLook::Glyph::NumberWheel:
            drawWheelGlyph(p, c, radius, look.pockets, false);
            break;
        case GameIconLook::Glyph::Roulette:
            drawWheelGlyph(p, c, radius, look.pockets, true);
            break;
        case GameIconLook::Glyph::Digits:
            // The tiles use the full width but only 1.2 radii of height, centred: 64.8 for a
            // radius of 54.
            drawDigits(p, QRectF(art.left(), c.y() - radius * 0.6, art.width(), radius * 1.2), look.digits);
            break;
        case GameIconLook::Glyph::Mystery:
            p.setFont(gameFont(int(radius * 1.1), true));
            p.setPen(QColor(255, 255, 255, 150));
            p.drawText(art, Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        // Painted after the picture so that it lies on top. Its box is fixed at 44 by 20, which
        // suits only a very short text.
        if (!look.badge.isEmpty()) {
            p.setBrush(QColor(0xff, 0x30, 0x30));
            p.setPen(QPen(Qt::white, 1.5));
            p.drawRoundedRect(QRectF(card.left() + 8, card.top() + 8, 44, 20), 6, 6);
            p.setFont(gameFont(11, true));
            p.setPen(Qt::white);
            p.drawText(QRectF(card.left() + 8, card.top() + 8, 44, 20), Qt::AlignCenter, look.badge);
        }
        p.setFont(gameFont(14, true));
        p.setPen(Qt::white);
        p.drawText(
            QRectF(card.left(), card.bottom() - 44, card.width(), 40), Qt::AlignCenter | Qt::TextWordWrap, look.title);
    }).kind(iconKind(look));
}

GameIconLook comingSoonIcon(const QString &title)
{
    // The fields not named here keep the defaults of the struct. Designated initialisers must
    // follow the order in which the members are declared.
    return { .top = QColor(0x7a, 0x7a, 0x8a), .bottom = QColor(0x2a, 0x2a, 0x33), .title = title };
}

ElementPainter listRow()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(2, 1, -2, -1);
        if (e.visualState() == 2) {
            QLinearGradient fill(r.topLeft(), r.topRight());
            fill.setColorAt(0, QColor(0xe0, 0xa1, 0x1b, 220));
            fill.setColorAt(1, QColor(0xe0, 0xa1, 0x1b, 40));
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, 6, 6);
        }
        // The selected row is marked three ways: by the bar fading to the right, by bold type and
        // by white text.
        p.setFont(gameFont(15, e.visualState() == 2));
        p.setPen(e.visualState() == 2 ? QColor(Qt::white) : QColor(0xfd, 0xf6, 0xe3));
        p.drawText(r.adjusted(12, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, e.label());
    };
}

// The label carries the row's cells, separated by tabs. Cells after the third are ignored, and
// missing ones leave their column blank.
ElementPainter creditRow()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(2, 1, -2, -1);
        p.setPen(Qt::NoPen);
        p.setBrush(e.visualState() == 2 ? QColor(0xe0, 0xa1, 0x1b, 200) : QColor(255, 255, 255, 16));
        p.drawRoundedRect(r, 6, 6);
        const QStringList cells = e.label().split(QLatin1Char('\t'));
        // Column edges as shares of the row's width; the last value only closes the third column.
        const qreal columns[] = { 0.0, 0.45, 0.72, 1.0 };
        p.setFont(gameFont(14, e.visualState() == 2));
        p.setPen(Qt::white);
        for (int i = 0; i < 3 && i < cells.size(); ++i) {
            // Each cell is 14 narrower than its column and starts 10 in. In an element 400 wide
            // the row is 396, so the right-aligned middle cell ends near 283 and the third starts
            // near 297, which keeps them apart.
            const QRectF cell(r.left() + r.width() * columns[i] + 10, r.top(),
                r.width() * (columns[i + 1] - columns[i]) - 14, r.height());
            p.drawText(cell, Qt::AlignVCenter | (i == 1 ? Qt::AlignRight : Qt::AlignLeft), cells.at(i));
        }
    };
}

ElementPainter marquee(QColor color, int pixelSize)
{
    return ElementPainter(
        [color, pixelSize](QPainter &p, const Element &e) {
            const QRectF r(QPointF(0, 0), e.size());
            // The strip runs past both sides of the element while it scrolls; the clip hides those
            // parts.
            p.setClipRect(r);
            // Takes its painter and box as parameters because it serves two targets: the cached
            // picture, or the screen itself when the scene has no cache.
            const auto paintText = [&](QPainter &q, const QRectF &box) {
                q.setFont(gameFont(pixelSize, true));
                q.setPen(QColor(0, 0, 0, 150));
                q.drawText(box.translated(1.5, 1.5), Qt::AlignVCenter | Qt::AlignLeft, e.label());
                q.setPen(color);
                q.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, e.label());
            };
            // A lambda, so that the text is measured only when no picture is found and not on
            // every frame.
            const auto textWidth
                = [&] { return QFontMetricsF(gameFont(pixelSize, true)).horizontalAdvance(e.label()); };
            // The text is laid out and painted once; each frame only moves its picture.
            ArtCache *cache = ArtCache::of(e.scene());
            const qreal scale = ArtCache::displayScale(p);
            // Holds what the picture depends on: colour, size, height and text. The label is
            // appended and not passed to arg(), where a percent sign and digit in it could be
            // taken for a placeholder.
            const QString key
                = QStringLiteral("marquee/%1/%2/%3/").arg(color.rgba()).arg(pixelSize).arg(r.height()) + e.label();
            QPixmap picture = cache ? cache->find(key, scale) : QPixmap();
            // A cached picture gives the text width back: 612 pixels at scale 2 are 306 units,
            // less the padding of 6 is 300.
            const qreal width = picture.isNull() ? textWidth() : picture.width() / scale - StripPadding;
            // Three design units per frame to the left: readable from the first frame, then
            // re-entering from the right each time it has left.
            const qreal travel = r.width() + width;
            // With a box of 600 and a text of 200 the travel is 800. Frame 0 starts at 8, and
            // frame 69 is at -199. Frame 70 would be at -202, wholly out of sight, so it moves to
            // 598 at the right edge. Position depends only on the frame number, so skipped frames
            // do not disturb it.
            qreal x = 8 - std::fmod(e.frame() * 3.0, travel);
            if (x < -width)
                x += travel;
            // Whole pixels: the strip is then copied, not filtered.
            x = std::round(x);
            const QRectF strip(QPointF(x, 0), QSizeF(width + StripPadding, r.height()));
            // Without a cache the text is laid out and painted afresh on every frame, at the same
            // position.
            if (!cache) {
                paintText(p, strip);
                return;
            }
            if (picture.isNull())
                picture = cache->picture(key, strip.size(), scale, paintText);
            // The target is in design units and the source in the picture's own pixels, so the two
            // sizes differ by the display scale.
            p.drawPixmap(strip, picture, QRectF(picture.rect()));
        },
        ElementPainter::EveryFrame);
}

// A dark framed box with the label as a small heading at the top left; without a label only the
// box is drawn.
ElementPainter infoBox()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(8, 4, 20, 190));
        p.drawRoundedRect(r, 16, 16);
        drawRim(p, r, 16, 2);
        if (!e.label().isEmpty()) {
            p.setFont(gameFont(13, true));
            p.setPen(QColor(0xf5, 0xc8, 0x42));
            p.drawText(r.adjusted(16, 6, -16, 0), Qt::AlignTop | Qt::AlignLeft, e.label());
        }
    };
}

} // namespace art
