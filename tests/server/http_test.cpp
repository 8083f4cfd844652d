/*
 * Starts a whole ArcadeServer on loopback and talks to its game and control ports over HTTPS, so
 * the checks are made on real replies. The suite makes its certificates once; SetUp then gives
 * each HttpTest a server of its own on a new data directory. A test mostly sets up state through
 * control(), acts as a player through post() with a token from loginToken(), and ends by comparing
 * the balance with the sum of the ledger. ServerStart and FaultDesk work without that fixture: one
 * needs a start that fails, the other calls the fault table directly.
 */
#include "arcadeserver.h"
#include "support.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace arcade::server::test {

namespace {

// Holds what a finished reply said, copied out so that it outlives the QNetworkReply. The status
// stays 0 when no HTTP status line arrived, as after a failed handshake or a timeout; the error
// then tells what happened.
struct Response {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    // A body that does not parse, or that holds something other than an object, gives an empty
    // object. Looking up a key in it gives an undefined value, so a comparison with an expected
    // value fails instead of crashing, and tests of broken replies can ask for isEmpty().
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// The real server on loopback TLS with free ports, and a client that trusts only its local CA.
class HttpTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The server's pair and the client's ca.crt are both taken from this directory, so they
        // belong together. It has to outlive all tests of the suite, as every SetUp reads from it
        // again.
        s_certs = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(makeCerts(s_certs->path()));
    }
    // Destroying the QTemporaryDir removes the certificates from the disk.
    static void TearDownTestSuite() { s_certs.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dataDir.isValid());
        for (const char *name : { "server.crt", "server.key" }) {
            // QFile::copy creates no folders, so tls has to exist first; mkpath also succeeds when
            // the folder is already there, as in the second round. Only the server's certificate
            // and key are copied, and the CA file stays on the client's side.
            QDir().mkpath(m_dataDir.filePath(QStringLiteral("tls")));
            ASSERT_TRUE(QFile::copy(s_certs->filePath(QStringLiteral("tls/%1").arg(QLatin1String(name))),
                m_dataDir.filePath(QStringLiteral("tls/%1").arg(QLatin1String(name)))));
        }
        ServerOptions options;
        options.dataDir = m_dataDir.path();
        // Port 0 lets the system pick a free port, so several runs can share a machine. The number
        // is known only to the running server, which is why gameUrl() and controlUrl() ask it each
        // time.
        options.port = 0;
        options.controlPort = 0;
        options.liveRouletteFeedPort = 0;
        options.threeWheelFeedPort = 0;
        options.threeWheelBetPort = 0;
        options.metricsPort = 0;
        // The work of PBKDF2 grows in proportion to its iteration count, so this number decides
        // how long hashing a password takes in these tests.
        options.pbkdf2Iterations = TestIterations;
        m_server = std::make_unique<ArcadeServer>(options, m_clock, m_results);
        QString error;
        ASSERT_TRUE(m_server->start(&error)) << error.toStdString();

