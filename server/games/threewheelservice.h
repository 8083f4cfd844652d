#pragma once

#include "front/feedlistener.h"
#include "front/httpfront.h"
#include "games/gamecatalog.h"
#include "games/gameservice.h"
#include "store/playstore.h"
#include "store/store.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <optional>

class QTimer;

namespace arcade::server {

class Clock;
class DrawDesk;

// The three-wheel game (8) on the server's clock: a 90-second countdown, the draw at its end,
// then the operator's result phase, in which the clients spin, before the next countdown
// opens; without one the next countdown starts as the results go out. Its
// feed tells every player when a countdown starts and each player their own result; its bet
// endpoint takes one board per player and cycle until the draw is made. Stakes and wins are
// booked on the ledger, a win at the draw.
class ThreeWheelService final : public QObject
{
    Q_OBJECT
public:
    static constexpr int CountdownSeconds = rules::ThreeWheelCycleSeconds;
    static constexpr int HistoryLength = 6;

    struct Position {
        qint64 cycle = 0;
        int secondsIn = 0; // 0 .. periodSeconds() - 1; the draw is made at CountdownSeconds
    };
    // Where a moment falls in the cycles, which start at the epoch.
    Position position(qint64 nowMs) const;
    // A countdown and the result phase.
    int periodSeconds() const { return m_periodSeconds; }

    ThreeWheelService(GameService &games, Store &store, const Clock &clock, DrawDesk &draws, int resultSeconds,
        QObject *parent = nullptr);

    // Feeds start_timer and results to this listener's greeted connections.
    void attachFeed(FeedListener *feed);
    // Moves the cycle on to the clock: starts a countdown, makes a draw. A timer calls it at
    // each moment due; so does whoever moves a manual clock or hears of a draw.
    void poll();

    GameReply prestart(const Account &account);
    // The bet endpoint: POST /index with the one form field "test1", the board as JSON.
    HttpReply bet(const HttpCall &call);
    // Refused, or {"status":true}: the body of a bet reply.
    QJsonObject placeBet(const QJsonObject &bet);

    // The play id a bet made now goes on: the running countdown's cycle, or the next one.
    static qint64 playIdAt(const Position &position);

private:
    void startCountdown(qint64 cycle);
    // False when the draw is not there yet.
    bool draw(qint64 cycle);
    // The draw of a cycle, made if need be, with every win on it booked; nothing when it is
    // not there yet.
    std::optional<Draw> settleAndBook(qint64 cycle);
    // Draws that a clock moved past whole cycles skipped, settled and booked unseen.
    void settleSkipped(qint64 beforeCycle);
    void scheduleNext();
    void addResults(QJsonObject &message, qint64 beforeCycle);
    QJsonObject initialStart();

    GameService &m_games;
    Store &m_store;
    const Clock &m_clock;
    DrawDesk &m_draws;
    const int m_periodSeconds;
    PlayStore &m_plays;
    FeedListener *m_feed = nullptr;
    QTimer *m_timer;
    QHash<FeedListener::ConnectionId, qint64> m_players; // greeted connections and their accounts
    // What this instance has sent on its feed; the draws themselves are the store's.
    qint64 m_started = 0;
    qint64 m_drawn = 0;
};

// The game 8 as the draw desk knows it.
TimedGame threeWheelGame();

} // namespace arcade::server
