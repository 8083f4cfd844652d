// The real server's front end under attack from other loopback addresses: sockets that stay
// silent or stall their handshake, a flooding and a dawdling feed writer, and many logins at
// once. What the server holds is read from its own counters.
#include "ReferenceServer.h"
#include "clienthello.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

QHostAddress loopback(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

// Every connection held open costs a descriptor on this side too.
void raiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int connectedCount(const Sockets &sockets)
{
    int connected = 0;
    for (const auto &socket : sockets)
        connected += socket->state() == QAbstractSocket::ConnectedState;
    return connected;
}

// Plain TCP connections from `from`, a batch at a time so that the backlog never overflows;
// with `stall`, each sends a ClientHello and nothing more.
void openConnections(Sockets &into, quint16 port, const QHostAddress &from, int count, bool stall = false)
{
    constexpr int Batch = 25;
    for (int i = 0; i < count; i += Batch) {
        Sockets batch;
        for (int j = i; j < count && j < i + Batch; ++j) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(from);
            socket->connectToHost(QHostAddress::LocalHost, port);
            batch.push_back(std::move(socket));
        }
        waitFor([&] { return connectedCount(batch) == int(batch.size()); }, 5000);
        for (auto &socket : batch) {
            if (stall)
                socket->write(arcade::server::test::clientHello());
            into.push_back(std::move(socket));
        }
    }
}

// One TLS connection from a chosen loopback address, speaking HTTP or a feed's framing.
class Peer
{
public:
    Peer(const ReferenceServer &server, quint16 port, const QHostAddress &from = loopback(1))
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(server.ca());
        m_socket.setSslConfiguration(tls);
        m_socket.bind(from);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        QObject::connect(&m_socket, &QIODevice::readyRead, &m_socket, [this] { m_received += m_socket.readAll(); });
    }

    bool encrypted(int ms = 10000)
    {
        return waitFor([&] { return m_socket.isEncrypted() || closed(); }, ms) && m_socket.isEncrypted();
    }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    void send(const QByteArray &bytes) { m_socket.write(bytes); }
    void sendPost(const QString &pathAndQuery, const QByteArray &form)
    {
        send("POST " + pathAndQuery.toLatin1()
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    }
    // The body of the one reply on this connection, once it is whole.
    std::optional<QJsonObject> reply() const
    {
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        const qsizetype length = m_received.indexOf("Content-Length: ");
        if (end < 0 || length < 0)
            return std::nullopt;
        const qsizetype size = m_received.mid(length + 16).split('\r').first().toInt();
        if (m_received.size() < end + 4 + size)
            return std::nullopt;
        return QJsonDocument::fromJson(m_received.mid(end + 4, size)).object();
    }
    QJsonObject post(const QString &pathAndQuery, const QByteArray &form)
    {
        m_received.clear();
        sendPost(pathAndQuery, form);
        waitFor([&] { return reply().has_value() || closed(); });
        return reply().value_or(QJsonObject());
    }
    QByteArray received() const { return m_received; }

private:
    QSslSocket m_socket;
    QByteArray m_received;
};

QByteArray loginForm(const QString &user, const QString &password)
{
    return "username=" + user.toUtf8() + "&password=" + password.toUtf8() + "&store_id=a1&dev=2";
}

class FrontEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { raiseOpenFileLimit(); }
    void start()
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(server.createAccount(QStringLiteral("QXplayer"), QStringLiteral("player-pw"), 100));
    }
    QJsonObject counters(const char *port)
    {
        return server.control(QStringLiteral("front-counters")).value(QLatin1String(port)).toObject();
    }
    QString login(const QHostAddress &from = loopback(1))
    {
        Peer peer(server, quint16(server.baseUrl().port()), from);
        if (!peer.encrypted())
            return {};
        return peer.post(QStringLiteral("/game/gamelogin?0.5"), loginForm(QStringLiteral("QXplayer"), "player-pw"))
            .value(QStringLiteral("api_token"))
            .toString();
    }
    std::unique_ptr<Peer> greetedFeed(const QString &token, const QHostAddress &from = loopback(1))
    {
        auto peer = std::make_unique<Peer>(server, server.liveRouletteFeedPort(), from);
        if (!peer->encrypted())
            return {};
        peer->send(QJsonDocument(QJsonObject { { QStringLiteral("hello"), QStringLiteral("initial_start") },
                                     { QStringLiteral("api_token"), token } })
                       .toJson(QJsonDocument::Compact)
            + '\0');
        // The game answers a greeting with the state of its draw.
        if (!waitFor([&] { return peer->received().contains("initial_start") || peer->closed(); }))
            return {};
        return peer;
    }

    ReferenceServer server;
};

