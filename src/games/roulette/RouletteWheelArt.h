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
// The light over one pocket of a disc `discSize` across, turning with it: visual state 1 + n
// lights pocket n, HighlightNone none. The element covers only highlightArea of its state, so a
// lit pocket costs a blit of its own size, not of the disc's.
ElementPainter pocketHighlight(Layout layout, qreal discSize);
// Where on the disc, disc-local, the highlight of `state` draws; empty for a state that lights
// nothing. Its corners lie on a grid of HighlightGrid design units, so that at every display
// scale its picture's pixels fall where a picture of the whole disc would have them.
QRectF highlightArea(Layout layout, qreal discSize, int state);
inline constexpr qreal HighlightGrid = 4;
// The timed tables' cover over the turret: visual state 1 at rest, 2 spinning.
ElementPainter wheelCentre();
// The ivory ball, lit from the top left wherever it rolls.
ElementPainter ball();

} // namespace roulettewheel::art
