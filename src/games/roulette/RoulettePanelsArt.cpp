/*
 * Paints the roulette panels: each public ElementPainter function here returns a closure that
 * reads its element's size, label, visual state or frame at paint time and draws in the element's
 * own coordinates from (0, 0). Nothing is kept between paints, so the look follows from the
 * element alone, plus the colours captured by the history slot. Most panels go through the same
 * steps: paintBox lays shadow, fill and gold rim, paintGloss adds the shine, and centredLine puts
 * shrunk-to-fit words on top. Message keys and banner states are turned into words by two small
 * tables, and a key or state without a row gives no words.
 */
#include "games/roulette/RoulettePanelsArt.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace roulette::art {

namespace {

using ::art::gameFont;
using namespace ::kit;
namespace rr = arcade::rules::roulette;

const QColor Cream(0xfd, 0xf6, 0xe3);
// Both felt colours must stay fully opaque: RulesPanelOpaqueInset promises that the rules panel
// covers what lies behind it, and the board there is not painted.
const QColor FeltTop(0x0f, 0x6a, 0x36);
const QColor FeltBottom(0x03, 0x26, 0x12);

// The information box flashes for this share of its animation, then fades out.
constexpr qreal InfoBoxFlashShare = 0.45;

struct InfoMessage {
    const char *key;
    const char *text;
};
// The key is what an element carries as its label; the text is only looked up while painting. The
// search stops at the first match, so a second row with the same key would never be used.
constexpr InfoMessage InfoMessages[] = {
    { "wait", "Please wait for the next game..." },
    { "bets", "Place your bets please" },
    { "nomore", "No more bets" },
};

struct BannerLook {
    BannerState state;
    const char *words;
    QColor colour;
};
// Rows are found by their state, not by position, so their order is free. A state added to
// BannerState needs a row here, or its banner paints nothing and bannerWords returns an empty
// string.
const BannerLook BannerLooks[] = {
    { BannerState::MinimumBet, "MINIMUM BET 1", QColor(0x1f, 0x5f, 0xd8) },
    { BannerState::TakeWin, "TAKE YOUR WIN", QColor(0x1f, 0xa3, 0x45) },
    { BannerState::BetAccepted, "BET ACCEPTED", QColor(0x0e, 0x9c, 0xb4) },
    { BannerState::BetTime, "PLACE YOUR BETS", QColor(0xc8, 0x1d, 0x2a) },
    { BannerState::RealGame, "REAL GAME", QColor(0x8e, 0x2b, 0xd8) },
    { BannerState::Amusement, "AMUSEMENT", QColor(0xe0, 0x8a, 0x1b) },
};

// Takes a plain int because an element's visual state can hold a number that is no BannerState.
// Returns null for such a number, so callers must check; a found row lives in the static table and
// stays valid.
const BannerLook *bannerLook(int state)
{
    for (const BannerLook &look : BannerLooks)
        if (int(look.state) == state)
            return &look;
    return nullptr;
}

// A dark box with a gold rim and a soft drop shadow: the body of every panel here.
void paintBox(QPainter &p, const QRectF &box, qreal corner, const QColor &top, const QColor &bottom, qreal rim)
{
    // Without a pen, neither shadow nor fill gets an outline; the rim is added last, on top of
    // both. The shadow reaches 3 units right of the box and 5 below it, which is why callers
    // shrink the element's rectangle by at least that much before passing it in.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(box.translated(3, 5), corner, corner);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.drawRoundedRect(box, corner, corner);
    goldRim(p, box, corner, rim);
}

void paintGloss(QPainter &p, const QRectF &box, qreal corner)
{
    topGloss(p, box, 60, QPointF(6, 4), corner * 0.7);
}

void paintWarningSign(QPainter &p, const QPointF &c, qreal size)
{
    // A triangle measured from c: the tip is one size above, the base 0.85 below and 1.1 to either
    // side. At size 26 that is 26 up, 22.1 down and 57.2 wide, before the outline. More of its
    // area lies low, so the exclamation mark is set 0.18 of the size below c.
    QPainterPath sign;
    sign.moveTo(c + QPointF(0, -size));
    sign.lineTo(c + QPointF(size * 1.1, size * 0.85));
    sign.lineTo(c + QPointF(-size * 1.1, size * 0.85));
    sign.closeSubpath();
    QLinearGradient fill(c - QPointF(0, size), c + QPointF(0, size));
    fill.setColorAt(0, QColor(0xff, 0xe0, 0x7a));
    fill.setColorAt(1, QColor(0xe0, 0x8a, 0x10));
    p.setPen(QPen(Ink, size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(sign);
    outlinedText(
        p, c + QPointF(0, size * 0.18), gameFont(int(size * 1.2), true), QStringLiteral("!"), Ink, Qt::transparent, 0);
}

// The words of a panel line, shrunk to fit and centred on a point.
void centredLine(QPainter &p, const QPointF &centre, const QString &text, int pixelSize, qreal width,
    const QBrush &fill, qreal outline)
{
    // An empty text leaves the painter untouched, so callers can pass a missing second line or an
    // unknown message without testing for it.
    if (text.isEmpty())
        return;
    outlinedText(p, centre, fittedFont(text, pixelSize, width), text, fill, Ink, outline);
}

} // namespace

QString pointsText(double value)
{
    // Rounding comes first, then the shortest digits that give the rounded value: 0.1 + 0.2
    // becomes 30 hundredths and prints as "0.3", and 2.0 prints as "2". The 'f' format keeps large
    // values out of exponent notation, so a million prints as "1000000".
    return QString::number(std::round(value * 100) / 100, 'f', QLocale::FloatingPointShortest);
}

QColor NumberColours::of(rr::Colour colour) const
{
    switch (colour) {
    case rr::Colour::Red:
        return red;
    case rr::Colour::Black:
        return black;
    case rr::Colour::Green:
        return green;
    }
    // Reached only by a value outside the enumerators, which is then treated as green. With no
    // default label in the switch, a compiler that checks enum switches can still point out a
    // newly added colour.
    return green;
}

// ---- the alert -------------------------------------------------------------------------------

ElementPainter alertVeil()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.fillRect(r, QColor(4, 2, 12, 160));
        // The panel sits at fixed design coordinates, not relative to the element's size, so the
        // veil must cover the stage from its origin for the panel to land in place. The sign is
        // then centred at (640, 266).
        const QRectF box = AlertPanel;
        paintBox(p, box, 24, QColor(0x5a, 0x0c, 0x1c), QColor(0x22, 0x04, 0x0c), 4);
        paintGloss(p, box, 24);
        p.setPen(QPen(QColor(0xff, 0xe0, 0x7a, 70), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(12, 12, -12, -12), 16, 16);
        paintWarningSign(p, QPointF(box.center().x(), box.top() + 56), 26);
    };
}

ElementPainter alertText()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // value() returns an empty string for an index past the end, so a label without a line
        // break shows just its large first line. In an element 100 high, that line is centred at
        // 32 with at most 26 pixels, and the second at 74 with at most 16.
        const QStringList lines = e.label().split(QLatin1Char('\n'));
        const qreal width = r.width() - 16;
        centredLine(p, QPointF(r.center().x(), r.height() * 0.32), lines.value(0), int(r.height() * 0.26), width,
            goldTextFill(r.height() * 0.2, r.height() * 0.44), 3);
        centredLine(
            p, QPointF(r.center().x(), r.height() * 0.74), lines.value(1), int(r.height() * 0.16), width, Cream, 2);
    };
}

