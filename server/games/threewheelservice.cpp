#include "games/threewheelservice.h"

#include "common/clock.h"
#include "games/drawdesk.h"
#include "games/stakereader.h"
#include "rules/ThreeWheelRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcThreeWheel, "arcade.server.threewheel")

namespace arcade::server {

namespace {

namespace tw = rules::threewheel;

const QString GameId = rules::gameid::ThreeWheel;
const QString BetPath = QStringLiteral("/index");
constexpr int NoResult = -1;
// Bounds the work of a start, or of a clock moved far, when many old draws wait.
constexpr int MaxCatchUpCycles = 50;
// The longest the cycle sleeps, so that a clock moved without telling is seen soon.
constexpr int MaxSleepMs = 1000;
// A draw due and not there yet (another instance makes it, or the store failed) is looked for
// again this soon.
constexpr int OverdueRetryMs = 50;

// The latest cycle whose draw is due at this position.
qint64 lastDrawDue(const ThreeWheelService::Position &now)
{
    return now.secondsIn >= ThreeWheelService::CountdownSeconds ? now.cycle : now.cycle - 1;
}

QJsonObject refused(const QString &why)
{
    return { { QStringLiteral("status"), false }, { QStringLiteral("message"), why } };
}

// A whole number as JSON sends it, or nothing.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) > 1e15)
        return std::nullopt;
    return qint64(number);
}

// Singles, doubles, then the triples of windows 0 to 9, read by the stake reader with the total:
// the order a stored ticket keeps.
std::variant<Stakes, StakeFault> stakesOf(const QJsonObject &bet)
{
    const auto triples = [&bet](int window) {
        return StakeList { bet.value(QStringLiteral("tripple_betvalues_%1").arg(window)), tw::WindowCells };
    };
    return readStakes(
        { StakeList { bet.value(QStringLiteral("single_betvalues")), 10 },
            StakeList { bet.value(QStringLiteral("double_betvalues")), 100 }, triples(0), triples(1), triples(2),
            triples(3), triples(4), triples(5), triples(6), triples(7), triples(8), triples(9) },
        bet.value(QStringLiteral("total_bet")));
}

std::optional<tw::Board> boardOfTicket(const QJsonArray &values)
{
    if (values.size() != 10 + 100 + tw::NumberCount)
        return std::nullopt;
    tw::Board board;
    for (int i = 0; i < values.size(); ++i) {
        const double stake = values.at(i).toDouble(-1);
        (i < 10 ? board.singles : i < 110 ? board.doubles : board.triples).append(stake);
    }
    return board;
}

} // namespace

TimedGame threeWheelGame()
{
    return TimedGame { GameId, tw::NumberCount, 10 + 100 + tw::NumberCount, false };
}

ThreeWheelService::Position ThreeWheelService::position(qint64 nowMs) const
{
    const qint64 seconds = floorDiv(nowMs, 1000);
    const qint64 cycle = floorDiv(seconds, m_periodSeconds);
    return { cycle, int(seconds - cycle * m_periodSeconds) };
}

qint64 ThreeWheelService::playIdAt(const Position &position)
{
    return position.secondsIn < CountdownSeconds ? position.cycle : position.cycle + 1;
}

ThreeWheelService::ThreeWheelService(
    GameService &games, Store &store, const Clock &clock, DrawDesk &draws, int resultSeconds, QObject *parent)
    : QObject(parent),
      m_games(games),
      m_store(store),
      m_clock(clock),
      m_draws(draws),
      m_periodSeconds(CountdownSeconds + resultSeconds),
      m_plays(store.plays()),
      m_timer(new QTimer(this))
{
    const Position now = position(m_clock.nowMs());
    m_started = now.cycle;
    m_drawn = lastDrawDue(now);
    m_draws.setWinRule(GameId, [](const Ticket &ticket, const Draw &draw) -> std::optional<Cents> {
        const auto board = boardOfTicket(ticket.betValues);
        if (!board)
            return std::nullopt;
        return toCents(tw::winFor(*board, draw.result, draw.bonus));
    });
    m_games.addGameEndpoint(QStringLiteral("/game/prestart"), GameId,
        [this](const Account &account, const FormFields &) { return prestart(account); });
    // Boards a stop left on draws never made, the running result phase's included.
    settleSkipped(m_drawn + 1);
    m_timer->setSingleShot(true);
    // Every instance's feed speaks at the due moment: a coarse timer may be off by 5 %.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ThreeWheelService::poll);
    scheduleNext();
}

