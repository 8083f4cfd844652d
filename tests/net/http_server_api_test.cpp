/*
 * Runs HttpServerApi against a local TLS server and checks what goes over the wire and which kind
 * of outcome comes back. A fixture starts the server and fills a config with its address and the
 * test authority's certificates; each test then changes the config, token or server as needed and
 * calls the shared post() helper. That helper builds a new api from the fixture's current state,
 * so changes must come before the call. Certificate tests expect SecurityFailure, while bad
 * statuses, cut-off replies and a closed port expect NetworkFailure.
 */
#include "Fakes.h"
#include "TlsTestServer.h"

#include "net/AccountEndpoints.h"
#include "net/HttpServerApi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

class HttpServerApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp() makes gtest skip the test body, so no test runs against a
        // server that failed to start.
        ASSERT_TRUE(server.start(TlsTestServer::trustedDir())) << "test certificates missing";
        config.baseAddress = server.baseUrl();
        config.trustedCas = HttpServerApi::loadCas(TlsTestServer::trustedDir() + QStringLiteral("/tls/ca.crt"));
        ASSERT_FALSE(config.trustedCas.isEmpty());
    }

    // Turns the callback interface into a blocking call. The token lambda reads the member when
    // invoked, and the random script carries on from one call to the next, which the login test
    // relies on.
    ApiOutcome post(const QString &path, const FormFields &fields = {}, bool withToken = true)
    {
        HttpServerApi api(
            config, [this] { return token; }, random);
        std::optional<ApiOutcome> outcome;
        int deliveries = 0;
        api.post(path, fields, withToken, [&](const ApiOutcome &o) {
            outcome = o;
            ++deliveries;
        });
        EXPECT_FALSE(outcome) << "never delivered from inside post()";
        EXPECT_TRUE(waitForIo([&] { return outcome.has_value(); }));
        // The predicate stays false, so this waits out its full limit and gives a wrong second
        // delivery time to be counted below.
        waitForIo([] { return false; }, 50);
        EXPECT_EQ(deliveries, 1);
        // The expectations above do not stop the function, so a missing delivery still needs a
        // value to return.
        return outcome.value_or(ApiOutcome {});
    }

    TlsTestServer server;
    ServerApiConfig config;
    ScriptedRandom random;
    // The space and the ampersand need escaping: sent raw, the & would end the parameter and the
    // server would read api_token as "tok en".
    QString token = QStringLiteral("tok en&1");
};

TEST_F(HttpServerApiTest, PostsFormFieldsWithTheTokenInTheQuery)
{
    FormFields fields;
    fields.add(QStringLiteral("uid"), 42).add(QStringLiteral("note"), QStringLiteral("a b&c"));
    const ApiOutcome outcome = post(QStringLiteral("/game/creditpending"), fields);

    ASSERT_EQ(outcome.kind, ApiOutcome::Kind::Reply);
    EXPECT_EQ(outcome.text, QStringLiteral(R"({"status":true})"));
    ASSERT_EQ(server.requests().size(), 1);
    const auto &seen = server.requests().first();
    EXPECT_EQ(seen.path, QStringLiteral("/game/creditpending"));
    EXPECT_EQ(QUrlQuery(seen.query).queryItemValue(QStringLiteral("api_token"), QUrl::FullyDecoded),
        QStringLiteral("tok en&1"));
    EXPECT_EQ(seen.contentType, QByteArray("application/x-www-form-urlencoded"));
    // Fields keep the order in which they were added, and the number 42 is sent as text. In the
    // note, the space becomes %20 and & becomes %26, so it cannot be taken for a field separator.
    EXPECT_EQ(seen.body, QByteArray("uid=42&note=a%20b%26c"));
}

TEST_F(HttpServerApiTest, EachLoginCarriesAFreshRandomQueryAndNoToken)
{
    // Both values are exact binary fractions (1/4 and 13/16), so their decimal text has no
    // rounding noise. Comparing the whole query also shows that no token was added.
    random.next = { 0.25, 0.8125 };
    post(endpoint::Login, {}, false);
    post(endpoint::Login, {}, false);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].query, QStringLiteral("0.25"));
    EXPECT_EQ(server.requests()[1].query, QStringLiteral("0.8125"));
}

TEST_F(HttpServerApiTest, TransportFailuresAreNetworkFailures)
{
    config.transferTimeoutMs = 300;
    config.maxReplyBytes = 64 * 1024;
    // A redirect status counts as a failure just like 404 or 500. EXPECT lets the loop go on after
    // a mismatch, and the path in the message tells which case broke.
    for (const char *path : { "/status/500", "/status/404", "/status/302", "/huge", "/silent", "/hangup" }) {
        const ApiOutcome outcome = post(QString::fromLatin1(path));
        EXPECT_EQ(outcome.kind, ApiOutcome::Kind::NetworkFailure) << path;
    }
}

TEST_F(HttpServerApiTest, ClosedPortIsANetworkFailure)
{
    config.baseAddress = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(TlsTestServer::unusedPort()));
    EXPECT_EQ(post(QStringLiteral("/game/startgame")).kind, ApiOutcome::Kind::NetworkFailure);
}

