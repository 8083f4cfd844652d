/*
 * Checks and converts JSON values for the feed and reply readers, giving nothing instead of a
 * default when a value does not fit. Both parseObject overloads end in the one taking bytes, and
 * feedMessage builds on it. wholeNumberIn adds a type check in front of wholeIn. No state is kept
 * between calls.
 */
#include "net/ReplyReader.h"

#include "net/FormFields.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace reply {

std::optional<QJsonObject> parseObject(const QString &text)
{
    return parseObject(text.toUtf8());
}

std::optional<QJsonObject> parseObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A top-level array parses without error, so the object check is needed as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool isSuccess(const QJsonObject &object)
{
    const QJsonValue status = object.value(QStringLiteral("status"));
    // A missing status is undefined, not a boolean, and so counts as no success.
    return status.isBool() && status.toBool();
}

std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        // The text " 2.5 " reads as 2.5, but "inf" and "nan" also convert with ok set, hence the
        // finite check.
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    return std::nullopt;
}

std::optional<double> number(const QJsonObject &object, const QString &key)
{
    return number(object.value(key));
}

std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return shortestNumber(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, arrays, objects and a missing key have no text form here.
    return std::nullopt;
}

std::optional<QJsonArray> array(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<int> wholeIn(double number, int lowest, int highest)
{
    // Both bounds are inclusive: with 0 to 37, 37.0 passes while 37.5 and 38 do not.
    if (!std::isfinite(number) || number != std::trunc(number) || number < lowest || number > highest)
        return std::nullopt;
    return int(number);
}

std::optional<int> wholeNumberIn(const QJsonValue &value, int lowest, int highest)
{
    if (!value.isDouble())
        return std::nullopt;
    return wholeIn(value.toDouble(), lowest, highest);
}

std::optional<FeedMessage> feedMessage(const QByteArray &message)
{
    const auto object = parseObject(message);
    if (!object)
        return std::nullopt;
    // A missing or non-text type becomes an empty string, so the object still reads and the caller
    // decides what an unnamed message means.
    return FeedMessage { object->value(QStringLiteral("messsage")).toString(), *object };
}

} // namespace reply
