/*
 * Plays a small, exactly known amount against a server harness and reads the metrics page back as
 * numbers, so that a test can compare the counters with what was done. PlayedDraws keeps the token
 * and user id from login(), and both draws send them, so login() comes first. The draws share the
 * harness's clock and move it forward only. peer() may be used once liveRoulette() has created the
 * connection; before that there is nothing to refer to.
 */
#pragma once

#include "feedpeer.h"
#include "games/liveroulette.h"
#include "serverharness.h"

#include "rules/RouletteRules.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <memory>

namespace arcade::server::test {

// A GET on the server's metrics port.
inline WireResponse getMetricsPort(ServerHarness &h, const QString &path)
{
    const QUrl url(QStringLiteral("https://127.0.0.1:%1%2").arg(h.server().metricsPort()).arg(path));
    return ServerHarness::wait(h.network().get(h.request(url, "text/plain")));
}

// Every sample of an exposition by its series, as written: name{label="value",...}.
inline QHash<QString, double> samples(const QByteArray &exposition)
{
    QHash<QString, double> values;
    for (const QByteArray &line : exposition.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The value follows the last space, because a label value may itself hold spaces. The line
        // arcade_draws_total{game="23"} 2 becomes the key arcade_draws_total{game="23"} with 2.
        // This relies on lines without a trailing timestamp; a repeated series keeps its last
        // value.
        const qsizetype space = line.lastIndexOf(' ');
        values.insert(QString::fromUtf8(line.left(space)), line.mid(space + 1).toDouble());
    }
    return values;
}

// The demo player plays one number wheel draw over the game port and one live roulette draw
// over its feed, on the harness's moved clock: each stakes its points, and each draw is made.
class PlayedDraws
{
public:
    static constexpr double WheelStake = 5;
    static constexpr double LiveStake = 3;
    // The live draw's result, which the live stake is on straight up.
    static constexpr int LiveNumber = 17;

    explicit PlayedDraws(ServerHarness &h) : m_h(h) { }

    void login()
    {
        const QJsonObject reply
            = m_h.post(QStringLiteral("/game/gamelogin?0.25"), "username=QXdemo&password=demo1234&store_id=1&dev=2")
                  .json();
        // A refused login is not reported here: the token stays empty and the id 0, and the draws
        // then return false.
        m_token = reply.value(QStringLiteral("api_token")).toString();
        m_userId = reply.value(QStringLiteral("userid")).toInteger();
    }
    // True once the stake is booked and the draw made.
    bool numberWheel()
    {
        // Ten stakes with 5 on number 4 and 0 elsewhere, so the sum equals the total_bet sent
        // below, as the wheel demands.
        QJsonArray board;
        for (int i = 0; i < 10; ++i)
            board.append(i == 4 ? WheelStake : 0);
        const QByteArray form = "uid=" + QByteArray::number(m_userId)
            + "&game_id=23&dev=2&print_stat=1&bet_values=" + QJsonDocument(board).toJson(QJsonDocument::Compact)
            + "&current_balance=0&total_bet=" + QByteArray::number(WheelStake) + "&house=false";
        const QJsonObject bet = game("/game/playbet", form);
        if (bet.value(QStringLiteral("status")) != QJsonValue(true))
            return false;
        // The next cycle: the game's next request settles the draw that closed.
        m_h.clock().advanceSeconds(60);
        return game("/game/startgame", "uid=" + QByteArray::number(m_userId) + "&game_id=23&dev=2")
                   .value(QStringLiteral("status"))
            == QJsonValue(true);
    }
    // True once the bets are booked and the draw's result reached the player.
    bool liveRoulette()
    {
        LiveRouletteService &live = m_h.server().liveRoulette();
        moveLiveTo(20'000);
        m_peer = std::make_unique<Peer>(m_h.clientTls());
        if (!m_peer->connectTo(m_h.server().liveRouletteFeed()->port()))
            return false;
        m_peer->sendMessage(QJsonDocument(
            QJsonObject { { QStringLiteral("hello"), QStringLiteral("initial_start") },
                { QStringLiteral("api_token"),
                    m_token } }).toJson(QJsonDocument::Compact));
        // The first message back shows that the hello was taken, so the stakes are not sent before
        // the session stands.
        if (!pumpUntil([&] { return !m_peer->messages.isEmpty(); }))
            return false;
        const QJsonValue playId = game("/game/prestart", "game_id=9").value(QStringLiteral("play_id"));
        // Forced before the clock reaches the draw, so that the stake on 17 is sure to win.
        m_h.control(QStringLiteral("force-next-result"),
            { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("number"), LiveNumber } });
        // Read before sending, so that the wait can see the counter pass it. Exactly one ticket
        // may be booked by then, so this can succeed once per server.
        const int read = live.betsRead();
        m_peer->sendMessage(QJsonDocument(liveBets(playId)).toJson(QJsonDocument::Compact));
        if (!pumpUntil([&] { return live.betsRead() > read; }) || live.ticketsBooked() != 1)
            return false;
        // Counted before the clock moves, since the move is what brings the result message.
        const qsizetype before = m_peer->messages.size();
        moveLiveTo(LiveCycleTiming::DrawMs);
        return pumpUntil([&] { return m_peer->messages.size() > before; });
    }
    Peer &peer() { return *m_peer; }

private:
    QJsonObject game(const char *path, const QByteArray &form)
    {
        return m_h.post(QString::fromLatin1(path) + QStringLiteral("?api_token=") + m_token, form).json();
    }
    // Sets the clock to a point of the current live cycle, or of the next one if that point has
    // passed, so time never runs back. Were a cycle 60000 ms, then from 130000 a move to 20000
    // would give 140000, but from 150000 it would give 200000. The poll makes the service act on
    // the new time at once.
    void moveLiveTo(qint64 elapsedMs)
    {
        const LiveCycleTiming &timing = m_h.server().liveRoulette().timing();
        const LiveCyclePosition now = liveCyclePosition(m_h.clock().nowMs(), timing);
        qint64 target = now.cycle * timing.cycleMs() + elapsedMs;
        if (target < m_h.clock().nowMs())
            target += timing.cycleMs();
        m_h.clock().set(target);
        m_h.server().liveRoulette().poll();
    }
    QJsonObject liveBets(const QJsonValue &playId) const
    {
        const QList<rules::roulette::Spot> &spots = rules::roulette::spots(rules::roulette::Layout::SingleZero);
        QJsonArray stakes;
        // Stakes follow the order of the layout's spots. Comparing the whole number list picks the
        // straight-up spot alone; splits or corners that also contain 17 get 0, which keeps the
        // sum equal to total_bet.
        for (const rules::roulette::Spot &spot : spots)
            stakes.append(spot.numbers == QList<int> { LiveNumber } ? LiveStake : 0);
        return { { QStringLiteral("hello"), QStringLiteral("values") }, { QStringLiteral("uid"), m_userId },
            { QStringLiteral("uniqid"), playId }, { QStringLiteral("dev"), QStringLiteral("2") },
            { QStringLiteral("total_bet"), LiveStake }, { QStringLiteral("current_balance"), 0 },
            { QStringLiteral("bet_values"), stakes }, { QStringLiteral("win_values"), QJsonArray { 0, 0 } },
            { QStringLiteral("agent_id"), QStringLiteral("a") }, { QStringLiteral("stock_id"), QStringLiteral("s") } };
    }

    ServerHarness &m_h;
    QString m_token;
    qint64 m_userId = 0;
    std::unique_ptr<Peer> m_peer;
};

} // namespace arcade::server::test
