/*
 * Runs two server instances on one database and checks that an action taken through one closes
 * feed connections held on the other. Each test logs the player in on the second instance, opens
 * its live and wheel feeds with the token from that login, waits for a first message on both, and
 * only then acts through the first instance. Waiting is done by running the Qt event loop on the
 * test's own thread, which is where socket data and HTTP replies are delivered. Without a
 * PostgreSQL cluster the tests are skipped.
 */
#include "ReferenceServer.h"

#include "protocol/FeedFraming.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using arcade::server::test::TestDatabase;

// Used both to create the account and to log in; the two have to match or login() returns an empty
// token.
const QString Password = QStringLiteral("Secr3t-pw!");

// Runs the event loop in slices of at most 20 ms until the condition holds or the time is up. The
// condition is evaluated once more for the result, so it should have no side effects, and one that
// turns true in the last slice still counts.
bool pumpUntil(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A player's feed connection on a bare TLS socket: greeted, then only watched.
struct FeedConnection {
    QSslSocket socket;
    FeedFramer framer { 1 << 20 };
    QList<QByteArray> messages;

    // Blocks until the connection is encrypted or has failed, then sends the greeting. A failed
    // connection is not reported here; it shows up in greetOnSecond() as a feed without messages.
    FeedConnection(const ReferenceServer &server, quint16 port, const QString &token)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(server.ca());
        socket.setSslConfiguration(tls);
        // Connected before the socket opens so that no early data is missed. The lambda keeps this
        // object's address, so the object has to stay where it was built.
        QObject::connect(
            &socket, &QIODevice::readyRead, &socket, [this] { messages.append(framer.feed(socket.readAll())); });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        pumpUntil([&] { return socket.isEncrypted() || closed(); });
        const QJsonObject hello { { QStringLiteral("hello"), QStringLiteral("initial_start") },
            { QStringLiteral("api_token"), token } };
        socket.write(*FeedFramer::frame(QJsonDocument(hello).toJson(QJsonDocument::Compact)));
    }
    // A socket that never connected is in this state too, so the tests ask only after a first
    // message has proved the feed was open.
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
};

// Two instances on one PostgreSQL database: a session ended, or a block set, through one of them
// closes the feed connections the player holds on the other.
class SharedSessionsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestDatabase::clusterUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
        ASSERT_TRUE(database.isValid()) << database.error().toStdString();
        // Both instances need the shared location before they start. The account is then created
        // through the first one alone, yet the tests log in on the second.
        for (ReferenceServer *server : { &first, &second })
            server->useDatabase(database.location());
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(second.start());
        ASSERT_TRUE(second.advanceClock(0));
        ASSERT_TRUE(first.createAccount(QStringLiteral("QXann"), Password, 100));
    }

    // Returns an empty string when the reply is late, is not JSON or holds no token, so callers
    // can test for success with isEmpty().
    QString login(ReferenceServer &server)
    {
        QNetworkRequest request(server.baseUrl().resolved(QUrl(QStringLiteral("game/gamelogin?0.25"))));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(server.ca());
        request.setSslConfiguration(tls);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("username"), QStringLiteral("QXann"));
        form.addQueryItem(QStringLiteral("password"), Password);
        QNetworkReply *reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        pumpUntil([reply] { return reply->isFinished(); });
        const QString token
            = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("api_token")).toString();
        reply->deleteLater();
        return token;
    }

    // Ann greeted on both feeds of the second instance, the draw's state received.
    void greetOnSecond(const QString &token)
    {
        // Both pointers are set before the first assertion, because a failed ASSERT_TRUE leaves
        // only this function and the calling test goes on to dereference them.
        live = std::make_unique<FeedConnection>(second, second.liveRouletteFeedPort(), token);
        wheel = std::make_unique<FeedConnection>(second, second.threeWheelFeedPort(), token);
        for (FeedConnection *feed : { live.get(), wheel.get() })
            ASSERT_TRUE(pumpUntil([feed] { return !feed->messages.isEmpty(); }));
    }

    // Members are destroyed in reverse order: the feeds go first, then the servers, and the
    // database they use last.
    TestDatabase database { TestDatabase::Backend::Postgres };
    ReferenceServer first, second;
    QNetworkAccessManager network;
    std::unique_ptr<FeedConnection> live, wheel;
};

TEST_F(SharedSessionsEndToEnd, ANewerLoginOnOneInstanceClosesTheFeedsOnTheOther)
{
    greetOnSecond(login(second));
    // The second login has to succeed, otherwise closed feeds would say nothing about a session
    // being replaced.
    ASSERT_FALSE(login(first).isEmpty());
    EXPECT_TRUE(pumpUntil([&] { return live->closed() && wheel->closed(); }));
}

TEST_F(SharedSessionsEndToEnd, APlayerOrGameBlockedThroughOneInstanceIsClosedOnTheOther)
{
    greetOnSecond(login(second));
    ASSERT_TRUE(first
                    .control(QStringLiteral("set-game-blocked"),
                        { { QStringLiteral("game_id"), QStringLiteral("8") }, { QStringLiteral("blocked"), true } })
                    .value(QStringLiteral("ok"))
                    .toBool());
    // Waiting for the wheel feed first shows that the block has reached the second instance, which
    // gives the check that the live feed is still open its meaning.
    EXPECT_TRUE(pumpUntil([&] { return wheel->closed(); }));
    EXPECT_FALSE(live->closed()) << "a game block closes that game's feed only";

    ASSERT_TRUE(
        first
            .control(QStringLiteral("set-user-blocked"),
                { { QStringLiteral("username"), QStringLiteral("QXann") }, { QStringLiteral("blocked"), true } })
            .value(QStringLiteral("ok"))
            .toBool());
    EXPECT_TRUE(pumpUntil([&] { return live->closed(); }));
}

} // namespace
