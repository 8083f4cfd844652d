/*
 * Runs one shared roulette cycle on the server's clock and takes stakes for it over the feed.
 * Control runs through poll(), which compares the clock with m_cycle and m_drawMade, makes the
 * draw or opens the next one, and sets the timer again. Timer wakes, greetings, bets and the
 * control status request call it first, so they act on a current cycle. A player fetches a play id
 * through the prestart endpoint, sends it back in a bets message, and the stake is booked against
 * m_cycle while the draw is open. makeDraw() broadcasts the number first and books the wins on a
 * later turn of the event loop.
 */
#include "games/liveroulette.h"

#include "front/feedlistener.h"
#include "games/drawdesk.h"
#include "games/gamecatalog.h"
#include "games/gameservice.h"
#include "games/stakereader.h"
#include "operator/controlservice.h"

#include "common/clock.h"
#include "protocol/FeedFraming.h"
#include "rules/RouletteRules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcLive, "arcade.server.live")

namespace arcade::server {

namespace {

namespace rr = rules::roulette;

const QString GameId = rules::gameid::LiveRoulette;
const QString MessageKey = QStringLiteral("messsage");
// Reading a bets message and working out a win both use this one board, so the number of stakes
// accepted matches what the win rule is given.
constexpr rr::BoardRules Board { rr::Layout::SingleZero, rr::PayoutTable::Fractional };
// Bounds the work of a start after a long pause, as the timed games do.
constexpr int MaxCatchUpCycles = 50;
// The longest the service sleeps, so that idle notices and a clock that moved are seen soon.
constexpr int MaxSleepMs = 1000;
// Used when the due moment is already reached or past: the next attempt comes 50 ms later.
constexpr int OverdueRetryMs = 50;

// Looked up on the first call and kept as a copy. The lookup is dereferenced unchecked, so the
// catalogue must hold GameId.
const TimedGame &liveGame()
{
    static const TimedGame game = *drawnGame(GameId);
    return game;
}

// Takes the id as a JSON number or as decimal text. A number must be whole, not negative and below
// 9e15, which stays under 2^53, where a double still holds every integer exactly. So 17 and "17"
// both give 17, while 17.5, -1 and a missing field give nothing.
std::optional<qint64> playIdOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double id = value.toDouble();
        if (std::isfinite(id) && id == std::floor(id) && id >= 0 && id < 9e15)
            return qint64(id);
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok);
    return ok && id >= 0 ? std::optional<qint64>(id) : std::nullopt;
}

QList<double> stakesOf(const QJsonArray &betValues)
{
    QList<double> stakes;
    stakes.reserve(betValues.size());
    for (const QJsonValue &value : betValues)
        stakes.append(value.toDouble());
    return stakes;
}

// The win comes from the ticket's stored stakes and the drawn number; the client's own win values
// play no part. An amount that cannot be stored gives no win value at all rather than a cut one.
std::optional<Cents> liveWin(const Ticket &ticket, const Draw &draw)
{
    const Cents win = toCents(rr::winFor(Board, stakesOf(ticket.betValues), draw.result));
    return isStorableAmount(win) ? std::optional<Cents>(win) : std::nullopt;
}

} // namespace

// With a 60 s draw and a 12 s result phase a cycle is 72 000 ms, so the moment 150 000 falls in
// cycle 2 with 6 000 ms elapsed. No start time is stored: equal clocks and equal timings give
// equal cycles.
LiveCyclePosition liveCyclePosition(qint64 nowMs, const LiveCycleTiming &timing)
{
    const qint64 cycle = floorDiv(nowMs, timing.cycleMs());
    return { cycle, nowMs - cycle * timing.cycleMs() };
}

// With a 60 s timer, 0 ms elapsed would give 60 and is capped to 59, because the full value is
// kept for waiting players. At 58 500 ms the answer is 1, and in the last second it is 0.
int liveTimeLeft(const LiveCyclePosition &position, bool drawMade)
{
    if (drawMade || !position.drawOpen())
        return LiveCycleTiming::GameTimerSeconds;
    const int left = int((LiveCycleTiming::DrawMs - position.elapsedMs) / 1000);
    return qBound(0, left, LiveCycleTiming::GameTimerSeconds - 1);
}

