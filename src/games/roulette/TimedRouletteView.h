#pragma once

#include "games/roulette/TimedTableSetup.h"

#include <QList>
#include <QString>

#include <optional>

// What the timed-table controller asks its screen to show besides the board. A screen
// draws; the controller decides. Every call may come after the screen's elements are gone.
class TimedRouletteView
{
public:
    virtual ~TimedRouletteView() = default;

    // The countdown in the table's own style, for this many seconds left.
    virtual void showCountdown(int remaining) = 0;
    virtual void showInfo(TableInfo info) = 0;
    virtual void showMessage(const QString &text) = 0;
    // The bonus box with its multiplier; nothing hides it.
    virtual void showBonus(std::optional<double> bonus) = 0;
    virtual void setTakeEnabled(bool enabled) = 0;
    virtual void setBlinkVisible(bool visible) = 0;
    virtual void showPlayer(const QString &userName, const QString &version) = 0;

    virtual void showBalance(const QString &text) = 0;
    virtual void showBet(const QString &text) = 0;
    virtual void showWin(const QString &text) = 0;
    // The win moment: the amount won shown large for a few seconds.
    virtual void celebrateWin(const QString &amount) = 0;

    // The winning-number markers: the one for `number` moves onto its straight-up spot and shows.
    virtual void showWinningMarker(int number) = 0;
    virtual void hideWinningMarkers() = 0;
    virtual void showHistory(const QList<int> &history) = 0;

    // The wheel. A resting result of -1 leaves the ball where it is.
    virtual void showRestingWheel(int number) = 0;
    virtual void hideBall() = 0;
    // Starts the spin onto `number` from its first frame; the screen reports its end once.
    virtual void spinWheel(int number) = 0;
    virtual void setWheelCentreSpinning(bool spinning) = 0;
    // Leaving: every animation of the screen stops and no end of spin follows.
    virtual void stopAnimations() = 0;
};
