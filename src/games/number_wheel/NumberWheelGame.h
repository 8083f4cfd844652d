#pragma once

#include "games/common/DrawCycle.h"
#include "games/common/TakeCountUp.h"
#include "games/number_wheel/NumberWheelBoard.h"
#include "games/number_wheel/NumberWheelSpin.h"
#include "games/number_wheel/NumberWheelState.h"
#include "games/number_wheel/NumberWheelView.h"
#include "platform/Scheduler.h"

class GameContext;
struct StartGameAccepted;

// The number wheel game (screen 4) on the shared draw cycle: what the clock's thresholds,
// the ticket, the result and the take show on this screen, the spin onto the result and
// the count-up of a take. Alive for the whole application, reset at every login; its view
// draws only while the screen shows.
class NumberWheelGame final : private DrawCycleView
{
public:
    // `view` outlives the game; it draws while the screen shows and takes calls at any time.
    NumberWheelGame(GameContext &context, NumberWheelView &view);

    // Back to the defaults of a new login; the countdown becomes idle.
    void reset();
    // Takes over what a start-game reply says about the player's draw, then starts the clock.
    void preload(const StartGameAccepted &reply);

    NumberWheelBoard &board() { return m_board; }
    // Screen entry: resumes the cycle under way from the state the start reply left.
    void enterScreen();

    // The player's controls.
    void pressClose();
    void claimWin();
    void buyTicket() override;

    void closeGame() override;

    NumberWheelState &state() { return m_state; }
    DrawCycle &cycle() { return m_cycle; }
    const DrawClock &clock() const { return m_cycle.clock(); }
    double wheelAngle() const { return m_spin.angle(); }
    bool isSpinning() const { return m_spin.isSpinning(); }

private:
    bool showing() const { return m_cycle.showing(); }

    // What the cycle asks of this screen.
    void showCountdown(int remaining) override;
    void secondTimeFixReached() override;
    void closeBetting() override { m_board.closeBetting(); }
    void openBetting() override { m_board.openBetting(); }
    void betTimeOver() override;
    double boardTotal() const override { return m_state.betAmt; }
    void drawClosed(bool resultInHand) override;
    void resultArrived(const DrawResult &result) override;
    void startSpin() override;
    void ticketAccepted() override;
    void ticketRefused(double credit) override;
    void offerTake(bool offered) override { m_view.offerTake(offered); }
    void winBooked(const WinBooked &booked) override;

    void writeCountdown();
    void spinStopped();
    void showResult();
    void resetBoard();
    void onTakeTick(int tick);
    void resumeTicket();
    void resumeWaitingWin();

    void restOnLatestResult();
    void writeMessage(const QString &text);

    GameContext &m_context;
    NumberWheelView &m_view;
    NumberWheelState m_state;
    DrawCycle m_cycle;
    NumberWheelBoard m_board;
    NumberWheelSpin m_spin;
    ScheduledTask m_result;
    ScheduledTask m_takeCountUp;
    TakeCountUp m_take;
};