// Gives either the bets or the text of the first fault found: the stakes and their total are
// checked first, then the play id. Callers must test which one they hold.
std::variant<LiveBets, QString> readLiveBets(const QJsonObject &message)
{
    const auto read = readStakes(message.value(QStringLiteral("bet_values")), rr::spotCount(Board.layout),
        message.value(QStringLiteral("total_bet")));
    if (const auto *fault = std::get_if<StakeFault>(&read)) {
        switch (*fault) {
        case StakeFault::WrongCount:
            return QStringLiteral("bet_values must hold %1 stakes").arg(rr::spotCount(Board.layout));
        case StakeFault::BadStake:
        case StakeFault::OverMaximum:
            return QStringLiteral("a stake is not a whole number of cents within the limits");
        case StakeFault::BadTotal:
        case StakeFault::TotalMismatch:
            // Both faults of the total leave the switch and share the message below it.
            break;
        }
        return QStringLiteral("total_bet is not the sum of the stakes");
    }
    LiveBets bets;
    bets.betValues = std::get<Stakes>(read).json();
    bets.total = std::get<Stakes>(read).total;
    const auto playId = playIdOf(message.value(QStringLiteral("uniqid")));
    if (!playId)
        return QStringLiteral("uniqid is no play id");
    bets.playId = *playId;
    // These values cannot get a message refused: a missing array stays empty, an entry that is no
    // number becomes 0, and entries past NumberCount are dropped.
    const QJsonArray wins = message.value(QStringLiteral("win_values")).toArray();
    for (qsizetype i = 0; i < qMin<qsizetype>(wins.size(), rr::NumberCount); ++i)
        bets.clientWins.append(wins.at(i).toDouble());
    return bets;
}

LiveRouletteService::LiveRouletteService(GameService &games, TicketStore &tickets, PlayStore &plays, const Clock &clock,
    FeedListener *feed, LiveCycleTiming timing, QObject *parent)
    : QObject(parent),
      m_tickets(tickets),
      m_draws(games.draws()),
      m_clock(clock),
      m_timing(timing),
      m_feed(feed),
      m_timer(new QTimer(this)),
      m_plays(plays)
{
    // Registered before the loop below, which already settles and books older draws of this game.
    m_draws.setWinRule(GameId, liveWin);
    games.addGameEndpoint(QStringLiteral("/game/prestart"), GameId, [this](const Account &account, const FormFields &) {
        return GameReply { prestart(account), std::nullopt };
    });

    // Stakes a stop left on draws that were never made are settled on the results they get now.
    const LiveCyclePosition now = liveCyclePosition(clock.nowMs(), m_timing);
    for (qint64 cycle : m_tickets.unsettledCycles(GameId, now.cycle, MaxCatchUpCycles)) {
        m_draws.settle(liveGame(), cycle, m_timing.drawCloseMs(cycle));
        m_tickets.bookDrawWins(GameId, cycle, clock.nowMs());
    }
    // Starting at the running cycle means poll() announces a new draw only when a later cycle
    // begins.
    m_cycle = now.cycle;
    // Started in a result phase: that draw was never open on this server, nobody bet on it.
    m_drawMade = !now.drawOpen() && !m_tickets.unsettledCycles(GameId, now.cycle + 1, 1).contains(now.cycle);

    // Each wake is armed afresh by scheduleNext(), so poll() has to end with that call or the
    // cycle stops. Starting a timer that is already running replaces its wake, so extra polls do
    // not pile up.
    m_timer->setSingleShot(true);
    // Every instance's feed speaks at the due moment: a coarse timer may be off by 5 %.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &LiveRouletteService::poll);
    // Without a feed the draws and the prestart still run. onGreeted() and onMessage() use m_feed
    // unchecked and are therefore connected only here.
    if (m_feed) {
        connect(m_feed, &FeedListener::greeted, this, &LiveRouletteService::onGreeted);
        connect(m_feed, &FeedListener::messageReceived, this, &LiveRouletteService::onMessage);
        connect(m_feed, &FeedListener::closed, this, [this](quint64 connection) { m_players.remove(connection); });
    }
    scheduleNext();
}

