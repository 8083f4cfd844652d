// The game port under connections that go away, stay silent or come too many at once.
#include "clienthello.h"
#include "front/tlslistener.h"
#include "serverharness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>

#include <QSslSocket>
#include <QTcpSocket>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace arcade::server::test {

namespace {

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

bool settled(const Sockets &sockets)
{
    for (const auto &socket : sockets) {
        if (socket->state() == QAbstractSocket::ConnectingState || socket->state() == QAbstractSocket::HostLookupState)
            return false;
    }
    return true;
}

// 'count' plain TCP connections to the port, connected (accepted or in the kernel's backlog).
// They are opened a few at a time, the server running in between, as clients arriving do: all
// at once, they would overflow the backlog before the server got to accept any.
Sockets openConnections(quint16 port, int count, const QHostAddress &from = {})
{
    Sockets sockets;
    constexpr int Batch = 8;
    for (int i = 0; i < count; i += Batch) {
        Sockets batch;
        for (int j = i; j < count && j < i + Batch; ++j) {
            auto socket = std::make_unique<QTcpSocket>();
            if (!from.isNull())
                socket->bind(from);
            socket->connectToHost(QHostAddress::LocalHost, port);
            batch.push_back(std::move(socket));
        }
        pumpUntil([&] { return settled(batch); }, 5000);
        for (auto &socket : batch)
            sockets.push_back(std::move(socket));
    }
    return sockets;
}

int connectedCount(const Sockets &sockets)
{
    int connected = 0;
    for (const auto &socket : sockets)
        connected += socket->state() == QAbstractSocket::ConnectedState;
    return connected;
}

class FrontTest : public ::testing::Test
{
protected:
    void start(const QByteArray &ini = {})
    {
        QString error;
        ASSERT_TRUE(h.start(ini, &error)) << error.toStdString();
    }
    // A game request that needs a token, answered with the seconds of the cycle.
    WireResponse updateTime(const QString &token, int timeoutMs = 15000)
    {
        return h.post(QStringLiteral("/game/updatetime?api_token=") + token, "game_id=23", timeoutMs);
    }

    ServerHarness h;
};

// Probe: 30 connections closing before their handshake stopped the port until a restart.
TEST_F(FrontTest, ConnectionsClosedBeforeTheHandshakeDoNotStopThePort)
{
    start();
    const QString token = h.loginToken();
    ASSERT_FALSE(token.isEmpty());
    for (int round = 0; round < 4; ++round) {
        Sockets sockets;
        for (int i = 0; i < 50; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, h.server().gamePort());
        }
        pumpUntil([] { return false; }, 20); // some accepted, some still in the backlog
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            if (i % 2)
                sockets[i]->abort(); // reset
            else
                sockets[i]->disconnectFromHost(); // orderly close
        }
        pumpUntil([] { return false; }, 20);
    }
    h.network().clearConnectionCache(); // a new connection, not the login's kept-alive one
    QElapsedTimer served;
    served.start();
    const WireResponse after = updateTime(token, 5000);
    EXPECT_LT(served.elapsed(), 2000) << "answered at once";
    EXPECT_EQ(after.error, QNetworkReply::NoError);
    EXPECT_TRUE(after.json().contains(QStringLiteral("seconds"))) << after.body.toStdString();
    EXPECT_FALSE(h.loginToken().isEmpty()) << "a new login works as well";
}

// Probe: 30 silent connections held every new player for the 10 s handshake time-out.
TEST_F(FrontTest, SilentConnectionsHoldAPlayerNoLongerThanOneHandshakeDeadline)
{
    constexpr int DeadlineMs = 1000;
    start("handshake_timeout_ms=1000\nmax_connections_per_address=1000\n");
    const QString token = h.loginToken();
    ASSERT_FALSE(token.isEmpty());
    h.network().clearConnectionCache();

    Sockets silent = openConnections(h.server().gamePort(), 100);
    ASSERT_EQ(connectedCount(silent), 100);
    QElapsedTimer served;
    served.start();
    const WireResponse reply = updateTime(token, 10000);
    const qint64 ms = served.elapsed();
    EXPECT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_TRUE(reply.json().contains(QStringLiteral("seconds")));
    // One deadline for the 64 handshakes ahead of the player, the rest of the silent ones start
    // with the player's; a margin for a loaded machine.
    EXPECT_LT(ms, DeadlineMs + 1500) << "the player waited " << ms << " ms";
    pumpUntil([&] { return connectedCount(silent) == 0; }, 3 * DeadlineMs);
    EXPECT_EQ(connectedCount(silent), 0) << "every silent connection was dropped at its deadline";
}