// ---- the rules -------------------------------------------------------------------------------

ElementPainter rulesPanel()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // The 4 and 6 units left free hold the shadow. They are also part of
        // RulesPanelOpaqueInset: its right 14 is 4 + 10 and its bottom 16 is 6 + 10, so a change
        // here must be made there too.
        const QRectF box = r.adjusted(0, 0, -4, -6);
        paintBox(p, box, 26, FeltTop, FeltBottom, 4);
        // A fine diamond pattern on the felt, kept inside the rim.
        p.save();
        // The clip lies 8 units inside the box so that the lines cannot run over the rim. The save
        // and restore around it end the clip before the title is painted.
        QPainterPath clip;
        clip.addRoundedRect(box.adjusted(8, 8, -8, -8), 20, 20);
        p.setClipPath(clip);
        p.setPen(QPen(QColor(255, 255, 255, 12), 1));
        // Each line moves right by the full box height on its way down, so it slopes at 45
        // degrees. Starting one height left of the box lets the lines that enter through its left
        // side fill the lower corner; starting at the left edge would leave that corner bare.
        for (qreal x = box.left() - box.height(); x < box.right(); x += 26) {
            p.drawLine(QPointF(x, box.top()), QPointF(x + box.height(), box.bottom()));
            p.drawLine(QPointF(x + box.height(), box.top()), QPointF(x, box.bottom()));
        }
        p.restore();
        // The corner of 25 is half the title's height of 50, which makes its ends round.
        const QRectF title(box.left() + 90, box.top() + 14, box.width() - 180, 50);
        paintBox(p, title, 25, QColor(0xff, 0x6b, 0x6b), QColor(0x8a, 0x0c, 0x1c), 3);
        centredLine(p, title.center(), e.label(), 28, title.width() - 30, goldTextFill(title.top(), title.bottom()), 2);
    };
}

