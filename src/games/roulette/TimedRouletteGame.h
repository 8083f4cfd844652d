#pragma once

#include "games/common/DrawCycle.h"
#include "games/common/TakeCountUp.h"
#include "games/roulette/RouletteBoard.h"
#include "games/roulette/TimedRouletteState.h"
#include "games/roulette/TimedRouletteView.h"
#include "platform/Scheduler.h"

#include <optional>

class GameContext;
struct StartGameAccepted;

// The controller of the two timed tables (32 and 33) on the shared draw cycle: what the
// clock's thresholds, the ticket, the result and the take show on the table, the spin onto
// the server's number and the take's count-up. One instance for both tables, alive for the
// whole application and reset at every login; the board and views exist while a table shows.
class TimedRouletteGame final : private DrawCycleView
{
public:
    explicit TimedRouletteGame(GameContext &context);

    // Back to the defaults of a new login; the countdown becomes idle.
    void reset();
    // Takes over what a start-game reply says about the player's draw, then starts the clock.
    void preload(const QString &gameId, const StartGameAccepted &reply);

    // A fresh board for an entry, drawn by `boardView`; the screen wires its input to it.
    RouletteBoard &newBoard(RouletteBoardView &boardView);
    // Screen entry on the board just made: resumes the cycle under way.
    void enterScreen(const TimedTableSetup &table, TimedRouletteView &view);

    // The player's controls.
    void pressSubmit() { buyTicket(); }
    void claimWin();
    // The wheel's end-of-spin signal.
    void spinEnded();
    void closeGame() override;

    RouletteBoard *board() { return m_board ? &*m_board : nullptr; }
    TimedRouletteState &state() { return m_state; }
    DrawCycle &cycle() { return m_cycle; }
    const DrawClock &clock() const { return m_cycle.clock(); }

private:
    bool showing() const { return m_cycle.showing(); }

    // What the cycle asks of this table.
    void showCountdown(int remaining) override;
    void secondTimeFixReached() override;
    void closeBetting() override;
    void openBetting() override;
    void betTimeOver() override;
    double boardTotal() const override { return m_board ? m_board->totalBet() : 0; }
    void buyTicket() override;
    void drawClosed(bool) override { }
    void resultArrived(const DrawResult &result) override;
    void startSpin() override;
    void ticketAccepted() override;
    void ticketRefused(double credit) override;
    void offerTake(bool offered) override;
    void winBooked(const WinBooked &booked) override;

    void resumeTicket();
    void resumeWaitingWin();
    void recordRebet();
    void restorePreviousTicket();
    void showResult();
    void countPreviousTicket();
    void onTakeTick(int tick);
    void showRestingResult(const QList<int> &history);
    QString balanceText(double balance) const;

    GameContext &m_context;
    TimedRouletteState m_state;
    DrawCycle m_cycle;
    const TimedTableSetup *m_table = nullptr;
    TimedRouletteView *m_view = nullptr;
    std::optional<RouletteBoard> m_board;
    ScheduledTask m_takeCountUp;
    TakeCountUp m_take;
};
