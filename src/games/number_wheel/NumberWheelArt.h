#pragma once

#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

// The number wheel game's procedural artwork. Every painter draws only the element's
// state (visual state, frame, label, armed/hover); the screen decides that state.
namespace numberwheel::art {

// Where the backdrop places its wheel pedestal and its board panel, in design units, so
// a screen can lay its elements over them.
inline constexpr QPointF TableWheelCentre { 330, 366 };
inline constexpr QRectF TableBoardPanel { 644, 104, 628, 574 };
// The console strip above the board panel, for the countdown and the next-draw time.
inline constexpr QRectF TableTopConsole { 644, 8, 628, 90 };

// The colour of number n (0..9) on the wheel, the board spots and the history balls.
QColor numberColour(int number);

// Which number's segment is under the pointer at the top when the wheel is rotated by
// wheelAngle degrees (clockwise, any range). The same geometry the wheel painter draws.
int numberAtPointer(double wheelAngle);

// 1280x720 cabinet backdrop, cached.
ElementPainter table();
// 460x460 wheel face, cached; the screen rotates the element about its centre.
ElementPainter wheel();
// 70x90 pointer; visual state 2 plays its win animation by frame.
ElementPainter pointer();
// 520x520 soft halo behind the resting wheel.
ElementPainter glow();
// 520x520 twinkling sparkles around the spinning wheel, by frame.
ElementPainter stars();
// 160x160 centre: plays while frame > 0; at frame 0 a still look chosen by the visual
// state, 3 being the bonus look.
ElementPainter centre();
// 600x400 coin shower: visual state 1 draws nothing, 2 plays by frame.
ElementPainter coins();
// Drawn over a board spot, same size, to mark the winning number.
ElementPainter winMarker();
// 60x60 indicator, on and off by frame.
ElementPainter blink();
// 112x112 board spot of a number; visual state 2 shows a chip stack with the label.
ElementPainter betSpot(int number);
// 40x40 ball showing the label (a number 0..9, or empty) in the number's colour.
ElementPainter historyBall();

// From the art kit.
using kit::actionButton;
using kit::chip;
using kit::chipCaption;
using kit::countdown;
using kit::infoPanel;

} // namespace numberwheel::art