TEST_F(HttpServerApiTest, UntrustedCertificateIsASecurityFailure)
{
    TlsTestServer impostor;
    ASSERT_TRUE(impostor.start(TlsTestServer::untrustedDir()));
    // Only the address changes; trustedCas still holds the authority loaded in SetUp(), which is
    // what makes this server's certificate unacceptable.
    config.baseAddress = impostor.baseUrl();
    EXPECT_EQ(post(QStringLiteral("/game/startgame")).kind, ApiOutcome::Kind::SecurityFailure);
    EXPECT_TRUE(impostor.requests().isEmpty()) << "nothing was sent to the impostor";
}

// A server certificate of the trusted authority, for the right names, whose time is up.
bool makeExpiredCertificate(const QString &dir)
{
    const QString ca = TlsTestServer::trustedDir() + QStringLiteral("/tls/ca");
    const QString tls = dir + QStringLiteral("/tls");
    QFile ext(dir + QStringLiteral("/ext.cnf"));
    if (!QDir().mkpath(tls) || !ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("basicConstraints=critical,CA:FALSE\nextendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Closing flushes the text to disk before the separate openssl process reads it.
    ext.close();
    // Gives false if openssl cannot be started, runs past 30 seconds, crashes or exits non-zero.
    // The two calls below are joined with && because signing reads the server.csr that the first
    // one writes.
    const auto openssl = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("openssl"), arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    // -days -1: valid from now until a day ago.
    return openssl({ QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
               QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
               tls + QStringLiteral("/server.key"), QStringLiteral("-out"), dir + QStringLiteral("/server.csr"),
               QStringLiteral("-subj"), QStringLiteral("/CN=localhost") })
        && openssl({ QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            dir + QStringLiteral("/server.csr"), QStringLiteral("-CA"), ca + QStringLiteral(".crt"),
            QStringLiteral("-CAkey"), ca + QStringLiteral(".key"), QStringLiteral("-set_serial"), QStringLiteral("7"),
            QStringLiteral("-days"), QStringLiteral("-1"), QStringLiteral("-sha256"), QStringLiteral("-extfile"),
            ext.fileName(), QStringLiteral("-out"), tls + QStringLiteral("/server.crt") });
}

TEST_F(HttpServerApiTest, ExpiredCertificateIsASecurityFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(makeExpiredCertificate(dir.path()));
    const auto certificate = QSslCertificate::fromPath(dir.filePath(QStringLiteral("tls/server.crt")));
    ASSERT_EQ(certificate.size(), 1);
    // Confirms the precondition, so that the refusal below is not credited to expiry while the
    // certificate is still valid.
    ASSERT_LT(certificate.first().expiryDate(), QDateTime::currentDateTimeUtc()) << "the certificate has expired";
    TlsTestServer expired;
    ASSERT_TRUE(expired.start(dir.path()));
    config.baseAddress = expired.baseUrl();
    EXPECT_EQ(post(QStringLiteral("/game/startgame")).kind, ApiOutcome::Kind::SecurityFailure);
    EXPECT_TRUE(expired.requests().isEmpty()) << "nothing was sent over the expired certificate";
}

TEST_F(HttpServerApiTest, WrongHostNameIsASecurityFailure)
{
    // The certificate names 127.0.0.1 and localhost only.
    config.baseAddress = QUrl(QStringLiteral("https://127.0.0.2:%1").arg(server.port()));
    server.stop();
    ASSERT_TRUE(server.start(TlsTestServer::trustedDir(), QHostAddress(QStringLiteral("127.0.0.2"))));
    config.baseAddress.setPort(server.port());
    EXPECT_EQ(post(QStringLiteral("/game/startgame")).kind, ApiOutcome::Kind::SecurityFailure);
}

TEST_F(HttpServerApiTest, DebugLogHoldsNeitherPasswordNorToken)
{
    // The message handler is a plain function pointer, so its lambda cannot capture; a static is
    // reachable without that. Clearing it drops lines from an earlier run in the same process.
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("arcade.*=true"));
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &line) { lines.append(line); });
    // Letters, digits and a hyphen need no escaping, so the plain-text search below would also
    // find this token inside a logged URL. The login reply carries it too, which covers incoming
    // bodies.
    token = QStringLiteral("TOKEN-7f3a9c");
    server.setReply(QStringLiteral(R"({"status":true,"api_token":"TOKEN-7f3a9c"})"));
    post(endpoint::Login,
        loginFields(
            { QStringLiteral("QXbob"), QStringLiteral("Pa55-SECRET"), QStringLiteral("s"), QStringLiteral("2") }),
        false);
    post(QStringLiteral("/game/passwordchange"),
        FormFields()
            .add(QStringLiteral("password"), QStringLiteral("New-SECRET"))
            .add(QStringLiteral("oldpassword"), QStringLiteral("Pa55-SECRET")));
    post(QStringLiteral("/status/500"));
    // The handler is restored before the checks, so their own output is not collected in lines.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("arcade.*.debug=false"));

    // Without this, an empty log would pass the search for secrets without proving anything.
    EXPECT_FALSE(lines.isEmpty()) << "the requests were logged";
    const QString log = lines.join(QLatin1Char('\n'));
    for (const char *secret : { "Pa55-SECRET", "New-SECRET", "TOKEN-7f3a9c" })
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

} // namespace
