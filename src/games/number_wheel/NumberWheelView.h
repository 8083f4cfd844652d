#pragma once

#include "games/number_wheel/NumberWheelConstants.h"
#include "ui/Looks.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <array>

class Element;

// The elements of screen 4, built again on every entry, and what the game shows on them.
// An element that is gone (the screen was left) takes nothing; the game never checks.
struct NumberWheelView {
    QPointer<Element> wheel, pointer, glow, stars, centre, coins, blink;
    QPointer<Element> countdown, nextDraw, balance, bet, win, message;
    QPointer<Element> betButton, clearButton, doubleButton, rebetButton, takeButton, closeButton;
    std::array<QPointer<Element>, numberwheel::ChipValues.size()> chips;
    std::array<QPointer<Element>, numberwheel::Spots> spots;
    std::array<QPointer<Element>, numberwheel::Spots> winMarkers;
    std::array<QPointer<Element>, numberwheel::Spots> history;

    static void setLabel(Element *element, const QString &text);
    static void setLook(Element *element, int look);
    static void setVisible(Element *element, bool visible);
    static void setArmed(Element *element, bool armed);

    void setWheelAngle(double degrees);
    void setHistory(const QList<int> &numbers);
    void setCentre(int look, bool playing);
    // The win marker of `winner` shows; -1 hides them all.
    void showMarkers(int winner);
    // A spinning wheel shows its stars, a resting one its glow.
    void showShine(bool spinning);
    // The take button animates and accepts presses while a win awaits its take.
    void offerTake(bool offered);
};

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