ElementPainter rulesText()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QStringList lines = e.label().split(QLatin1Char('\n'));
        if (lines.isEmpty())
            return;
        // Rows are 30 high until they no longer fit, then share the height evenly, so the text
        // does not outgrow the element. At a height of 480, 12 lines keep 30, while 20 lines get
        // 24 each and a 14 pixel font.
        const qreal row = qMin<qreal>(30, r.height() / lines.size());
        payoutLines(p, r, lines, row, gameFont(int(row * 0.6), true));
    };
}

// ---- the information box ---------------------------------------------------------------------

QString infoBoxText(const QString &key)
{
    // The match is exact and case-sensitive. With an unknown key the information box is still
    // painted, just without words.
    for (const InfoMessage &message : InfoMessages)
        if (key == QLatin1String(message.key))
            return QString::fromLatin1(message.text);
    return {};
}

ElementPainter infoBox()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QRectF box = r.adjusted(0, 0, -3, -5);
        const qreal corner = qMin<qreal>(16, box.height() * 0.3);
        // States outside the animation are held at its ends: 0 paints as the rest state 1, and 40
        // as the last state 35.
        const int state = qBound(InfoBoxRest, e.visualState(), InfoBoxLast);
        // The phase runs strictly between 0 (at rest) and 1 (gone), so that the first state
        // already differs from the rest and the last still shows.
        const qreal t = qreal(state - InfoBoxRest) / (InfoBoxLast - InfoBoxRest + 1);
        // Half a sine wave over the flash share: zero at rest, full near state 9 (t = 8/35, about
        // halfway through the share), and practically zero from state 17 on. The qMin holds the
        // angle at pi, since beyond it the sine would turn negative.
        const qreal flash = std::sin(qMin<qreal>(1, t / InfoBoxFlashShare) * M_PI);
        // Full opacity lasts through state 16 (t = 15/35, about 0.43). After that it falls evenly
        // over the remaining share: about 0.99 at state 17, 0.52 at state 26 and 0.05 at state 35.
        const qreal fade = t <= InfoBoxFlashShare ? 1 : 1 - (t - InfoBoxFlashShare) / (1 - InfoBoxFlashShare);
        // Set before the first layer, so glow, box, words and glint all fade together.
        p.setOpacity(fade);
        if (flash > 0) {
            QRadialGradient glow(box.center(), box.width() * 0.6);
            glow.setColorAt(0, QColor(255, 230, 140, int(150 * flash)));
            glow.setColorAt(1, QColor(255, 200, 80, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawRoundedRect(r, corner, corner);
        }
        // A lighter() factor of 100 leaves the colour as it is, so the resting box has its plain
        // fill; at the height of the flash the factor nears 160.
        paintBox(
            p, box, corner, QColor(0x2a, 0x10, 0x4a).lighter(100 + int(60 * flash)), QColor(0x0a, 0x04, 0x18), 2.5);
        paintGloss(p, box, corner);
        const QString text = infoBoxText(e.label());
        const QPointF c = box.center();
        centredLine(p, c, text, int(box.height() * 0.42), box.width() - 28, QColor(0xff, 0xe8, 0x9a), 2);
        if (flash > 0) {
            // A glint crossing the box's upper half, its glow kept inside the box.
            const qreal size = box.height() * 0.2 * flash;
            // The reach keeps the glint's centre a quarter of the height away from both ends, more
            // than its largest size of a fifth. In a box 300 by 40 it starts at 10 and is at 74 in
            // state 9. Its size follows the flash, so it shrinks away before reaching the middle.
            const qreal reach = box.height() * 0.25;
            const qreal x = box.left() + reach + (box.width() - 2 * reach) * t;
            sparkle(p, QPointF(x, box.top() + box.height() * 0.3), size, 255);
        }
    };
}

