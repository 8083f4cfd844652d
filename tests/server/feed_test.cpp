#include "feedpeer.h"
#include "front/feedlistener.h"
#include "front/frontcounters.h"
#include "serverharness.h"

#include "net/TlsFeedSocket.h"
#include "protocol/FeedFraming.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCipher>
#include <QSslSocket>

#include <memory>

namespace arcade::server::test {

namespace {

// Takes a QJsonValue rather than a string so that a test can send a token of the wrong type. An
// undefined value leaves the key out altogether, which is a different case from an empty token.
QByteArray greeting(const QJsonValue &token)
{
    QJsonObject hello { { QStringLiteral("hello"), QStringLiteral("initial_start") } };
    if (!token.isUndefined())
        hello.insert(QStringLiteral("api_token"), token);
    return QJsonDocument(hello).toJson(QJsonDocument::Compact);
}

// Holds the server and a token from its latest start. feed() dereferences the three-wheel
// listener, so it may be used only after start(), and only with that feed switched on.
class FeedTest : public ::testing::Test
{
protected:
    // The small default bounds let a 2000-byte message or a few unread broadcasts cross them. A
    // test that passes its own settings replaces both lines, so these bounds are then not set.
    void start(const QByteArray &ini = "feed_max_message_bytes=1024\nfeed_max_pending_write_bytes=65536\n")
    {
        QString error;
        ASSERT_TRUE(h.start(ini, &error)) << error.toStdString();
        token = h.loginToken();
        ASSERT_FALSE(token.isEmpty());
    }
    // The listener on its own: no game answers its greetings yet, so a test sees exactly what
    // it broadcasts. The live roulette's own messages have their tests.
    FeedListener &feed() { return *h.server().threeWheelFeed(); }

    // Returns with the TLS handshake done but no greeting sent.
    std::unique_ptr<Peer> connected(FeedListener &to)
    {
        auto peer = std::make_unique<Peer>(h.clientTls());
        EXPECT_TRUE(peer->connectTo(to.port()));
        return peer;
    }
    // Waits on the listener's count, not on a reply, so on return the server has admitted the peer
    // and the next broadcast includes it. The count must rise by exactly one, so no other greeting
    // may be under way meanwhile.
    std::unique_ptr<Peer> greeted(FeedListener &to)
    {
        auto peer = connected(to);
        const int before = to.greetedCount();
        peer->sendMessage(greeting(token));
        EXPECT_TRUE(pumpUntil([&] { return to.greetedCount() == before + 1; }, 10000));
        return peer;
    }
    // 'count' is the total since the peer connected, not the number of new messages; a caller
    // waiting for one more adds it to the present size.
    static bool receives(Peer &peer, int count)
    {
        return pumpUntil([&] { return peer.messages.size() >= count; });
    }
    // Compares parsed objects, so key order does not matter, and looks through the whole list, so
    // other messages may come before or after.
    static bool receivesObject(Peer &peer, const QJsonObject &object)
    {
        return pumpUntil([&] {
            for (const QByteArray &message : peer.messages)
                if (QJsonDocument::fromJson(message).object() == object)
                    return true;
            return false;
        });
    }