// Probe: 64 silent sockets from two addresses froze every TLS port for 5 s at a time.
TEST_F(FrontEndToEnd, SocketsHeldByOtherAddressesLeaveAPlayerServed)
{
    // The attack's sockets outlive the whole test: nothing is freed by a deadline.
    server.addSettings("handshake_timeout_ms=60000\nfeed_greeting_timeout_ms=60000\n");
    start();
    const quint16 gamePort = quint16(server.baseUrl().port());
    Sockets silent;
    for (int address = 2; address <= 5; ++address)
        openConnections(silent, gamePort, loopback(address), 100);
    openConnections(silent, server.liveRouletteFeedPort(), loopback(7), 100);
    Sockets stalled;
    openConnections(stalled, gamePort, loopback(6), 20, true);
    // The feed's handshakes run on a thread of their own: one address holds its share of them.
    openConnections(stalled, server.liveRouletteFeedPort(), loopback(8), 20, true);
    ASSERT_TRUE(waitFor([&] { return counters("game").value(QStringLiteral("waiting")).toInt() == 12; }));
    ASSERT_TRUE(waitFor([&] { return counters("live_roulette").value(QStringLiteral("waiting")).toInt() == 12; }));
    const QJsonObject before = counters("game");
    EXPECT_EQ(before.value(QStringLiteral("silent")).toInt(), 400);
    EXPECT_EQ(before.value(QStringLiteral("handshaking")).toInt(), 8) << "one address's share of handshakes";

    const QString token = login();
    ASSERT_FALSE(token.isEmpty()) << "a player from another address logs in";
    Peer game(server, gamePort);
    ASSERT_TRUE(game.encrypted());
    EXPECT_TRUE(game.post(QStringLiteral("/game/updatetime?api_token=") + token, "game_id=23")
                    .contains(QStringLiteral("seconds")));
    const auto player = greetedFeed(token);
    EXPECT_TRUE(player) << "and is greeted on the live roulette feed";

    EXPECT_EQ(connectedCount(silent), 500) << "every attacking socket is still held";
    EXPECT_EQ(connectedCount(stalled), 40);
    const QJsonObject after = counters("game");
    EXPECT_EQ(after.value(QStringLiteral("silent")).toInt(), 400);
    EXPECT_EQ(after.value(QStringLiteral("handshaking")).toInt() + after.value(QStringLiteral("waiting")).toInt(), 20);
    EXPECT_EQ(after.value(QStringLiteral("refused")).toInt(), 0);
    EXPECT_EQ(after.value(QStringLiteral("timed_out")).toInt(), 0);
    const QJsonObject feed = counters("live_roulette");
    EXPECT_EQ(feed.value(QStringLiteral("silent")).toInt(), 100);
    EXPECT_EQ(feed.value(QStringLiteral("handshaking")).toInt(), 8) << "the stalled address's share, still held";
    EXPECT_EQ(feed.value(QStringLiteral("waiting")).toInt(), 12);
    EXPECT_EQ(feed.value(QStringLiteral("greeted")).toInt(), 1) << "the player greeted meanwhile";
}

// Probe: of 40 simultaneous correct logins from one address, 13 were refused as failures and 8
// reset; and five wrong passwords from anywhere locked the player out.
TEST_F(FrontEndToEnd, FortySimultaneousCorrectLoginsFromOneAddressAllSucceed)
{
    start();
    const quint16 gamePort = quint16(server.baseUrl().port());
    constexpr int Accounts = 10;
    for (int i = 0; i < Accounts; ++i)
        ASSERT_TRUE(server.createAccount(QStringLiteral("QXfair%1").arg(i), QStringLiteral("fair-pw"), 10));

    // Someone elsewhere guesses one of the passwords and is locked out, and told for how long.
    Peer guesser(server, gamePort, loopback(9));
    ASSERT_TRUE(guesser.encrypted());
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(guesser.post(QStringLiteral("/game/gamelogin?0.1"), loginForm(QStringLiteral("QXfair0"), "guess"))
                      .value(QStringLiteral("message")),
            QJsonValue("Invalid User Name or Password"));
    EXPECT_EQ(guesser.post(QStringLiteral("/game/gamelogin?0.1"), loginForm(QStringLiteral("QXfair0"), "fair-pw"))
                  .value(QStringLiteral("message")),
        QJsonValue("Too many failed attempts, try again in 1 minute"));

    // Forty connections from 127.0.0.1, the requests written all at once once every handshake is
    // done: all forty are waiting or hashing together.
    std::vector<std::unique_ptr<Peer>> players;
    for (int i = 0; i < 40; ++i)
        players.push_back(std::make_unique<Peer>(server, gamePort));
    for (auto &player : players)
        ASSERT_TRUE(player->encrypted());
    for (int i = 0; i < 40; ++i)
        players[std::size_t(i)]->sendPost(
            QStringLiteral("/game/gamelogin?0.2"), loginForm(QStringLiteral("QXfair%1").arg(i % Accounts), "fair-pw"));
    ASSERT_TRUE(waitFor([&] {
        for (const auto &player : players)
            if (!player->reply() && !player->closed())
                return false;
        return true;
    }));
    int succeeded = 0;
    for (const auto &player : players) {
        const QJsonObject reply = player->reply().value_or(QJsonObject());
        succeeded += reply.value(QStringLiteral("status")) == QJsonValue(true);
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true))
            << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
    }
    EXPECT_EQ(succeeded, 40);
    EXPECT_EQ(counters("game").value(QStringLiteral("refused")).toInt(), 0);
}

