#pragma once

#include "rules/RouletteRules.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <array>

// The artwork of the panels the four roulette screens share. Every painter draws only the
// element's state (visual state, frame, label, armed/hover); the screen decides that state.
namespace roulette::art {

// The number colours of the result texts and history strips.
inline const QColor TextRed(0xff, 0x00, 0x00);
inline const QColor TextYellow(0xff, 0xff, 0x00);
inline const QColor TextGreen(0x00, 0xff, 0x00);
inline const QColor TextWhite(0xff, 0xff, 0xff);

// Points as the panels show them: no trailing zeros, at most two decimals, so a fractional
// payout never shows a binary rounding tail.
QString pointsText(double value);

// The colours of one screen's result texts, by the number's colour.
struct NumberColours {
    QColor green, red, black;
    QColor of(arcade::rules::roulette::Colour colour) const;
};

// Where the alert draws its panel on its full-stage veil, in design units.
inline constexpr QRectF AlertPanel { 340, 210, 600, 300 };
// The rules panel, centred on the stage.
inline constexpr QRectF RulesPanel { 240, 70, 800, 580 };
// Inside this much of its edges the rules panel is opaque, clear of its round corners and its
// shadow: the board it covers there is not painted.
inline constexpr QMarginsF RulesPanelOpaqueInset { 10, 10, 14, 16 };

// 1280x720 veil that dims the stage and holds the alert's panel.
ElementPainter alertVeil();
// The label's first line large, its second below it, both centred.
ElementPainter alertText();
// The rules panel's body, the label as its title.
ElementPainter rulesPanel();
// The rules, one row per label line: a bet kind and its return, separated by a tab; a line
// without a tab is a centred note.
ElementPainter rulesText();

// The information box's message for a message key ("wait", ...); empty for an unknown key.
QString infoBoxText(const QString &key);
// The information box: visual state 1 at rest, 2 to 35 its flash-and-fade animation. The
// label is the message key.
ElementPainter infoBox();
inline constexpr int InfoBoxRest = 1;
inline constexpr int InfoBoxLast = 35;

// Table 32's countdown dial: visual state k (1 to 60) lights k of its 60 ticks.
ElementPainter countdownDial();
inline constexpr int DialStates = 60;
// The dial's number: the label in large gold figures.
ElementPainter dialNumber();

// Table 32's banner; its visual state picks one of the labelled states below.
enum class BannerState { MinimumBet = 1, TakeWin, BetAccepted, BetTime, RealGame, Amusement };
inline constexpr int BannerStates = 6;
QString bannerWords(BannerState state);
ElementPainter infoBanner();

// A gold-framed box with the label as its text ("BONUS x2").
ElementPainter bonusBox();
// 60x60 lamp, on and off by frame.
ElementPainter blink();
inline constexpr int BlinkPeriod = 16;

// A history slot's visual state, by the result it shows.
enum class SlotLook { Missing = 1, Red, Black, Green };
SlotLook slotLook(arcade::rules::roulette::Colour colour);
// A history slot: the label in the colour its visual state names; a missing result as a dim
// empty socket.
ElementPainter historySlot(const NumberColours &colours);
// A colour marker beside a slot: visual state as SlotLook, missing showing an unlit marker.
ElementPainter historyMarker();
// The frame the strip's slots stand on.
ElementPainter historyFrame();

// From the art kit.
using kit::actionButton;
using kit::lineText;

} // namespace roulette::art