LiveRouletteService::~LiveRouletteService() = default;

// --- The cycle -------------------------------------------------------------------------

void LiveRouletteService::poll()
{
    const qint64 now = m_clock.nowMs();
    const LiveCyclePosition position = liveCyclePosition(now, m_timing);
    // The old draw has to be made before openDraw() replaces m_cycle and clears m_drawMade. After
    // a pause of several cycles only the one running now is opened.
    if (position.cycle > m_cycle) {
        if (!m_drawMade)
            makeDraw();
        openDraw(position.cycle);
    }
    // Tested again after a possible openDraw(): a late wake may land in the new cycle's result
    // phase, and then that draw is due at once too.
    if (!m_drawMade && !position.drawOpen())
        makeDraw();
    checkIdle(now);
    scheduleNext();
}

void LiveRouletteService::scheduleNext()
{
    // Without a result phase the draw and the next start fall due together.
    const qint64 due = m_drawMade ? (m_cycle + 1) * m_timing.cycleMs() : m_timing.drawCloseMs(m_cycle);
    // A draw overdue (another instance makes it, or the store failed) is looked for again
    // shortly rather than in a busy loop.
    const qint64 wait = due - m_clock.nowMs();
    // A wait of 30 000 ms is cut to 1 000, one of 200 stays, and 0 or -5 becomes 50. Waking early
    // is harmless, since poll() checks the clock itself.
    m_timer->start(int(std::clamp<qint64>(wait, wait > 0 ? 1 : OverdueRetryMs, MaxSleepMs)));
}

// m_drawMade is set only once a result exists, so after a failure the same cycle is still due on
// the next poll(). Once set, it keeps poll() from drawing the cycle twice and makes onMessage()
// refuse further bets.
void LiveRouletteService::makeDraw()
{
    const qint64 cycle = m_cycle;
    const auto draw = m_draws.settle(liveGame(), cycle, m_timing.drawCloseMs(cycle));
    if (!draw) {
        // Tried again on the next wake; the clients wait for the number meanwhile.
        qCWarning(lcLive) << "the draw of cycle" << cycle << "could not be made";
        return;
    }
    m_drawMade = true;
    m_lastDraw = { cycle, draw->result, QDateTime::currentMSecsSinceEpoch(), 0 };
    QElapsedTimer sending;
    sending.start();
    // One message goes to everybody, before any win is booked, so it carries no player's own win:
    // "win_amount" is 0.
    if (m_feed)
        m_feed->broadcast({ { MessageKey, QStringLiteral("win_no") }, { QStringLiteral("numb"), draw->result },
            { QStringLiteral("win_amount"), 0 }, { QStringLiteral("bonus"), draw->bonus } });
    qCInfo(lcLive) << "result of cycle" << cycle << "sent to" << m_players.size() << "players in" << sending.elapsed()
                   << "ms";
    // After the loop has sent the number: the players spin for seconds before they ask.
    QTimer::singleShot(0, this, [this, cycle] {
        const auto booked = m_tickets.bookDrawWins(GameId, cycle, m_clock.nowMs());
        if (!booked) {
            qCWarning(lcLive) << "the wins of cycle" << cycle << "could not be booked:" << booked.error;
            return;
        }
        // Another draw may have replaced m_lastDraw before this runs; its count must not be
        // overwritten with an older cycle's.
        if (m_lastDraw.cycle == cycle)
            m_lastDraw.bookedWins = booked.value->tickets;
    });
}

// The history sent covers the results before the new cycle, so it includes the draw just finished
// if that was made.
void LiveRouletteService::openDraw(qint64 cycle)
{
    m_cycle = cycle;
    m_drawMade = false;
    if (m_feed)
        m_feed->broadcast(historyMessage(QStringLiteral("start_timer"), cycle));
}