// Probe: a million small bet messages on one connection slowed every player for 20 s and wrote
// 99.8 MB of refusal lines.
TEST_F(FrontEndToEnd, FeedFloodClosesTheFloodingConnectionAndIsLoggedAsCounts)
{
    server.keepLog();
    start();
    const QString token = login();
    ASSERT_FALSE(token.isEmpty());
    auto watcher = greetedFeed(token);
    ASSERT_TRUE(watcher);
    auto flooder = greetedFeed(token, loopback(8));
    ASSERT_TRUE(flooder);
    const QByteArray bets = "{\"hello\":\"values\",\"uniqid\":\"nope\"}";
    QByteArray burst;
    for (int i = 0; i < 5000; ++i)
        burst += bets + '\0';
    for (int round = 0; round < 20 && !flooder->closed(); ++round) {
        flooder->send(burst);
        waitFor([] { return false; }, 10);
    }
    ASSERT_TRUE(waitFor([&] { return flooder->closed(); })) << "the flooding connection is closed";
    const QJsonObject feed = counters("live_roulette");
    EXPECT_EQ(feed.value(QStringLiteral("greeted")).toInt(), 1) << "the other player keeps the feed";
    EXPECT_EQ(feed.value(QStringLiteral("refusals"))
                  .toObject()
                  .value(QStringLiteral("connection closed that sent messages faster than allowed"))
                  .toInt(),
        1);
    EXPECT_FALSE(watcher->closed());
    EXPECT_FALSE(login().isEmpty()) << "the game port serves";

    server.stop();
    const QList<QByteArray> lines = server.log().split('\n');
    const auto refusalLines
        = std::count_if(lines.begin(), lines.end(), [](const QByteArray &line) { return line.contains("refused"); });
    EXPECT_GE(refusalLines, 1) << "the refusals are counted in the log";
    EXPECT_TRUE(server.log().contains("1 x connection closed that sent messages faster than allowed"))
        << server.log().left(2000).toStdString();
    EXPECT_LE(refusalLines, 3) << server.log().left(2000).toStdString();
}

// Probe: a greeted connection could hold an unfinished 64 KB message for ever.
TEST_F(FrontEndToEnd, SlowFeedWriterIsClosedAtTheMessageDeadline)
{
    server.addSettings("feed_message_timeout_ms=500\n");
    start();
    const QString token = login();
    auto player = greetedFeed(token);
    ASSERT_TRUE(player);
    auto slow = greetedFeed(token, loopback(8));
    ASSERT_TRUE(slow);
    slow->send("{\"hello\":\"values\",\"pad\":\"" + QByteArray(30000, 'p'));
    ASSERT_TRUE(waitFor([&] { return counters("live_roulette").value(QStringLiteral("buffered_bytes")).toInt() > 0; }));
    ASSERT_TRUE(waitFor([&] { return slow->closed(); }, 10000));
    // The connection's I/O thread closes it and tells the main thread, which counts it a moment later.
    const auto lateRefusals = [&] {
        return counters("live_roulette")
            .value(QStringLiteral("refusals"))
            .toObject()
            .value(QStringLiteral("connection closed that did not finish a message in time"))
            .toInt();
    };
    EXPECT_TRUE(waitFor([&] { return lateRefusals() >= 1; }, 5000));
    EXPECT_EQ(lateRefusals(), 1);
    EXPECT_EQ(counters("live_roulette").value(QStringLiteral("buffered_bytes")).toInt(), 0) << "its bytes are freed";
    EXPECT_FALSE(player->closed());
}

} // namespace
