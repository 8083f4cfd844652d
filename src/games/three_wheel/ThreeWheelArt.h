#pragma once

#include "games/three_wheel/ThreeWheelSpin.h"
#include "ui/Element.h"

#include <QColor>

// The three-wheel screen's artwork. Painters only read an element's state: its visual
// state, label, frame and flags.
namespace threewheel::art {

inline const QColor Felt(0x0b, 0x3d, 0x5c);
inline const QColor FeltDeep(0x04, 0x14, 0x26);
// The banner's attention and the centre number's entrance last this many frames.
inline constexpr int AttentionFrames = 18;

ElementPainter room();
// One wheel's disc with its ring of digits, unturned: the screen turns the element.
ElementPainter wheelDisc(Wheel wheel);
ElementPainter marker();
// A bet cell; its label is the number and the stake separated by a tab. Visual state 1
// empty, 2 staked, 3 the drawn number on an empty cell.
ElementPainter cell(QColor staked);
// A row or column header; visual state 2 while the pointer is on it.
ElementPainter lineHeader(bool column);
// Visual state 1 plain, 2 shown, 3 holding stakes.
ElementPainter selector();
// Visual state 1 active, 3 inactive.
ElementPainter bettingButton();
// Visual state 2 under the pointer.
ElementPainter quickPick();
// The clock: visual state 1 yellow, 2 blue, 3 red.
ElementPainter clockFace();
ElementPainter banner();
// A tooltip of three lines in its label, separated by tabs; visual state 2 points left.
ElementPainter tooltip();
// The digit a stopped wheel shows.
ElementPainter highlight();
ElementPainter centreNumber();
ElementPainter centreSpinner();
// A glow around a winning cell, its "wins" label beneath.
ElementPainter winGlow();
ElementPainter bonusWindow();
ElementPainter winCoins();
ElementPainter historyRow();
// A cell's hover animation over `frames` frames: visual state 2 plays it in, 3 out.
ElementPainter cellHover(int frames);
ElementPainter errorBox();
// The info popup's frame, its tabs (visual state 3 the active one) and its row of columns: the
// label's texts separated by tabs, spread evenly.
ElementPainter popupFrame();
ElementPainter tab();
ElementPainter columns(QColor colour, int pixelSize);
// An arrow pointing up, down, left or right (0, 1, 2, 3); visual state 2 under the pointer.
ElementPainter arrow(int direction);
ElementPainter helpText();

} // namespace threewheel::art