// ---- table 32's dial and banner --------------------------------------------------------------

ElementPainter countdownDial()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QPointF c = r.center();
        const qreal radius = qMin(r.width(), r.height()) / 2 - 3;
        // Zero is allowed here and lights no tick. The limits below are whole numbers, 30 and 10:
        // 31 to 60 lit ticks are green, 11 to 30 gold, and 10 or fewer red.
        const int lit = qBound(0, e.visualState(), DialStates);
        // Green while there is time, gold towards the end, red in the last seconds.
        const QColor colour = lit > DialStates / 2 ? QColor(0x3b, 0xe3, 0x6a)
            : lit > DialStates / 6                 ? QColor(0xff, 0xc8, 0x2a)
                                                   : QColor(0xff, 0x3a, 0x2a);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawEllipse(c + QPointF(1.5, 3), radius, radius);
        metalRing(p, c, radius, radius * 0.9);
        QRadialGradient face(c - QPointF(radius, radius) * 0.25, radius);
        face.setColorAt(0, QColor(0x2a, 0x10, 0x4a));
        face.setColorAt(1, QColor(0x08, 0x02, 0x12));
        p.setBrush(face);
        p.drawEllipse(c, radius * 0.9, radius * 0.9);
        // Ticks stand 6 degrees apart, so 60 of them close the circle, and every fifth is longer.
        // Tick i is lit while i is below the count, so a falling count puts out the highest tick
        // first: at 15, ticks 0 to 14 are lit, from 0 to 84 degrees.
        for (int i = 0; i < DialStates; ++i) {
            const bool on = i < lit;
            const qreal outer = radius * 0.85, inner = radius * (i % 5 == 0 ? 0.68 : 0.73);
            p.setPen(QPen(on ? colour : QColor(255, 255, 255, 28), radius * 0.045, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(polar(c, inner, i * 6.0), polar(c, outer, i * 6.0));
        }
        // The glow ends at 0.62 of the radius, short of the longest ticks' inner ends at 0.68, so
        // it tints the middle without touching them. Its outer stop is the same colour at zero
        // alpha, which lets it fade out without a change of hue.
        QRadialGradient glow(c, radius * 0.62);
        glow.setColorAt(0, withAlpha(colour, 50));
        glow.setColorAt(1, withAlpha(colour, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, radius * 0.62, radius * 0.62);
    };
}

ElementPainter dialNumber()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        // The gold gradient spans the middle 70% of the height, the same share as the largest font
        // size: at height 60, a 42 pixel font and a gradient from 9 to 51. Long labels shrink, but
        // the gradient does not follow them.
        centredLine(p, r.center(), e.label(), int(r.height() * 0.7), r.width() - 6,
            goldTextFill(r.top() + r.height() * 0.15, r.bottom() - r.height() * 0.15), 3);
    };
}

QString bannerWords(BannerState state)
{
    const BannerLook *look = bannerLook(int(state));
    return look ? QString::fromLatin1(look->words) : QString();
}

