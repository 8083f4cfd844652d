#pragma once

#include "games/number_wheel/NumberWheelBoardView.h"

#include <QList>
#include <QString>

// What the number wheel game asks its screen to show besides the board: the wheel and its
// lights, the clock and the take. The game decides; a screen only draws. Every call may
// come after the screen's elements are gone (the screen was left).
class NumberWheelView : public NumberWheelBoardView
{
public:
    // The countdown text for this many seconds left.
    virtual void showCountdown(int remaining) = 0;
    virtual void showNextDraw(const QString &time) = 0;
    // The indicator that blinks in the last seconds of betting.
    virtual void setBlinkShown(bool shown) = 0;
    // The history fields, latest result first; a field past the list's end shows nothing.
    virtual void showHistory(const QList<int> &numbers) = 0;

    virtual void showWheelAngle(double degrees) = 0;
    // A spinning wheel shows its stars, a resting one its glow.
    virtual void showShine(bool spinning) = 0;
    // The centre shows in visual state `look`; a playing centre animates.
    virtual void showCentre(int look, bool playing) = 0;
    // The pointer's win animation.
    virtual void setPointerPlaying(bool playing) = 0;
    // The coin shower of a bonus win.
    virtual void setCoinsPlaying(bool playing) = 0;
    // The win marker over `spot` shows, every other one hides.
    virtual void showWinMarker(int spot) = 0;

    // Offered while a win awaits its take: the take button animates and takes presses.
    // Withdrawn, it only stops animating.
    virtual void offerTake(bool offered) = 0;
    virtual void setCloseEnabled(bool enabled) = 0;
};
