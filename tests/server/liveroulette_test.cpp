/*
 * Tests live roulette, game 9, first through its plain functions and then over its network feed.
 * The first tests call the cycle arithmetic and the reader of the bets message directly.
 * LiveRouletteTest starts a server in a harness, moves its clock with moveTo() and connects Peers
 * to the feed over TLS. A round runs from the greeting through prestart, which hands out a play
 * id, to a bets message with that id, the draw and the booked win. Feed messages gather in
 * peer.messages, and money is read back through the control port.
 */
#include "feedpeer.h"
#include "front/feedlistener.h"
#include "games/liveroulette.h"
#include "serverharness.h"

#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>

namespace arcade::server::test {

namespace {

namespace rr = rules::roulette;

// The number of stakes a board must have; boards with 155 or 157 are refused below.
constexpr int Spots = 156;

// Builds a full board from a few stakes, keyed by spot index and not by roulette number. A key
// outside 0 to 155 is ignored without notice.
QJsonArray stakes(const std::map<int, double> &onSpots)
{
    QJsonArray values;
    for (int i = 0; i < Spots; ++i)
        values.append(onSpots.contains(i) ? onSpots.at(i) : 0.0);
    return values;
}

// Fills a message as a client would send it, with false claims in it: a current balance of 0 and
// wins of 1e9. Neither may affect what the server books. The play id is a QJsonValue so that a
// test can pass a number, a text or nothing.
QJsonObject betsMessage(const QJsonArray &values, double total, const QJsonValue &playId)
{
    return { { QStringLiteral("hello"), QStringLiteral("values") }, { QStringLiteral("uid"), 1 },
        { QStringLiteral("uniqid"), playId }, { QStringLiteral("dev"), QStringLiteral("2") },
        { QStringLiteral("total_bet"), total }, { QStringLiteral("current_balance"), 0 },
        { QStringLiteral("bet_values"), values }, { QStringLiteral("win_values"), QJsonArray { 1e9, 1e9 } },
        { QStringLiteral("agent_id"), QStringLiteral("a") }, { QStringLiteral("stock_id"), QStringLiteral("s") } };
}

QJsonObject parsed(const QByteArray &message)
{
    return QJsonDocument::fromJson(message).object();
}

// --- The cycle and the bets message, without a network ---------------------------------

TEST(LiveCycle, TimeLeftNeverSaysWaitDuringAnOpenDrawAndAlwaysSaysItOnceItIsMade)
{
    // 60 is the value that means wait, so an open draw tells at most 59: at 0 ms a full 60 seconds
    // are left, yet 59 is told. Parts of a second are dropped, so 20'500 ms leaves 39.5 seconds
    // and tells 39. Once the draw is made the answer is 60 whatever the elapsed time, as the row
    // with 30'000 shows.
    const struct {
        qint64 elapsedMs;
        bool drawMade;
        int timeLeft;
    } cases[] = {
        { 0, false, 59 },
        { 999, false, 59 },
        { 1000, false, 59 },
        { 20'500, false, 39 },
        { 59'999, false, 0 },
        { 60'000, false, 60 },
        { 65'000, true, 60 },
        { 30'000, true, 60 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(liveTimeLeft({ 5, c.elapsedMs }, c.drawMade), c.timeLeft) << c.elapsedMs;
}

TEST(LiveCycle, CyclesRunDrawThenResultFromTheEpoch)
{
    for (const qint64 resultMs : { 12'000, 0 }) {
        LiveCycleTiming timing;
        timing.resultMs = resultMs;
        // The draw is open for 60 seconds in both rounds; only the result phase differs. A cycle
        // therefore lasts 72'000 ms or 60'000 ms.
        const qint64 cycleMs = 60'000 + resultMs;
        ASSERT_EQ(timing.cycleMs(), cycleMs);
        EXPECT_EQ(liveCyclePosition(0, timing).cycle, 0);
        EXPECT_EQ(liveCyclePosition(cycleMs - 1, timing).elapsedMs, cycleMs - 1);
        EXPECT_TRUE(liveCyclePosition(59'999, timing).drawOpen());
        // Without a result phase the next draw is open at the moment this one closes.
        EXPECT_EQ(liveCyclePosition(60'000, timing).drawOpen(), resultMs == 0);
        EXPECT_EQ(liveCyclePosition(cycleMs, timing).cycle, 1);
        EXPECT_EQ(liveCyclePosition(cycleMs, timing).elapsedMs, 0);
        // A time before the epoch belongs to cycle -1, at its last millisecond. This needs
        // division that rounds down: plain C++ division rounds towards zero and would give cycle 0
        // with a negative elapsed time.
        EXPECT_EQ(liveCyclePosition(-1, timing).cycle, -1);
        EXPECT_EQ(liveCyclePosition(-1, timing).elapsedMs, cycleMs - 1);
        // With a result phase of 12 seconds this is 2 x 72'000 + 60'000 = 204'000, the moment the
        // draw of cycle 2 closes.
        EXPECT_EQ(timing.drawCloseMs(2), 2 * cycleMs + 60'000);
    }
}

TEST(LiveBetsMessage, ReadsStakesInCentsAndThePlayIdInEitherForm)
{
    for (const QJsonValue &playId : { QJsonValue(4711), QJsonValue(QStringLiteral("4711")) }) {
        const auto read = readLiveBets(betsMessage(stakes({ { 0, 2.5 }, { 155, 10000 } }), 10002.5, playId));
        // The reader returns either the bets or a text with the reason for refusing them. The
        // std::get in the message is evaluated only when the assertion fails, which is when the
        // variant does hold the text.
        ASSERT_TRUE(std::holds_alternative<LiveBets>(read)) << std::get<QString>(read).toStdString();
        const LiveBets &bets = std::get<LiveBets>(read);
        // 2.5 is 250 cents and 10000 is 1'000'000 cents, together 1'000'250.
        EXPECT_EQ(bets.total, 1'000'250);
        EXPECT_EQ(bets.playId, 4711);
        EXPECT_EQ(bets.betValues.at(155).toDouble(), 10000) << "no cap at a chip's value";
        EXPECT_EQ(bets.clientWins.size(), 2) << "kept, not trusted";
    }
}

TEST(LiveBetsMessage, RefusesEveryMalformedBoard)
{
    QJsonArray fraction = stakes({});
    fraction[3] = 0.005;
    QJsonArray negative = stakes({});
    negative[3] = -1;
    QJsonArray text = stakes({});
    text[3] = QStringLiteral("5");
    QJsonArray huge = stakes({});
    huge[3] = 1e300;
    QJsonArray shortBoard = stakes({});
    shortBoard.removeLast();
    QJsonArray longBoard = stakes({});
    longBoard.append(0);
    // Where a stake is spoilt, the total is set to match it, as with 0.005, -1 and 1e300. The
    // refusal then has to come from the stake itself and not from the check of the sum.
    const struct {
        const char *what;
        QJsonObject message;
    } cases[] = {
        { "finer than a cent", betsMessage(fraction, 0.005, 1) },
        { "negative stake", betsMessage(negative, -1, 1) },
        { "stake as text", betsMessage(text, 5, 1) },
        { "beyond the store's maximum", betsMessage(huge, 1e300, 1) },
        { "155 stakes", betsMessage(shortBoard, 0, 1) },
        { "157 stakes", betsMessage(longBoard, 0, 1) },
        { "total above the sum", betsMessage(stakes({ { 1, 5 } }), 6, 1) },
        { "total below the sum", betsMessage(stakes({ { 1, 5 } }), 4.99, 1) },
        { "total as text", betsMessage(stakes({ { 1, 5 } }), 0, 1) },
        { "no play id", betsMessage(stakes({ { 1, 5 } }), 5, QJsonValue()) },
        { "play id with a fraction", betsMessage(stakes({ { 1, 5 } }), 5, 1.5) },
        { "negative play id", betsMessage(stakes({ { 1, 5 } }), 5, -3) },
    };
    for (const auto &c : cases) {
        QJsonObject message = c.message;
        // betsMessage() takes the total as a number, so for this row it is replaced by text
        // afterwards. The text says 5, like the stake, which leaves the type as the only thing
        // wrong.
        if (QLatin1String(c.what) == QLatin1String("total as text"))
            message.insert(QStringLiteral("total_bet"), QStringLiteral("5"));
        EXPECT_TRUE(std::holds_alternative<QString>(readLiveBets(message))) << c.what;
    }
}

// --- Game 9 over its feed ---------------------------------------------------------------

class LiveRouletteTest : public ::testing::Test
{
protected:
    // The server.ini lines the server starts with.
    virtual QByteArray settings() const { return {}; }
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run. It has to come before the
        // harness is given a database location, as there is no cluster to connect to.
        if (TestDatabase::wantsPostgres() && TestDatabase::clusterUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
        h.useDatabase(database.location());
        QString error;
        ASSERT_TRUE(h.start(settings(), &error)) << error.toStdString();
        token = h.loginToken();
        ASSERT_FALSE(token.isEmpty());
    }
    // Looked up anew on each call, so no reference is kept across a stop and start of the harness.
    FeedListener &feed() { return *h.server().liveRouletteFeed(); }
    LiveRouletteService &live() { return h.server().liveRoulette(); }

    // The clock moved to `elapsedMs` into the next cycle's, or this cycle's, timeline.
    void moveTo(qint64 elapsedMs)
    {
        // The clock only goes forward. From 20'000 in a cycle, moveTo(60'000) stays in that cycle;
        // from 60'000, moveTo(0) would lie in the past, so one cycle is added and the clock lands
        // on the start of the next. The poll at the end lets the service act on the new time at
        // once.
        const LiveCycleTiming &timing = live().timing();
        const LiveCyclePosition now = liveCyclePosition(h.clock().nowMs(), timing);
        qint64 target = now.cycle * timing.cycleMs() + elapsedMs;
        if (target < h.clock().nowMs())
            target += timing.cycleMs();
        h.clock().set(target);
        live().poll();
    }

    // Connects and sends the greeting with the token, but does not wait for an answer. Callers
    // follow with receives(peer, 1), or wait for the connection to close when the token is bad.
    std::unique_ptr<Peer> greeted(const QString &withToken)
    {
        auto peer = std::make_unique<Peer>(h.clientTls());
        EXPECT_TRUE(peer->connectTo(feed().port()));
        peer->sendMessage(QJsonDocument(QJsonObject { { QStringLiteral("hello"), QStringLiteral("initial_start") },
                                            { QStringLiteral("api_token"), withToken } })
                              .toJson(QJsonDocument::Compact));
        return peer;
    }
    // Counts all messages since the peer connected, not those still to come: 2 is met at once if
    // two are already there. Gives false after ten seconds.
    static bool receives(Peer &peer, qsizetype count)
    {
        return pumpUntil([&] { return peer.messages.size() >= count; }, 10000);
    }
    QJsonObject prestart() { return h.post(QStringLiteral("/game/prestart?api_token=") + token, "game_id=9").json(); }
    QJsonObject account()
    {
        return h.control(QStringLiteral("balance"), { { QStringLiteral("username"), QStringLiteral("QXdemo") } })
            .json();
    }
    double balance() { return account().value(QStringLiteral("balance")).toDouble(); }
    // Sends bets, `chunk` bytes per TLS record, and waits until the server has read them.
    void sendBets(Peer &peer, const QJsonObject &message, qsizetype chunk = 0)
    {
        // Read before sending, so that the count cannot rise unnoticed. betsRead() also rises for
        // messages the server refuses, which is what lets the refused cases wait for it. The
        // assertion below ends only this helper and not the test that called it.
        const int before = live().betsRead();
        peer.sendMessage(QJsonDocument(message).toJson(QJsonDocument::Compact), chunk);
        ASSERT_TRUE(pumpUntil([&] { return live().betsRead() > before; }, 10000));
    }
    // Everything the server sent before this call has arrived once the marker has.
    void drain(Peer &peer)
    {
        // The marker goes out on the same connection as the other messages, and TCP keeps their
        // order. After it has arrived, a message that is still absent was not sent, so a test can
        // check that nothing came. The marker is taken off again to keep the counts of the tests
        // right.
        const QJsonObject marker { { QStringLiteral("messsage"), QStringLiteral("marker") } };
        h.control(QStringLiteral("feed-send"), { { QStringLiteral("message"), marker } });
        ASSERT_TRUE(pumpUntil([&] { return !peer.messages.isEmpty() && parsed(peer.messages.last()) == marker; }));
        peer.messages.removeLast();
    }

    // The spot of one number alone.
    static int straightUp(int number)
    {
        const QList<rr::Spot> &spots = rr::spots(rr::Layout::SingleZero);
        for (int i = 0; i < spots.size(); ++i)
            if (spots[i].numbers == QList<int> { number })
                return i;
        // Marks the test as failed but lets it run on, with spot 0 in place of the missing one.
        ADD_FAILURE() << "no straight up on " << number;
        return 0;
    }
    int winRows() const
    {
        // Counts in the database itself instead of asking the server, so the answer does not pass
        // through the code under test.
        return int(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM ledger WHERE cause = 'win'")));
    }

    // Declared before the harness and so destroyed after it. It also stays through h.stop(), which
    // lets a restarted server find the earlier tickets.
    TestDatabase database;
    ServerHarness h;
    QString token;
};

TEST_F(LiveRouletteTest, AJoiningPlayerBetsAndIsPaidTheServersWinAtTheDraw)
{
    moveTo(20'000);
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    const QJsonObject start = parsed(player->messages.at(0));
    // The key is spelled messsage, with three s, in the messages of this feed; tests have to use
    // it as it is.
    EXPECT_EQ(start.value(QStringLiteral("messsage")), QLatin1String("initial_start"));
    EXPECT_EQ(start.value(QStringLiteral("time_left")).toInt(), 40);
    EXPECT_EQ(start.value(QStringLiteral("history")).toArray().size(), 10);
    EXPECT_EQ(start.value(QStringLiteral("bonus_history")).toArray().size(), 10);

    const double opening = balance();
    const QJsonObject ready = prestart();
    ASSERT_EQ(ready.value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(ready.value(QStringLiteral("credit")).toDouble(), opening);
    const QJsonValue playId = ready.value(QStringLiteral("play_id"));

    const int street = 0 + [] {
        const QList<rr::Spot> &spots = rr::spots(rr::Layout::SingleZero);
        for (int i = 0; i < spots.size(); ++i)
            if (spots[i].numbers == QList<int> { 1, 2, 3 })
                return i;
        return -1;
    }();
    ASSERT_GE(street, 0);
    // One byte per record: the server puts the frame together again.
    sendBets(*player, betsMessage(stakes({ { street, 2 }, { 17, 10 } }), 12, playId), 1);
    EXPECT_EQ(live().ticketsBooked(), 1);
    EXPECT_EQ(balance(), opening - 12) << "the stake is off at once";

    // Forced while the draw is still open, so the result is in place when the clock reaches 60'000
    // and the draw is made. Number 2 lies in the staked street 1, 2, 3.
    h.control(QStringLiteral("force-next-result"),
        { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("number"), 2 } });
    moveTo(60'000);
    ASSERT_TRUE(receives(*player, 2));
    const QJsonObject win = parsed(player->messages.at(1));
    EXPECT_EQ(win.value(QStringLiteral("messsage")), QLatin1String("win_no"));
    EXPECT_EQ(win.value(QStringLiteral("numb")).toInt(), 2);
    // The arrival of win_no does not prove that the wins are in the ledger yet, so the test waits
    // for the booking before it looks at any balance.
    ASSERT_TRUE(pumpUntil([&] { return live().lastDraw().bookedWins == 1; }));

    const QJsonObject after = prestart();
    // The street of 2 pays 2 x 11.66; the straight up lost.
    EXPECT_DOUBLE_EQ(after.value(QStringLiteral("credit")).toDouble(), opening - 12 + 23.32);
    EXPECT_NE(after.value(QStringLiteral("play_id")), playId) << "a new play id for the next bets";
    const QJsonObject ledger = account();
    EXPECT_EQ(ledger.value(QStringLiteral("balance")), ledger.value(QStringLiteral("ledger_sum")));
    EXPECT_DOUBLE_EQ(ledger.value(QStringLiteral("balance")).toDouble(), opening - 12 + 23.32);

    // The next draw opens 12 seconds later with the result newest, at index 9.
    moveTo(0);
    ASSERT_TRUE(receives(*player, 3));
    const QJsonObject next = parsed(player->messages.at(2));
    EXPECT_EQ(next.value(QStringLiteral("messsage")), QLatin1String("start_timer"));
    EXPECT_EQ(next.value(QStringLiteral("history")).toArray().at(9).toInt(), 2);
    EXPECT_EQ(next.value(QStringLiteral("history")).toArray().at(8).toInt(), -1);
}

TEST_F(LiveRouletteTest, APlayerJoiningInTheResultPhaseIsToldToWait)
{
    // Three seconds into the result phase. The poll in moveTo() makes the draw of this cycle
    // before the player connects, and the harness's draws give 7, so the history already ends with
    // it and the time left is 60, the value for wait.
    moveTo(63'000);
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    EXPECT_EQ(parsed(player->messages.at(0)).value(QStringLiteral("time_left")).toInt(), 60);
    EXPECT_EQ(parsed(player->messages.at(0)).value(QStringLiteral("history")).toArray().at(9).toInt(), 7)
        << "the draw just made is in the history";
    // The last millisecond of the cycle of 72'000. Draining first matters here: without the
    // marker, a count of 1 could also mean that a second message was still on its way.
    moveTo(71'999);
    drain(*player);
    EXPECT_EQ(player->messages.size(), 1) << "no start_timer during the spin";
    moveTo(0);
    drain(*player);
    ASSERT_EQ(player->messages.size(), 2);
    EXPECT_EQ(parsed(player->messages.at(1)).value(QStringLiteral("messsage")), QLatin1String("start_timer"));
}

class LiveRouletteWithoutResultPhase : public LiveRouletteTest
{
protected:
    // SetUp calls this after the object is fully built, so the override takes effect; a call from
    // the constructor of the base class would not reach it.
    QByteArray settings() const override { return "live_roulette_result_seconds=0\n"; }
};

// The result and the next draw's start go out together, the result first; the draw's ticket is
// paid once, and the new draw takes bets on the next prestart's play id at once.
TEST_F(LiveRouletteWithoutResultPhase, TheNextDrawStartsWithTheResult)
{
    // Makes sure that the setting reached the service. The rest of the test relies on a cycle
    // without a result phase, where the end of one draw is the start of the next.
    ASSERT_EQ(live().timing().cycleMs(), 60'000);
    moveTo(20'000);
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    const double opening = balance();
    sendBets(*player, betsMessage(stakes({ { 17, 10 } }), 10, prestart().value(QStringLiteral("play_id"))));
    ASSERT_EQ(live().ticketsBooked(), 1);
    h.control(QStringLiteral("force-next-result"),
        { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("number"), 17 } });

    moveTo(59'999);
    drain(*player);
    EXPECT_EQ(player->messages.size(), 1) << "nothing before the draw closes";
    // From 59'999 this is a step of one millisecond into the next cycle. It closes the old draw
    // and opens the new one, so a single poll has to send both messages.
    moveTo(0);
    ASSERT_TRUE(receives(*player, 3));
    const QJsonObject win = parsed(player->messages.at(1));
    const QJsonObject next = parsed(player->messages.at(2));
    EXPECT_EQ(win.value(QStringLiteral("messsage")), QLatin1String("win_no"));
    EXPECT_EQ(win.value(QStringLiteral("numb")).toInt(), 17);
    EXPECT_EQ(next.value(QStringLiteral("messsage")), QLatin1String("start_timer"));
    EXPECT_EQ(next.value(QStringLiteral("history")).toArray().at(9).toInt(), 17);
    ASSERT_TRUE(pumpUntil([&] { return live().lastDraw().bookedWins == 1; }));

    const QJsonObject after = prestart();
    // The straight up pays 35 times its stake, so 10 wins 350.
    EXPECT_DOUBLE_EQ(after.value(QStringLiteral("credit")).toDouble(), opening - 10 + 350);
    sendBets(*player, betsMessage(stakes({ { 4, 5 } }), 5, after.value(QStringLiteral("play_id"))));
    EXPECT_EQ(live().ticketsBooked(), 2) << "the new draw is open at once";
    EXPECT_DOUBLE_EQ(balance(), opening - 10 + 350 - 5);

    // A player joining now is in a running draw, never told to wait.
    auto late = greeted(token);
    ASSERT_TRUE(receives(*late, 1));
    // No time has passed in the new draw, so 60 seconds are left, but 59 is told because 60 would
    // mean wait.
    EXPECT_EQ(parsed(late->messages.at(0)).value(QStringLiteral("time_left")).toInt(), 59);
    const QJsonObject ledger = account();
    EXPECT_EQ(ledger.value(QStringLiteral("balance")), ledger.value(QStringLiteral("ledger_sum")));
}

TEST_F(LiveRouletteTest, BetsTheServerMustNotBookLeaveTheBalanceAlone)
{
    moveTo(10'000);
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    const double opening = balance();
    const QJsonValue playId = prestart().value(QStringLiteral("play_id"));
    // One below the id just given: well formed, but not the one the server expects, so it passes
    // the reader and has to be refused later.
    const QJsonValue stalePlayId = playId.toDouble() - 1;

    const struct {
        const char *what;
        QJsonObject message;
    } refused[] = {
        { "a play id the prestart did not give", betsMessage(stakes({ { 4, 5 } }), 5, stalePlayId) },
        { "more than the balance", betsMessage(stakes({ { 4, opening + 1 } }), opening + 1, playId) },
        { "total not the sum", betsMessage(stakes({ { 4, 5 } }), 50, playId) },
    };
    for (const auto &c : refused) {
        sendBets(*player, c.message);
        EXPECT_EQ(live().ticketsBooked(), 0) << c.what;
        EXPECT_EQ(balance(), opening) << c.what;
    }
    // An empty board books nothing and leaves the play id usable; then one staked message only.
    sendBets(*player, betsMessage(stakes({}), 0, playId));
    EXPECT_EQ(live().ticketsBooked(), 0);
    sendBets(*player, betsMessage(stakes({ { 4, 5 } }), 5, playId));
    EXPECT_EQ(live().ticketsBooked(), 1);
    sendBets(*player, betsMessage(stakes({ { 4, 5 } }), 5, playId));
    EXPECT_EQ(live().ticketsBooked(), 1) << "the play id is used up";
    EXPECT_EQ(balance(), opening - 5);

    // After the draw, even with a fresh play id.
    moveTo(60'000);
    const QJsonValue fresh = prestart().value(QStringLiteral("play_id"));
    sendBets(*player, betsMessage(stakes({ { 4, 5 } }), 5, fresh));
    EXPECT_EQ(live().ticketsBooked(), 1);
    EXPECT_FALSE(player->closed()) << "a refused message closes nothing";
}

TEST_F(LiveRouletteTest, AnHourWithoutStakedBetsEndsTheGameForThatConnection)
{
    moveTo(10'000);
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    const QJsonObject idle { { QStringLiteral("messsage"), QStringLiteral("game idle") } };
    // Compares whole messages and counts only the idle notice, because moving the clock by an hour
    // may bring messages about draws as well.
    const auto idleNotices = [&] {
        return std::count_if(player->messages.begin(), player->messages.end(),
            [&](const QByteArray &message) { return parsed(message) == idle; });
    };
    // One millisecond short of the limit, counted from the greeting, as the clock has stood still
    // since then. The next step adds that millisecond, which shows that reaching the limit exactly
    // is enough.
    h.clock().set(h.clock().nowMs() + LiveCycleTiming::IdleMs - 1);
    live().poll();
    drain(*player);
    EXPECT_EQ(idleNotices(), 0);
    h.clock().set(h.clock().nowMs() + 1);
    live().poll();
    drain(*player);
    EXPECT_EQ(idleNotices(), 1);
    live().poll();
    drain(*player);
    EXPECT_EQ(idleNotices(), 1) << "told once";
}

TEST_F(LiveRouletteTest, ABadFrameOrTokenClosesThatConnectionAlone)
{
    moveTo(10'000);
    auto good = greeted(token);
    ASSERT_TRUE(receives(*good, 1));
    auto badToken = greeted(QStringLiteral("not-a-token"));
    auto overlong = greeted(token);
    ASSERT_TRUE(receives(*overlong, 1));
    // 204'800 bytes of opening braces do not make a message. The server has to end this connection
    // instead of collecting more, and the good one must still get its win_no at the draw.
    overlong->send(QByteArray(200 * 1024, '{'));
    ASSERT_TRUE(pumpUntil([&] { return badToken->closed() && overlong->closed(); }));
    moveTo(60'000);
    ASSERT_TRUE(receives(*good, 2));
    EXPECT_EQ(parsed(good->messages.last()).value(QStringLiteral("messsage")), QLatin1String("win_no"));
}

TEST_F(LiveRouletteTest, ControlsDropTheFeedAndSendWhatTheyAreGiven)
{
    moveTo(10'000);
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    // raw sends the given text as it is, even when it is not JSON, while message, used by drain(),
    // takes an object.
    h.control(QStringLiteral("feed-send"), { { QStringLiteral("raw"), QStringLiteral("garbage{") } });
    ASSERT_TRUE(receives(*player, 2));
    EXPECT_EQ(player->messages.at(1), QByteArray("garbage{"));
    h.control(QStringLiteral("feed-drop"), {});
    EXPECT_TRUE(pumpUntil([&] { return player->closed(); }));
}

TEST_F(LiveRouletteTest, APrestartOnABlockedGameIsRefused)
{
    h.control(QStringLiteral("set-game-blocked"),
        { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("blocked"), true } });
    const QJsonObject reply = prestart();
    EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(reply.value(QStringLiteral("message")), QLatin1String("Game blocked"));
}

// A staked message uses its play id up: the same id is no good for the next draw either.
TEST_F(LiveRouletteTest, AUsedPlayIdIsNotValidForTheNextDraw)
{
    moveTo(10'000);
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    const double opening = balance();
    const QJsonValue playId = prestart().value(QStringLiteral("play_id"));
    sendBets(*player, betsMessage(stakes({ { 4, 5 } }), 5, playId));
    ASSERT_EQ(live().ticketsBooked(), 1);
    // 0 lies behind 10'000, so this passes the draw and enters the next cycle, and the move after
    // it stays there. Betting is open again, which leaves the used id as the reason why nothing is
    // booked.
    moveTo(0);
    moveTo(10'000);
    sendBets(*player, betsMessage(stakes({ { 4, 5 } }), 5, playId));
    EXPECT_EQ(live().ticketsBooked(), 1);
    EXPECT_EQ(balance(), opening - 5);
    // A fresh prestart gives one that is.
    sendBets(*player, betsMessage(stakes({ { 4, 5 } }), 5, prestart().value(QStringLiteral("play_id"))));
    EXPECT_EQ(live().ticketsBooked(), 2);
}

// A server stopped during a draw and started again in its result phase makes that draw for
// the tickets on it and books their wins.
TEST_F(LiveRouletteTest, AServerRestartedInTheResultPhaseMakesTheOpenDrawAndBooksItsWins)
{
    moveTo(30'000);
    const double opening = balance();
    auto player = greeted(token);
    ASSERT_TRUE(receives(*player, 1));
    const QJsonValue playId = prestart().value(QStringLiteral("play_id"));
    // The harness's draws give 7.
    sendBets(*player, betsMessage(stakes({ { straightUp(7), 10 } }), 10, playId));
    ASSERT_EQ(live().ticketsBooked(), 1);
    // Copied by value, since the service it comes from is stopped before the timing is used again.
    const LiveCycleTiming timing = live().timing();
    const qint64 cycle = liveCyclePosition(h.clock().nowMs(), timing).cycle;
    player.reset();
    h.stop();
    // Five seconds into the result phase of the same cycle: the draw closed while no server was
    // running, with its ticket still unpaid.
    h.clock().set(cycle * timing.cycleMs() + 65'000);
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    live().poll();
    ASSERT_TRUE(pumpUntil([&] { return winRows() == 1; }));
    EXPECT_EQ(h.server().store().tickets().drawFor(QStringLiteral("9"), cycle)->result, 7);
    // The stake of 10 on the straight up of 7 wins 35 x 10 = 350, and the ledger has to agree with
    // that after the restart.
    EXPECT_EQ(balance(), opening - 10 + 350);
    const QJsonObject ledger = account();
    EXPECT_EQ(ledger.value(QStringLiteral("balance")), ledger.value(QStringLiteral("ledger_sum")));
}

// The prestart books a win left unbooked and answers the balance that holds it.
TEST_F(LiveRouletteTest, ThePrestartCreditHoldsTheWinItHasJustBooked)
{
    moveTo(10'000);
    const double opening = balance();
    const auto demo = h.server().store().accounts().accountByName(QStringLiteral("QXdemo"));
    ASSERT_TRUE(demo);
    // Three cycles back, so the draw of this ticket is long over. Put straight into the store with
    // a stake of 100 cents and a win of 3500, the ticket bypasses the feed, and its win is still
    // unbooked when the prestart runs.
    const qint64 earlier = liveCyclePosition(h.clock().nowMs(), live().timing()).cycle - 3;
    ASSERT_TRUE(h.server().store().tickets().createTicket(
        demo->id, QStringLiteral("9"), earlier, stakes({ { 4, 1 } }), 100, Cents(3500), h.clock().nowMs()));
    EXPECT_EQ(prestart().value(QStringLiteral("credit")).toDouble(), opening - 1 + 35);
    EXPECT_EQ(balance(), opening - 1 + 35);
}

TEST_F(LiveRouletteTest, APrestartWhosePlayIdCannotBeStoredIsRefused)
{
    // Without its table the play id cannot be saved. The prestart must then refuse and say why,
    // instead of handing out an id that no later bets message could match.
    ASSERT_TRUE(execBehindTheStore(database, QStringLiteral("DROP TABLE game_plays")));
    const QJsonObject reply = prestart();
    EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_FALSE(reply.value(QStringLiteral("message")).toString().isEmpty());
}

} // namespace

} // namespace arcade::server::test