// The ten latest results before `beforeCycle`, oldest first, -1 where there is none yet.
QJsonObject LiveRouletteService::historyMessage(const QString &name, qint64 beforeCycle) const
{
    const DrawHistory latest = drawHistory(m_tickets, GameId, beforeCycle);
    // An empty history arrives as a single NoResultYet entry, which must not be counted as a
    // result.
    const bool none = latest.results.size() == 1 && latest.results.at(0).toInt() == DrawHistory::NoResultYet;
    const qsizetype have = none ? 0 : latest.results.size();
    QJsonArray results, bonuses;
    for (int slot = 0; slot < DrawHistory::Length; ++slot) {
        // The store's list is newest first and the message oldest first. With three results, slots
        // 0 to 6 are filled with -1 and slots 7, 8 and 9 take entries 2, 1 and 0.
        const int newestFirst = DrawHistory::Length - 1 - slot;
        results.append(newestFirst < have ? latest.results.at(newestFirst) : QJsonValue(DrawHistory::NoResultYet));
        bonuses.append(newestFirst < have ? latest.bonuses.at(newestFirst) : QJsonValue(0));
    }
    return { { MessageKey, name }, { QStringLiteral("history"), results },
        { QStringLiteral("bonus_history"), bonuses } };
}

// The notice goes out once per connection. The entry stays in m_players until the feed reports the
// connection closed.
void LiveRouletteService::checkIdle(qint64 nowMs)
{
    if (!m_feed)
        return;
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        Player &player = it.value();
        if (player.idleSent || nowMs - player.lastStakedMs < LiveCycleTiming::IdleMs)
            continue;
        player.idleSent = true;
        // The client ends the game on it and closes its side.
        m_feed->send(it.key(), { { MessageKey, QStringLiteral("game idle") } });
    }
}

// --- Players ---------------------------------------------------------------------------

void LiveRouletteService::onGreeted(quint64 connection, qint64 account)
{
    // Anything due is broadcast before the player is added, so the start message below describes
    // the state after it.
    poll();
    // Joining counts as the last stake, so the idle time runs from here.
    m_players.insert(connection, Player { account, m_clock.nowMs(), false });
    const LiveCyclePosition position = liveCyclePosition(m_clock.nowMs(), m_timing);
    // Once cycle 7 is drawn, the limit is 8 and its result is included; while its draw is open,
    // the limit is 7.
    QJsonObject start = historyMessage(QStringLiteral("initial_start"), m_cycle + (m_drawMade ? 1 : 0));
    start.insert(QStringLiteral("time_left"), liveTimeLeft(position, m_drawMade));
    m_feed->send(connection, start);
}

void LiveRouletteService::onMessage(quint64 connection, qint64 account, const QJsonObject &message)
{
    if (message.value(QStringLiteral("hello")) != QLatin1String("values")) {
        qCDebug(lcLive) << "user" << account << "sent a message that is not bets";
        return;
    }
    // A draw that is due is made before the bets are looked at, so a late message cannot slip in
    // ahead of it.
    poll();
    ++m_betsRead;
    const auto read = readLiveBets(message);
    if (const auto *why = std::get_if<QString>(&read)) {
        qCDebug(lcLive) << "bets of user" << account << "refused:" << *why;
        m_feed->tallyRefusal(QStringLiteral("bets not readable"));
        return;
    }
    const auto &bets = std::get<LiveBets>(read);
    // The clock decides, not whether this instance has seen the draw: on a shared database
    // the draw may be due and not made yet.
    const LiveCyclePosition now = liveCyclePosition(m_clock.nowMs(), m_timing);
    // The cycle must also match, because the stake is booked under m_cycle, not under the cycle
    // just computed.
    if (m_drawMade || now.cycle != m_cycle || !now.drawOpen()) {
        qCDebug(lcLive) << "bets of user" << account << "refused: the draw is made";
        m_feed->tallyRefusal(QStringLiteral("bets after the draw"));
        return;
    }
    // An empty board books nothing and keeps the play id for the next message.
    if (bets.total == 0)
        return;
    const auto ticket = m_plays.stake(
        { bets.playId, account, GameId, m_cycle, bets.betValues, bets.total, bets.clientWins }, m_clock.nowMs());
    if (!ticket) {
        qCDebug(lcLive) << "bets of user" << account << "refused:" << ticket.error;
        m_feed->tallyRefusal(QStringLiteral("bets the store refused"));
        return;
    }
    ++m_ticketsBooked;
    // Only a booked stake restarts the idle time. find() adds no entry for a connection that is no
    // longer listed.
    const auto player = m_players.find(connection);
    if (player != m_players.end())
        player->lastStakedMs = m_clock.nowMs();
}

