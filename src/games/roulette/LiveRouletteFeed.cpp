/*
 * Turns the feed's JSON into one of the Message types and builds the two outgoing messages as
 * compact JSON, without keeping any state between calls. read() picks the type by the message's
 * name and passes its fields through the range and history helpers below. A bad draw time or
 * winning number rejects the whole message, while a bad history entry is only replaced.
 */
#include "games/roulette/LiveRouletteFeed.h"

#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace livefeed {

namespace {

// The server spells its key with three s.
const QString MessageKey = QStringLiteral("messsage");

// A whole number within [low, high], or nothing.
std::optional<int> wholeIn(const QJsonValue &value, int low, int high)
{
    // Text is refused even when it looks like a number: "12" gives nothing, 12 gives 12.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // With limits 0 and 37, the value 37 passes while 12.5 and 38 do not. The range is tested
    // before the cast because converting a double that does not fit an int is undefined.
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return int(number);
}

QList<int> historyOf(const QJsonValue &value)
{
    // A value that is no array becomes an empty one, and at() past the end gives an undefined
    // value, so the loop still yields HistoryLength entries. For example [5, "x"] becomes 5
    // followed by nine times -1.
    const QJsonArray array = value.toArray();
    QList<int> history;
    for (int i = 0; i < HistoryLength; ++i)
        history.append(wholeIn(array.at(i), Absent, arcade::rules::roulette::NumberCount - 1).value_or(Absent));
    return history;
}

QList<double> bonusHistoryOf(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    QList<double> bonuses;
    for (int i = 0; i < HistoryLength; ++i) {
        // A missing or non-numeric bonus counts as 0 and keeps its place, so both histories stay
        // aligned index by index.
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

} // namespace

std::optional<Message> read(const QByteArray &message)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString name = object.value(MessageKey).toString();
    if (name == QLatin1String("initial_start")) {
        // Beyond a day a draw time means nothing; a clock for it would only run on and on.
        const auto timeLeft = wholeIn(object.value(QStringLiteral("time_left")), 0, 24 * 60 * 60);
        // Zero is a valid time, so the test is for an absent value and not for a false one.
        if (!timeLeft)
            return std::nullopt;
        return InitialStart { *timeLeft, historyOf(object.value(QStringLiteral("history"))),
            bonusHistoryOf(object.value(QStringLiteral("bonus_history"))) };
    }
    if (name == QLatin1String("start_timer"))
        return StartTimer { historyOf(object.value(QStringLiteral("history"))),
            bonusHistoryOf(object.value(QStringLiteral("bonus_history"))) };
    if (name == QLatin1String("win_no")) {
        const auto number = wholeIn(object.value(QStringLiteral("numb")), 0, arcade::rules::roulette::NumberCount - 1);
        if (!number)
            return std::nullopt;
        return WinNumber { *number };
    }
    if (name == QLatin1String("game idle"))
        return GameIdle {};
    return std::nullopt;
}

QByteArray greeting(const QString &apiToken)
{
    const QJsonObject hello { { QStringLiteral("hello"), QStringLiteral("initial_start") },
        { QStringLiteral("api_token"), apiToken } };
    return QJsonDocument(hello).toJson(QJsonDocument::Compact);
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
