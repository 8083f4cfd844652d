#pragma once

#include "ui/Element.h"

#include <QPainter>
#include <QPointF>
#include <QString>

// What the number wheel's painters share: the periods of their loops and two drawing steps.
namespace numberwheel::art::parts {

// Every looping animation repeats after a whole number of frames, so each of its pictures
// is painted once and then blitted.
inline constexpr int PointerPeriod = 16;
inline constexpr int BlinkPeriod = 16;
inline constexpr int PulsePeriod = 21;
inline constexpr int CentrePeriod = 30;

// A shine over the upper half of a round face of `radius`.
void paintGloss(QPainter &p, const QPointF &c, qreal radius);

// A small picture painted once into the stage's cache at `reference` radius, then drawn
// centred on `c`, stretched to `radius` across and `radius * squeeze` wide, with `opacity`.
// Outside a stage there is no cache and the picture is painted in place.
void drawSprite(QPainter &p, const Element &e, const QString &key, qreal reference, const QPointF &c, qreal radius,
    qreal squeeze, qreal opacity, void (*paint)(QPainter &, const QPointF &, qreal));

} // namespace numberwheel::art::parts