std::unique_ptr<QSslSocket> encryptedClient(ServerHarness &h, const QHostAddress &from = {})
{
    auto socket = std::make_unique<QSslSocket>();
    socket->setSslConfiguration(h.clientTls());
    if (!from.isNull())
        socket->bind(from);
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), h.server().gamePort());
    pumpUntil([&] { return socket->isEncrypted() || socket->state() == QAbstractSocket::UnconnectedState; }, 5000);
    return socket;
}

QByteArray updateTimeRequest(const QString &token)
{
    return "POST /game/updatetime?api_token=" + token.toLatin1()
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
          "Content-Length: 10\r\n\r\ngame_id=23";
}

// Reads one whole reply off the socket; empty when none came within 'ms'.
QByteArray readReply(QSslSocket &socket, int ms = 5000)
{
    QByteArray received;
    pumpUntil(
        [&] {
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            const qsizetype length = received.indexOf("Content-Length: ");
            return length >= 0 && received.size() >= end + 4 + received.mid(length + 16).split('\r').first().toInt();
        },
        ms);
    return received;
}

// Probe: a client sending a byte at a time held its connection as long as it liked.
TEST_F(FrontTest, RequestArrivingTooSlowlyIsCutOffAtTheRequestDeadline)
{
    start("request_timeout_ms=1000\n");
    const QString token = h.loginToken();
    auto slow = encryptedClient(h);
    ASSERT_TRUE(slow->isEncrypted());
    QElapsedTimer since;
    since.start();
    const QByteArray request = updateTimeRequest(token);
    qsizetype sent = 0;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (sent < request.size() && slow->state() == QAbstractSocket::ConnectedState)
            slow->write(request.mid(sent++, 1));
    });
    drip.start(100); // ten bytes a second: the request would take 8 s
    pumpUntil([&] { return slow->state() == QAbstractSocket::UnconnectedState; }, 4000);
    EXPECT_EQ(slow->state(), QAbstractSocket::UnconnectedState) << "still open after " << since.elapsed() << " ms";
    EXPECT_LT(since.elapsed(), 2500);
    EXPECT_LT(sent, request.size());
    EXPECT_FALSE(slow->readAll().contains("HTTP/1.1")) << "never answered";

    // A request sent at once is answered, on a connection of its own.
    auto quick = encryptedClient(h);
    quick->write(request);
    EXPECT_TRUE(readReply(*quick).contains("\"seconds\""));
}

// Probe: a kept-alive connection stayed open as long as the client did not close it.
TEST_F(FrontTest, KeptAliveConnectionIsClosedAtTheIdleDeadline)
{
    start("idle_timeout_ms=600\n");
    const QString token = h.loginToken();

    // Requests closer together than the deadline keep the connection.
    auto busy = encryptedClient(h);
    for (int i = 0; i < 5; ++i) {
        busy->write(updateTimeRequest(token));
        ASSERT_TRUE(readReply(*busy).contains("\"seconds\"")) << i;
        pumpUntil([] { return false; }, 300);
    }
    EXPECT_EQ(busy->state(), QAbstractSocket::ConnectedState);

    // Then it sits idle.
    QElapsedTimer idle;
    idle.start();
    pumpUntil([&] { return busy->state() == QAbstractSocket::UnconnectedState; }, 4000);
    EXPECT_EQ(busy->state(), QAbstractSocket::UnconnectedState);
    EXPECT_GE(idle.elapsed(), 250);
    EXPECT_LT(idle.elapsed(), 2000);
}