        m_tls = QSslConfiguration::defaultConfiguration();
        // This replaces the default list of authorities and does not add to it, so a certificate
        // signed by a public authority would be refused as well.
        m_tls.setCaCertificates(QSslCertificate::fromPath(s_certs->filePath(QStringLiteral("tls/ca.crt"))));
    }

    QUrl gameUrl(const QString &pathAndQuery) const
    {
        // The path has to be put in last. It may hold escapes such as %2F or %5C, and a later
        // arg() call would take those for numbered place markers and overwrite them.
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server->gamePort()).arg(pathAndQuery));
    }
    QUrl controlUrl(const QString &action) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/control/%2").arg(m_server->controlPort()).arg(action));
    }

    QNetworkRequest request(const QUrl &url, const QByteArray &contentType) const
    {
        QNetworkRequest r(url);
        r.setSslConfiguration(m_tls);
        r.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        // Aborts a transfer that makes no progress for 15 seconds. The reply then finishes with an
        // error, so wait() returns and the test fails instead of hanging.
        r.setTransferTimeout(15000);
        return r;
    }

    static Response wait(QNetworkReply *reply)
    {
        // finished() is emitted once. With several requests in flight, a later reply can finish
        // while an earlier one is being waited for; entering a loop for it afterwards would block
        // for good, as nothing would quit it.
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Response r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        r.body = reply->readAll();
        r.error = reply->error();
        // From here on the caller must not use the reply again: it is deleted once control is back
        // in an event loop. Everything needed was copied into the Response before.
        reply->deleteLater();
        return r;
    }

    Response post(const QUrl &url, const QByteArray &body)
    {
        return wait(m_nam.post(request(url, "application/x-www-form-urlencoded"), body));
    }
    Response get(const QUrl &url) { return wait(m_nam.get(request(url, {}))); }
    Response control(const QString &action, const QJsonObject &body, const QByteArray &secret)
    {
        QNetworkRequest r = request(controlUrl(action), "application/json");
        // A null secret sends no header at all, while an empty one that is not null sends the
        // header with an empty value. ControlNeedsTheSecret checks both.
        if (!secret.isNull())
            r.setRawHeader("X-Control-Secret", secret);
        return wait(m_nam.post(r, QJsonDocument(body).toJson()));
    }
    // Logs the demo account in and returns its api_token. A failed login gives an empty string,
    // since each step of the lookup falls back to an empty value, so a caller that depends on the
    // token sees its next request refused.
    QString loginToken()
    {
        return post(
            gameUrl(QStringLiteral("/game/gamelogin?0.25")), "username=QXdemo&password=demo1234&store_id=1&dev=2")
            .json()
            .value(QStringLiteral("api_token"))
            .toString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_certs;
    QTemporaryDir m_dataDir;
    FakeClock m_clock;
    FixedResults m_results;
    // Declared after the data directory, the clock and the results, and therefore destroyed before
    // them: members go in reverse order, and the server is built on all three.
    std::unique_ptr<ArcadeServer> m_server;
    QSslConfiguration m_tls;
    QNetworkAccessManager m_nam;
};

TEST_F(HttpTest, DemoLoginOverVerifiedTls)
{
    const Response login
        = post(gameUrl(QStringLiteral("/game/gamelogin?0.5")), "username=QXdemo&password=demo1234&store_id=1&dev=2");
    EXPECT_EQ(login.status, 200);
    EXPECT_EQ(login.contentType, "application/json");
    EXPECT_EQ(login.json().value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(login.json().value(QStringLiteral("usercredit")), QJsonValue(5000.0));

    const QString token = login.json().value(QStringLiteral("api_token")).toString();
    const Response credits = post(gameUrl(QStringLiteral("/game/creditpending?api_token=") + token), "uid=1");
    EXPECT_EQ(credits.json().value(QStringLiteral("pending_credit")).toArray(), (QJsonArray { 250, 1000, 75.5 }));

    const Response guest = post(gameUrl(QStringLiteral("/game/gamelogin?0.7")), "username=QXguest&password=guest1234");
    EXPECT_EQ(guest.json().value(QStringLiteral("usercredit")), QJsonValue(1000.0));
}

TEST_F(HttpTest, ClientWithoutTheLocalCaIsRefused)
{
    // Built by hand and not with request(), so it lacks m_tls and checks the server against the
    // default authorities. The handshake fails before any HTTP is exchanged, so there is no status
    // to look at, only the error.
    QNetworkRequest r(gameUrl(QStringLiteral("/game/gamelogin?0.5")));
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const Response reply = wait(m_nam.post(r, "username=QXdemo&password=demo1234"));
    EXPECT_EQ(reply.error, QNetworkReply::SslHandshakeFailedError);
}

TEST_F(HttpTest, ExpiredTokenReply)
{
    // A refused token is not an HTTP error: the status is 200 and the refusal is in the JSON,
    // under both msg and message. The whole object is compared, so an additional field would fail
    // the test too.
    const Response reply = post(gameUrl(QStringLiteral("/game/startgame?api_token=nope")), "uid=1&game_id=23");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), (QJsonObject { { "status", false }, { "msg", "Expired" }, { "message", "Expired" } }));
}

