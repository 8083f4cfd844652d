/*
 * Plays the timed, spin, three-wheel and live roulette games across two servers and checks that a
 * play begun on one can be finished on the other with its stake and win booked once. A test opens
 * feed peers, takes a play id from one server and hands the bet to the other. It then moves the
 * shared clock and polls the servers, since game time stands still otherwise. Feed messages and
 * wins may arrive later, so tests pump the event loop until they show, and only then compare
 * balances, ledger rows and tickets. Two tests stop the first server before the draw, which is why
 * shared helpers read through the second.
 */
#include "feedpeer.h"
#include "front/feedlistener.h"
#include "games/liveroulette.h"
#include "serverharness.h"

#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace arcade::server::test {

namespace {

namespace rr = rules::roulette;

// Input that is not a JSON object comes back as an empty object, so callers can look up keys
// without checking first.
QJsonObject parsed(const QByteArray &message)
{
    return QJsonDocument::fromJson(message).object();
}

// The form fields carry a board as a string, so the array is written out as JSON text such as
// [0,0,5].
QString text(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A non-empty name decides alone; otherwise the whole number list must match, so { 17 } finds the
// spot covering just 17 and not a larger one that includes it.
int spotOf(rr::Layout layout, const QList<int> &numbers, const QString &name = {})
{
    const QList<rr::Spot> &spots = rr::spots(layout);
    for (int i = 0; i < spots.size(); ++i)
        if (name.isEmpty() ? spots[i].numbers == numbers : spots[i].name == name)
            return i;
    // The miss is recorded as a test failure, and index 0 only lets the caller carry on.
    ADD_FAILURE() << "no such spot";
    return 0;
}

// A spot outside 0 to count - 1 matches no index and leaves the board empty: board(10, 7, 10) has
// 10 at index 7, while board(100, -1, 0) is a hundred zeros.
QJsonArray board(int count, int spot, double stake)
{
    QJsonArray values;
    for (int i = 0; i < count; ++i)
        values.append(i == spot ? stake : 0.0);
    return values;
}

// Two servers in this process on one PostgreSQL database and one game clock, as two instances
// behind one address would run. The first started leads the draws.
class SharedGames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running. It is asked before the database
        // is checked, so that a missing cluster is reported as a skip and not as a failure.
        if (TestDatabase::clusterUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
        ASSERT_TRUE(database.isValid()) << database.error().toStdString();
        // Must come before the start below, because a harness takes up another's clock only from
        // its next start.
        b.useClockOf(a);
        // The order matters: a is started first and so leads the draws, which the tests rely on
        // when they poll or stop it.
        for (ServerHarness *server : { &a, &b }) {
            server->useDatabase(database.location());
            QString error;
            ASSERT_TRUE(server->start({}, &error)) << error.toStdString();
        }
        // One login goes through each instance, yet the tests use both tokens on either one, which
        // works because the accounts are in the shared database.
        demo = a.loginToken();
        guest = b.loginToken(QStringLiteral("QXguest"), QStringLiteral("guest1234"));
        ASSERT_FALSE(demo.isEmpty());
        ASSERT_FALSE(guest.isEmpty());
    }

    FakeClock &clock() { return a.clock(); }
    // The account must exist already, as the lookup is dereferenced directly; the logins in SetUp
    // provide both names the tests use.
    static qint64 idOf(ServerHarness &server, const QString &name)
    {
        return server.server().store().accounts().accountByName(name)->id;
    }
    // Read through b because some tests stop a. The store keeps cents, and the tests reckon in
    // points.
    double balance(const QString &name = QStringLiteral("QXdemo"))
    {
        return toPoints(b.server().store().accounts().accountByName(name)->balance);
    }
    qint64 count(const QString &select) const { return countBehindTheStore(database, select); }
    // Counts wins over all accounts and games, so a test expecting one win also proves that nobody
    // else was paid.
    qint64 winRows() const { return count(QStringLiteral("SELECT COUNT(*) FROM ledger WHERE cause = 'win'")); }
    // What the operator's audit checks, that no win was booked twice and, once the draws are
    // made, that every ticket is settled.
    void expectAuditClean(ServerHarness &server, bool drawsMade = true)
    {
        // Each account's stored balance must equal the sum of its ledger rows; a booking that
        // changed just one of the two would show here.
        for (const Account &account : server.server().store().accounts().accounts()) {
            const auto check = server.server().store().ledger().ledgerCheck(account.id);
            ASSERT_TRUE(check);
            EXPECT_EQ(check.value->balance, check.value->ledgerSum) << account.username.toStdString();
        }
        // Wins are grouped by their reference, and a group of two or more rows means the same win
        // was paid twice.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT reference FROM ledger WHERE cause = 'win' "
                                       "GROUP BY reference HAVING COUNT(*) > 1) AS twice")),
            0);
        // A ticket without win_cents is still unsettled. Tests that leave draws unmade must pass
        // false, or their open tickets would fail this.
        if (drawsMade) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tickets WHERE win_cents IS NULL")), 0);
        }
    }

    // Uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that
    // returns a value.
    std::unique_ptr<Peer> greeted(ServerHarness &server, FeedListener *feed, const QString &token)
    {
        auto peer = std::make_unique<Peer>(server.clientTls());
        EXPECT_TRUE(peer->connectTo(feed->port()));
        peer->sendMessage(QJsonDocument(
            QJsonObject { { QStringLiteral("hello"), QStringLiteral("initial_start") },
                { QStringLiteral("api_token"),
                    token } }).toJson(QJsonDocument::Compact));
        // Waits for a first answer before the test goes on. That message stays in the peer's list,
        // so later checks pick messages by name and not by position.
        EXPECT_TRUE(pumpUntil([&] { return !peer->messages.isEmpty(); }));
        return peer;
    }
    // The messages of one name that a peer got, in order.
    static QList<QJsonObject> named(const Peer &peer, const QString &name)
    {
        // Goes through everything received since the connection was made, so first() on the result
        // is the oldest message of that name, not the latest.
        QList<QJsonObject> found;
        for (const QByteArray &message : peer.messages) {
            const QJsonObject object = parsed(message);
            if (object.value(QStringLiteral("messsage")) == name)
                found.append(object);
        }
        return found;
    }
    // The count is a total since connecting: waiting for a second draw on the same peers needs 2.
    // Passing one peer twice waits for that feed alone.
    static bool bothGet(const Peer &one, const Peer &other, const QString &name, qsizetype count = 1)
    {
        return pumpUntil([&] { return named(one, name).size() >= count && named(other, name).size() >= count; });
    }

    // Hands the path and form straight to the server's game handler, with no HTTP request in
    // between.
    QJsonObject call(ServerHarness &server, const QString &path, const QString &token, const FormFields &fields)
    {
        return server.server().games().handle(path, token, fields);
    }
    // The number is set on the given server only, so a test can force different results on the two
    // and see whose draw came out. A refusal ends this helper, not the calling test.
    void force(ServerHarness &server, const char *game, int number)
    {
        ASSERT_TRUE(server.control(QStringLiteral("force-next-result"), { { "game_id", game }, { "number", number } })
                        .json()
                        .value(QStringLiteral("ok"))
                        .toBool());
    }

    // --- the live roulette ---
    void liveAt(qint64 elapsedMs)
    {
        // The instance that runs throughout; both have the same cycle.
        const LiveCycleTiming &timing = b.server().liveRoulette().timing();
        // Moves time to a given point of a live cycle and never backwards. Cycles are counted from
        // time zero, so cycle times length is the start of the current one.
        const LiveCyclePosition now = liveCyclePosition(clock().nowMs(), timing);
        // If that point has passed, the next cycle's is taken: with a cycle of 40,000 ms and
        // 25,000 gone, asking for 10,000 moves the clock on by 25,000. A point equal to the
        // present time leaves it as it is.
        qint64 target = now.cycle * timing.cycleMs() + elapsedMs;
        if (target < clock().nowMs())
            target += timing.cycleMs();
        clock().set(target);
        // Setting the clock wakes nobody, so each server is polled by hand, the leader first. A
        // stopped one has no server object to call and must be passed over.
        for (ServerHarness *server : { &a, &b })
            if (server->isRunning())
                server->server().liveRoulette().poll();
    }
    // The id stays a JSON value so that it goes back in the bet exactly as it came.
    QJsonValue livePrestart(ServerHarness &server, const QString &token)
    {
        return call(server, QStringLiteral("/game/prestart"), token, { { QStringLiteral("game_id"), "9" } })
            .value(QStringLiteral("play_id"));
    }
    // The whole stake lies on one number, so the total equals the sum of the board.
    static QJsonObject liveBets(int number, double stake, const QJsonValue &playId)
    {
        return { { QStringLiteral("hello"), QStringLiteral("values") }, { QStringLiteral("uniqid"), playId },
            { QStringLiteral("total_bet"), stake },
            { QStringLiteral("bet_values"),
                board(rr::spotCount(rr::Layout::SingleZero), spotOf(rr::Layout::SingleZero, { number }), stake) } };
    }
    void sendBets(ServerHarness &server, Peer &peer, const QJsonObject &bets)
    {
        LiveRouletteService &live = server.server().liveRoulette();
        // Taken before sending, so that the wait sees this message and not an earlier one. It
        // waits for the bets to be read, not booked, and so returns for a refused bet too. The
        // server must be the one the peer is connected to.
        const int before = live.betsRead();
        peer.sendMessage(QJsonDocument(bets).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(pumpUntil([&] { return live.betsRead() > before; }));
    }

    // --- the three-wheel game ---
    ThreeWheelService::Position wheelsNow() { return b.server().threeWheel().position(clock().nowMs()); }
    // Moves by a span from the present, unlike liveAt, which aims at a point in the cycle.
    void wheelsSeconds(int seconds)
    {
        clock().advanceSeconds(seconds);
        for (ServerHarness *server : { &a, &b })
            if (server->isRunning())
                server->server().threeWheel().poll();
    }
    double wheelsPrestart(ServerHarness &server, const QString &token)
    {
        return call(server, QStringLiteral("/game/prestart"), token, { { QStringLiteral("game_id"), "8" } })
            .value(QStringLiteral("play_id"))
            .toDouble();
    }
    // Only the single digit carries a stake. The double board and the ten triple boards of a
    // hundred spots, 000 to 999 together, are sent as zeros.
    static QJsonObject wheelsBoard(const QString &token, qint64 uid, double playId, int single, double stake)
    {
        QJsonObject bet { { QStringLiteral("api_token"), token }, { QStringLiteral("uid"), double(uid) },
            { QStringLiteral("uniqid"), playId }, { QStringLiteral("total_bet"), stake },
            { QStringLiteral("single_betvalues"), board(10, single, stake) },
            { QStringLiteral("double_betvalues"), board(100, -1, 0) } };
        for (int n = 0; n < 10; ++n)
            bet.insert(QStringLiteral("tripple_betvalues_%1").arg(n), board(100, -1, 0));
        return bet;
    }

    // Members are destroyed in reverse order, and this order is needed: b goes before a, whose
    // clock it uses, and the database goes after both servers.
    TestDatabase database { TestDatabase::Backend::Postgres };
    ServerHarness a;
    ServerHarness b;
    QString demo;
    QString guest;
};

