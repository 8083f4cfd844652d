#pragma once

#include "games/roulette/LiveRouletteState.h"
#include "games/roulette/LiveRouletteView.h"
#include "games/roulette/RouletteBoard.h"
#include "games/roulette/RouletteResultPresenter.h"
#include "net/FeedSocket.h"
#include "net/LiveRouletteFeed.h"
#include "net/ServerApi.h"
#include "platform/Scheduler.h"

#include <memory>
#include <optional>

class GameContext;

// The live roulette of screen 5: the server's feed runs the draw, the player bets while more
// than ten seconds are left, the bets go over the feed, the wheel spins onto the server's
// number and the board's own win is shown; a prestart after every result brings the balance.
// One instance for the application; the board, the feed and the view live for one entry.
class LiveRouletteGame
{
public:
    explicit LiveRouletteGame(GameContext &context);

    // A fresh board for an entry, drawn by `boardView`; the screen wires its input to it.
    RouletteBoard &newBoard(RouletteBoardView &boardView);
    // The screen's set-up on the board just made: connects the feed and asks for the account.
    void enterScreen(LiveRouletteView &view);

    // The player's controls.
    void pressConfirm();
    // Either close button or the alert's: stops the game and shows the lobby. The sounds
    // playing run on.
    void closeGame();

    RouletteBoard *board() { return m_board ? &*m_board : nullptr; }
    const LiveRouletteState &state() const { return m_state; }
    const QList<int> &history() const;
    bool clockRunning() const { return m_clock.isActive(); }
    bool spinning() const { return m_spinTimer.isActive(); }

private:
    bool showing() const;
    bool active() const { return showing() && !m_state.stopped; }

    void openFeed();
    void onFeedMessage(const QByteArray &message);
    void onFeedEnded();
    void onInitialStart(const livefeed::InitialStart &start);
    void onStartTimer(const livefeed::StartTimer &start);
    void onWinNumber(const livefeed::WinNumber &win);
    bool presenting() const;
    void clearForNewDraw();
    void onSwept();

    void requestAccount();
    void onAccount(const ApiOutcome &outcome);

    void startClock(int ticks);
    void onTick(int tick);
    void onClockEnd();
    void tryOpenBetting();
    void enableBetting();
    void disableBetting();
    void sendBets();
    void startSpin();
    void onSpinEnd();
    void showRestingResult(int number);
    void showMoney();

    void stopGame();
    void stopWithAlert(const QString &line1, const QString &line2);

    GameContext &m_context;
    LiveRouletteState m_state;
    LiveRouletteView *m_view = nullptr;
    RouletteBoardView *m_boardView = nullptr;
    std::optional<RouletteBoard> m_board;
    std::optional<RouletteResultPresenter> m_presenter;
    std::unique_ptr<FeedSocket> m_feed;
    ScheduledTask m_clock;
    ScheduledTask m_spinTimer;
    // The history of the latest "start_timer", shown once its draw's clearing has run.
    QList<int> m_startHistory;
    // Counts entries, so a prestart reply meant for an earlier visit finds nothing to change.
    quint64 m_entry = 0;
};
