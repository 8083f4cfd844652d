#pragma once

#include "store/accountstore.h"
#include "store/playstore.h"
#include "store/ticketstore.h"

#include "rules/GameCatalog.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>
#include <variant>

class QTimer;

namespace arcade::server {

class Clock;
class ControlService;
class DrawDesk;
class FeedListener;
class GameService;

// The live table's cycle: a draw open for bets, the catalogue's cycle, then the result phase
// in which the clients spin and sweep before the next draw starts. The result phase is the
// operator's setting; without one the next draw starts as the result goes out.
struct LiveCycleTiming {
    static constexpr qint64 DrawMs = qint64(rules::TimedCycleSeconds) * 1000;
    static constexpr int GameTimerSeconds = rules::TimedCycleSeconds;
    // A connection without a staked bets message for this long is told the game is idle.
    static constexpr qint64 IdleMs = 60 * 60 * 1000;

    qint64 resultMs = 12'000;
    qint64 cycleMs() const { return DrawMs + resultMs; }
    // The moment a cycle's draw closes and its result is made.
    qint64 drawCloseMs(qint64 cycle) const { return cycle * cycleMs() + DrawMs; }
};

// Where a moment falls in the live table's cycles, which start at the epoch.
struct LiveCyclePosition {
    qint64 cycle = 0;
    qint64 elapsedMs = 0; // 0 .. cycleMs() - 1
    bool drawOpen() const { return elapsedMs < LiveCycleTiming::DrawMs; }
};
LiveCyclePosition liveCyclePosition(qint64 nowMs, const LiveCycleTiming &timing);

// The "time_left" a joining player is told: the whole seconds left in an open draw, never the
// full game timer (which means "wait for the next draw"); the full timer once the draw is made.
int liveTimeLeft(const LiveCyclePosition &position, bool drawMade);

// A bets message as the feed reads it: 156 stakes as the stake reader takes them, "total_bet"
// their sum, and the play id it names.
struct LiveBets {
    QJsonArray betValues;
    Cents total = 0;
    qint64 playId = 0;
    // Kept with the ticket to compare; never booked.
    QJsonArray clientWins;
};
std::variant<LiveBets, QString> readLiveBets(const QJsonObject &message);

// Game 9 on the live roulette feed: one cycle on the server's clock for every connected
// player. A greeted player gets "initial_start"; everyone gets "start_timer" when a draw
// opens and "win_no" when it is made. The stake of a bets message is booked at once, the
// win the server works out from the stored stakes is booked at the draw, and the prestart
// hands out the balance and the play id the next bets message must carry.
class LiveRouletteService : public QObject
{
    Q_OBJECT
public:
    LiveRouletteService(GameService &games, TicketStore &tickets, PlayStore &plays, const Clock &clock,
        FeedListener *feed, LiveCycleTiming timing, QObject *parent = nullptr);
    ~LiveRouletteService() override;

    // Runs whatever is due on the server's clock: the draw, the next draw's start, the idle
    // notices. A timer calls it; so does whoever moves a manual clock.
    void poll();

    // "live-roulette": the running cycle and its last draw; "feed-drop": closes every feed
    // connection; "feed-send": sends a message, or raw text, to every greeted connection.
    void addControlActions(ControlService &control);

    struct LastDraw {
        qint64 cycle = -1;
        int result = -1;
        // Wall-clock time the draw was made, for load figures; not game time.
        qint64 madeAtWallMs = 0;
        int bookedWins = 0;
    };
    const LastDraw &lastDraw() const { return m_lastDraw; }
    const LiveCycleTiming &timing() const { return m_timing; }
    int ticketsBooked() const { return m_ticketsBooked; }
    // Bets messages read, booked or not.
    int betsRead() const { return m_betsRead; }

private:
    struct Player {
        qint64 account = 0;
        qint64 lastStakedMs = 0;
        bool idleSent = false;
    };

    QJsonObject prestart(const Account &account);
    void onGreeted(quint64 connection, qint64 account);
    // Reaches here only from a connection whose player the gate still admits (the feed checks).
    void onMessage(quint64 connection, qint64 account, const QJsonObject &message);
    void makeDraw();
    void openDraw(qint64 cycle);
    void checkIdle(qint64 nowMs);
    void scheduleNext();
    QJsonObject historyMessage(const QString &name, qint64 beforeCycle) const;

    TicketStore &m_tickets;
    DrawDesk &m_draws;
    const Clock &m_clock;
    const LiveCycleTiming m_timing;
    FeedListener *m_feed;
    QTimer *m_timer;
    qint64 m_cycle = 0;
    bool m_drawMade = false;
    LastDraw m_lastDraw;
    int m_ticketsBooked = 0;
    int m_betsRead = 0;
    QHash<quint64, Player> m_players;
    // The play id of each account's latest prestart, until a staked bets message uses it.
    PlayStore &m_plays;
};

} // namespace arcade::server