TEST_F(HttpTest, TransportErrorsByStatus)
{
    const QString token = loginToken();
    // One byte over the limit tests the boundary, and four times the limit tests a body far beyond
    // it. Both go out with a valid token, and the last row sends a small body to the same URL and
    // gets 200, so the 413 can only come from the size.
    const QByteArray big(MaxBodyBytes + 1, 'a');
    const QByteArray huge(4 * MaxBodyBytes, 'a');
    const struct {
        const char *method;
        QString path;
        QByteArray body;
        int status;
    } cases[] = {
        { "POST", QStringLiteral("/game/nothing"), "a=1", 404 },
        { "POST", QStringLiteral("/"), "a=1", 404 },
        { "GET", QStringLiteral("/game/startgame"), {}, 405 },
        { "PUT", QStringLiteral("/game/gamelogin"), "a=1", 405 },
        { "POST", QStringLiteral("/gamebuild/arcade-1.65.apk"), "a=1", 405 },
        { "POST", QStringLiteral("/game/startgame?api_token=") + token, big, 413 },
        { "POST", QStringLiteral("/game/startgame?api_token=") + token, huge, 413 },
        { "POST", QStringLiteral("/game/startgame?api_token=") + token, "uid=1&game_id=23", 200 },
    };
    for (const auto &c : cases) {
        QNetworkRequest r = request(gameUrl(c.path), "application/x-www-form-urlencoded");
        const Response reply = wait(m_nam.sendCustomRequest(r, c.method, c.body));
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path.left(40).toStdString() << " " << c.body.size();
    }
    // The server still answers after cutting a connection off.
    EXPECT_FALSE(loginToken().isEmpty());
}

TEST_F(HttpTest, UpdatePackageIsServedAndNamesCannotEscapeItsFolder)
{
    const Response package = get(gameUrl(QStringLiteral("/gamebuild/arcade-1.65.apk")));
    EXPECT_EQ(package.status, 200);
    EXPECT_EQ(package.contentType, "application/vnd.android.package-archive");
    EXPECT_FALSE(package.body.isEmpty());

    // Files that exist one level up and must stay out of reach.
    QFile(m_dataDir.filePath(QStringLiteral("secret.apk"))).open(QIODevice::WriteOnly);
    // %2F is a slash, %5C a backslash, %2E a dot, %20 a space and %00 a null byte. Encoded, they
    // stay inside one path segment until the server decodes them, so a check made before decoding
    // would miss them. The last four rows do not climb at all: a space in the name, nothing before
    // the suffix, a file that does not exist and a suffix in capitals.
    const QString attempts[] = {
        QStringLiteral("/gamebuild/..%2Fsecret.apk"),
        QStringLiteral("/gamebuild/%2E%2E%2Fsecret.apk"),
        QStringLiteral("/gamebuild/..%5Csecret.apk"),
        QStringLiteral("/gamebuild/sub%2F..%2F..%2Fsecret.apk"),
        QStringLiteral("/gamebuild/..%2Farcade.sqlite"),
        QStringLiteral("/gamebuild/..%2Fcontrol.secret%00.apk"),
        QStringLiteral("/gamebuild/arcade%201.65.apk"),
        QStringLiteral("/gamebuild/.apk"),
        QStringLiteral("/gamebuild/missing.apk"),
        QStringLiteral("/gamebuild/arcade-1.65.APK"),
    };
    for (const QString &path : attempts) {
        const Response reply = get(gameUrl(path));
        EXPECT_EQ(reply.status, 404) << path.toStdString();
        // The status alone would not show a leak, since an error page could still carry the
        // contents of the file; hence the look at the body as well.
        EXPECT_FALSE(reply.body.contains(m_server->controlSecret())) << path.toStdString();
    }
}

