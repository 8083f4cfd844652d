/*
 * Turns the text of a feed message into one of the typed values of FeedMessage, or into nothing.
 * readFeedMessage parses the text, reads the type key and hands the object to the reader for that
 * type. Each reader collects its digits and histories through the same range-checked helpers and
 * gives up as soon as one of them reports nothing, so a caller gets a complete message or none. No
 * state is kept between calls. The greeting is the one text built here for the other direction.
 */
#include "games/three_wheel/ThreeWheelFeed.h"

#include "rules/GameCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace threewheel {

namespace {

constexpr int NoResult = -1;
constexpr int CycleSeconds = arcade::rules::ThreeWheelCycleSeconds;

// JSON numbers arrive as doubles, so wholeness is tested against the floor: 7.0 passes, 7.5 and
// the string "7" do not. The range test comes before the cast, which keeps the conversion to int
// defined.
std::optional<int> wholeIn(const QJsonValue &value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return int(number);
}

// A missing list reads as empty; a list with an entry out of range reads as nothing.
std::optional<QList<int>> history(const QJsonObject &object, const char *key, int low, int high)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return QList<int> {};
    if (!value.isArray())
        return std::nullopt;
    QList<int> entries;
    for (const QJsonValue &entry : value.toArray()) {
        // The cut comes before the entry is read, so a bad entry beyond the kept ones does not
        // reject the list.
        if (entries.size() == HistoryKept)
            break;
        const auto read = wholeIn(entry, low, high);
        if (!read)
            return std::nullopt;
        entries.append(*read);
    }
    return entries;
}

// One unreadable list rejects all three, since rows are later built by taking the same index from
// each.
std::optional<FeedHistory> histories(const QJsonObject &object)
{
    const auto singles = history(object, "historyS", NoResult, 9);
    const auto doubles = history(object, "historyD", NoResult, 99);
    const auto triples = history(object, "historyT", NoResult, 999);
    if (!singles || !doubles || !triples)
        return std::nullopt;
    return FeedHistory { *singles, *doubles, *triples };
}

// The key names are parameters because the last result and a fresh draw use different ones. The
// order of the returned digits is hundreds, tens, units.
std::optional<Digits> digits(const QJsonObject &object, const char *hundreds, const char *tens, const char *units)
{
    const auto h = wholeIn(object.value(QLatin1String(hundreds)), 0, 9);
    const auto t = wholeIn(object.value(QLatin1String(tens)), 0, 9);
    const auto u = wholeIn(object.value(QLatin1String(units)), 0, 9);
    if (!h || !t || !u)
        return std::nullopt;
    return Digits { *h, *t, *u };
}

std::optional<Digits> lastDigits(const QJsonObject &object)
{
    return digits(object, "last_trip_value", "last_doub_value", "last_sing_value");
}

std::optional<FeedMessage> cycleUnderWay(const QJsonObject &object)
{
    const QJsonValue gone = object.value(QLatin1String("time_left"));
    // The upper bound lies far beyond one cycle, so secondsGone may exceed the cycle's length;
    // compare the two before subtracting.
    const auto seconds = wholeIn(gone, 0, CycleSeconds * 1000);
    const auto last = lastDigits(object);
    const auto past = histories(object);
    if (!seconds || !last || !past)
        return std::nullopt;
    return CycleUnderWay { *seconds, *last, *past };
}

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
    const QJsonValue bonus = object.value(QLatin1String("bonus"));
    if (!drawn || !past || !bonus.isDouble() || !std::isfinite(bonus.toDouble()))
        return std::nullopt;
    DrawResult result { *drawn, std::nullopt, bonus.toDouble(), *past };
    const QJsonValue win = object.value(QLatin1String("winamount"));
    // An absent win stays empty in the result, while a win that is present but not a number, JSON
    // null included, rejects the whole message.
    if (!win.isUndefined()) {
        if (!win.isDouble() || !std::isfinite(win.toDouble()))
            return std::nullopt;
        result.winAmount = win.toDouble();
    }
    return result;
}

} // namespace

std::optional<FeedMessage> readFeedMessage(const QByteArray &message)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // The feed names its type under a key with three s.
    const QString type = object.value(QLatin1String("messsage")).toString();
    if (type == QLatin1String("initial_start"))
        return cycleUnderWay(object);
    if (type == QLatin1String("start_timer"))
        return cycleStarted(object);
    if (type == QLatin1String("angle_no"))
        return drawResult(object);
    // An object with an unknown type or no type at all is still a message, unlike the empty result
    // for unreadable text.
    return OtherMessage {};
}

QByteArray greeting(const QString &apiToken)
{
    const QJsonObject hello { { QStringLiteral("hello"), QStringLiteral("initial_start") },
        { QStringLiteral("api_token"), apiToken } };
    return QJsonDocument(hello).toJson(QJsonDocument::Compact);
}

} // namespace threewheel