    ServerHarness h;
    QString token;
};

// The key has three s, the same spelling the three-wheel game uses in its own messages in the last
// test.
const QJsonObject StartTimer { { QStringLiteral("messsage"), QStringLiteral("start_timer") } };

// Both feeds admit a connection only on a greeting with a live session's token, the same
// check as the HTTP API makes.
TEST_F(FeedTest, GreetingWithALiveSessionIsAdmittedAndAnythingElseClosed)
{
    start();
    ASSERT_TRUE(h.server().threeWheelFeed());
    EXPECT_NE(h.server().liveRouletteFeed()->port(), h.server().threeWheelFeed()->port());
    // Uses a second account, so that expiring its session leaves the fixture's token valid for the
    // other cases. Each call logs in again, which gives each listener's round a newly expired
    // token.
    const auto expiredToken = [&] {
        const QString old = h.loginToken(QStringLiteral("QXdemo2"), QStringLiteral("demo1234"));
        h.control(QStringLiteral("expire-token"), { { QStringLiteral("username"), QStringLiteral("QXdemo2") } });
        return QJsonDocument(QJsonObject { { QStringLiteral("hello"), QStringLiteral("initial_start") },
                                 { QStringLiteral("api_token"), old } })
            .toJson(QJsonDocument::Compact);
    };
    // The messages are functions, so a login or an expiry happens only when its case runs. In
    // "other hello" the token stays valid and only the hello text is changed, so the refusal can
    // come from nothing but that text.
    const struct {
        const char *what;
        std::function<QByteArray()> message;
        bool admitted;
    } cases[] = {
        { "valid token", [&] { return greeting(token); }, true },
        { "unknown token", [] { return greeting(QString(64, QLatin1Char('a'))); }, false },
        { "expired token", expiredToken, false },
        { "no token", [] { return greeting(QJsonValue::Undefined); }, false },
        { "empty token", [] { return greeting(QString()); }, false },
        { "token as a number", [] { return greeting(12345); }, false },
        { "other hello", [&] { return greeting(token).replace("initial_start", "values"); }, false },
        { "not JSON", [] { return QByteArray("initial_start"); }, false },
        { "JSON array", [] { return QByteArray("[1,2]"); }, false },
    };
    for (FeedListener *listener : { h.server().liveRouletteFeed(), h.server().threeWheelFeed() }) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            auto peer = connected(*listener);
            const int before = listener->greetedCount();
            peer->sendMessage(c.message());
            // Either outcome ends the wait, so a wrong one shows in the next check without running
            // into the time-out.
            ASSERT_TRUE(pumpUntil([&] { return listener->greetedCount() > before || peer->closed(); }));
            EXPECT_EQ(peer->closed(), !c.admitted);
            listener->broadcast(StartTimer);
            if (c.admitted) {
                EXPECT_TRUE(receivesObject(*peer, StartTimer));
            }
        }
    }
}

TEST_F(FeedTest, BroadcastReachesEveryGreetedConnectionAndNoOtherOne)
{
    start();
    std::vector<std::unique_ptr<Peer>> players;
    for (int i = 0; i < 3; ++i)
        players.push_back(greeted(feed()));
    auto waiting = connected(feed());

    // The game may answer a greeting with its own state first; broadcasts come after it.
    feed().broadcast(StartTimer);
    for (auto &player : players)
        ASSERT_TRUE(receivesObject(*player, StartTimer));
    // Greeted only now, it gets the next broadcast and never the one before.
    waiting->sendMessage(greeting(token));
    ASSERT_TRUE(pumpUntil([&] { return feed().greetedCount() == 4; }));
    const QJsonObject result { { QStringLiteral("messsage"), QStringLiteral("result") }, { QStringLiteral("n"), 7 } };
    feed().broadcast(result);
    ASSERT_TRUE(receivesObject(*waiting, result));
    for (const QByteArray &message : waiting->messages)
        EXPECT_NE(QJsonDocument::fromJson(message).object(), StartTimer);
    for (auto &player : players) {
        ASSERT_TRUE(receivesObject(*player, result));
        EXPECT_EQ(QJsonDocument::fromJson(player->messages.last()).object(), result);
    }
    // Players leaving is no misbehaviour: it is not counted, nor logged, as a refusal.
    players.clear();
    waiting.reset();
    ASSERT_TRUE(pumpUntil([&] { return feed().connectionCount() == 0; }));
    EXPECT_TRUE(feed().refusals().totals().isEmpty());
}

