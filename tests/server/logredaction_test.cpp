/*
 * Feeds single log lines to redactSecrets and checks what is left of them. A secret has to go
 * whether it is recognised by the field or header before it, by having been registered, or by
 * being a long run of hex digits. Lines without a secret must come back unchanged, so cutting too
 * much fails as well.
 */
#include "front/logredaction.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace arcade::server::test {

namespace {

const QString Token = QStringLiteral("321e3c5f77683006e54959d274e9b1479207d8b0a16c8f9415e99334657b9c79");
const QString Secret = QStringLiteral("6fe79535d299beadc8af790b9ecd20dbdb6ac9dfbd0470a3c48411717c77d6fd");

// Needs both halves: the secret is gone and the marker stands in the line, so dropping the whole
// text would not pass. An empty secret would fail always, since every string contains it.
void expectClean(const QString &line, const QStringList &secrets)
{
    const QString out = redactSecrets(line);
    for (const QString &secret : secrets)
        EXPECT_FALSE(out.contains(secret)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<redacted>"))) << out.toStdString();
}

// The lines qt.httpserver writes at debug level, as the probe caught them.
TEST(LogRedaction, QtHttpServerRequestLinesLoseTokenAndControlSecret)
{
    expectClean(
        QStringLiteral(
            "Request: QHttpServerRequest((Url: QUrl(\"https://127.0.0.1:18443/game/startgame?api_token=%1\"))"
            "(Headers: (\"Host\": \"127.0.0.1:18443\"))(RemoteHost: QHostAddress(\"127.0.0.1\"))(BodySize: 33))")
            .arg(Token),
        { Token });
    expectClean(QStringLiteral(
                    "Request: QHttpServerRequest((Url: QUrl(\"https://127.0.0.1:18444/control/balance\"))(Headers: "
                    "(\"Host\": \"127.0.0.1:18444\"), (\"X-Control-Secret\": \"%1\"), (\"Content-Length\": \"53\")))")
                    .arg(Secret),
        { Secret });
}

TEST(LogRedaction, SecretFieldsInFormsJsonAndHeadersAreCut)
{
    const QString password = QStringLiteral("Pa55 w0rd!");
    // The value is expected to be cut in its encoded form, as it stands in the form body.
    expectClean(
        QStringLiteral("body username=QXbob&password=Pa55+w0rd%21&store_id=1"), { QStringLiteral("Pa55+w0rd%21") });
    // The first field alone would yield the marker, so it is the missing Pa55 that shows
    // oldpassword is covered too.
    expectClean(QStringLiteral("password=x&oldpassword=Pa55 w0rd!"), { QStringLiteral("Pa55") });
    expectClean(
        QStringLiteral("{\"username\":\"QXbob\",\"password\":\"%1\",\"balance\":1}").arg(password), { password });
    // The value holds an escaped quote. A cut that stopped at the first quote character would
    // leave def in the log.
    expectClean(QStringLiteral("{\"api_token\": \"abc\\\"def\"}"), { QStringLiteral("def") });
    expectClean(QStringLiteral("X-Control-Secret: topsecretvalue"), { QStringLiteral("topsecretvalue") });
    expectClean(QStringLiteral("(\"authorization\": \"Basic dXNlcjpwYXNz\")"), { QStringLiteral("dXNlcjpwYXNz") });
    // Too short and not hex, so only the field name can give this one away.
    expectClean(QStringLiteral("api_token=short-one&x=1"), { QStringLiteral("short-one") });
}

TEST(LogRedaction, RegisteredSecretsAndLongHexRunsAreCutAnywhere)
{
    // Registered with a trailing newline, which the logged line lacks, so the match must not
    // depend on it.
    addRedactedSecret("registered-control-secret-value\n");
    expectClean(QStringLiteral("oops registered-control-secret-value in free text"),
        { QStringLiteral("registered-control-secret-value") });
    // Neither registered nor behind a field name: the length of the hex run has to be enough.
    expectClean(QStringLiteral("token %1 in free text").arg(Token), { Token });
}

TEST(LogRedaction, OrdinaryLinesPassUnchanged)
{
    // Near misses: the word password with no value after it, an eight-digit number, and a quoted
    // word that follows no secret field.
    for (const QString &line : { QStringLiteral("\"game\" \"/game/startgame\" 200"),
             QStringLiteral("ticket 12 of user 3 on draw 28333334 stake 20"),
             QStringLiteral("login refused: wrong password for user 7"),
             QStringLiteral("demo accounts created: log in as \"demo\" / \"demo1234\"") })
        EXPECT_EQ(redactSecrets(line), line);
}

} // namespace

} // namespace arcade::server::test
