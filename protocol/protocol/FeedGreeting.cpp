/*
 * Writes and reads the greeting with one set of keys, so what feedGreeting builds is what
 * feedGreetingToken accepts, as long as the token is not empty.
 */
#include "protocol/FeedGreeting.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString HelloKey = QStringLiteral("hello");
const QString Hello = QStringLiteral("initial_start");
const QString TokenKey = QStringLiteral("api_token");

} // namespace

QByteArray feedGreeting(const QString &apiToken)
{
    const QJsonObject hello { { HelloKey, Hello }, { TokenKey, apiToken } };
    return QJsonDocument(hello).toJson(QJsonDocument::Compact);
}

std::optional<QString> feedGreetingToken(const QByteArray &message)
{
    // Bytes that do not parse give an empty object, whose missing hello fails the comparison
    // below.
    const QJsonObject hello = QJsonDocument::fromJson(message).object();
    const QJsonValue token = hello.value(TokenKey);
    if (hello.value(HelloKey) != Hello || !token.isString() || token.toString().isEmpty())
        return std::nullopt;
    return token.toString();
}