// Kept-alive connections are shared out among the I/O threads, every one of them serving, and
// the port's counters say which thread holds how many.
TEST_F(FrontTest, ConnectionsAreSharedOutAmongTheIoThreadsAndEachIsServed)
{
    start("io_threads=3\n");
    const QString token = h.loginToken();
    std::vector<std::unique_ptr<QSslSocket>> clients;
    for (int i = 0; i < 6; ++i)
        clients.push_back(encryptedClient(h));
    for (int round = 0; round < 2; ++round) {
        for (auto &client : clients)
            client->write(updateTimeRequest(token));
        for (size_t i = 0; i < clients.size(); ++i)
            ASSERT_TRUE(readReply(*clients[i]).contains("\"seconds\"")) << "round " << round << ", client " << i;
    }

    const QJsonObject game
        = h.control(QStringLiteral("front-counters"), {}).json().value(QLatin1String("game")).toObject();
    const QJsonArray perThread = game.value(QLatin1String("io_threads")).toArray();
    ASSERT_EQ(perThread.size(), 3);
    int served = 0;
    for (const QJsonValue &connections : perThread) {
        EXPECT_GE(connections.toInt(), 2);
        served += connections.toInt();
    }
    EXPECT_EQ(served, game.value(QLatin1String("connections")).toInt());
}

// Probe: one address could hold every connection the server had.
TEST_F(FrontTest, OneAddressHoldsNoMoreThanItsConnections)
{
    start("max_connections_per_address=4\nhandshake_timeout_ms=5000\n");
    Sockets crowd = openConnections(h.server().gamePort(), 10, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(pumpUntil([&] { return connectedCount(crowd) == 4; }, 5000));
    EXPECT_EQ(h.server().gameFront().listener()->refusedConnections(), 6);
    QElapsedTimer served;
    served.start();
    EXPECT_FALSE(h.loginToken().isEmpty()) << "a player from another address is served";
    EXPECT_LT(served.elapsed(), 2000);
}

TEST_F(FrontTest, ConnectionLimitStaysBelowTheOpenFileLimit)
{
    start();
    const ListenerLimits &defaults = h.server().gameFront().listener()->limits();
    EXPECT_LT(defaults.maxConnections, openFileLimit());
    EXPECT_EQ(defaults.maxHandshakes, 64);
    EXPECT_EQ(defaults.handshakeTimeoutMs, 5000);
    EXPECT_EQ(defaults.maxHandshakesPerAddress, 8);
    EXPECT_EQ(defaults.maxPerAddress, 128);
    h.stop();

    ServerHarness limited;
    QString error;
    ASSERT_TRUE(limited.start("max_connections=3\nmax_handshakes=2\n", &error)) << error.toStdString();
    EXPECT_EQ(limited.server().gameFront().listener()->limits().maxConnections, 3);
    EXPECT_EQ(limited.server().gameFront().listener()->limits().maxHandshakes, 2);
    ServerHarness huge;
    ASSERT_TRUE(huge.start("max_connections=1000000000\n", &error)) << error.toStdString();
    EXPECT_LT(huge.server().gameFront().listener()->limits().maxConnections, openFileLimit());
}

// The listener on its own, as any TLS protocol would use it.
class ListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString certs = ServerHarness::certsDir();
        ASSERT_FALSE(certs.isEmpty());
        QFile key(certs + QStringLiteral("/tls/server.key"));
        ASSERT_TRUE(key.open(QIODevice::ReadOnly));
        m_server = QSslConfiguration::defaultConfiguration();
        m_server.setLocalCertificateChain(QSslCertificate::fromPath(certs + QStringLiteral("/tls/server.crt")));
        m_server.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        m_server.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_client = QSslConfiguration::defaultConfiguration();
        m_client.setCaCertificates(QSslCertificate::fromPath(certs + QStringLiteral("/tls/ca.crt")));
    }

    std::unique_ptr<TlsListener> listen(const ListenerLimits &limits)
    {
        auto listener = std::make_unique<TlsListener>(QStringLiteral("test"), m_server, limits);
        EXPECT_TRUE(listener->listen(QHostAddress::LocalHost, 0));
        return listener;
    }
    std::unique_ptr<QSslSocket> client(quint16 port)
    {
        auto socket = std::make_unique<QSslSocket>();
        socket->setSslConfiguration(m_client);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return socket;
    }

    QSslConfiguration m_server;
    QSslConfiguration m_client;
};

