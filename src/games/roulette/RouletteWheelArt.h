#pragma once

#include "games/roulette/RouletteWheelGeometry.h"
#include "ui/Element.h"

#include <QColor>

// The roulette wheel's procedural artwork. Each picture is painted once per look and then only
// moved or rotated: the bowl stands still, the disc and its highlight turn, the ball travels.
// Every painter places pockets and numbers through the wheel's geometry.
namespace roulettewheel::art {

// Red, black or green, as the rules colour the number.
QColor pocketColour(int number);

// A square of the wheel's diameter: polished rim, wooden bowl, ball track and deflectors.
ElementPainter bowl();
// A square of the disc's diameter (DiscRadius of the wheel's): numbered ring, pockets with
// their frets, cone and turret, disc-local as pocketAngle places them.
ElementPainter disc(Layout layout);
// The disc's size, turning with it: visual state 1 + n lights pocket n, HighlightNone none.
ElementPainter pocketHighlight(Layout layout);
// The timed tables' cover over the turret: visual state 1 at rest, 2 spinning.
ElementPainter wheelCentre();
// The ivory ball, lit from the top left wherever it rolls.
ElementPainter ball();

} // namespace roulettewheel::art
