/*
 * Turns reply text into a JSON object and picks typed values out of it, giving nothing instead of
 * a default when a value is absent or of the wrong type. parseObject() comes first; the other
 * helpers work on the object it returns.
 */
#include "net/ReplyReader.h"

#include "net/FormFields.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace reply {

std::optional<QJsonObject> parseObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A missing status also counts as no success.
bool isSuccess(const QJsonObject &object)
{
    const QJsonValue status = object.value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}

std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    return std::nullopt;
}

std::optional<double> number(const QJsonObject &object, const QString &key)
{
    return number(object.value(key));
}

// Null, arrays, objects and a missing key all give nothing, so a caller cannot tell them apart.
std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return shortestNumber(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

// An empty array is returned as a value; only a missing key or another type gives nothing.
std::optional<QJsonArray> array(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

} // namespace reply
