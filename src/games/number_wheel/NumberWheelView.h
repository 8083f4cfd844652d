#pragma once

#include "games/number_wheel/NumberWheelConstants.h"

#include <QPointer>
#include <QString>

#include <array>

class Element;

// The elements of screen 4 that the game writes, built again on every entry. Only handlers
// that checked the screen still shows may use them.
struct NumberWheelView {
    QPointer<Element> wheel, pointer, glow, stars, centre, coins, blink;
    QPointer<Element> countdown, nextDraw, balance, bet, win, message;
    QPointer<Element> betButton, clearButton, doubleButton, rebetButton, takeButton, closeButton;
    std::array<QPointer<Element>, numberwheel::ChipValues.size()> chips;
    std::array<QPointer<Element>, numberwheel::Spots> spots;
    std::array<QPointer<Element>, numberwheel::Spots> winMarkers;
    std::array<QPointer<Element>, numberwheel::Spots> history;
};

// Visual states shared by the game's elements.
namespace look {
constexpr int Rest = 1;
constexpr int Active = 2; // a selected chip, a staked spot, an animating button, a playing animation
} // namespace look

namespace numberwheel {

inline const QString MinimumBetMessage = QStringLiteral("YOUR MINIMUM BET IS=5");

// The board's amounts: the balance with two decimals, stakes and wins without.
inline QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}
inline QString withoutDecimals(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace numberwheel
