#pragma once

#include "rules/RouletteRules.h"

#include <QRectF>
#include <QString>

#include <optional>

class Element;
class QGraphicsItem;

// The least and the most one spot holds, on a placard in the felt's free corner below the
// "2 to 1" boxes, so the board shows its maximum beside its minimum.
namespace spotlimits {

// The free corner of the layout in the felt's coordinates: as wide as the column boxes, from
// their bottom to the bottom of the even-money row.
std::optional<QRectF> placardRect(arcade::rules::roulette::Layout layout);
// "MIN\n1\nMAX\n5000".
QString placardText(double minimum, double maximum);
// The placard as a child of the felt; none when the layout has no free corner.
Element *addPlacard(arcade::rules::roulette::Layout layout, double minimum, double maximum, QGraphicsItem *felt);

} // namespace spotlimits
