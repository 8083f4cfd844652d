#pragma once

#include "games/roulette/RouletteBoardElements.h"
#include "ui/Element.h"

#include <QPointF>
#include <QRectF>

// The room a roulette table stands in: the backdrop behind the wheel, the felt and the console.
namespace roulette::room {

// Where the backdrop seats the wheel and frames the felt, in design units.
inline constexpr QPointF WheelCentre { 266, 396 };
inline constexpr qreal WheelDiameter = 440;
inline constexpr QRectF FeltFrame { 628, 150, 640, 330 };

// Where the board's parts stand round the felt's frame, the same on every roulette screen; only
// the racetrack and table 32's neighbour button move from screen to screen.
inline RouletteBoardElements::Places boardPlaces(const QRectF &racetrack, const QRectF &neighbourButton = {})
{
    RouletteBoardElements::Places places;
    places.felt = FeltFrame;
    places.tray = QPointF(630, 492);
    places.chipSize = 56;
    places.buttons = QPointF(628, 562);
    places.buttonSize = QSizeF(120, 52);
    places.balance = QRectF(628, 636, 220, 70);
    places.total = QRectF(858, 636, 162, 70);
    places.racetrack = racetrack;
    places.neighbourButton = neighbourButton;
    return places;
}

// 1280x720 backdrop: a dark room, the mahogany rail with the wheel's well, the felt's frame
// and the console along the top. Painted once and cached. Visual state 2 is the room in
// a cooler light, for a game launched onto a table not its own.
ElementPainter backdrop(QPointF wheelCentre = WheelCentre, qreal wheelDiameter = WheelDiameter);

} // namespace roulette::room