TEST_F(ListenerTest, HandsOutOnlyEncryptedSocketsToAnyConsumer)
{
    ListenerLimits limits;
    auto listener = listen(limits);
    QList<QSslSocket *> taken;
    QObject::connect(listener.get(), &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = listener->nextPendingConnection())
            taken.append(qobject_cast<QSslSocket *>(socket));
    });
    auto peer = client(listener->serverPort());
    ASSERT_TRUE(pumpUntil([&] { return !taken.isEmpty() && peer->isEncrypted(); }));
    ASSERT_NE(taken.first(), nullptr);
    EXPECT_TRUE(taken.first()->isEncrypted());

    // A raw protocol: bytes both ways over the handshaken socket.
    peer->write("ping\n");
    ASSERT_TRUE(pumpUntil([&] { return taken.first()->canReadLine(); }));
    EXPECT_EQ(taken.first()->readLine(), "ping\n");
    EXPECT_EQ(listener->connectionCount(), 1);
    peer->disconnectFromHost();
    ASSERT_TRUE(pumpUntil([&] { return listener->connectionCount() == 0; }));
}

// Connections that sent a ClientHello and no more: each holds a handshake.
Sockets stalledHandshakes(quint16 port, int count, const QHostAddress &from = {})
{
    Sockets sockets = openConnections(port, count, from);
    const QByteArray hello = clientHello();
    EXPECT_FALSE(hello.isEmpty());
    for (auto &socket : sockets)
        socket->write(hello);
    pumpUntil([&] {
        for (auto &socket : sockets)
            if (socket->bytesToWrite() > 0)
                return false;
        return true;
    });
    return sockets;
}

// Past the bound the handshakes wait their turn, accepted; the deadline frees each place.
TEST_F(ListenerTest, HandshakesInProgressStayWithinTheBound)
{
    ListenerLimits limits;
    limits.maxHandshakes = 4;
    limits.maxHandshakesPerAddress = 4;
    limits.handshakeTimeoutMs = 400;
    limits.maxPerAddress = 100;
    auto listener = listen(limits);
    int most = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { most = qMax(most, listener->handshakesInProgress()); });
    watch.start(1);

    Sockets stalled = stalledHandshakes(listener->serverPort(), 10);
    ASSERT_TRUE(pumpUntil([&] { return listener->handshakesWaiting() == 6; }, 300));
    EXPECT_EQ(listener->handshakesInProgress(), 4);
    EXPECT_EQ(listener->connectionCount(), 10) << "the others wait accepted";
    ASSERT_TRUE(pumpUntil([&] { return connectedCount(stalled) == 0; }, 5000));
    EXPECT_EQ(most, 4);
    EXPECT_EQ(listener->timedOutHandshakes(), 10);
    ASSERT_TRUE(pumpUntil([&] { return listener->connectionCount() == 0; }));

    auto peer = client(listener->serverPort());
    EXPECT_TRUE(pumpUntil([&] { return peer->isEncrypted(); }, 5000)) << "the port still serves";
}

// Silent connections hold no handshake place; stalled handshakes from one address hold only
// that address's share; another address is served while all of them are still held.
TEST_F(ListenerTest, ConnectionsOfOneAddressCannotKeepAnotherWaiting)
{
    ListenerLimits limits;
    limits.maxHandshakes = 6;
    limits.maxHandshakesPerAddress = 2;
    limits.handshakeTimeoutMs = 60000;
    auto listener = listen(limits);
    const QHostAddress attacker(QStringLiteral("127.0.0.2"));
    Sockets silent = openConnections(listener->serverPort(), 40, attacker);
    Sockets stalled = stalledHandshakes(listener->serverPort(), 10, attacker);
    ASSERT_TRUE(pumpUntil([&] { return listener->handshakesWaiting() == 8; }, 3000));
    EXPECT_EQ(listener->handshakesInProgress(), 2);
    EXPECT_EQ(listener->silentConnections(), 40);

    auto peer = client(listener->serverPort());
    EXPECT_TRUE(pumpUntil([&] { return peer->isEncrypted(); })) << "another address is served";
    EXPECT_EQ(connectedCount(silent) + connectedCount(stalled), 50);
    EXPECT_EQ(listener->connectionCount(), 51);
    EXPECT_EQ(listener->refusedConnections(), 0);
}

