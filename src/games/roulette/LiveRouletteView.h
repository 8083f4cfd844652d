#pragma once

#include "games/roulette/RouletteResultPresenter.h"

#include <QString>

// What the live roulette's controller asks its screen to show besides the board. Presenting a
// result goes through the presenter's part of it. Every call may come after the screen has gone.
class LiveRouletteView : public RouletteResultView
{
public:
    // The room's look: 1 for the live table, 2 for any other game id launched here.
    virtual void showBackground(int state) = 0;
    virtual void showPlayer(const QString &userName, const QString &version) = 0;
    virtual void showPlayId(const QString &text) = 0;
    // "Time left:" and the seconds, or empty; the clock display in one of its states.
    virtual void showTimer(const QString &text) = 0;
    virtual void showClockState(int state) = 0;
    virtual void showInfoText(const QString &text) = 0;
    virtual void showMessage(const QString &text) = 0;
    virtual void hideTooltip() = 0;

    // The information box: at rest, played once with the "wait" label, or gone.
    virtual void showInfoBoxAtRest() = 0;
    virtual void playInfoBoxWait() = 0;
    virtual void hideInfoBox() = 0;

    // The alert with two lines; its close button closes the game.
    virtual void showAlert(const QString &line1, const QString &line2) = 0;
    virtual void hideAlert() = 0;
    // The rules button reacts or not; a stopped one also closes the rules panel.
    virtual void setRulesEnabled(bool enabled) = 0;
    virtual void setLobbyButtonVisible(bool visible) = 0;

    // The wheel: the ball at rest on a number, out of sight, idling, or spinning onto one.
    virtual void showRestingWheel(int number) = 0;
    virtual void hideBall() = 0;
    virtual void setIdleRotation(bool on) = 0;
    virtual void spinWheel(int number) = 0;
    // Leaving: every animation of the screen stops.
    virtual void stopAnimations() = 0;
};
