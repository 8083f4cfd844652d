/*
 * Runs TlsFeedSocket against loopback servers and checks its messages, its states and the calls it
 * makes to its owner. Most tests connect with openToServer(), let the server write or hang up,
 * wait for the expected effect and then compare what FeedOwner recorded. Since a forbidden call
 * leaves no event to wait for, many tests also run drainEvents() before they compare. A feed that
 * ends by itself must report exactly one ending, and one closed by its owner must report none.
 */
#include "FeedOwner.h"
#include "FeedTestServer.h"
#include "TlsTestServer.h"

#include "net/HttpServerApi.h"
#include "net/TlsFeedSocket.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

const QString Loopback = QStringLiteral("127.0.0.1");

// Handles whatever the loop already holds, without waiting for anything new.
void drainEvents()
{
    // Returns when no events are pending, or after about 50 ms if they keep coming.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class TlsFeedSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(TlsTestServer::trustedDir())) << "test certificates missing";
        config.trustedCas = HttpServerApi::loadCas(TlsTestServer::trustedDir() + QStringLiteral("/tls/ca.crt"));
        ASSERT_FALSE(config.trustedCas.isEmpty());
    }

    // Opens `socket` to the test server and waits until both ends hold the connection.
    void openToServer()
    {
        socket = std::make_unique<TlsFeedSocket>(config);
        socket->open(Loopback, server.port(), owner.handlers());
        // Handlers may run only from the event loop, so an owner can finish its own setup after
        // open() returns.
        EXPECT_EQ(owner.calls(), 0) << "no handler from inside open()";
        EXPECT_EQ(socket->state(), FeedState::Connecting);
        // Either end may see the connection first. Waiting for both lets a test write from the
        // server straight afterwards.
        ASSERT_TRUE(waitForIo([&] { return owner.opened == 1 && server.hasPeer(); }));
        EXPECT_EQ(socket->state(), FeedState::Open);
    }

    FeedTestServer server;
    FeedSocketConfig config;
    FeedOwner owner;
    // Declared after the owner and therefore destroyed before it, so the handlers it was given do
    // not outlive what they record into.
    std::unique_ptr<TlsFeedSocket> socket;
};

TEST_F(TlsFeedSocketTest, GreetingAndMessagesTravelZeroTerminated)
{
    const QByteArray greeting = R"({"hello":"initial_start","api_token":"t0k"})";
    // Set before openToServer(), because the handler runs during the wait in there. It also shows
    // that send() already works inside the opened handler.
    owner.onOpened = [&] { socket->send(greeting); };
    openToServer();
    // One byte more than the greeting, for the zero that send() adds.
    ASSERT_TRUE(waitForIo([&] { return server.received().size() >= greeting.size() + 1; }));
    EXPECT_EQ(server.received(), greeting + '\0');

    // The _ba suffix keeps the embedded zero, as the literal's length is known. One whole message
    // is followed by a second one that still lacks its terminator and must not be delivered yet.
    server.write("{\"messsage\":\"start_timer\"}\0{\"numb\":7}"_ba);
    ASSERT_TRUE(waitForIo([&] { return owner.messages.size() == 1; }));
    server.write("\0"_ba); // the rest was read with the first message: this byte comes alone
    ASSERT_TRUE(waitForIo([&] { return owner.messages.size() == 2; }));
    // The leading zero ends an empty message. It must be dropped without a call: the third entry
    // in the list is "game idle".
    server.write("\0game idle\0"_ba);
    ASSERT_TRUE(waitForIo([&] { return owner.messages.size() == 3; }));
    EXPECT_EQ(owner.messages, (QByteArrayList { R"({"messsage":"start_timer"})", R"({"numb":7})", "game idle" }));
    EXPECT_TRUE(owner.endings.empty());
    EXPECT_EQ(socket->state(), FeedState::Open);
}