TEST_F(HttpTest, ControlNeedsTheSecret)
{
    const QJsonObject ask { { "username", "QXdemo" } };
    const QByteArray secret = m_server->controlSecret();
    // No header, an empty one, a wrong word, the secret without its last character and the secret
    // with one character more. A comparison that stopped at the shorter of two lengths would let
    // one of these in.
    const struct {
        QByteArray secret;
        int status;
    } cases[] = {
        { QByteArray(), 403 },
        { QByteArray(""), 403 },
        { QByteArray("wrong"), 403 },
        { secret.left(secret.size() - 1), 403 },
        { secret + "0", 403 },
        { secret, 200 },
    };
    for (const auto &c : cases) {
        const Response reply = control(QStringLiteral("balance"), ask, c.secret);
        EXPECT_EQ(reply.status, c.status) << c.secret.toStdString();
        EXPECT_EQ(reply.json().value(QStringLiteral("ok")), QJsonValue(c.status == 200));
    }
    // The balance and the sum of the ledger entries are reported separately. Tests compare both,
    // because a change of the balance without its ledger entry, or the reverse, would show as a
    // difference between them.
    EXPECT_EQ(control(QStringLiteral("balance"), ask, secret).json(),
        (QJsonObject { { "ok", true }, { "balance", 5000 }, { "ledger_sum", 5000 } }));
    EXPECT_EQ(control(QStringLiteral("no-such"), ask, secret).status, 404);

    // control() accepts only a JSON object, so this request is put together by hand to send an
    // array. The secret is right and the array is valid JSON, which leaves the type of the body as
    // the reason for the 400.
    QNetworkRequest notJson = request(controlUrl(QStringLiteral("balance")), "application/json");
    notJson.setRawHeader("X-Control-Secret", secret);
    EXPECT_EQ(wait(m_nam.post(notJson, QByteArray("[1]"))).status, 400);
}

TEST_F(HttpTest, ControlSecretFileIsOwnerOnly)
{
    QFile file(m_dataDir.filePath(QStringLiteral("control.secret")));
    // On Unix, Qt reports the rights of the current user next to those of the owner. Masking the
    // user's read and write bits leaves the owner, group and others bits, and any right beyond
    // reading and writing by the owner fails the comparison.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // trimmed() allows the file to end with a line break that is not part of the secret.
    EXPECT_EQ(file.readAll().trimmed(), m_server->controlSecret());
    EXPECT_EQ(m_server->controlSecret().size(), 64);
}

TEST_F(HttpTest, SimultaneousReceiveRequestsBookOnce)
{
    const QString token = loginToken();
    const QUrl url = gameUrl(QStringLiteral("/game/addpendingcredit?api_token=") + token);
    QList<QNetworkReply *> replies;
    // All six are sent before the first reply is awaited, so they overlap at the server; Qt opens
    // up to six connections to one host by default. Even rounds ask for credit 2 alone, odd ones
    // for everything pending.
    for (int i = 0; i < 6; ++i)
        replies.append(m_nam.post(request(url, "application/x-www-form-urlencoded"), i % 2 ? "all=1" : "all=0&slid=2"));
    for (QNetworkReply *reply : replies) {
        const Response r = wait(reply);
        // Each request reports success, including those that find their credit already taken, so
        // the replies do not show a double booking. Only the balance does.
        EXPECT_EQ(r.json().value(QStringLiteral("status")), QJsonValue(true));
    }
    // The pending credits are 250, 1000 and 75.5, together 1325.5. Booked once, they take the
    // opening 5000 to 6325.5; any credit booked twice would give more.
    EXPECT_EQ(control(QStringLiteral("balance"), { { "username", "QXdemo" } }, m_server->controlSecret()).json(),
        (QJsonObject { { "ok", true }, { "balance", 6325.5 }, { "ledger_sum", 6325.5 } }));
}

