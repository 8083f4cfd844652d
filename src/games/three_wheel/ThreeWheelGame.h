#pragma once

#include "games/three_wheel/ThreeWheelBoard.h"
#include "games/three_wheel/ThreeWheelState.h"
#include "games/three_wheel/ThreeWheelView.h"
#include "net/FeedSocket.h"
#include "net/ServerApi.h"
#include "platform/Scheduler.h"
#include "rules/GameCatalog.h"

#include <memory>
#include <optional>
#include <vector>

class GameContext;
class RandomSource;

namespace threewheel {

// Seconds, periods and frame counts of the draw cycle, in one place.
struct CycleTiming {
    static constexpr int CycleSeconds = arcade::rules::ThreeWheelCycleSeconds;
    static constexpr int TickMs = 1000;
    static constexpr int OpensAbove = 10; // betting opens only with more seconds left than this
    static constexpr int BlueFrom = 15;
    static constexpr int TwoDigitsBelow = 10;
    static constexpr int BetsCloseAt = 5;
    static constexpr int PlaceYourBetsFrom = 11;
    static constexpr int WaitingMs = 10000;
    static constexpr int UpperHighlightMs = 500;
    static constexpr int UnitsHighlightMs = 100;
    static constexpr double BigWinFrom = 1000;
};

// Where the feed and the bet endpoint listen on the server's host.
struct ThreeWheelPorts {
    int feed = 0;
    int bet = 0;
};
ThreeWheelPorts catalogPorts();

// The three-wheel controller: screen entry, the prestart exchange, the feed and its clock,
// the submission at 5 seconds, the result's check against the board, the spin, the wait
// for a late result and the result display. It lives for the whole application; the board
// and view exist while the screen shows.
class ThreeWheelGame final
{
public:
    ThreeWheelGame(GameContext &context, ThreeWheelState &state, RandomSource &random);
    ~ThreeWheelGame();

    void setPorts(ThreeWheelPorts ports) { m_ports = ports; }
    // The login screen's reset: the cycle's kept values go back to their defaults.
    void resetAtLogin();

    // A fresh board for an entry, drawn by `boardView`; the screen wires its input to it.
    ThreeWheelBoard &newBoard(ThreeWheelBoardView &boardView);
    void enterScreen(ThreeWheelView &view);
    // The back-to-lobby and close buttons and a press on the network-error box.
    void closeGame();

    ThreeWheelBoard *board() { return m_board ? &*m_board : nullptr; }
    const ThreeWheelState &state() const { return m_state; }
    bool spinning() const { return m_spin.isActive(); }
    // Display frames of the spin done so far, counting from 1.
    int spinFrame() const { return m_spinFrameDone; }
    bool waiting() const { return m_waitFrames.isActive(); }

private:
    bool showing() const;

    void requestPrestart();
    void onPrestart(const ApiOutcome &outcome);
    void connectFeed();
    void onFeedMessage(const QByteArray &message);
    void onFeedEnded();
    void onCycleUnderWay(const threewheelfeed::CycleUnderWay &message);
    void onCycleStarted(const threewheelfeed::CycleStarted &message);
    void onResult(const threewheelfeed::DrawResult &message);
    void takeFeedValues(const Digits &last, const threewheelfeed::FeedHistory &history);
    void openBettingIfReady();
    void openBetting();
    void showSubmittedBoard();

    void startClock(int ticks);
    void onTick(int remaining);
    void onClockEnd();
    void closeBettingAndSubmit();
    void submitBets();

    void beginWait();
    void onWaitingTimeout();
    void startSpin();
    void onSpinFrame(int frame);
    void lock(Wheel wheel, ScheduledTask &timer, int delayMs);
    void stopSpin();
    void showWinEffects();
    void showWinningCells();
    void showHistory();
    void showWheels(const WheelAngles &angles);

    // What the network-error box, the slow-network path and the close all stop.
    void stopActivity();
    void showNetworkError(const QString &text);
    void closeFeed();

    GameContext &m_context;
    ThreeWheelState &m_state;
    RandomSource &m_random;
    ThreeWheelPorts m_ports;
    ThreeWheelView *m_view = nullptr;
    std::optional<ThreeWheelBoard> m_board;
    std::unique_ptr<FeedSocket> m_feed;
    // Replies and feed calls check this visit is still the one that asked.
    int m_visit = 0;
    WheelAngles m_angles {};
    ScheduledTask m_clock;
    ScheduledTask m_waitingTimer;
    ScheduledTask m_waitFrames;
    ScheduledTask m_spin;
    std::vector<SpinFrame> m_plan;
    int m_spinFrameDone = 0;
    // The board on show went to the bet endpoint: its stakes are the server's now.
    bool m_boardSent = false;
    // A cycle started while the wheels turned: its reset of the win waits for the stop.
    bool m_startAwaitsStop = false;
    ScheduledTask m_hundredsHighlight, m_tensHighlight, m_unitsHighlight;
};

// The win the board yields for a result: the formula both the check and the server use.
double expectedWin(const ThreeWheelBoard &board, const Digits &digits, double bonus);
// "045" for the digits 0, 4 and 5.
QString numberText(const Digits &digits);
// Two digits, a leading "0" below 10.
QString twoDigits(int value);

} // namespace threewheel
