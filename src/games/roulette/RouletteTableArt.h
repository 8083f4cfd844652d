#pragma once

#include "rules/RouletteRules.h"
#include "ui/Element.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

// The felt of the roulette boards and what lies on it. Every painter draws only the element's
// state (visual state, label, armed); the board decides that state.
namespace roulettetable::art {

// The cell colours of the felt, by the number's colour.
QColor cellColour(arcade::rules::roulette::Colour colour);

// The felt of a layout with its numbers, boxes and captions, FeltWidth x FeltHeight.
ElementPainter felt(arcade::rules::roulette::Layout layout);
// A spot over the felt: visual state 2 lights it around `chip` (in the spot's own
// coordinates). Its stake is drawn by the board's stakes layer.
ElementPainter spot(QPointF chip, bool zone);

// A stake on the felt: its chip stack's centre and the amount on its face.
struct Stake {
    QPointF chip;
    QString amount;
};
// The label of the stakes layer for these stakes, drawn in this order.
QString stakesLabel(const QList<Stake> &stakes);
// Every stake of the board over the felt, in one picture: the label lists them, as
// `stakesLabel` writes it; a stack may reach past the layer's edges.
ElementPainter stakes();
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