TEST_F(TlsFeedSocketTest, CallsOutOfTurnAreIgnored)
{
    socket = std::make_unique<TlsFeedSocket>(config);
    // Each send out of turn must be dropped, not queued for later. Of the five sends in this test
    // only "open" may reach the server.
    socket->send("before open");
    socket->open(Loopback, server.port(), owner.handlers());
    socket->open(Loopback, TlsTestServer::unusedPort(), owner.handlers()); // a socket opens once
    socket->send("while connecting");
    ASSERT_TRUE(waitForIo([&] { return owner.opened == 1 && server.hasPeer(); }));
    socket->send("a\0b"_ba); // would reach the server as two messages
    socket->send("open");
    // Four letters and the terminating zero make five bytes.
    ASSERT_TRUE(waitForIo([&] { return server.received().size() >= 5; }));
    socket->close();
    socket->send("after close");
    // A closed socket cannot be opened again. The count of one connection below covers this call
    // as well as the second open() above.
    socket->open(Loopback, server.port(), owner.handlers());
    ASSERT_TRUE(waitForIo([&] { return server.peerGone(); }));
    drainEvents();
    EXPECT_EQ(server.received(), "open\0"_ba);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(owner.calls(), 1) << "opened once, then nothing";
    EXPECT_EQ(socket->state(), FeedState::ClosedByUs);
}

TEST_F(TlsFeedSocketTest, PeerCloseEndsTheFeedAfterItsLastWholeMessage)
{
    openToServer();
    // One whole message and six bytes of another. The first must still be delivered although the
    // hang-up follows at once, and the fragment is discarded.
    server.write("last\0unfini"_ba);
    server.hangUp();
    ASSERT_TRUE(waitForIo([&] { return !owner.endings.empty(); }));
    drainEvents();
    EXPECT_EQ(owner.messages, QByteArrayList { "last" });
    // A close by the peer counts as a normal end even in the middle of a message, hence the
    // failure None.
    EXPECT_EQ(owner.endings, (std::vector<FeedOwner::Ending> { { FeedState::ClosedByPeer, FeedFailure::None } }));
    EXPECT_EQ(socket->state(), FeedState::ClosedByPeer);
}

// Each case must end in exactly one Failed report, with no opened call before it. Security stands
// for a certificate that was refused, Network for a connection or handshake that did not come
// about.
TEST_F(TlsFeedSocketTest, FailuresBeforeOpening)
{
    FeedTestServer impostor;
    ASSERT_TRUE(impostor.start(TlsTestServer::untrustedDir()));
    FeedTestServer elsewhere; // its certificate names 127.0.0.1 and localhost only
    ASSERT_TRUE(elsewhere.start(TlsTestServer::trustedDir(), QHostAddress(QStringLiteral("127.0.0.2"))));
    // A plain TCP server: the system completes the connection, but nothing here speaks TLS, so
    // only the client's own time-out can end the attempt.
    QTcpServer silent; // takes the connection and never answers the handshake
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QTcpServer full; // hangs up on every connection at once
    ASSERT_TRUE(full.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&full, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the loop takes them until
        // nextPendingConnection() returns null.
        while (QTcpSocket *connection = full.nextPendingConnection())
            connection->disconnectFromHost();
    });

    // Rows that leave out the last field get 15000 ms, so the time-out decides only the case that
    // sets 200.
    const struct {
        const char *name;
        QString host;
        quint16 port;
        bool trustNobody;
        FeedFailure failure;
        int connectTimeoutMs = 15000;
    } cases[] = {
        { "untrusted certificate", Loopback, impostor.port(), false, FeedFailure::Security },
        { "host name not in the certificate", QStringLiteral("127.0.0.2"), elsewhere.port(), false,
            FeedFailure::Security },
        { "no trusted authority at all", Loopback, server.port(), true, FeedFailure::Security },
        { "connection refused", Loopback, TlsTestServer::unusedPort(), false, FeedFailure::Network },
        { "hung up during the handshake", Loopback, full.serverPort(), false, FeedFailure::Network },
        { "no handshake before the time-out", Loopback, silent.serverPort(), false, FeedFailure::Network, 200 },
    };
    for (const auto &c : cases) {
        // A copy for each case, so that clearing the trust list or shortening the time-out does
        // not carry over into the next row.
        FeedSocketConfig caseConfig = config;
        caseConfig.connectTimeoutMs = c.connectTimeoutMs;
        // An empty list must mean that nobody is trusted: the very server the other tests accept
        // is then refused.
        if (c.trustNobody)
            caseConfig.trustedCas.clear();
        // Declared before the feed so that it outlives it, and new for each case so that its
        // counts start from zero.
        FeedOwner caseOwner;
        TlsFeedSocket feed(caseConfig);
        feed.open(c.host, c.port, caseOwner.handlers());
        EXPECT_EQ(caseOwner.calls(), 0) << c.name << ": no handler from inside open()";
        ASSERT_TRUE(waitForIo([&] { return !caseOwner.endings.empty(); })) << c.name;
        // Gives a second ending time to show up. The comparison below is against a list of exactly
        // one.
        drainEvents();
        EXPECT_EQ(caseOwner.opened, 0) << c.name;
        EXPECT_EQ(caseOwner.endings, (std::vector<FeedOwner::Ending> { { FeedState::Failed, c.failure } })) << c.name;
        EXPECT_EQ(feed.state(), FeedState::Failed) << c.name;
    }
    EXPECT_TRUE(impostor.received().isEmpty()) << "nothing was sent to the impostor";
    EXPECT_EQ(impostor.connections(), 0);
    EXPECT_EQ(server.connections(), 0) << "a client that trusts nobody never completes a handshake";
}

