/*
 * Reads the three-wheel feed's messages into typed values. readMessage takes the type from
 * reply::feedMessage and hands the object to one reader per known type. These readers share the
 * helpers for digits and histories, and a single malformed part rejects the whole message. An
 * unknown type is still a readable message and comes back as OtherMessage.
 */
#include "net/ThreeWheelFeed.h"

#include "net/ReplyReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace threewheelfeed {

namespace {

// The lower bound for history entries, so a list may hold -1 where a drawn digit may not.
constexpr int NoResult = -1;

// A missing list reads as empty; a list with an entry out of range reads as nothing.
std::optional<QList<int>> history(const QJsonObject &object, const char *key, int low, int high)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Only an absent key counts as missing. An explicit null is defined but no array, so it is
    // rejected below.
    if (value.isUndefined())
        return QList<int> {};
    if (!value.isArray())
        return std::nullopt;
    QList<int> entries;
    for (const QJsonValue &entry : value.toArray()) {
        // Stopping before the entry is read means that entries beyond HistoryKept are never
        // checked and cannot reject the list.
        if (entries.size() == HistoryKept)
            break;
        const auto read = reply::wholeNumberIn(entry, low, high);
        if (!read)
            return std::nullopt;
        entries.append(*read);
    }
    return entries;
}

// The upper bounds follow the number of digits: 9 for one wheel, 99 for two and 999 for all three.
// One bad list discards all three histories.
std::optional<FeedHistory> histories(const QJsonObject &object)
{
    const auto singles = history(object, "historyS", NoResult, 9);
    const auto doubles = history(object, "historyD", NoResult, 99);
    const auto triples = history(object, "historyT", NoResult, 999);
    if (!singles || !doubles || !triples)
        return std::nullopt;
    return FeedHistory { *singles, *doubles, *triples };
}

// The keys must be passed hundreds first, since Digits is filled in that order: 4, 0 and 7 stand
// for 407. Each digit must be a whole JSON number from 0 to 9.
std::optional<Digits> digits(const QJsonObject &object, const char *hundreds, const char *tens, const char *units)
{
    const auto h = reply::wholeNumberIn(object.value(QLatin1String(hundreds)), 0, 9);
    const auto t = reply::wholeNumberIn(object.value(QLatin1String(tens)), 0, 9);
    const auto u = reply::wholeNumberIn(object.value(QLatin1String(units)), 0, 9);
    if (!h || !t || !u)
        return std::nullopt;
    return Digits { *h, *t, *u };
}

std::optional<Digits> lastDigits(const QJsonObject &object)
{
    return digits(object, "last_trip_value", "last_doub_value", "last_sing_value");
}

// Stricter than reply::number: a string holding a number is refused here.
std::optional<double> finite(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<FeedMessage> cycleUnderWay(const QJsonObject &object)
{
    // Any time at or past the cycle's end means the same to the game: wait for the next one.
    const auto seconds = reply::wholeNumberIn(object.value(QLatin1String("time_left")), 0, reply::FeedSecondsLimit);
    const auto last = lastDigits(object);
    const auto past = histories(object);
    // Zero seconds is a valid time; the test asks only whether a value was read.
    if (!seconds || !last || !past)
        return std::nullopt;
    return CycleUnderWay { *seconds, *last, *past };
}

// Carries no time, because the message itself marks the start; a time_left sent along is not
// looked at.
std::optional<FeedMessage> cycleStarted(const QJsonObject &object)
{
    const auto last = lastDigits(object);
    const auto past = histories(object);
    if (!last || !past)
        return std::nullopt;
    return CycleStarted { *last, *past };
}

std::optional<FeedMessage> drawResult(const QJsonObject &object)
{
    const auto drawn = digits(object, "value_triple", "value_double", "value_single");
    const auto past = histories(object);
    const auto bonus = finite(object.value(QLatin1String("bonus")));
    if (!drawn || !past || !bonus)
        return std::nullopt;
    // The win starts out empty, which tells a message without "winamount" apart from one that
    // reports a win of 0.
    DrawResult result { *drawn, std::nullopt, *bonus, *past };
    const QJsonValue win = object.value(QLatin1String("winamount"));
    if (!win.isUndefined()) {
        result.winAmount = finite(win);
        // Once the key is present its value must be a finite number; a null or text rejects the
        // whole result instead of passing as no win.
        if (!result.winAmount)
            return std::nullopt;
    }
    return result;
}

} // namespace

std::optional<FeedMessage> readMessage(const QByteArray &message)
{
    const auto read = reply::feedMessage(message);
    if (!read)
        return std::nullopt;
    if (read->type == QLatin1String("initial_start"))
        return cycleUnderWay(read->object);
    if (read->type == QLatin1String("start_timer"))
        return cycleStarted(read->object);
    if (read->type == QLatin1String("angle_no"))
        return drawResult(read->object);
    // Nothing is returned only for unreadable messages, so a caller can tell those from messages
    // it may pass over. An object naming no type also ends here.
    return OtherMessage {};
}

} // namespace threewheelfeed