TEST_F(HttpTest, ControlledStateReachesTheGameEndpoints)
{
    const QByteArray secret = m_server->controlSecret();
    ASSERT_TRUE(control(QStringLiteral("create-account"),
        { { "username", "QXnew" }, { "password", "pw-123" }, { "balance", 12.5 } }, secret)
                    .json()
                    .value(QStringLiteral("ok"))
                    .toBool());
    const Response login = post(gameUrl(QStringLiteral("/game/gamelogin?0.1")), "username=QXnew&password=pw-123");
    EXPECT_EQ(login.json().value(QStringLiteral("usercredit")), QJsonValue(12.5));
    const QString token = login.json().value(QStringLiteral("api_token")).toString();

    const Response added = control(QStringLiteral("add-pending-credit"),
        { { "username", "QXnew" }, { "from", "QXagent09" }, { "amount", 7 }, { "type", "transfer" } }, secret);
    // The reply names the new credit by its slid, which the player then receives by that number.
    // toInt() gives 0 when the field is absent, and the assertion below stops the test there. The
    // balance goes from 12.5 to 19.5 with the 7 received.
    const int slid = added.json().value(QStringLiteral("slid")).toInt();
    ASSERT_GT(slid, 0);
    const Response received = post(gameUrl(QStringLiteral("/game/addpendingcredit?api_token=") + token),
        QStringLiteral("all=0&slid=%1").arg(slid).toLatin1());
    EXPECT_EQ(received.json().value(QStringLiteral("credit")), QJsonValue(19.5));

    control(QStringLiteral("set-cycle-offset"), { { "game_id", "33" }, { "seconds", 45 } }, secret);
    const Response started = post(gameUrl(QStringLiteral("/game/startgame?api_token=") + token), "uid=3&game_id=33");
    EXPECT_EQ(started.json().value(QStringLiteral("gametime")), QJsonValue(45));

    // The same token was accepted by startgame just above, so the refusal that follows comes from
    // this call and not from a bad token.
    control(QStringLiteral("expire-token"), { { "username", "QXnew" } }, secret);
    EXPECT_EQ(post(gameUrl(QStringLiteral("/game/startgame?api_token=") + token), "uid=3&game_id=33")
                  .json()
                  .value(QStringLiteral("msg"))
                  .toString(),
        QStringLiteral("Expired"));
}

TEST_F(HttpTest, NumberWheelRoundThroughBothPorts)
{
    const QByteArray secret = m_server->controlSecret();
    const QString token = loginToken();
    const auto game = [&](const char *path, const QByteArray &body) {
        return post(gameUrl(QStringLiteral("/game/%1?api_token=").arg(QLatin1String(path)) + token), body);
    };
    const auto ok = [&](const char *action, const QJsonObject &body) {
        return control(QLatin1String(action), body, secret).json().value(QStringLiteral("ok")).toBool();
    };

    // The offset places the game within its cycle: at 30 the ticket is taken, at 56 drawbet still
    // answers wait, and at 1 it gives the draw. The result is forced before the cycle moves on, so
    // that this draw uses it.
    ASSERT_TRUE(ok("set-cycle-offset", { { "game_id", "23" }, { "seconds", 30 } }));
    // Decoded, bet_values is [0,0,0,0,0,0,10,0,0,0]: ten stakes, with 10 on index 6. The total is
    // therefore 10, and 5000 - 10 gives the credit of 4990.
    const Response ticket = game("playbet",
        "uid=1&game_id=23&dev=2&print_stat=1&bet_values=%5B0%2C0%2C0%2C0%2C0%2C0%2C10%2C0"
        "%2C0%2C0%5D&current_balance=4990&total_bet=10&house=false");
    EXPECT_EQ(ticket.json(), (QJsonObject { { "status", true }, { "credit", 4990 } }));
    ASSERT_TRUE(ok("force-next-result", { { "game_id", "23" }, { "number", 6 } }));
    ASSERT_TRUE(ok("force-next-bonus", { { "game_id", "23" }, { "bonus", 2 } }));

    ASSERT_TRUE(ok("set-cycle-offset", { { "game_id", "23" }, { "seconds", 56 } }));
    EXPECT_EQ(game("drawbet", "uid=1&game_id=23&dev=2").json(), (QJsonObject { { "status", "wait" } }));
    ASSERT_TRUE(ok("set-cycle-offset", { { "game_id", "23" }, { "seconds", 1 } }));
    const QJsonObject draw = game("drawbet", "uid=1&game_id=23&dev=2").json();
    EXPECT_EQ(draw.value(QStringLiteral("win_number")), QJsonValue(6));
    // The same ticket wins 90 in FaultedTicketsAndTakesBookOnlyWhenTheEndpointRan, where no bonus
    // is forced. With the bonus of 2 it is 180.
    EXPECT_EQ(draw.value(QStringLiteral("win_amount")), QJsonValue(180));
    EXPECT_EQ(draw.value(QStringLiteral("gamebonus")), QJsonValue(2));

    ASSERT_TRUE(ok("drawbet-mode", { { "game_id", "23" }, { "mode", "garbage" } }));
    // The status stays 200 although the body is not JSON, so a client cannot tell a good reply by
    // its status alone.
    const Response garbage = game("drawbet", "uid=1&game_id=23&dev=2");
    EXPECT_EQ(garbage.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(garbage.body).isNull()) << garbage.body.toStdString();
    ASSERT_TRUE(ok("drawbet-mode", { { "game_id", "23" }, { "mode", "normal" } }));

    // Two takes in flight at once: one books, the other finds nothing left.
    const QUrl claimUrl = gameUrl(QStringLiteral("/game/claimallbet?api_token=") + token);
    QList<QNetworkReply *> claims;
    for (int i = 0; i < 2; ++i)
        claims.append(m_nam.post(request(claimUrl, "application/x-www-form-urlencoded"), "uid=1&game_id=23&dev=2"));
    QList<QJsonObject> answers;
    for (QNetworkReply *reply : claims)
        answers.append(wait(reply).json());
    const int booked = int(answers[0].value(QStringLiteral("status")).toBool())
        + int(answers[1].value(QStringLiteral("status")).toBool());
    EXPECT_EQ(booked, 1);
    // Either of the two requests may be the one that books, so each answer is judged by its own
    // status. The winner reports 4990 + 180 = 5170.
    for (const QJsonObject &answer : answers) {
        if (!answer.value(QStringLiteral("status")).toBool())
            EXPECT_EQ(answer, (QJsonObject { { "status", false }, { "msg", "No win" } }));
        else
            EXPECT_EQ(answer.value(QStringLiteral("credit")), QJsonValue(5170));
    }
    EXPECT_EQ(control(QStringLiteral("balance"), { { "username", "QXdemo" } }, secret).json(),
        (QJsonObject { { "ok", true }, { "balance", 5170 }, { "ledger_sum", 5170 } }));
    EXPECT_EQ(game("updatetime", "game_id=23").json(), (QJsonObject { { "seconds", 1 } }));
}

