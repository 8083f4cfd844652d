#pragma once

#include "ui/Element.h"

#include <QPointF>
#include <QRectF>

// The room a roulette table stands in: the backdrop behind the wheel, the felt and the console.
namespace roulette::room {

// Where the backdrop seats the wheel and frames the felt, in design units.
inline constexpr QPointF WheelCentre { 266, 396 };
inline constexpr qreal WheelDiameter = 440;
inline constexpr QRectF FeltFrame { 628, 150, 640, 330 };

// 1280x720 backdrop: a dark room, the mahogany rail with the wheel's well, the felt's frame
// and the console along the top. Painted once and cached. Visual state 2 is the room in
// a cooler light, for a game launched onto a table not its own.
ElementPainter backdrop(QPointF wheelCentre = WheelCentre, qreal wheelDiameter = WheelDiameter);

} // namespace roulette::room
