#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The first message on either feed, {"hello":"initial_start","api_token":"..."}: the client
// names its player by the API token, and the server admits the connection on it. The message
// carries the token, so neither side ever logs it.

// The greeting for `apiToken`, as the client sends it.
QByteArray feedGreeting(const QString &apiToken);

// The token `message` carries when it is a greeting with a non-empty token; nothing for any
// other message.
std::optional<QString> feedGreetingToken(const QByteArray &message);