void ThreeWheelService::attachFeed(FeedListener *feed)
{
    m_feed = feed;
    if (!feed)
        return;
    connect(feed, &FeedListener::greeted, this, [this](FeedListener::ConnectionId connection, qint64 account) {
        poll();
        m_players.insert(connection, account);
        m_feed->send(connection, initialStart());
    });
    connect(feed, &FeedListener::closed, this,
        [this](FeedListener::ConnectionId connection) { m_players.remove(connection); });
}

void ThreeWheelService::poll()
{
    const Position now = position(m_clock.nowMs());
    const qint64 lastDue = lastDrawDue(now);
    if (lastDue > m_drawn)
        settleSkipped(lastDue - 1);
    // The draws of the last two cycles reach the feed; a clock moved further settled the
    // older ones above. One not there yet is looked for again shortly.
    for (qint64 cycle = std::max(m_drawn + 1, lastDue - 1); cycle <= lastDue && draw(cycle); ++cycle)
        m_drawn = cycle;
    if (now.cycle > m_started && now.secondsIn < CountdownSeconds)
        startCountdown(now.cycle);
    scheduleNext();
}

void ThreeWheelService::scheduleNext()
{
    const qint64 nowMs = m_clock.nowMs();
    const Position now = position(nowMs);
    const qint64 cycleStartMs = now.cycle * m_periodSeconds * 1000;
    const qint64 dueMs = cycleStartMs + (now.secondsIn < CountdownSeconds ? CountdownSeconds : m_periodSeconds) * 1000;
    const bool overdue = m_drawn < lastDrawDue(now);
    m_timer->start(overdue ? OverdueRetryMs : int(std::clamp<qint64>(dueMs - nowMs, 1, MaxSleepMs)));
}

void ThreeWheelService::settleSkipped(qint64 beforeCycle)
{
    for (qint64 cycle : m_store.tickets().unsettledCycles(GameId, beforeCycle, MaxCatchUpCycles))
        settleAndBook(cycle);
}

void ThreeWheelService::addResults(QJsonObject &message, qint64 beforeCycle)
{
    const QList<Draw> draws = m_store.tickets().recentDraws(GameId, beforeCycle, HistoryLength);
    QJsonArray singles, doubles, triples;
    for (int i = 0; i < HistoryLength; ++i) {
        const int result = i < draws.size() ? draws.at(i).result : NoResult;
        singles.append(result == NoResult ? NoResult : result % 10);
        doubles.append(result == NoResult ? NoResult : result % 100);
        triples.append(result);
    }
    const int last = draws.isEmpty() ? 0 : draws.first().result;
    message.insert(QStringLiteral("last_trip_value"), last / 100);
    message.insert(QStringLiteral("last_doub_value"), last / 10 % 10);
    message.insert(QStringLiteral("last_sing_value"), last % 10);
    message.insert(QStringLiteral("historyS"), singles);
    message.insert(QStringLiteral("historyD"), doubles);
    message.insert(QStringLiteral("historyT"), triples);
}

QJsonObject ThreeWheelService::initialStart()
{
    const Position now = position(m_clock.nowMs());
    QJsonObject message { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), now.secondsIn } };
    addResults(message, now.cycle + 1);
    return message;
}

void ThreeWheelService::startCountdown(qint64 cycle)
{
    m_started = cycle;
    QJsonObject message { { QStringLiteral("messsage"), QStringLiteral("start_timer") } };
    addResults(message, cycle);
    if (m_feed)
        m_feed->broadcast(message);
}

std::optional<Draw> ThreeWheelService::settleAndBook(qint64 cycle)
{
    const qint64 closedAtMs = (cycle * m_periodSeconds + CountdownSeconds) * 1000;
    const auto drawn = m_draws.settleCycle(threeWheelGame(), cycle, closedAtMs);
    if (!drawn)
        return std::nullopt;
    // Every win on the draw, whichever instance took the board, is booked at once: the next
    // prestart's balance already holds it. Each once, whichever instance books it.
    const auto booked = m_store.tickets().bookDrawWins(GameId, cycle, m_clock.nowMs());
    if (!booked)
        qCWarning(lcThreeWheel) << "could not book the wins of draw" << cycle << booked.error;
    return drawn;
}

bool ThreeWheelService::draw(qint64 cycle)
{
    const auto drawn = settleAndBook(cycle);
    if (!drawn)
        return false;
    if (!m_feed)
        return true;
    for (auto it = m_players.cbegin(); it != m_players.cend(); ++it) {
        const auto ticket = m_store.tickets().ticketFor(it.value(), GameId, cycle);
        const double win = ticket && ticket->win ? toPoints(*ticket->win) : 0;
        QJsonObject message { { QStringLiteral("messsage"), QStringLiteral("angle_no") },
            { QStringLiteral("value_triple"), drawn->result / 100 },
            { QStringLiteral("value_double"), drawn->result / 10 % 10 },
            { QStringLiteral("value_single"), drawn->result % 10 }, { QStringLiteral("winamount"), win },
            { QStringLiteral("bonus"), drawn->bonus } };
        addResults(message, cycle + 1);
        m_feed->send(it.key(), message);
    }
    return true;
}