// The connections are shared out among the feed's I/O threads; every thread writes each
// broadcast to its own, and the checks on the main thread admit and close them wherever they are.
TEST_F(FeedTest, ConnectionsOnEveryIoThreadAreFedAdmittedAndClosedByTheMainThreadsChecks)
{
    start("io_threads=3\nfeed_max_message_bytes=1024\n");
    std::vector<std::unique_ptr<Peer>> players;
    for (int i = 0; i < 6; ++i)
        players.push_back(greeted(feed()));
    EXPECT_EQ(feed().connectionsPerIoThread(), QList<int>({ 2, 2, 2 }));
    EXPECT_EQ(feedCounters(feed()).value(QStringLiteral("io_threads")).toArray(), QJsonArray({ 2, 2, 2 }));
    feed().broadcast(StartTimer);
    for (auto &player : players)
        ASSERT_TRUE(receivesObject(*player, StartTimer));

    // A newer login ends the session the six play under.
    const QString old = token;
    token = h.loginToken();
    ASSERT_NE(token, old);
    auto stale = connected(feed());
    stale->sendMessage(greeting(old));
    ASSERT_TRUE(pumpUntil([&] { return stale->closed(); }));
    EXPECT_EQ(feed().refusals().total(QStringLiteral("connection closed that greeted without a session that may "
                                                     "play here")),
        1);
    players[0]->sendMessage(R"({"bets":[]})");
    ASSERT_TRUE(pumpUntil([&] { return players[0]->closed(); })) << "a message of an ended session";
    EXPECT_EQ(feed().greetedCount(), 5);
    EXPECT_EQ(h.server().sweepFeedSessions(), 5);
    for (auto &player : players)
        EXPECT_TRUE(pumpUntil([&] { return player->closed(); }));
    EXPECT_EQ(feed().connectionsPerIoThread(), QList<int>({ 0, 0, 0 }));
    EXPECT_EQ(feed().greetedCount(), 0);
    EXPECT_EQ(feed().refusals().totals().size(), 1) << "an ended session is no misbehaviour";
}

// One connection misbehaves; it is closed, and the other one keeps its feed.
TEST_F(FeedTest, MisbehavingConnectionIsClosedWhileAnotherKeepsReceiving)
{
    start("feed_max_message_bytes=1024\nfeed_max_pending_write_bytes=65536\nfeed_message_timeout_ms=300\n"
          "feed_max_messages_per_second=20\n");
    const struct {
        const char *what;
        std::function<void(FeedListener &, Peer &bad, Peer &good)> misbehave;
    } cases[] = {
        { "message over the bound", [](FeedListener &, Peer &p, Peer &) { p.send(QByteArray(2000, 'x')); } },
        { "bound crossed in pieces", [](FeedListener &, Peer &p, Peer &) { p.send(QByteArray(2000, '{'), 100); } },
        { "garbage", [](FeedListener &, Peer &p, Peer &) { p.sendMessage("\xff\xfe garbage"); } },
        { "JSON but no object", [](FeedListener &, Peer &p, Peer &) { p.sendMessage("[1,2]"); } },
        { "messages faster than the rate",
            [](FeedListener &, Peer &p, Peer &) {
                QByteArray flood;
                for (int i = 0; i < 200; ++i)
                    flood += *FeedFramer::frame("{\"hello\":\"noise\"}");
                p.send(flood);
            } },
        { "message left unfinished", [](FeedListener &, Peer &p, Peer &) { p.send("{\"hello\":\"val"); } },
        { "stops reading",
            [](FeedListener &feed, Peer &p, Peer &good) {
                p.stopReading();
                // Far more than the kernel's buffers on both sides take.
                const QJsonObject big { { QStringLiteral("pad"), QString(32000, QLatin1Char('p')) } };
                for (int i = 0; i < 2000 && feed.connectionCount() > 1; ++i) {
                    feed.broadcast(big);
                    receives(good, int(good.messages.size()) + 1);
                }
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto good = greeted(feed());
        auto bad = greeted(feed());
        c.misbehave(feed(), *bad, *good);
        // Seen from the server: a peer that does not read does not see the close either.
        ASSERT_TRUE(pumpUntil([&] { return feed().connectionCount() == 1; }));
        EXPECT_EQ(feed().greetedCount(), 1);
        bad.reset();
        // The game's own answer to the greeting may still be on its way ahead of this.
        feed().broadcast(StartTimer);
        ASSERT_TRUE(receivesObject(*good, StartTimer));
        good.reset();
        ASSERT_TRUE(pumpUntil([&] { return feed().connectionCount() == 0; }));
    }
}

// A client may send its first messages right behind its greeting, in one piece: each of them is
// delivered, after the greeting was admitted.
TEST_F(FeedTest, MessagesArrivingWithTheGreetingAreEachDelivered)
{
    start();
    QObject context;
    QList<QJsonObject> received;
    QObject::connect(&feed(), &FeedListener::messageReceived, &context,
        [&](FeedListener::ConnectionId, qint64, const QJsonObject &message) { received.append(message); });
    const QJsonObject first { { QStringLiteral("n"), 1 } };
    const QJsonObject second { { QStringLiteral("n"), 2 } };
    const auto frame = [](const QJsonObject &message) {
        return *FeedFramer::frame(QJsonDocument(message).toJson(QJsonDocument::Compact));
    };
    auto peer = connected(feed());
    peer->send(*FeedFramer::frame(greeting(token)) + frame(first) + frame(second));
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 2 || peer->closed(); }));
    EXPECT_EQ(received, QList<QJsonObject>({ first, second }));
    EXPECT_EQ(feed().greetedCount(), 1);
}

