#pragma once

#include "games/roulette/RouletteResultPresenter.h"

#include <QString>

// What the spin roulette's controller asks its screen to show besides the board and the result.
// A screen draws; the controller decides. Every call may come after the screen's elements are gone.
class SpinRouletteView : public RouletteResultView
{
public:
    virtual void showPlayer(const QString &userName, const QString &version) = 0;
    virtual void setBackgroundState(int state) = 0;
    virtual void showPlayId(const QString &text) = 0;

    // The rules button, the auto-spin toggle, plus and minus; the stop button is apart.
    virtual void setControlsEnabled(bool enabled) = 0;
    virtual void hideRulesPanel() = 0;
    virtual void setLobbyButtonShown(bool shown) = 0;
    virtual void showAutospinOn(bool on) = 0;
    virtual void showAutospinCount(const QString &text) = 0;
    virtual void setAutospinStopShown(bool shown) = 0;

    virtual void showAlert(const QString &line1, const QString &line2) = 0;
    virtual void hideAlert() = 0;
    virtual void showInfoBoxAtRest() = 0;
    virtual void hideHistoryPanel() = 0;
    virtual void setMinimumBetHidden() = 0;

    // The wheel: at rest with its ball and highlight hidden, idling, or spinning onto a number
    // from its first frame (the screen reports the end once).
    virtual void showRestingWheel() = 0;
    virtual void setIdleRotation(bool on) = 0;
    virtual void spinWheel(int number) = 0;
    // Leaving or stopping: every animation stops and no end of spin follows.
    virtual void stopAnimations() = 0;
};