GameReply ThreeWheelService::prestart(const Account &account)
{
    poll();
    const qint64 playId = playIdAt(position(m_clock.nowMs()));
    if (!m_plays.issue(account.id, GameId, playId, m_clock.nowMs()))
        return { refused(QStringLiteral("Please try again")), std::nullopt };
    // Wins are booked at the draw; one a stop left unbooked (this server's before a restart, or
    // a leader's that died) comes in now, so the balance shown is whole.
    const auto taken = m_store.tickets().takeWins(account.id, GameId, m_clock.nowMs());
    const auto fresh = taken ? std::nullopt : m_store.accounts().accountById(account.id);
    const Cents balance = taken ? taken.value->balance : fresh ? fresh->balance : account.balance;
    return { QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("credit"), toPoints(balance) },
                 { QStringLiteral("play_id"), double(playId) },
                 { QStringLiteral("triple_game_id"), QStringLiteral("TW-%1").arg(playId) } },
        std::nullopt };
}

HttpReply ThreeWheelService::bet(const HttpCall &call)
{
    if (call.path != BetPath)
        return HttpReply::error(404);
    if (call.method != QHttpServerRequest::Method::Post)
        return HttpReply::error(405);
    if (call.body.size() > MaxBodyBytes)
        return HttpReply::error(413);
    const FormFields fields = parseForm(call.body);
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(fields.value(QStringLiteral("test1")).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return HttpReply::json(refused(QStringLiteral("Unreadable bet")));
    return HttpReply::json(placeBet(document.object()));
}

QJsonObject ThreeWheelService::placeBet(const QJsonObject &bet)
{
    poll();
    const Admission admission = m_games.gate().admit(bet.value(QStringLiteral("api_token")).toString(), GameId);
    if (const auto *turnedAway = std::get_if<Refused>(&admission))
        return GameGate::refusalReply(BetPath, GameId, *turnedAway);
    const Account *account = &std::get<Account>(admission);
    const auto uid = wholeNumber(bet.value(QStringLiteral("uid")));
    if (!uid || *uid != account->id)
        return refused(QStringLiteral("Wrong user"));

    const Position now = position(m_clock.nowMs());
    const auto uniqid = wholeNumber(bet.value(QStringLiteral("uniqid")));
    // Accepted until the countdown ends, the clock's word on every instance (the client sends at
    // 5 seconds left); the store refuses a stake on a draw already made.
    if (now.secondsIn >= CountdownSeconds)
        return refused(QStringLiteral("No more bets"));
    const auto play = m_plays.openPlay(account->id, GameId);
    if (!uniqid || *uniqid != now.cycle || !play || play->cycle != *uniqid)
        return refused(QStringLiteral("Wrong play id"));

    // A client with nothing staked sends its total alone.
    const QJsonValue totalValue = bet.value(QStringLiteral("total_bet"));
    if (!bet.contains(QStringLiteral("single_betvalues")) && totalValue.isDouble() && totalValue.toDouble() == 0)
        return { { QStringLiteral("status"), true } };

    const auto read = stakesOf(bet);
    if (const auto *fault = std::get_if<StakeFault>(&read)) {
        const bool totalWrong = *fault == StakeFault::BadTotal || *fault == StakeFault::TotalMismatch;
        return refused(totalWrong ? QStringLiteral("Wrong total") : QStringLiteral("Wrong stakes"));
    }
    const Stakes &stakes = std::get<Stakes>(read);
    const Cents total = stakes.total;
    const auto board = boardOfTicket(stakes.json());
    if (!board || !tw::isBoard(*board))
        return refused(QStringLiteral("Wrong stakes"));
    if (total == 0)
        return { { QStringLiteral("status"), true } };
    if (m_store.tickets().ticketFor(account->id, GameId, now.cycle))
        return refused(QStringLiteral("Bet already placed"));
    const auto fresh = m_store.accounts().accountById(account->id);
    if (!fresh || fresh->balance < total)
        return refused(QStringLiteral("Insufficient balance"));
    const auto booked
        = m_plays.stake({ play->id, account->id, GameId, now.cycle, stakes.json(), total, {} }, m_clock.nowMs());
    if (!booked)
        return refused(QStringLiteral("Bet not booked"));
    return { { QStringLiteral("status"), true } };
}

} // namespace arcade::server