ElementPainter infoBanner()
{
    return [](QPainter &p, const Element &e) {
        // A visual state without a row leaves the element blank.
        const BannerLook *look = bannerLook(e.visualState());
        if (!look)
            return;
        const QRectF r(QPointF(0, 0), e.size());
        const qreal tail = r.height() * 0.45;
        // Two folded tails behind the ribbon's ends.
        for (int side : { -1, 1 }) {
            // Inset by the outline's half width.
            const qreal edge = side < 0 ? r.left() + 1 : r.right() - 1;
            // Multiplying by side mirrors one shape for both ends, with minus side pointing
            // inwards. The tail runs 1.6 tail widths in while the body starts after one, so 0.6 is
            // tucked beneath the ribbon. At height 60 a tail width is 27: the fold reaches 43.2
            // and its notch cuts in to 16.2.
            QPainterPath fold;
            fold.moveTo(edge, r.top() + r.height() * 0.22);
            fold.lineTo(edge - side * tail * 1.6, r.top() + r.height() * 0.22);
            fold.lineTo(edge - side * tail * 1.6, r.bottom() - 2);
            fold.lineTo(edge, r.bottom() - 2);
            fold.lineTo(edge - side * tail * 0.6, r.top() + r.height() * 0.6);
            fold.closeSubpath();
            p.setPen(QPen(GoldDark, 1.5));
            p.setBrush(look->colour.darker(200));
            p.drawPath(fold);
        }
        // Painted after the folds so that it hides their inner ends. Taking only the upper 80% of
        // the height lets the tails hang out below it.
        const QRectF body(r.left() + tail, r.top(), r.width() - 2 * tail, r.height() * 0.8);
        paintBox(p, body, body.height() * 0.25, look->colour.lighter(130), look->colour.darker(160), 3);
        paintGloss(p, body, body.height() * 0.25);
        const QString words = QString::fromLatin1(look->words);
        centredLine(p, body.center(), words, int(body.height() * 0.5), body.width() - 24, QColor(Qt::white), 3);
        for (int side : { -1, 1 })
            bulb(p, QPointF(body.center().x() + side * (body.width() / 2 - 12), body.center().y()), 4,
                QColor(0xff, 0xe0, 0x7a), true);
    };
}

// ---- bonus box and blink ---------------------------------------------------------------------

ElementPainter bonusBox()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QRectF box = r.adjusted(0, 0, -3, -5);
        const qreal corner = box.height() * 0.25;
        paintBox(p, box, corner, QColor(0xa8, 0x12, 0x24), QColor(0x3a, 0x02, 0x0a), 3);
        paintGloss(p, box, corner);
        // Font size and gradient both take the middle half of the box's height, so text at full
        // size gets the whole range of gold.
        centredLine(p, box.center(), e.label(), int(box.height() * 0.5), box.width() - 30,
            goldTextFill(box.top() + box.height() * 0.25, box.bottom() - box.height() * 0.25), 2.5);
        const qreal star = box.height() * 0.12;
        p.setPen(Qt::NoPen);
        p.setBrush(GoldLight);
        p.drawPath(starPath(QPointF(box.left() + star * 1.8, box.center().y()), star, star * 0.45, 5));
        p.drawPath(starPath(QPointF(box.right() - star * 1.8, box.center().y()), star, star * 0.45, 5));
    };
}

ElementPainter blink()
{
    // BlinkPeriod is given both to loopFrame and to the ElementPainter itself; the two must stay
    // the same number.
    return ElementPainter(
        [](QPainter &p, const Element &e) {
            const auto [c, radius] = roundIn(e);
            // On for the first half of the loop, off for the second.
            const bool on = loopFrame(e.frame(), BlinkPeriod) <= BlinkPeriod / 2;
            const QColor lamp(0x3b, 0xe3, 0x6a);
            signalLamp(p, c, radius, on,
                { .colour = lamp,
                    .glowFrom = 0.5,
                    .ringOuter = 0.8,
                    .lens = 0.64,
                    .lightReach = 0.7,
                    .lit = { QColor(240, 255, 240), lamp, lamp.darker(160) },
                    .unlit = { QColor(0x14, 0x4a, 0x22), QColor(0x0a, 0x30, 0x14), QColor(0x02, 0x12, 0x06) } });
            sparkle(p, c - QPointF(radius, radius) * 0.22, on ? radius * 0.22 : 0, 220);
        },
        BlinkPeriod);
}