TEST(ServerStart, MissingTlsFilesStopTheStart)
{
    // The directory stays empty, without the tls files that HttpTest::SetUp copies in. start() has
    // to return false and name the missing file in its error.
    QTemporaryDir dir;
    FakeClock clock;
    FixedResults results;
    ServerOptions options;
    options.dataDir = dir.path();
    options.port = 0;
    options.controlPort = 0;
    options.metricsPort = 0;
    ArcadeServer server(options, clock, results);
    QString error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("server.crt"))) << error.toStdString();
}

} // namespace

} // namespace arcade::server::test

namespace arcade::server::test {

namespace {

// Every fault mode on the wire, each for one request only: the next request is answered as usual.
TEST_F(HttpTest, FaultModesOnTheWire)
{
    const QByteArray secret = m_server->controlSecret();
    const QString token = loginToken();
    const QUrl start = gameUrl(QStringLiteral("/game/startgame?api_token=") + token);
    // minimumSize is a lower bound for the body, except that 0 demands an empty one. readable
    // tells whether the body still parses to a JSON object with content: the html row does, as
    // only its content type is wrong, and so does the status500 row.
    const struct {
        const char *mode;
        int status;
        QByteArray contentType;
        qint64 minimumSize;
        bool readable;
    } cases[] = {
        { "garbage", 200, "application/json", 1, false },
        { "lost", 200, "application/json", 1, false },
        { "empty", 200, "application/json", 0, false },
        { "html", 200, "text/html", 1, true },
        { "status500", 500, "application/json", 1, true },
        { "huge", 200, "application/json", HugeFaultBytes, false },
    };
    for (const auto &c : cases) {
        ASSERT_EQ(control(QStringLiteral("set-fault"),
                      { { "path", "/game/startgame" }, { "mode", c.mode }, { "count", 1 } }, secret)
                      .json()
                      .value(QStringLiteral("ok")),
            QJsonValue(true))
            << c.mode;
        const Response faulted = post(start, "uid=1&game_id=23");
        EXPECT_EQ(faulted.status, c.status) << c.mode;
        EXPECT_EQ(faulted.contentType, c.contentType) << c.mode;
        EXPECT_GE(faulted.body.size(), c.minimumSize) << c.mode;
        EXPECT_EQ(!faulted.json().isEmpty(), c.readable) << c.mode;
        if (c.minimumSize == 0) {
            EXPECT_TRUE(faulted.body.isEmpty()) << c.mode;
        }
        // The count of 1 was used up by the faulted request, so the same call now has to succeed;
        // otherwise the fault would also spoil the next row.
        EXPECT_EQ(post(start, "uid=1&game_id=23").json().value(QStringLiteral("status")), QJsonValue(true)) << c.mode;
    }
    EXPECT_EQ(post(gameUrl(QStringLiteral("/game/startgame?api_token=nope")), "uid=1&game_id=23").json().value("msg"),
        QJsonValue("Expired"))
        << "a fault never answers for a token the server refused";
}

TEST_F(HttpTest, SilentFaultHoldsTheConnectionUntilTheClientGivesUp)
{
    const QByteArray secret = m_server->controlSecret();
    const QString token = loginToken();
    const QUrl start = gameUrl(QStringLiteral("/game/startgame?api_token=") + token);
    ASSERT_TRUE(control(QStringLiteral("set-fault"), { { "path", "*" }, { "mode", "silent" }, { "count", 1 } }, secret)
                    .json()
                    .value(QStringLiteral("ok"))
                    .toBool());
    QNetworkRequest held = request(start, "application/x-www-form-urlencoded");
    // Replaces the 15 seconds set by request(). No answer comes, so the test lasts as long as this
    // timeout, and it is the client's own abort that is reported as OperationCanceledError with
    // status 0.
    held.setTransferTimeout(300);
    const Response silent = wait(m_nam.post(held, "uid=1&game_id=23"));
    EXPECT_EQ(silent.error, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(post(start, "uid=1&game_id=23").json().value(QStringLiteral("status")), QJsonValue(true));
}

// Faults that stand in for the endpoint book nothing; "lost" lets it book and loses only the reply.
TEST_F(HttpTest, FaultedTicketsAndTakesBookOnlyWhenTheEndpointRan)
{
    const QByteArray secret = m_server->controlSecret();
    const QString token = loginToken();
    const auto game = [&](const char *path, const QByteArray &body) {
        return post(gameUrl(QStringLiteral("/game/%1?api_token=").arg(QLatin1String(path)) + token), body);
    };
    const auto fault = [&](const char *path, const char *mode) {
        return control(QStringLiteral("set-fault"), { { "path", path }, { "mode", mode }, { "count", 1 } }, secret)
            .json()
            .value(QStringLiteral("ok"))
            .toBool();
    };
    const auto balance = [&] {
        return control(QStringLiteral("balance"), { { "username", "QXdemo" } }, secret)
            .json()
            .value("balance")
            .toDouble();
    };
    const QByteArray ticket = "uid=1&game_id=23&dev=2&print_stat=1&bet_values=%5B0%2C0%2C0%2C0%2C0%2C0%2C10%2C0"
                              "%2C0%2C0%5D&current_balance=4990&total_bet=10&house=false";
    ASSERT_TRUE(control(QStringLiteral("set-cycle-offset"), { { "game_id", "23" }, { "seconds", 30 } }, secret)
                    .json()
                    .value("ok")
                    .toBool());
    // These four modes answer in place of the endpoint, so no stake is taken and the balance stays
    // at 5000. The identical ticket can therefore be sent again in each round.
    for (const char *mode : { "garbage", "empty", "huge", "status500" }) {
        ASSERT_TRUE(fault("/game/playbet", mode));
        game("playbet", ticket);
        EXPECT_EQ(balance(), 5000) << mode;
    }
    ASSERT_TRUE(fault("/game/playbet", "lost"));
    EXPECT_TRUE(game("playbet", ticket).json().isEmpty());
    EXPECT_EQ(balance(), 4990);
    // The first ticket was booked although its reply was unreadable. Sending it again is refused
    // instead of taking the stake twice, which also tells the client that the first one counted.
    EXPECT_EQ(game("playbet", ticket).json().value("msg"), QJsonValue("Ticket exists"));

    ASSERT_TRUE(control(QStringLiteral("force-next-result"), { { "game_id", "23" }, { "number", 6 } }, secret)
                    .json()
                    .value("ok")
                    .toBool());
    ASSERT_TRUE(control(QStringLiteral("set-cycle-offset"), { { "game_id", "23" }, { "seconds", 1 } }, secret)
                    .json()
                    .value("ok")
                    .toBool());
    ASSERT_TRUE(fault("/game/claimallbet", "garbage"));
    // The take is replaced by garbage and books nothing, so the win is still there for the next
    // attempt. That one runs, adds 90 to 4990 for 5080, and loses only its reply.
    game("claimallbet", "uid=1&game_id=23&dev=2");
    EXPECT_EQ(balance(), 4990);
    ASSERT_TRUE(fault("/game/claimallbet", "lost"));
    EXPECT_TRUE(game("claimallbet", "uid=1&game_id=23&dev=2").json().isEmpty());
    EXPECT_EQ(balance(), 5080);
    const QJsonObject started = game("startgame", "uid=1&game_id=23").json();
    EXPECT_EQ(started.value("usercredit"), QJsonValue(5080));
    EXPECT_EQ(started.value("winamount"), QJsonValue(0)) << "a take whose reply was lost is not pending again";
}

TEST_F(HttpTest, SetFaultRefusesBadInput)
{
    const QByteArray secret = m_server->controlSecret();
    // An unknown mode, no mode, a path outside the game endpoints, a path that names no endpoint,
    // no path, and counts that are negative, fractional or text.
    const QJsonObject bad[] = {
        { { "path", "/game/startgame" }, { "mode", "sometimes" } },
        { { "path", "/game/startgame" } },
        { { "path", "/control/balance" }, { "mode", "garbage" } },
        { { "path", "/game/" }, { "mode", "garbage" } },
        { { "mode", "garbage" } },
        { { "path", "/game/startgame" }, { "mode", "garbage" }, { "count", -1 } },
        { { "path", "/game/startgame" }, { "mode", "garbage" }, { "count", 1.5 } },
        { { "path", "/game/startgame" }, { "mode", "garbage" }, { "count", "2" } },
    };
    for (const QJsonObject &request : bad) {
        const QJsonObject answer = control(QStringLiteral("set-fault"), request, secret).json();
        EXPECT_EQ(answer.value(QStringLiteral("ok")), QJsonValue(false))
            << QJsonDocument(request).toJson().toStdString();
        EXPECT_FALSE(answer.value(QStringLiteral("error")).toString().isEmpty());
    }
    // Nothing was set by the refused calls.
    EXPECT_EQ(post(gameUrl(QStringLiteral("/game/startgame?api_token=") + loginToken()), "uid=1&game_id=23")
                  .json()
                  .value(QStringLiteral("status")),
        QJsonValue(true));
}

TEST(FaultDesk, CountsPerPathAndTheExactPathWinsOverAny)
{
    FaultDesk faults;
    const QString start = QStringLiteral("/game/startgame");
    const QString draw = QStringLiteral("/game/drawbet");
    // A count of 2 is used up by two take() calls, while 0 sets no limit. take() looks at the
    // exact path first and turns to the entry for * only when that path has nothing left.
    faults.set(start, FaultMode::Garbage, 2);
    faults.set(QStringLiteral("*"), FaultMode::Silent, 0);
    EXPECT_EQ(faults.take(start), FaultMode::Garbage);
    EXPECT_EQ(faults.take(start), FaultMode::Garbage);
    EXPECT_EQ(faults.take(start), FaultMode::Silent) << "used up, the fault on every path applies";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(faults.take(draw), FaultMode::Silent) << "count 0 lasts until reset";
    faults.set(draw, FaultMode::Lost, 0);
    // None on * removes the entries of single paths as well, here the unlimited Lost on draw.
    // Further down, None on a path lifts the fault of that path.
    faults.set(QStringLiteral("*"), FaultMode::None, 0);
    EXPECT_EQ(faults.take(draw), FaultMode::None) << "none on every path clears them all";
    EXPECT_EQ(faults.take(start), FaultMode::None);
    faults.set(draw, FaultMode::Html, 0);
    faults.set(draw, FaultMode::None, 0);
    EXPECT_EQ(faults.take(draw), FaultMode::None);
}

} // namespace

} // namespace arcade::server::test