// A burst within the rate, and a message trickling in well within its deadline, are served.
TEST_F(FeedTest, MessagesWithinTheRateAndTheDeadlineKeepTheConnection)
{
    start("feed_max_messages_per_second=20\nfeed_message_timeout_ms=5000\n");
    auto player = greeted(feed());
    QByteArray burst;
    for (int i = 0; i < 15; ++i)
        burst += *FeedFramer::frame("{\"hello\":\"noise\"}");
    player->send(burst);
    player->sendMessage("{\"hello\":\"noise\",\"pad\":\"" + QByteArray(500, 'p') + "\"}", 50);
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(feed().greetedCount(), 1);
    EXPECT_EQ(feed().budget().used, 0) << "nothing unfinished is held";
    feed().broadcast(StartTimer);
    EXPECT_TRUE(receives(*player, 1));
}

// Unfinished messages of every feed connection share one budget: the connection whose message
// would take more than is left is closed, the others keep theirs.
TEST_F(FeedTest, UnfinishedMessagesOfAllFeedsShareOneBudget)
{
    start("feed_max_message_bytes=1024\nfeed_buffer_budget_bytes=2048\n");
    FeedListener &live = *h.server().liveRouletteFeed();
    auto first = greeted(feed());
    auto second = greeted(live);
    auto third = greeted(feed());
    const QByteArray part = "{\"pad\":\"" + QByteArray(890, 'p');
    first->send(part);
    ASSERT_TRUE(pumpUntil([&] { return feed().budget().used == part.size(); }));
    second->send(part);
    ASSERT_TRUE(pumpUntil([&] { return feed().budget().used == 2 * part.size(); }));
    EXPECT_EQ(&live.budget(), &feed().budget()) << "one budget for both feeds";
    third->send(part);
    ASSERT_TRUE(pumpUntil([&] { return feed().greetedCount() == 1; }));
    EXPECT_EQ(live.greetedCount(), 1);
    EXPECT_EQ(feed().budget().used, 2 * part.size());
    EXPECT_EQ(feed().refusals().total(QStringLiteral(
                  "connection closed that held more of an unfinished message than the feeds have room for")),
        1);

    first->send("\"}");
    first->send(QByteArray(1, '\0'));
    EXPECT_TRUE(pumpUntil([&] { return feed().budget().used == part.size(); })) << "a finished message frees its room";
}

TEST_F(FeedTest, SilentConnectionIsClosedAtTheGreetingDeadline)
{
    start("feed_greeting_timeout_ms=300\n");
    // Its handshake is complete, so the handshake time-out cannot be what closes it.
    auto silent = connected(feed());
    auto player = greeted(feed());
    ASSERT_TRUE(pumpUntil([&] { return silent->closed(); }, 10000));
    EXPECT_FALSE(player->closed()) << "the greeting ended its deadline";
    feed().broadcast(StartTimer);
    EXPECT_TRUE(receives(*player, 1));
}

