/*
 * Turns the live roulette's feed bytes into typed messages and builds the JSON text of the
 * player's bets. Incoming bytes go through reply::feedMessage, and readMessage then picks a reader
 * by the type found there. A bad time or drawn number makes the message read as nothing, while bad
 * histories are repaired entry by entry. betsMessage is the outgoing side and shares no state with
 * the reading side, so the two can be called in either order.
 */
#include "net/LiveRouletteFeed.h"

#include "net/ReplyReader.h"
#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace livefeed {

namespace {

constexpr int HighestNumber = arcade::rules::roulette::NumberCount - 1;

// A value that is no array becomes an empty one, and reading past an array's end gives an
// undefined value, so both end as Absent without a length check. [5, "7"] gives 5, then nine times
// -1.
QList<int> historyOf(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    QList<int> history;
    for (int i = 0; i < HistoryLength; ++i)
        history.append(reply::wholeNumberIn(array.at(i), Absent, HighestNumber).value_or(Absent));
    return history;
}

QList<double> bonusHistoryOf(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    QList<double> bonuses;
    for (int i = 0; i < HistoryLength; ++i) {
        // Entries that are missing or not numbers fall back to 0, which keeps this list the same
        // length as the number history.
        const double bonus = array.at(i).toDouble(0);
        bonuses.append(std::isfinite(bonus) ? bonus : 0);
    }
    return bonuses;
}

QJsonArray numbers(const QList<double> &values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

// A sum of fractional payouts carries a binary tail (34.980000000000004); the wire gets cents.
QJsonArray inCents(const QList<double> &values)
{
    QJsonArray array;
    // 34.980000000000004 times 100 rounds to 3498, and dividing by 100 gives 34.98.
    for (double value : values)
        array.append(std::round(value * 100) / 100);
    return array;
}

std::optional<Message> readInitialStart(const QJsonObject &object)
{
    const auto timeLeft = reply::wholeNumberIn(object.value(QStringLiteral("time_left")), 0, reply::FeedSecondsLimit);
    if (!timeLeft)
        return std::nullopt;
    return InitialStart { *timeLeft, historyOf(object.value(QStringLiteral("history"))),
        bonusHistoryOf(object.value(QStringLiteral("bonus_history"))) };
}

std::optional<Message> readWinNumber(const QJsonObject &object)
{
    // The range starts at 0, not at Absent: -1 may stand in a history but is no drawn number.
    const auto number = reply::wholeNumberIn(object.value(QStringLiteral("numb")), 0, HighestNumber);
    if (!number)
        return std::nullopt;
    return WinNumber { *number };
}

} // namespace

std::optional<Message> readMessage(const QByteArray &message)
{
    const auto read = reply::feedMessage(message);
    if (!read)
        return std::nullopt;
    if (read->type == QLatin1String("initial_start"))
        return readInitialStart(read->object);
    if (read->type == QLatin1String("start_timer"))
        return StartTimer { historyOf(read->object.value(QStringLiteral("history"))),
            bonusHistoryOf(read->object.value(QStringLiteral("bonus_history"))) };
    if (read->type == QLatin1String("win_no"))
        return readWinNumber(read->object);
    if (read->type == QLatin1String("game idle"))
        return GameIdle {};
    return std::nullopt;
}

QByteArray betsMessage(const Bets &bets)
{
    bool isNumber = false;
    const double playId = bets.playId.toDouble(&isNumber);
    const QJsonValue uniqid = isNumber && std::isfinite(playId) ? QJsonValue(playId) : QJsonValue(bets.playId);
    const QJsonObject message {
        { QStringLiteral("hello"), QStringLiteral("values") },
        { QStringLiteral("uid"), bets.uid },
        { QStringLiteral("uniqid"), uniqid },
        { QStringLiteral("dev"), bets.dev },
        { QStringLiteral("total_bet"), bets.totalBet },
        { QStringLiteral("current_balance"), bets.currentBalance },
        { QStringLiteral("bet_values"), numbers(bets.betValues) },
        { QStringLiteral("win_values"), inCents(bets.winValues) },
        { QStringLiteral("agent_id"), bets.agentId },
        { QStringLiteral("stock_id"), bets.stockId },
    };
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

} // namespace livefeed
