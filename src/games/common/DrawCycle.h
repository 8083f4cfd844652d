#pragma once

#include "games/common/DrawClock.h"
#include "net/FormFields.h"
#include "net/ServerApi.h"
#include "rules/GameCatalog.h"
#include "session/ScreenId.h"

#include <QString>

class GameContext;
struct DrawResult;
struct WinBooked;

// Where a timed game's cycle differs from another's. Every value is a remaining second
// compared for equality on each tick, or a rule of the ticket and the late spin.
struct CycleTiming {
    int cycleSeconds = arcade::rules::TimedCycleSeconds;
    int firstTimeFixAt = 25;
    int secondTimeFixAt = 15;
    int lastBetsAt = 11;
    int betTimeOverAt = 10;
    int requestDrawAt = 5;
    // The smallest board the clock submits for the player.
    double minimumTicket = 5;
    // Whether a result that arrives after the clock ran out spins only when no win awaits its take.
    bool lateSpinNeedsGameEnable = true;
    int drawAttempts = 8;
    int drawWaitMs = 1000;
};

// The state of the draw now due, as the cycle and its game share it.
struct CycleState {
    int timeLeftToSpin = arcade::rules::TimedCycleSeconds;
    int remainingTime = arcade::rules::TimedCycleSeconds;
    bool winReceived = false; // the result of the draw now due is in hand
    bool waitForWheelRotate = false; // the clock ran out before that result arrived
    bool winTaken = true; // the countdown text is live
    bool gameEnable = true; // no win awaits its take
    bool ticketSent = false;
    int winWaitCount = 8;
};

// What the cycle asks of its game. The cycle decides when; the game decides what the
// player sees and what its board holds.
class DrawCycleView
{
public:
    virtual ~DrawCycleView() = default;

    virtual void showCountdown(int remaining) = 0;
    virtual void secondTimeFixReached() = 0;
    virtual void closeBetting() = 0;
    virtual void openBetting() = 0;
    virtual void betTimeOver() = 0;
    virtual double boardTotal() const = 0;
    virtual void buyTicket() = 0;
    // The clock ran out; `resultInHand` tells whether the draw's result is already known.
    virtual void drawClosed(bool resultInHand) = 0;
    virtual void resultArrived(const DrawResult &result) = 0;
    virtual void startSpin() = 0;
    virtual void ticketAccepted() = 0;
    virtual void ticketRefused(double credit) = 0;
    // Take is offered, or not while a take is under way.
    virtual void offerTake(bool offered) = 0;
    virtual void winBooked(const WinBooked &booked) = 0;
    virtual void closeGame() = 0;
};

// The cycle every timed draw game runs: a countdown that fires its actions on exact
// seconds and restarts itself, the time fix that only ever shortens it, the ticket, the
// result request with its retries, the spin at the clock end or on a late result, and the
// take. A result belongs to its draw: a clock end spins only onto the draw that just closed.
class DrawCycle
{
public:
    DrawCycle(GameContext &context, CycleTiming timing, DrawCycleView &view);

    // The game id whose requests the cycle sends and whose screen its handlers check.
    void setGame(const QString &gameId);
    const QString &gameId() const { return m_gameId; }

    // Starts the countdown with the seconds already gone in the server's cycle.
    void start(int gameTime);
    void stop();
    void reset();
    // Screen entry: a new draw wait, and the remaining time read off the running clock.
    void enterScreen();

    bool canBuyTicket() const;
    // Sends the ticket the game built from its board; the cycle handles the reply.
    void sendTicket(const FormFields &fields);
    void requestDraw();
    // One take at a time: a press while one is under way sends nothing.
    void claimWin();
    bool takePending() const { return m_takePending; }
    // The spin stopped: the result it showed is used up.
    void resultShown() { m_state.winReceived = false; }

    CycleState &state() { return m_state; }
    const CycleState &state() const { return m_state; }
    const CycleTiming &timing() const { return m_timing; }
    const DrawClock &clock() const { return m_clock; }
    bool showing() const;

private:
    void replaceTicker(int ticks);
    void onTick();
    void onClockEnd();
    void timeFix();
    void onTimeFix(const ApiOutcome &outcome);
    void onTicketOutcome(const ApiOutcome &outcome);
    void sendDrawRequest(int draw);
    void onDrawOutcome(int draw, const ApiOutcome &outcome);
    void onResult(int draw, const DrawResult &result);
    void onTakeOutcome(const ApiOutcome &outcome);

    GameContext &m_context;
    const CycleTiming m_timing;
    DrawCycleView &m_view;
    QString m_gameId;
    ScreenId m_screen = ScreenId::LobbyScreen;
    CycleState m_state;
    DrawClock m_clock;
    ScheduledTask m_drawWait;
    // Counts the clock ends, so every draw request knows the draw it asks about.
    int m_draw = 0;
    bool m_takePending = false;
};
