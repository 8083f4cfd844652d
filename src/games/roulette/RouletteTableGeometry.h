#pragma once

#include "rules/RouletteRules.h"

#include <QPointF>
#include <QRectF>

#include <optional>

// Where every spot of a roulette layout lies on the felt, in the coordinates of the felt's own
// rectangle: the zero column at the left, the 3 x 12 grid of numbers (3, 6, ... 36 on the top
// row), the "2 to 1" column boxes at the right, the dozens and the even-money boxes below.
// Inside bets are hit zones on the grid's lines; a press hits the zone before the cell under it.
namespace roulettetable {

using arcade::rules::roulette::Layout;

// The felt's size in design units; screens place it where they like.
inline constexpr qreal FeltWidth = 640;
inline constexpr qreal FeltHeight = 330;

// The cell of a number, 0 to 36, and 37 for 00 on the double-zero layout.
QRectF numberCell(Layout layout, int number);
// The box of an outside bet (columns, dozens, even-money) by spot index; none for others.
std::optional<QRectF> outsideBox(Layout layout, int spot);
// Where a spot's chips sit: the centre of its cell or box, or the point on the grid's lines.
QPointF chipPoint(Layout layout, int spot);
// The area a press or the pointer hits for a spot.
QRectF hitRect(Layout layout, int spot);
// The spot a point hits, or none off the felt's spots. Zones on the lines win over cells.
std::optional<int> spotAt(Layout layout, const QPointF &point);

// The racetrack: the 37 numbers in wheel order round a stadium, the four sections inside, in
// the coordinates of its own rectangle.
inline constexpr qreal TrackWidth = 620;
inline constexpr qreal TrackHeight = 200;
inline constexpr qreal TrackCell = 30;
// The centre of the cell of number n (0 to 36).
QPointF trackCellCentre(int number);
// The area of racetrack position `position` (0 to 3 the sections, 4 + n the cell of n).
QRectF trackRect(int position);
std::optional<int> trackPositionAt(const QPointF &point);

} // namespace roulettetable
