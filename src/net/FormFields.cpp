/*
 * Collects request fields as text in insertion order and encodes them into a form body. Numbers
 * and flags are turned into text first, so the stored items, lookups and the encoded body agree.
 */
#include "net/FormFields.h"

#include <QUrl>

#include <charconv>
#include <cmath>

QString shortestNumber(double value)
{
    // NaN and the infinities have no plain decimal form, so they are sent as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Plain digits between 1e-7 and 1e21, as script languages print numbers; the
    // exponent form only outside that range.
    const double magnitude = std::fabs(value);
    const auto format
        = magnitude >= 1e-7 && magnitude < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

FormFields &FormFields::add(const QString &name, const QString &text)
{
    // A repeated name is appended, not replaced: encoded() sends both entries, while value() finds
    // the first.
    m_items.append({ name, text });
    return *this;
}

FormFields &FormFields::add(const QString &name, double number)
{
    return add(name, shortestNumber(number));
}

FormFields &FormFields::add(const QString &name, bool flag)
{
    return add(name, flag ? QStringLiteral("true") : QStringLiteral("false"));
}

// A missing field and an empty one both give an empty text; contains() tells them apart.
QString FormFields::value(const QString &name) const
{
    for (const auto &[key, text] : m_items)
        if (key == name)
            return text;
    return {};
}

bool FormFields::contains(const QString &name) const
{
    for (const auto &item : m_items)
        if (item.first == name)
            return true;
    return false;
}

QByteArray FormFields::encoded() const
{
    QByteArray body;
    for (const auto &[name, text] : m_items) {
        if (!body.isEmpty())
            body += '&';
        // Encoding each part before joining keeps a "&" or "=" inside a value from splitting the
        // field: "a&b" becomes "a%26b".
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(text);
    }
    return body;
}