TEST_F(FeedTest, PortZeroInTheSettingsSwitchesAFeedOff)
{
    start("live_roulette_feed_port=0\n");
    EXPECT_EQ(h.server().liveRouletteFeed(), nullptr);
    ASSERT_NE(h.server().threeWheelFeed(), nullptr);
    // The control action reports a feed that is off as port 0; the -1 default tells that from a
    // missing key.
    const QJsonObject ports = h.control(QStringLiteral("feed-ports"), {}).json();
    EXPECT_EQ(ports.value(QStringLiteral("live_roulette")).toInt(-1), 0);
    EXPECT_EQ(ports.value(QStringLiteral("three_wheel")).toInt(), h.server().threeWheelFeed()->port());
}

// However the greeting is cut, it is one message.
TEST_F(FeedTest, GreetingCutIntoSingleBytesIsAdmitted)
{
    start();
    auto peer = connected(feed());
    // The message's frame is cut up along with its text, so the server has to put both together
    // across many reads.
    peer->sendMessage(greeting(token), 1);
    ASSERT_TRUE(pumpUntil([&] { return feed().greetedCount() == 1 || peer->closed(); }));
    EXPECT_FALSE(peer->closed());
}

// The feed is behind the same TLS front as the game port: no suite without forward secrecy.
TEST_F(FeedTest, FeedOffersOnlyTheForwardSecretSuitesOfTheGamePort)
{
    start("handshake_timeout_ms=1234\n");
    EXPECT_EQ(feed().listener()->limits().handshakeTimeoutMs, 1234);
    const auto handshake = [&](const char *suite) {
        QSslConfiguration tls = h.clientTls();
        tls.setProtocol(QSsl::TlsV1_2);
        tls.setCiphers({ QSslCipher(QString::fromLatin1(suite)) });
        Peer peer(tls);
        return peer.connectTo(feed().port());
    };
    EXPECT_FALSE(handshake("AES128-GCM-SHA256"));
    EXPECT_TRUE(handshake("ECDHE-ECDSA-AES128-GCM-SHA256"));
}

// The client's own feed socket, verifying the server against the test authority, greets,
// receives a broadcast and sees the server's close as a close by the peer.
TEST_F(FeedTest, ClientFeedSocketIsGreetedAndFed)
{
    start();
    // 0 means not greeted yet; the id is kept so that the server can close this very connection
    // later.
    FeedListener::ConnectionId id = 0;
    QObject::connect(&feed(), &FeedListener::greeted, &feed(), [&](FeedListener::ConnectionId c, qint64) { id = c; });
    TlsFeedSocket client(FeedSocketConfig { h.clientTls().caCertificates() });
    QList<QByteArray> received;
    std::optional<FeedState> ended;
    // The greeting is sent from the first callback, the second collects messages, and the third
    // records how the connection ended.
    client.open(QStringLiteral("127.0.0.1"), feed().port(),
        { [&] { client.send(greeting(token)); }, [&](const QByteArray &m) { received.append(m); },
            [&](FeedState state, FeedFailure) { ended = state; } });
    // A connection that ends early also stops the wait, and the next line then fails at once.
    ASSERT_TRUE(pumpUntil([&] { return id != 0 || ended; }));
    ASSERT_FALSE(ended);

    feed().broadcast(StartTimer);
    ASSERT_TRUE(pumpUntil(
        [&] { return !received.isEmpty() && QJsonDocument::fromJson(received.last()).object() == StartTimer; }));
    feed().close(id);
    ASSERT_TRUE(pumpUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(*ended, FeedState::ClosedByPeer);
}

} // namespace

} // namespace arcade::server::test