// A ClientHello sent by halves, a byte or all but its last byte, takes no handshake place: it
// waits in the pen with the silent ones, and takes its turn once whole.
TEST_F(ListenerTest, PartOfAClientHelloHoldsNoHandshakePlace)
{
    ListenerLimits limits;
    limits.maxHandshakes = 2;
    limits.maxHandshakesPerAddress = 2;
    limits.handshakeTimeoutMs = 60000;
    auto listener = listen(limits);
    const QByteArray hello = clientHello();
    ASSERT_GT(hello.size(), 5);
    Sockets partial = openConnections(listener->serverPort(), 10, QHostAddress(QStringLiteral("127.0.0.2")));
    for (size_t i = 0; i < partial.size(); ++i)
        partial[i]->write(i % 2 ? hello.left(1) : hello.chopped(1));
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(listener->silentConnections(), 10);
    EXPECT_EQ(listener->handshakesInProgress() + listener->handshakesWaiting(), 0);

    auto peer = client(listener->serverPort());
    EXPECT_TRUE(pumpUntil([&] { return peer->isEncrypted(); })) << "another client is served at once";

    // The rest of the record starts the handshake.
    partial[0]->write(hello.right(1));
    EXPECT_TRUE(pumpUntil([&] { return listener->silentConnections() == 9; }, 3000));
    EXPECT_TRUE(pumpUntil([&] { return listener->handshakesInProgress() == 1; }, 3000));

    // Bytes that are no TLS record at all, and a peer that goes before its record is whole, leave
    // the pen at once rather than at the deadline.
    const int before = listener->connectionCount();
    const QHostAddress third(QStringLiteral("127.0.0.3"));
    Sockets leaving = openConnections(listener->serverPort(), 1, third);
    leaving[0]->write(hello.left(3));
    ASSERT_TRUE(pumpUntil([&] { return listener->connectionCount() == before + 1; }, 3000));
    Sockets plain = openConnections(listener->serverPort(), 1, third);
    plain[0]->write("GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(pumpUntil([&] { return plain[0]->state() == QAbstractSocket::UnconnectedState; }, 3000));
    leaving[0]->disconnectFromHost();
    EXPECT_TRUE(pumpUntil([&] { return listener->connectionCount() == before; }, 3000));
    EXPECT_EQ(listener->timedOutHandshakes(), 0);
}

// A connection that never speaks is held, by its descriptor, until its deadline and no longer.
TEST_F(ListenerTest, SilentConnectionsAreHeldUntilTheirDeadlineThenClosed)
{
    ListenerLimits limits;
    limits.handshakeTimeoutMs = 1000;
    auto listener = listen(limits);
    Sockets silent = openConnections(listener->serverPort(), 5);
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(listener->silentConnections(), 5);
    EXPECT_EQ(connectedCount(silent), 5) << "none closed before the deadline";
    ASSERT_TRUE(pumpUntil([&] { return connectedCount(silent) == 0; }, 3000));
    EXPECT_EQ(listener->timedOutHandshakes(), 5);
    EXPECT_EQ(listener->silentConnections(), 0);
    EXPECT_EQ(listener->connectionCount(), 0);
}

TEST_F(ListenerTest, ConnectionsPastTheGlobalLimitWaitForAPlace)
{
    ListenerLimits limits;
    limits.maxConnections = 3;
    limits.maxPerAddress = 100;
    auto listener = listen(limits);
    std::vector<std::unique_ptr<QSslSocket>> peers;
    for (int i = 0; i < 5; ++i)
        peers.push_back(client(listener->serverPort()));
    const auto encrypted = [&] {
        int count = 0;
        for (const auto &peer : peers)
            count += peer->isEncrypted();
        return count;
    };
    ASSERT_TRUE(pumpUntil([&] { return encrypted() == 3; }));
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(encrypted(), 3);
    EXPECT_EQ(listener->connectionCount(), 3);
    for (const auto &peer : peers) {
        if (peer->isEncrypted()) {
            peer->disconnectFromHost();
            break;
        }
    }
    EXPECT_TRUE(pumpUntil([&] { return encrypted() == 3 && listener->connectionCount() == 3; }));
}

TEST_F(ListenerTest, OneAddressGetsNoMoreThanItsShare)
{
    ListenerLimits limits;
    limits.maxPerAddress = 5;
    limits.handshakeTimeoutMs = 10000;
    auto listener = listen(limits);
    Sockets crowd = openConnections(listener->serverPort(), 12, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(pumpUntil([&] { return connectedCount(crowd) == 5; }));
    EXPECT_EQ(listener->refusedConnections(), 7);
    EXPECT_EQ(listener->connectionCount(), 5);

    auto peer = client(listener->serverPort());
    EXPECT_TRUE(pumpUntil([&] { return peer->isEncrypted(); })) << "another address is served";
}

// Out of file descriptors, accept() fails; the listener tries again and serves the connection
// that waited in the backlog once descriptors are free.
TEST_F(ListenerTest, AcceptResumesAfterRunningOutOfFiles)
{
    ListenerLimits limits;
    auto listener = listen(limits);
    auto peer = client(listener->serverPort()); // connected in the kernel, not accepted yet

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // A new descriptor takes the lowest free number; with the limit there, the next accept() fails.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    pumpUntil([&] { return listener->acceptFailures() > 0; }, 2000);
    pumpUntil([] { return false; }, 300);
    const bool servedWithoutFiles = peer->isEncrypted();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_GT(listener->acceptFailures(), 0);
    EXPECT_FALSE(servedWithoutFiles);
    EXPECT_TRUE(pumpUntil([&] { return peer->isEncrypted(); }, 3000)) << "accepting resumed";
}

// Probe: TLS 1.2 accepted six suites without forward secrecy (static RSA) and CBC-SHA1 suites.
TEST_F(ListenerTest, OnlyForwardSecretAeadSuitesAreAccepted)
{
    auto listener = listen({});
    const auto handshake = [&](QSsl::SslProtocol protocol, const QString &suite) {
        auto socket = std::make_unique<QSslSocket>();
        QSslConfiguration tls = m_client;
        tls.setProtocol(protocol);
        if (!suite.isEmpty()) {
            const QSslCipher cipher(suite);
            EXPECT_FALSE(cipher.isNull()) << "the client knows " << suite.toStdString();
            tls.setCiphers({ cipher });
        }
        socket->setSslConfiguration(tls);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener->serverPort());
        pumpUntil([&] { return socket->isEncrypted() || socket->state() == QAbstractSocket::UnconnectedState; }, 5000);
        return socket->isEncrypted() ? socket->sessionCipher().name() : QString();
    };

    for (const char *refused :
        { "AES128-GCM-SHA256", "AES256-GCM-SHA384", "AES128-SHA256", "AES256-SHA256", "AES128-SHA", "AES256-SHA",
            "ECDHE-ECDSA-AES128-SHA", "ECDHE-ECDSA-AES256-SHA", "ECDHE-ECDSA-AES128-SHA256" })
        EXPECT_EQ(handshake(QSsl::TlsV1_2, QString::fromLatin1(refused)), QString()) << refused;
    for (const char *accepted :
        { "ECDHE-ECDSA-AES128-GCM-SHA256", "ECDHE-ECDSA-AES256-GCM-SHA384", "ECDHE-ECDSA-CHACHA20-POLY1305" })
        EXPECT_EQ(handshake(QSsl::TlsV1_2, QString::fromLatin1(accepted)), QString::fromLatin1(accepted));
    EXPECT_TRUE(handshake(QSsl::TlsV1_3, {}).startsWith(QLatin1String("TLS_"))) << "TLS 1.3";

    for (const QSslCipher &offered : forwardSecretTls(m_server).ciphers())
        EXPECT_TRUE(isForwardSecretSuite(offered)) << offered.name().toStdString();
    EXPECT_FALSE(forwardSecretTls(m_server).ciphers().isEmpty());
}

} // namespace

} // namespace arcade::server::test