// The timed games and the spin roulette kept their state in the store already: a game started
// on one instance takes its bet on the other, once.
TEST_F(SharedGames, ATimedGameOrASpinStartedOnOneInstanceIsBetOnTheOther)
{
    const qint64 uid = idOf(a, QStringLiteral("QXdemo"));
    // Game id, board size, the index that gets the stake, and the path that starts the game. The
    // roulette boards take their size from the layout.
    const struct {
        const char *game;
        int spots;
        int spot;
        const char *startPath;
    } games[] = {
        { "23", 10, 4, "/game/startgame" },
        { "32", rr::spotCount(rr::Layout::SingleZero), 5, "/game/startgame" },
        { "33", rr::spotCount(rr::Layout::DoubleZero), 5, "/game/startgame" },
    };
    for (const auto &game : games) {
        SCOPED_TRACE(game.game);
        const double before = balance();
        const FormFields start { { QStringLiteral("game_id"), QLatin1String(game.game) },
            { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("dev"), QStringLiteral("2") } };
        // Only an explicit false counts as a refusal; a reply without a status passes.
        ASSERT_NE(
            call(a, QLatin1String(game.startPath), demo, start).value(QStringLiteral("status")), QJsonValue(false));
        FormFields bet = start;
        bet.insert(QStringLiteral("bet_values"), text(board(game.spots, game.spot, 5)));
        bet.insert(QStringLiteral("win_values"), QStringLiteral("[]"));
        bet.insert(QStringLiteral("total_bet"), QStringLiteral("5"));
        bet.insert(QStringLiteral("current_balance"), QStringLiteral("0"));
        bet.insert(QStringLiteral("house"), QStringLiteral("false"));
        EXPECT_EQ(
            call(b, QStringLiteral("/game/playbet"), demo, bet).value(QStringLiteral("status")), QJsonValue(true));
        // The very same form again, now on the instance that started the game: it has to see the
        // ticket the other one booked.
        EXPECT_EQ(
            call(a, QStringLiteral("/game/playbet"), demo, bet).value(QStringLiteral("status")), QJsonValue(false))
            << "one ticket per draw, whichever instance";
        // Two bets of 5 were sent and one stake is gone.
        EXPECT_EQ(balance(), before - 5);
    }

    const double before = balance();
    const QJsonObject spin
        = call(a, QStringLiteral("/game/prestart"), demo, { { QStringLiteral("game_id"), QStringLiteral("11") } });
    ASSERT_EQ(spin.value(QStringLiteral("status")), QJsonValue(true));
    // The play id arrives as a double and must be sent as plain digits: the default format keeps
    // six significant digits and would turn 1234567 into 1.23457e+06.
    const FormFields report { { QStringLiteral("game_id"), QStringLiteral("11") },
        { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("dev"), QStringLiteral("2") },
        { QStringLiteral("uniqid"), QString::number(spin.value(QStringLiteral("play_id")).toDouble(), 'f', 0) },
        { QStringLiteral("bet"), QStringLiteral("10") },
        { QStringLiteral("bet_values"),
            text(board(rr::spotCount(rr::Layout::SingleZero), spotOf(rr::Layout::SingleZero, {}, "objRed"), 10)) },
        { QStringLiteral("current_balance"), QStringLiteral("0") }, { QStringLiteral("won"), QStringLiteral("0") },
        { QStringLiteral("win_position"), QStringLiteral("15") }, { QStringLiteral("bonus"), QStringLiteral("1") } };
    EXPECT_EQ(call(b, QStringLiteral("/game/playbet"), demo, report).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(call(a, QStringLiteral("/game/playbet"), demo, report).value(QStringLiteral("status")), QJsonValue(false))
        << "the play id is used";
    EXPECT_EQ(balance(), before - 10);
    // The clock was not moved, so the timed games' draws are still to come and their tickets are
    // rightly open.
    expectAuditClean(a, false);
}

// A three-wheel prestart on one instance and the board on the other: booked once, and the
// players of both feeds see the one draw the leader made, with the same win.
TEST_F(SharedGames, AThreeWheelBoardCrossesInstancesAndBothFeedsShowTheDraw)
{
    // The round must be at its very start, or adding the countdown below would not land on the
    // draw.
    ASSERT_EQ(wheelsNow().secondsIn, 0);
    auto onA = greeted(a, a.server().threeWheelFeed(), demo);
    auto onB = greeted(b, b.server().threeWheelFeed(), demo);
    // A player without a board, to show that the win in a draw message belongs to the player
    // receiving it.
    auto boardless = greeted(b, b.server().threeWheelFeed(), guest);
    const double start = balance();
    const qint64 uid = idOf(a, QStringLiteral("QXdemo"));
    // Prestart on b and the board on a; the repeat on b then fails because the play id has been
    // used up through the shared store.
    const double playId = wheelsPrestart(b, demo);
    EXPECT_EQ(a.server().threeWheel().placeBet(wheelsBoard(demo, uid, playId, 7, 10)).value(QStringLiteral("status")),
        QJsonValue(true));
    EXPECT_EQ(b.server().threeWheel().placeBet(wheelsBoard(demo, uid, playId, 7, 10)).value(QStringLiteral("status")),
        QJsonValue(false));
    EXPECT_EQ(balance(), start - 10);

    // Forced on the follower as well: were it to draw, 123 would come.
    force(a, "8", 407);
    force(b, "8", 123);
    // The follower hears of the draw; nothing moves it here but the notice and its timer.
    clock().advanceSeconds(ThreeWheelService::CountdownSeconds);
    a.server().threeWheel().poll();
    ASSERT_TRUE(bothGet(*onA, *onB, QStringLiteral("angle_no")));
    // 407 is shown digit by digit as 4, 0 and 7. The stake of 10 on single 7 wins, and 90 is nine
    // times that stake.
    for (const Peer *peer : { onA.get(), onB.get() }) {
        const QJsonObject drawn = named(*peer, QStringLiteral("angle_no")).first();
        EXPECT_EQ(drawn.value(QStringLiteral("value_triple")).toInt(), 4);
        EXPECT_EQ(drawn.value(QStringLiteral("value_double")).toInt(), 0);
        EXPECT_EQ(drawn.value(QStringLiteral("value_single")).toInt(), 7);
        EXPECT_EQ(drawn.value(QStringLiteral("winamount")).toDouble(), 90);
    }
    ASSERT_TRUE(bothGet(*boardless, *boardless, QStringLiteral("angle_no")));
    EXPECT_EQ(named(*boardless, QStringLiteral("angle_no")).first().value(QStringLiteral("winamount")).toDouble(), 0);
    // Gives the follower its own chance to book the same wins; the balance must stay at the stake
    // off and one win on, 80 above the start.
    b.server().threeWheel().poll();
    EXPECT_EQ(balance(), start - 10 + 90);
    EXPECT_EQ(winRows(), 1) << "booked once, though both instances book the draw's wins";

    // The countdown has already been spent, so the rest of the period leads exactly to the next
    // round.
    wheelsSeconds(b.server().threeWheel().periodSeconds() - ThreeWheelService::CountdownSeconds);
    ASSERT_TRUE(bothGet(*onA, *onB, QStringLiteral("start_timer")));
    const QJsonObject next = named(*onB, QStringLiteral("start_timer")).first();
    EXPECT_EQ(named(*onA, QStringLiteral("start_timer")).first(), next);
    // The histories hold the last three, two and one digits of the draw: 407 gives 407, 07 as the
    // number 7, and 7.
    EXPECT_EQ(next.value(QStringLiteral("historyT")).toArray().first().toInt(), 407);
    EXPECT_EQ(next.value(QStringLiteral("historyD")).toArray().first().toInt(), 7);
    EXPECT_EQ(next.value(QStringLiteral("historyS")).toArray().first().toInt(), 7);
    expectAuditClean(b);
}

// Live bets over one instance's feed on the play id of the other's prestart: booked once, and
// both feeds get the one result and the next draw's start.
TEST_F(SharedGames, LiveBetsCrossInstancesAndBothFeedsShowTheDraw)
{
    liveAt(10'000);
    auto onA = greeted(a, a.server().liveRouletteFeed(), demo);
    auto onB = greeted(b, b.server().liveRouletteFeed(), demo);
    const double start = balance();
    const QJsonValue playId = livePrestart(a, demo);
    // The same play id goes out over both feeds. The tickets are summed over both servers, since
    // each counts just its own bookings.
    sendBets(b, *onB, liveBets(17, 10, playId));
    sendBets(a, *onA, liveBets(17, 10, playId));
    EXPECT_EQ(b.server().liveRoulette().ticketsBooked() + a.server().liveRoulette().ticketsBooked(), 1);
    EXPECT_EQ(balance(), start - 10);

    force(a, "9", 17);
    force(b, "9", 3);
    // Sets the clock directly because liveAt would poll both servers, and here only the leader is
    // to be polled. The follower, forced to 3, must still show 17.
    clock().set(b.server().liveRoulette().timing().drawCloseMs(
        liveCyclePosition(clock().nowMs(), b.server().liveRoulette().timing()).cycle));
    a.server().liveRoulette().poll();
    ASSERT_TRUE(bothGet(*onA, *onB, QStringLiteral("win_no")));
    // The whole messages are compared, so the win amount and any other field must agree as well as
    // the number.
    EXPECT_EQ(named(*onA, QStringLiteral("win_no")).first(), named(*onB, QStringLiteral("win_no")).first());
    EXPECT_EQ(named(*onB, QStringLiteral("win_no")).first().value(QStringLiteral("numb")).toInt(), 17);
    // The result can reach the feeds before the win is booked, so the balance is waited for. A
    // stake of 10 on one number pays 350, 35 times the stake.
    ASSERT_TRUE(pumpUntil([&] { return balance() == start - 10 + 350; }));

    // The cycle's start has passed, so this goes on to the start of the next cycle.
    liveAt(0);
    ASSERT_TRUE(bothGet(*onA, *onB, QStringLiteral("start_timer")));
    EXPECT_EQ(named(*onA, QStringLiteral("start_timer")).first(), named(*onB, QStringLiteral("start_timer")).first());
    EXPECT_EQ(winRows(), 1);
    expectAuditClean(b);
}

// The leader goes during a live draw that holds a ticket from each instance: the other takes the
// lead, makes the draw and settles both, each win booked once.
TEST_F(SharedGames, TheLeaderGoneDuringALiveDrawLeavesNoBetUnsettled)
{
    liveAt(10'000);
    auto demoOnA = greeted(a, a.server().liveRouletteFeed(), demo);
    auto guestOnB = greeted(b, b.server().liveRouletteFeed(), guest);
    // Each player's id comes from the instance that does not take the bet, so both tickets cross
    // over.
    sendBets(a, *demoOnA, liveBets(7, 10, livePrestart(b, demo)));
    sendBets(b, *guestOnB, liveBets(7, 10, livePrestart(a, guest)));
    // Both tickets must be in the database before the leader stops, as that is where the other
    // instance finds them.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tickets WHERE game_id = '9'")), 2);
    // Read after the stakes were taken, so the checks below add the win alone.
    const double demoStart = balance(), guestStart = balance(QStringLiteral("QXguest"));

    demoOnA.reset();
    // Only the server stops. The clock belongs to the harness and goes on serving b.
    a.stop();
    // The harness's draws give 7.
    liveAt(LiveCycleTiming::DrawMs);
    ASSERT_TRUE(bothGet(*guestOnB, *guestOnB, QStringLiteral("win_no")));
    // Two wins, one of them on a ticket the stopped instance had booked.
    ASSERT_TRUE(pumpUntil([&] { return winRows() == 2; }));
    EXPECT_EQ(balance(), demoStart + 350);
    EXPECT_EQ(balance(QStringLiteral("QXguest")), guestStart + 350);
    expectAuditClean(b);
}

// The same loss of the leader for the three-wheel game, but before the countdown ends: b has to
// make the draw itself and pay a board that was placed on a.
TEST_F(SharedGames, TheLeaderGoneDuringAThreeWheelDrawLeavesNoBoardUnsettled)
{
    const qint64 demoId = idOf(a, QStringLiteral("QXdemo"));
    const qint64 guestId = idOf(a, QStringLiteral("QXguest"));
    EXPECT_EQ(a.server()
                  .threeWheel()
                  .placeBet(wheelsBoard(demo, demoId, wheelsPrestart(b, demo), 7, 10))
                  .value(QStringLiteral("status")),
        QJsonValue(true));
    EXPECT_EQ(b.server()
                  .threeWheel()
                  .placeBet(wheelsBoard(guest, guestId, wheelsPrestart(a, guest), 7, 10))
                  .value(QStringLiteral("status")),
        QJsonValue(true));
    // Connected after the board was placed, so the win it is shown comes from the booked ticket
    // and not from anything sent on this connection.
    auto guestOnB = greeted(b, b.server().threeWheelFeed(), guest);
    const double demoStart = balance(), guestStart = balance(QStringLiteral("QXguest"));

    a.stop();
    // The harness's draws give 7: 007.
    wheelsSeconds(ThreeWheelService::CountdownSeconds);
    ASSERT_TRUE(bothGet(*guestOnB, *guestOnB, QStringLiteral("angle_no")));
    EXPECT_EQ(named(*guestOnB, QStringLiteral("angle_no")).first().value(QStringLiteral("winamount")).toDouble(), 90);
    // The demo player has no feed open on b, yet the win must be booked all the same; waiting for
    // two rows covers both players.
    ASSERT_TRUE(pumpUntil([&] { return winRows() == 2; }));
    EXPECT_EQ(balance(), demoStart + 90);
    EXPECT_EQ(balance(QStringLiteral("QXguest")), guestStart + 90);
    expectAuditClean(b);
}

} // namespace

} // namespace arcade::server::test