namespace arcade::server::test {

namespace {

// QList::at needs a valid index, so wait with receives() before calling this.
QJsonObject messageAt(const Peer &peer, int index)
{
    return QJsonDocument::fromJson(peer.messages.at(index)).object();
}

// The three-wheel cycle at each result phase the operator may set.
class ThreeWheelFeedCycle : public FeedTest, public ::testing::WithParamInterface<int>
{
};

// The cycle as a player's feed sees it: the state on greeting, the result with this
// player's own win at the countdown's end, and the next countdown only after the result phase,
// or with the result when there is none.
TEST_P(ThreeWheelFeedCycle, TellsEachPlayerTheCycleAndTheirOwnResult)
{
    const int resultSeconds = GetParam();
    start(QByteArray("three_wheel_result_seconds=") + QByteArray::number(resultSeconds) + '\n');
    FeedListener &wheel = *h.server().threeWheelFeed();
    ThreeWheelService &game = h.server().threeWheel();
    const auto moveOn = [&](int seconds) {
        h.clock().advanceSeconds(seconds);
        game.poll();
    };
    // From the start of a countdown.
    moveOn((game.periodSeconds() - game.position(h.clock().nowMs()).secondsIn) % game.periodSeconds());
    moveOn(30);
    auto player = greeted(wheel);
    ASSERT_TRUE(receives(*player, 1));
    const QJsonObject initial = messageAt(*player, 0);
    EXPECT_EQ(initial.value(QStringLiteral("messsage")), QStringLiteral("initial_start"));
    EXPECT_EQ(initial.value(QStringLiteral("time_left")).toInt(), 30);
    // Nothing drawn yet, or the draw the move to a countdown's start made: its units.
    EXPECT_EQ(initial.value(QStringLiteral("historyS")).toArray().first().toInt(),
        initial.value(QStringLiteral("historyT")).toArray().first().toInt() % 10);
    EXPECT_EQ(initial.value(QStringLiteral("historyT")).toArray().size(), ThreeWheelService::HistoryLength);

    h.control(QStringLiteral("force-next-result"), { { "game_id", "8" }, { "number", 45 } });
    const QJsonObject started = h.post(QStringLiteral("/game/prestart?api_token=") + token, "game_id=8").json();
    const auto account = h.server().games().accountForToken(token);
    ASSERT_TRUE(account);
    QJsonArray singles;
    for (int i = 0; i < 10; ++i)
        singles.append(i == 5 ? 4 : 0);
    QJsonObject bet { { QStringLiteral("api_token"), token }, { QStringLiteral("uid"), double(account->id) },
        { QStringLiteral("uniqid"), started.value(QStringLiteral("play_id")) }, { QStringLiteral("total_bet"), 4 },
        { QStringLiteral("single_betvalues"), singles },
        { QStringLiteral("double_betvalues"), QJsonArray::fromVariantList(QVariantList(100, 0)) } };
    for (int n = 0; n < 10; ++n)
        bet.insert(QStringLiteral("tripple_betvalues_%1").arg(n), QJsonArray::fromVariantList(QVariantList(100, 0)));
    ASSERT_EQ(game.placeBet(bet).value(QStringLiteral("status")), QJsonValue(true));

    moveOn(59);
    EXPECT_EQ(player->messages.size(), 1) << "nothing before the countdown's end";
    moveOn(1);
    ASSERT_TRUE(receives(*player, 2));
    const QJsonObject result = messageAt(*player, 1);
    EXPECT_EQ(result.value(QStringLiteral("messsage")), QStringLiteral("angle_no"));
    EXPECT_EQ(result.value(QStringLiteral("value_triple")).toInt(), 0);
    EXPECT_EQ(result.value(QStringLiteral("value_double")).toInt(), 4);
    EXPECT_EQ(result.value(QStringLiteral("value_single")).toInt(), 5);
    EXPECT_EQ(result.value(QStringLiteral("winamount")).toDouble(), 4 * 9);
    EXPECT_EQ(result.value(QStringLiteral("historyT")).toArray().first().toInt(), 45);

    ASSERT_EQ(game.periodSeconds(), ThreeWheelService::CountdownSeconds + resultSeconds);
    if (resultSeconds > 0) {
        moveOn(resultSeconds - 1);
        EXPECT_EQ(player->messages.size(), 2) << "no countdown during the spin";
        moveOn(1);
    }
    ASSERT_TRUE(receives(*player, 3));
    const QJsonObject next = messageAt(*player, 2);
    EXPECT_EQ(next.value(QStringLiteral("messsage")), QStringLiteral("start_timer"));
    EXPECT_EQ(next.value(QStringLiteral("last_doub_value")).toInt(), 4);
    EXPECT_EQ(next.value(QStringLiteral("historyD")).toArray().first().toInt(), 45);
}

INSTANTIATE_TEST_SUITE_P(ResultPhases, ThreeWheelFeedCycle, ::testing::Values(10, 0));

} // namespace

} // namespace arcade::server::test
