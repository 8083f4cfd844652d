#pragma once

#include "rules/RouletteRules.h"
#include "ui/Element.h"

#include <QColor>

// The felt of the roulette boards and what lies on it. Every painter draws only the element's
// state (visual state, label, armed); the board decides that state.
namespace roulettetable::art {

// The cell colours of the felt, by the number's colour.
QColor cellColour(arcade::rules::roulette::Colour colour);

// The felt of a layout with its numbers, boxes and captions, FeltWidth x FeltHeight.
ElementPainter felt(arcade::rules::roulette::Layout layout);
// A spot over the felt: visual state 2 lights it; a label is its stake, drawn as a chip stack
// at `chip` (in the spot's own coordinates), which may reach past the spot's edges.
ElementPainter spot(QPointF chip, bool zone);
// The racetrack with its numbers and sections, TrackWidth x TrackHeight.
ElementPainter racetrack();
// A racetrack cell or section: visual state 2 lights it.
ElementPainter trackHighlight(bool round);
// The frame of table 32's racetrack pop-up.
ElementPainter racetrackPanel();
// A marker over a straight-up cell: the winning number of table 33, the result on screens 5, 9.
ElementPainter winningMarker(bool zero);
// The amount shown beside the pointer.
ElementPainter tooltip();
// The minimum-bet pop-up: the label is its message.
ElementPainter popup();
// The glow behind the selected tray chip.
ElementPainter chipGlow();

} // namespace roulettetable::art