TEST_F(TlsFeedSocketTest, MessageOverTheBoundFailsTheFeed)
{
    // The default bound, so the messages also pass the socket's own read buffer many times.
    openToServer();
    // The bound counts the message without its zero, so a message of exactly this length must
    // still arrive whole.
    const QByteArray atBound(FeedFramer::DefaultMaxMessageBytes, 'a');
    // The last message is one byte over the bound and has no terminator. The feed must fail on the
    // length alone, not wait for a zero that never comes.
    server.write("ok\0"_ba + atBound + '\0' + QByteArray(FeedFramer::DefaultMaxMessageBytes + 1, 'b'));
    ASSERT_TRUE(waitForIo([&] { return !owner.endings.empty(); }));
    drainEvents();
    // Fatal, because the next two checks index into the list.
    ASSERT_EQ(owner.messages.size(), 2);
    EXPECT_EQ(owner.messages[0], "ok");
    EXPECT_EQ(owner.messages[1], atBound);
    EXPECT_EQ(owner.endings, (std::vector<FeedOwner::Ending> { { FeedState::Failed, FeedFailure::Overlong } }));
    EXPECT_EQ(socket->state(), FeedState::Failed);
    EXPECT_TRUE(waitForIo([&] { return server.peerGone(); })) << "the connection is dropped";
}

TEST_F(TlsFeedSocketTest, CloseByUsCallsNoHandler)
{
    openToServer();
    // The message and the hang-up are issued before close() with no wait in between, so close()
    // has to win over both of them.
    server.write("in flight\0"_ba);
    server.hangUp();
    socket->close();
    EXPECT_EQ(socket->state(), FeedState::ClosedByUs);
    ASSERT_TRUE(waitForIo([&] { return server.peerGone(); }));
    drainEvents();
    // A second close() must change nothing: no handler call and the same state.
    socket->close();
    EXPECT_EQ(owner.calls(), 1) << "opened, and nothing after the close";
    EXPECT_EQ(socket->state(), FeedState::ClosedByUs);
}

TEST_F(TlsFeedSocketTest, CloseWhileConnectingCallsNoHandler)
{
    const quint16 refused = TlsTestServer::unusedPort();
    TlsFeedSocket feed(config);
    // Closes while the refusal is still to come. The late error must neither call a handler nor
    // turn the state into Failed.
    feed.open(Loopback, refused, owner.handlers());
    feed.close();
    EXPECT_EQ(feed.state(), FeedState::ClosedByUs);
    // A second socket to the same closed port: once its refusal is in, the first one's
    // would have been too.
    FeedOwner witness;
    TlsFeedSocket other(config);
    other.open(Loopback, refused, witness.handlers());
    ASSERT_TRUE(waitForIo([&] { return !witness.endings.empty(); }));
    drainEvents();
    EXPECT_EQ(owner.calls(), 0);
    EXPECT_EQ(feed.state(), FeedState::ClosedByUs);
}