// ---- the history strip -----------------------------------------------------------------------

SlotLook slotLook(rr::Colour colour)
{
    // Missing is never returned, since each result has a colour. Whoever fills the strip must set
    // Missing itself for a slot without a result.
    switch (colour) {
    case rr::Colour::Red:
        return SlotLook::Red;
    case rr::Colour::Black:
        return SlotLook::Black;
    case rr::Colour::Green:
        return SlotLook::Green;
    }
    return SlotLook::Green;
}

ElementPainter historySlot(const NumberColours &colours)
{
    // The colours are captured by value, so the painter does not depend on the caller's
    // NumberColours staying alive. They also go into the kind string at the end, so painters with
    // different colours carry different kinds.
    return ElementPainter([colours](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QRectF pill = r.adjusted(1, 1, -1, -1);
        const qreal corner = pill.height() / 2;
        const auto look = SlotLook(e.visualState());
        p.setPen(Qt::NoPen);
        // An empty socket ignores the label, so a text left from an earlier result does not show.
        if (look == SlotLook::Missing) {
            p.setBrush(QColor(0x08, 0x02, 0x12, 150));
            p.setPen(QPen(QColor(0xf5, 0xc8, 0x42, 60), 1.2));
            p.drawRoundedRect(pill, corner, corner);
            return;
        }
        // Any state other than Missing, Red and Black is painted green, in line with slotLook's
        // fallback.
        const QColor colour = look == SlotLook::Red ? colours.red
            : look == SlotLook::Black               ? colours.black
                                                    : colours.green;
        p.setBrush(QColor(0x08, 0x02, 0x12, 220));
        p.setPen(QPen(withAlpha(colour, 120), 1.2));
        p.drawRoundedRect(pill, corner, corner);
        // The label is drawn twice with one font: first in translucent black, shifted by 1.2, then
        // in its colour. The order matters, as the shadow would otherwise darken the figures. In a
        // slot 30 high the pill is 28 and the font at most 20 pixels.
        p.setFont(fittedFont(e.label(), int(pill.height() * 0.72), pill.width() - 8));
        p.setPen(QColor(0, 0, 0, 170));
        p.drawText(pill.translated(1.2, 1.2), Qt::AlignCenter, e.label());
        p.setPen(colour);
        p.drawText(pill, Qt::AlignCenter, e.label());
    }).kind(QStringLiteral("%1 %2 %3").arg(colours.green.rgba()).arg(colours.red.rgba()).arg(colours.black.rgba()));
}

ElementPainter historyMarker()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QPointF c = r.center();
        // The 1.5 units held back leave room for the unlit marker's outline, half of whose 1.2
        // width falls outside the radius.
        const qreal radius = qMin(r.width(), r.height()) / 2 - 1.5;
        const auto look = SlotLook(e.visualState());
        if (look == SlotLook::Missing) {
            p.setPen(QPen(QColor(255, 255, 255, 50), 1.2));
            p.setBrush(QColor(0x08, 0x02, 0x12, 120));
            p.drawEllipse(c, radius, radius);
            return;
        }
        // These disc colours are fixed and do not follow NumberColours, so a screen's choice of
        // text colours leaves its markers unchanged.
        const QColor colour = look == SlotLook::Red ? QColor(0xd0, 0x10, 0x24)
            : look == SlotLook::Black               ? QColor(0x16, 0x16, 0x1c)
                                                    : QColor(0x1f, 0xa3, 0x45);
        paintChipDisc(p, c, radius, colour, QColor(Qt::white));
    };
}

ElementPainter historyFrame()
{
    return [](QPainter &p, const Element &e) {
        const QRectF box = QRectF(QPointF(0, 0), e.size()).adjusted(0, 0, -3, -5);
        // Both fill colours are slightly translucent, so the stage and the frame's own shadow show
        // faintly through.
        paintBox(p, box, 14, QColor(0x14, 0x06, 0x2a, 220), QColor(0x06, 0x02, 0x12, 230), 2);
    };
}

} // namespace roulette::art
