#pragma once

#include "ui/Art.h"
#include "ui/Element.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;

// The casino art every game draws with: chips and chip stacks, the seven-segment countdown,
// value panels, call-to-action buttons, history balls, bulbs, rims and sparkles. Painters
// draw only an element's state; helpers draw into a painter at a place.
namespace kit {

inline const QColor Gold(0xf5, 0xc8, 0x42);
inline const QColor GoldLight(0xff, 0xf1, 0xb0);
inline const QColor GoldDark(0x8a, 0x5a, 0x12);
inline const QColor Ink(0x1b, 0x10, 0x2e);

// A call-to-action button's glint sweeps across once in this many frames.
inline constexpr int GlintPeriod = 40;

// The frame within a loop of `period` frames, counting from 1, so every turn of the loop
// paints exactly the same pictures.
int loopFrame(int frame, int period);

// A smooth pulse between 0 and 1 that repeats every `period` frames.
qreal pulseAt(int frame, int period);

// A point at a wheel angle: degrees clockwise from 12 o'clock, in the y-down scene.
QPointF polar(const QPointF &centre, qreal radius, qreal degrees);

// A deterministic value in [0, 1) per index, so scattered art is the same on every frame.
qreal scatter(int index, int salt);

QColor withAlpha(QColor colour, int alpha);

void goldRim(QPainter &p, const QRectF &r, qreal radius, qreal width);

// A polished gold ring between two radii, lit like turned metal.
void metalRing(QPainter &p, const QPointF &c, qreal outer, qreal inner);

void bulb(QPainter &p, const QPointF &c, qreal radius, const QColor &colour, bool lit);

// Glass over the top half of a rounded box, `inset` in from its sides and top: white at `alpha`
// fading out downwards.
void topGloss(QPainter &p, const QRectF &box, int alpha, const QPointF &inset, qreal corner);

// The largest circle inside an element.
struct Round {
    QPointF centre;
    qreal radius;
};
Round roundIn(const Element &e);

// A round signal lamp seen from the front. Sizes are shares of the lamp's radius.
struct LampLook {
    QColor colour;
    qreal glowFrom; // lit, the glow keeps its colour out to here and fades to the rim
    qreal ringOuter; // a metal ring from here in to the lens
    qreal lens;
    qreal lightReach; // the lens is lit from the top left over this reach
    std::array<QColor, 3> lit; // the lens's shades from its centre to its rim
    std::array<QColor, 3> unlit;
};
void signalLamp(QPainter &p, const QPointF &c, qreal radius, bool on, const LampLook &look);

QPainterPath starPath(const QPointF &c, qreal outer, qreal inner, int points, qreal rotation = 0);

// A four-pointed glint with a soft core.
void sparkle(QPainter &p, const QPointF &c, qreal size, int alpha);

// Text turned into a path, centred on its ink (not its line box), with a dark outline.
void outlinedText(QPainter &p, const QPointF &centre, const QFont &font, const QString &text, const QBrush &fill,
    const QColor &outline, qreal outlineWidth);

// Text in the painter's font over a soft shadow falling `offset` right and down.
void shadowedText(
    QPainter &p, const QRectF &area, int flags, const QString &text, const QColor &colour, qreal offset = 1.5);

// The largest pixel size up to `pixelSize` at which the text fits the width.
QFont fittedFont(const QString &text, int pixelSize, qreal width, bool bold = true);

QLinearGradient goldTextFill(qreal top, qreal bottom);

// A payout table, one line a row from the top of `area`: "kind\treturn" puts the kind on the
// left and its return on the right with a dotted leader between; a line without a tab is a note,
// centred and shrunk to its one line rather than run into the next.
void payoutLines(QPainter &p, const QRectF &area, const QStringList &lines, qreal row, const QFont &font);

void paintSevenSegment(QPainter &p, const QRectF &cell, int digit, const QColor &lit);

void paintChipDisc(QPainter &p, const QPointF &c, qreal radius, const QColor &colour, const QColor &insert);

// A small stack of chips, the top one lit: the look of a stake on a spot.
void paintChipStack(QPainter &p, const QPointF &base, qreal radius, int count);

// 74x74 chip of the given value; visual state 2 is the selected look; dimmed when unarmed.
ElementPainter chip(double value);
// The chip's face text: "1", "50", "1K", "5K".
QString chipCaption(double value);
// A button like art::button; visual state 2 adds its call-to-action pulse by frame.
ElementPainter actionButton(art::ButtonStyle style);
// 220x80 digital countdown showing the label, e.g. "0 : 45".
ElementPainter countdown();
// 40x40 ball showing the label (a number, or empty), number n in `colours[n]`; a number
// without a colour is grey.
ElementPainter historyBall(const QList<QColor> &colours);
// A framed value box: the caption above, the label as the value.
ElementPainter infoPanel(const QString &caption);
// `painter` faded while the element is at rest (visual state 1): the look of a button that has
// nothing to do yet. Its active state draws as `painter` does.
ElementPainter fadedAtRest(ElementPainter painter);
// The label on one centred line with a shadow, its type shrunk as far as needed to fit.
ElementPainter lineText(const QColor &colour, int pixelSize);

} // namespace kit
