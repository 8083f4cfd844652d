/*
 * Sends tokens through feedGreeting and back through feedGreetingToken, then feeds the reader near
 * misses that must yield no token.
 */
#include "protocol/FeedGreeting.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(FeedGreeting, CarriesTheTokenBothFeedsAdmitOn)
{
    // The second token holds quotes, a backslash and a non-ASCII letter, so a greeting put
    // together without JSON escaping would fail here.
    for (const QString &token : { QStringLiteral("t0k"), QStringLiteral("with \"quotes\", \\ and \u00e9") }) {
        const QByteArray greeting = feedGreeting(token);
        const QJsonObject object = QJsonDocument::fromJson(greeting).object();
        EXPECT_EQ(object, (QJsonObject { { "hello", "initial_start" }, { "api_token", token } }));
        EXPECT_FALSE(greeting.contains('\n')) << "one compact message";
        EXPECT_EQ(feedGreetingToken(greeting), token);
    }
}

TEST(FeedGreeting, AnythingButAGreetingWithATokenNamesNoToken)
{
    // The objects each spoil one thing: the hello value, a missing key, or an empty or non-text
    // token. The last entry shows that even feedGreeting's own output counts for nothing when its
    // token is empty.
    const QByteArray messages[] = {
        "",
        "not json",
        R"(["initial_start","t0k"])",
        R"({"hello":"values","api_token":"t0k"})",
        R"({"api_token":"t0k"})",
        R"({"hello":"initial_start"})",
        R"({"hello":"initial_start","api_token":""})",
        R"({"hello":"initial_start","api_token":12345})",
        R"({"hello":"initial_start","api_token":null})",
        feedGreeting(QString()),
    };
    for (const QByteArray &message : messages)
        EXPECT_FALSE(feedGreetingToken(message)) << message.toStdString();
}

} // namespace