TEST_F(TlsFeedSocketTest, CloseInsideAMessageHandlerStopsTheDeliveries)
{
    openToServer();
    // Closes the socket while it is still delivering. It has to notice this after each handler
    // returns, or "b" and "c" from the same write would follow.
    owner.onMessage = [&](const QByteArray &) { socket->close(); };
    server.write("a\0b\0c\0"_ba);
    ASSERT_TRUE(waitForIo([&] { return server.peerGone(); }));
    drainEvents();
    EXPECT_EQ(owner.messages, QByteArrayList { "a" });
    EXPECT_TRUE(owner.endings.empty());
    EXPECT_EQ(socket->state(), FeedState::ClosedByUs);
}

// The socket is deleted while one of its own calls into the owner is still on the stack, so after
// a handler returns it may not touch its members unless it has checked that it still exists.
TEST_F(TlsFeedSocketTest, OwnerMayDestroyTheSocketInsideAnyHandler)
{
    enum class Inside { Opened, Message, Ended };
    // What the owner has seen by the time the socket goes: nothing when it goes on opening, only
    // "a" when it goes in the first message, and both messages with one ending when it goes at the
    // end.
    const struct {
        Inside inside;
        qsizetype messages;
        std::size_t endings;
    } cases[] = { { Inside::Opened, 0, 0 }, { Inside::Message, 1, 0 }, { Inside::Ended, 2, 1 } };
    for (const auto &c : cases) {
        // Clears the records and also drops the previous turn's handlers, which may refer to a
        // local lambda that no longer exists.
        owner = FeedOwner {};
        const auto destroy = [&] { socket.reset(); };
        switch (c.inside) {
        case Inside::Opened:
            owner.onOpened = destroy;
            break;
        case Inside::Message:
            owner.onMessage = [&](const QByteArray &) { destroy(); };
            break;
        case Inside::Ended:
            owner.onEnded = destroy;
            break;
        }
        socket = std::make_unique<TlsFeedSocket>(config);
        socket->open(Loopback, server.port(), owner.handlers());
        ASSERT_TRUE(waitForIo([&] { return owner.opened == 1; }));
        // In the Opened case the socket is already gone here, so there is nothing left to write
        // to.
        if (socket) {
            ASSERT_TRUE(waitForIo([&] { return server.hasPeer(); }));
            server.write("a\0b\0"_ba);
            server.hangUp();
            ASSERT_TRUE(waitForIo([&] { return !socket; })) << int(c.inside);
        }
        drainEvents();
        EXPECT_EQ(owner.messages.size(), c.messages) << int(c.inside);
        EXPECT_EQ(owner.endings.size(), c.endings) << int(c.inside);
    }
}

TEST_F(TlsFeedSocketTest, LogHoldsNoMessageContents)
{
    // Static because the message handler is a captureless function, and cleared because it keeps
    // its lines between runs.
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("arcade.*=true"));
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &line) { lines.append(line); });

    owner.onOpened = [&] { socket->send(R"({"hello":"initial_start","api_token":"TOKEN-5d1e"})"); };
    openToServer();
    // The _ba suffix covers both joined literals, so the terminating zero is part of what is sent.
    server.write(R"({"messsage":"win_no","numb":"SECRET-17"})"
                 "\0"_ba);
    // Waits for both directions, so that sending and receiving have each had the chance to write
    // to the log.
    ASSERT_TRUE(waitForIo([&] { return owner.messages.size() == 1 && !server.received().isEmpty(); }));
    socket->close();

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("arcade.*.debug=false"));
    // Shows that there was something to search. On an empty log the two checks below would prove
    // nothing.
    EXPECT_GE(lines.size(), 4) << "connecting, open, sent, received";
    const QString log = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(log.contains(QStringLiteral("TOKEN-5d1e")));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET-17")));
}

} // namespace