QJsonObject LiveRouletteService::prestart(const Account &account)
{
    // Wins a stop left unbooked come in now, so the balance shown is whole.
    const auto taken = m_tickets.takeWins(account.id, GameId, m_clock.nowMs());
    // If taking the wins fails, the prestart goes on with the balance the account was passed in
    // with.
    const Cents balance = taken ? taken.value->balance : account.balance;
    // The id is issued for m_cycle as the last poll() left it; this endpoint does not poll.
    const auto playId = m_plays.issue(account.id, GameId, m_cycle, m_clock.nowMs());
    if (!playId)
        return { { QStringLiteral("status"), false },
            { QStringLiteral("message"), QStringLiteral("Please try again") } };
    return { { QStringLiteral("status"), true }, { QStringLiteral("message"), QString() },
        { QStringLiteral("credit"), toPoints(balance) }, { QStringLiteral("play_id"), double(*playId.value) } };
}

// --- Control ---------------------------------------------------------------------------

void LiveRouletteService::addControlActions(ControlService &control)
{
    // Polls first, so the figures match the clock even when a manual clock has just been moved.
    // The last cycle and result read -1 until this instance has made a draw.
    control.addAction(QStringLiteral("live-roulette"), [this](const QJsonObject &) {
        poll();
        const LiveCyclePosition position = liveCyclePosition(m_clock.nowMs(), m_timing);
        return ControlService::ok({
            { QStringLiteral("cycle"), m_cycle },
            { QStringLiteral("elapsed_ms"), position.elapsedMs },
            { QStringLiteral("draw_made"), m_drawMade },
            { QStringLiteral("players"), int(m_players.size()) },
            { QStringLiteral("tickets_booked"), m_ticketsBooked },
            { QStringLiteral("bets_read"), m_betsRead },
            { QStringLiteral("last_cycle"), m_lastDraw.cycle },
            { QStringLiteral("last_result"), m_lastDraw.result },
            { QStringLiteral("last_made_at_wall_ms"), m_lastDraw.madeAtWallMs },
            { QStringLiteral("last_booked_wins"), m_lastDraw.bookedWins },
        });
    });
    control.addAction(QStringLiteral("feed-drop"), [this](const QJsonObject &) {
        if (!m_feed)
            return ControlService::error(QStringLiteral("the live roulette feed is off"));
        m_feed->closeAll();
        return ControlService::ok();
    });
    control.addAction(QStringLiteral("feed-send"), [this](const QJsonObject &request) {
        if (!m_feed)
            return ControlService::error(QStringLiteral("the live roulette feed is off"));
        const QJsonValue message = request.value(QStringLiteral("message"));
        const QJsonValue raw = request.value(QStringLiteral("raw"));
        // A frame in pieces tests the client's framing; more than a frame's size means whole.
        const qsizetype chunk = qBound(0, request.value(QStringLiteral("chunk_bytes")).toInt(0), 1 << 16);
        // A message object takes precedence when raw text is given too, and empty raw text counts
        // as none. Raw text goes out unparsed, so it need not be valid JSON.
        if (message.isObject())
            m_feed->broadcastRaw(QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact), chunk);
        else if (raw.isString() && !raw.toString().isEmpty())
            m_feed->broadcastRaw(raw.toString().toUtf8(), chunk);
        else
            return ControlService::error(QStringLiteral("give a message object or raw text"));
        return ControlService::ok();
    });
}

} // namespace arcade::server
