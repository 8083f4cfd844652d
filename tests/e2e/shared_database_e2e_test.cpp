#include "ClientStack.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "games/roulette/RouletteModules.h"
#include "games/three_wheel/ThreeWheelModule.h"

#include "testdatabase.h"

#include <QProcess>

#include <initializer_list>
#include <list>

namespace {

using arcade::server::test::countBehindTheStore;
using arcade::server::test::TestDatabase;

bool ok(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

// What spreads one player's requests over two instances: logins and game starts (startgame,
// prestart) to one, every other request to the other, so that each bet meets the instance that
// did not start the game. Remembers where each path went.
class SplitServerApi final : public ServerApi
{
public:
    SplitServerApi(ServerApi &starts, ServerApi &plays) : m_starts(starts), m_plays(plays) { }

    void post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done) override
    {
        const bool start = path.endsWith(QLatin1String("/startgame")) || path.endsWith(QLatin1String("/prestart"))
            || path.endsWith(QLatin1String("/gamelogin"));
        (start ? startPaths : playPaths).append(path);
        (start ? m_starts : m_plays).post(path, fields, withToken, std::move(done));
    }
    void postToPort(int port, const QString &path, const FormFields &fields, ApiHandler done) override
    {
        playPaths.append(path);
        m_plays.postToPort(port, path, fields, std::move(done));
    }

    QStringList startPaths;
    QStringList playPaths;

private:
    ServerApi &m_starts;
    ServerApi &m_plays;
};

const QString Wheel = QStringLiteral("23");
const QString Password = QStringLiteral("Secr3t-pw!");

// Two reference servers on different ports sharing one PostgreSQL database, so one game clock
// and one ledger. The first started leads the draws.
class SharedDatabaseEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestDatabase::clusterUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
        ASSERT_TRUE(database.isValid()) << database.error().toStdString();
        for (ReferenceServer *server : { &leader, &follower })
            server->useDatabase(database.location());
        ASSERT_TRUE(leader.start());
        ASSERT_TRUE(follower.start());
        // The follower learns the shared time.
        ASSERT_TRUE(follower.advanceClock(0));
        for (const char *name : { "QXann", "QXbob" })
            ASSERT_TRUE(leader.createAccount(QString::fromLatin1(name), Password, 1234.5));
        ASSERT_TRUE(ok(leader.control(QStringLiteral("set-cycle-offset"),
            { { QStringLiteral("game_id"), Wheel }, { QStringLiteral("seconds"), 30 } })));
    }

    std::unique_ptr<ClientStack> clientInLobby(ReferenceServer &server, const QString &name)
    {
        auto client = std::make_unique<ClientStack>(server, folders.emplace_back().path());
        client->reinstall([](ClientSettings &settings) { settings.threeWheel = true; });
        client->startToLogin();
        client->logIn(name, Password);
        EXPECT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
        return client;
    }

    std::unique_ptr<ClientStack> clientOnWheel(ReferenceServer &server, const QString &name)
    {
        auto client = clientInLobby(server, name);
        client->element(QStringLiteral("lobby.gameRow5"))->press();
        EXPECT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::NumberWheel); }));
        return client;
    }

    static NumberWheelGame &wheel(ClientStack &client) { return client.app->games().find<NumberWheelModule>()->game(); }

    static void betTenOn(ClientStack &client, int number)
    {
        const QString spot = QStringLiteral("wheel.spot%1").arg(number);
        client.element(QStringLiteral("wheel.chip2"))->click();
        client.element(spot)->press();
        client.element(spot)->release();
        client.element(QStringLiteral("wheel.betButton"))->press();
        EXPECT_TRUE(client.pumpUntil([&] {
            return client.label(QStringLiteral("wheel.message")) == QStringLiteral("Your Bet Has Been Accepted.");
        })) << client.label(QStringLiteral("wheel.message")).toStdString();
    }

    // The result each instance would put into the next draw it makes.
    void force(ReferenceServer &server, int number)
    {
        ASSERT_TRUE(ok(server.control(QStringLiteral("force-next-result"),
            { { QStringLiteral("game_id"), Wheel }, { QStringLiteral("number"), number } })));
    }

    // Moves the clients' virtual clocks and the shared game time forward together in steps of
    // 100 ms, the game time moved once per step through `clockServer`; the requests of a step
    // wait until the game time has caught up with it.
    static bool advanceAllUntil(std::initializer_list<ClientStack *> clients, ReferenceServer &clockServer,
        const std::function<bool()> &done, int maxMs, int StepMs = 100)
    {
        for (int moved = 0;; moved += StepMs) {
            for (ClientStack *client : clients) {
                if (!client->pumpUntil([client] { return !client->watched->inFlight(); }))
                    return false;
            }
            if (done())
                return true;
            if (moved >= maxMs)
                return false;
            for (ClientStack *client : clients) {
                client->watched->holding = true;
                client->scheduler.advance(StepMs);
                client->watched->holding = false;
            }
            if (!clockServer.advanceClock(StepMs))
                return false;
            for (ClientStack *client : clients)
                client->watched->releaseHeld();
        }
    }

    static bool takeWin(ClientStack &client, ReferenceServer &server)
    {
        client.element(QStringLiteral("wheel.take"))->press();
        const bool taken = advanceAllUntil(
            { &client }, server, [&] { return wheel(client).cycle().state().gameEnable; }, 5000);
        advanceAllUntil(
            { &client }, server, [] { return false; }, 700); // the count-up
        return taken;
    }

    // The operator's audit of the shared ledger; its exit code.
    int audit()
    {
        QProcess admin;
        admin.start(QStringLiteral(ARCADE_SERVER_BINARY),
            { QStringLiteral("--data-dir"), follower.dataDir(), QStringLiteral("--database"), database.location(),
                QStringLiteral("admin"), QStringLiteral("audit") });
        if (!admin.waitForFinished(30000) || admin.exitStatus() != QProcess::NormalExit)
            return -1;
        return admin.exitCode();
    }

    // A client whose game starts go to the leader and whose bets and every other request go to
    // the follower; logged in, on the lobby.
    std::unique_ptr<ClientStack> splitClient(const QString &name, SplitServerApi *&split)
    {
        auto client = std::make_unique<ClientStack>(leader, folders.emplace_back().path());
        auto plays = std::make_unique<HttpServerApi>(
            ServerApiConfig { follower.baseUrl(), follower.ca() }, [c = client.get()] { return c->player.api; },
            client->random);
        auto spread = std::make_unique<SplitServerApi>(*client->api, *plays);
        split = spread.get();
        // The application goes before the api it was made with.
        auto previous = std::exchange(client->watched, std::make_unique<WatchedServerApi>(*spread));
        client->reinstall([](ClientSettings &) {});
        previous.reset();
        apis.push_back(std::move(plays));
        apis.push_back(std::move(spread));
        client->startToLogin();
        client->logIn(name, Password);
        EXPECT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
        return client;
    }

    // The three-wheel game with its prestart on the client's own instance and its feed and bet
    // endpoint on the ones given.
    static threewheel::ThreeWheelGame &enterThreeWheel(
        ClientStack &client, ReferenceServer &feed, ReferenceServer &bets)
    {
        threewheel::ThreeWheelGame &game = client.app->games().find<ThreeWheelModule>()->game();
        game.setPorts({ feed.threeWheelFeedPort(), bets.threeWheelBetPort() });
        client.element(QStringLiteral("lobby.icon5"))->press();
        EXPECT_TRUE(client.pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }));
        return game;
    }
    // The live table with its prestart on the client's own instance and its feed on `feed`.
    static LiveRouletteGame &enterLive(ClientStack &client, ReferenceServer &feed)
    {
        client.player.gameID = QStringLiteral("9");
        client.player.roulGameTimer = 60;
        client.player.roulettePort = feed.liveRouletteFeedPort();
        client.app->showScreen(ScreenId::LiveRoulette);
        LiveRouletteGame &game = client.app->games().find<LiveRouletteModule>()->game();
        EXPECT_TRUE(client.pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }));
        return game;
    }
    // The shared clock to `ms` into the cycle of `periodMs` it stands in, or into the next one.
    void clockTo(qint64 ms, qint64 periodMs)
    {
        ASSERT_TRUE(leader.advanceClock(0));
        const qint64 into = ((ms - leader.clockMs() % periodMs) % periodMs + periodMs) % periodMs;
        ASSERT_TRUE(leader.advanceClock(into));
        ASSERT_TRUE(follower.advanceClock(0));
    }
    void forceOn(ReferenceServer &server, const QString &game, int number)
    {
        ASSERT_TRUE(ok(server.control(QStringLiteral("force-next-result"),
            { { QStringLiteral("game_id"), game }, { QStringLiteral("number"), number } })));
    }
    qint64 winsBookedTwice()
    {
        return countBehindTheStore(database,
            QStringLiteral("SELECT COUNT(*) FROM (SELECT reference FROM ledger WHERE cause = 'win' "
                           "GROUP BY reference HAVING COUNT(*) > 1) AS twice"));
    }
    static void betOnThreeWheelSeven(ClientStack &client, threewheel::ThreeWheelGame &game)
    {
        client.element(QStringLiteral("threewheel.chip3"))->click(); // 10
        client.element(QStringLiteral("threewheel.single7"))->press();
        EXPECT_EQ(game.board()->totalBet(), 10);
    }
    static void betOnLiveSeventeen(ClientStack &client, LiveRouletteGame &game)
    {
        client.element(QStringLiteral("roulette.chip2"))->click(); // 10
        Element *spot = client.element(QStringLiteral("roulette.spot17"));
        spot->press();
        spot->release();
        client.element(QStringLiteral("roulette.submit"))->click();
        EXPECT_TRUE(game.state().betSent);
    }

    TestDatabase database { TestDatabase::Backend::Postgres };
    ReferenceServer leader;
    ReferenceServer follower;
    std::list<QTemporaryDir> folders;
    std::list<std::unique_ptr<ServerApi>> apis;
};

// A player on each instance plays the same draw: both see the one result the leader drew,
// both wins are booked once, and the shared ledger audits clean.
TEST_F(SharedDatabaseEndToEnd, PlayersOnBothInstancesSeeTheSameDraw)
{
    auto ann = clientOnWheel(leader, QStringLiteral("ann"));
    auto bob = clientOnWheel(follower, QStringLiteral("bob"));
    // Were the follower to draw as well, 3 could come.
    force(leader, 7);
    force(follower, 3);
    betTenOn(*ann, 7);
    betTenOn(*bob, 7);
    EXPECT_EQ(ann->player.balancePoints, leader.balance(QStringLiteral("QXann")));
    EXPECT_EQ(bob->player.balancePoints, follower.balance(QStringLiteral("QXbob")));

    // The time moves through the follower, which could then draw first if it drew at all.
    ASSERT_TRUE(advanceAllUntil(
        { ann.get(), bob.get() }, follower,
        [&] { return !wheel(*ann).cycle().state().gameEnable && !wheel(*bob).cycle().state().gameEnable; }, 60000));
    EXPECT_EQ(wheel(*ann).state().winNo, 7);
    EXPECT_EQ(wheel(*bob).state().winNo, 7);
    EXPECT_EQ(wheel(*ann).state().winAmt, 90);
    EXPECT_EQ(wheel(*bob).state().winAmt, 90);

    ASSERT_TRUE(takeWin(*ann, leader));
    ASSERT_TRUE(takeWin(*bob, follower));
    for (auto &[client, name] : { std::pair { ann.get(), "QXann" }, std::pair { bob.get(), "QXbob" } }) {
        EXPECT_EQ(client->player.balancePoints, 1234.5 - 10 + 90) << name;
        EXPECT_EQ(leader.balance(QString::fromLatin1(name)), 1234.5 - 10 + 90) << name;
        EXPECT_EQ(follower.balance(QString::fromLatin1(name)), 1234.5 - 10 + 90) << name;
    }
    EXPECT_EQ(countBehindTheStore(database,
                  QStringLiteral("SELECT COUNT(*) FROM draws WHERE game_id = '23' AND cycle = "
                                 "(SELECT MAX(cycle) FROM tickets)")),
        1);
    EXPECT_EQ(audit(), 0);
}

// The leading instance dies in the middle of a draw holding a ticket from each instance. The
// other takes the lead and makes that draw; every ticket is settled, and each win booked once.
TEST_F(SharedDatabaseEndToEnd, TheOtherInstanceTakesOverTheDrawsWhenTheLeaderDies)
{
    auto ann = clientOnWheel(leader, QStringLiteral("ann"));
    auto bob = clientOnWheel(follower, QStringLiteral("bob"));
    force(leader, 4);
    force(follower, 4);
    betTenOn(*ann, 4);
    betTenOn(*bob, 4);

    leader.kill();
    ann.reset();
    // The draw comes in the cycle the leader died in: 30 seconds were left, then the spin.
    ASSERT_TRUE(advanceAllUntil(
        { bob.get() }, follower, [&] { return !wheel(*bob).cycle().state().gameEnable; }, 45000));
    EXPECT_EQ(wheel(*bob).state().winNo, 4);
    EXPECT_EQ(wheel(*bob).state().winAmt, 90);
    ASSERT_TRUE(takeWin(*bob, follower));
    EXPECT_EQ(bob->player.balancePoints, 1234.5 - 10 + 90);

    // Ann's ticket, bought on the instance that died, was settled by the new leader: her win
    // waits for her on the other instance.
    auto annAgain = clientOnWheel(follower, QStringLiteral("ann"));
    EXPECT_TRUE(annAgain->pumpUntil([&] {
        return annAgain->label(QStringLiteral("wheel.message"))
            == QStringLiteral("Please Take the Winning Points.YOUR MINIMUM BET IS=5");
    })) << annAgain->label(QStringLiteral("wheel.message")).toStdString();
    ASSERT_TRUE(takeWin(*annAgain, follower));
    EXPECT_EQ(annAgain->player.balancePoints, 1234.5 - 10 + 90);
    EXPECT_EQ(follower.balance(QStringLiteral("QXann")), 1234.5 - 10 + 90);

    EXPECT_EQ(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM tickets")), 2);
    EXPECT_EQ(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM tickets WHERE win_cents IS NULL")), 0);
    EXPECT_EQ(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM ledger WHERE cause = 'win'")), 2);
    EXPECT_EQ(countBehindTheStore(database,
                  QStringLiteral("SELECT COUNT(*) FROM (SELECT reference FROM ledger WHERE cause = 'win' "
                                 "GROUP BY reference HAVING COUNT(*) > 1) AS twice")),
        0);
    EXPECT_EQ(audit(), 0);
}

constexpr qint64 ThreeWheelPeriodMs = 100'000;
constexpr qint64 LivePeriodMs = 72'000;

// Each player's prestart on the instance it logged in to and its board on the other one; both
// feeds show the draw the leader made, and each win is booked once.
TEST_F(SharedDatabaseEndToEnd, ThreeWheelBoardsCrossInstancesAndBothFeedsShowTheLeadersDraw)
{
    clockTo(60'000, ThreeWheelPeriodMs); // thirty seconds left
    auto ann = clientInLobby(leader, QStringLiteral("ann"));
    auto bob = clientInLobby(follower, QStringLiteral("bob"));
    threewheel::ThreeWheelGame &annGame = enterThreeWheel(*ann, leader, follower);
    threewheel::ThreeWheelGame &bobGame = enterThreeWheel(*bob, follower, leader);
    forceOn(leader, QStringLiteral("8"), 407);
    forceOn(follower, QStringLiteral("8"), 123);
    betOnThreeWheelSeven(*ann, annGame);
    betOnThreeWheelSeven(*bob, bobGame);

    ASSERT_TRUE(advanceAllUntil(
        { ann.get(), bob.get() }, follower, [&] { return annGame.state().winReceived && bobGame.state().winReceived; },
        40'000, 1000));
    EXPECT_EQ(ann->watched->sentTo(QStringLiteral("/index")), 1);
    EXPECT_EQ(bob->watched->sentTo(QStringLiteral("/index")), 1);
    ASSERT_TRUE(advanceAllUntil(
        { ann.get(), bob.get() }, follower, [&] { return !annGame.spinning() && !bobGame.spinning(); }, 15'000, 1000));
    for (auto &[client, name] : { std::pair { ann.get(), "QXann" }, std::pair { bob.get(), "QXbob" } }) {
        EXPECT_EQ(client->label(QStringLiteral("threewheel.centreNumber")), QStringLiteral("407")) << name;
        EXPECT_EQ(client->label(QStringLiteral("threewheel.winDisplay")), QStringLiteral("90")) << name;
        EXPECT_EQ(follower.balance(QString::fromLatin1(name)), 1234.5 - 10 + 90) << name;
    }
    EXPECT_EQ(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM ledger WHERE cause = 'win'")), 2);
    EXPECT_EQ(winsBookedTwice(), 0);
    EXPECT_EQ(audit(), 0);
}

// The leader dies after both boards are in and before their draw: the other instance makes it,
// settles both boards and books each win once.
TEST_F(SharedDatabaseEndToEnd, TheLeaderKilledBeforeAThreeWheelDrawLeavesNoBoardUnsettled)
{
    clockTo(60'000, ThreeWheelPeriodMs);
    auto ann = clientInLobby(leader, QStringLiteral("ann"));
    auto bob = clientInLobby(follower, QStringLiteral("bob"));
    threewheel::ThreeWheelGame &annGame = enterThreeWheel(*ann, leader, leader);
    threewheel::ThreeWheelGame &bobGame = enterThreeWheel(*bob, follower, follower);
    forceOn(leader, QStringLiteral("8"), 407);
    forceOn(follower, QStringLiteral("8"), 407);
    betOnThreeWheelSeven(*ann, annGame);
    betOnThreeWheelSeven(*bob, bobGame);
    ASSERT_TRUE(advanceAllUntil(
        { ann.get(), bob.get() }, follower,
        [&] {
            return ann->watched->sentTo(QStringLiteral("/index")) == 1
                && bob->watched->sentTo(QStringLiteral("/index")) == 1;
        },
        30'000, 1000));
    ASSERT_EQ(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM tickets WHERE game_id = '8'")), 2);

    leader.kill();
    ann.reset();
    ASSERT_TRUE(advanceAllUntil(
        { bob.get() }, follower, [&] { return bobGame.state().winReceived; }, 20'000, 1000));
    EXPECT_EQ(bobGame.state().winAmount, 90);
    for (const char *name : { "QXann", "QXbob" })
        EXPECT_EQ(follower.balance(QString::fromLatin1(name)), 1234.5 - 10 + 90) << name;
    EXPECT_EQ(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM tickets WHERE win_cents IS NULL")), 0);
    EXPECT_EQ(winsBookedTwice(), 0);
    EXPECT_EQ(audit(), 0);
}

// Each player's prestart on the instance it logged in to and its bets over the other one's
// feed; both feeds bring the leader's number, and each win is booked once.
TEST_F(SharedDatabaseEndToEnd, LiveBetsCrossInstancesAndBothFeedsShowTheLeadersDraw)
{
    clockTo(20'000, LivePeriodMs);
    auto ann = clientInLobby(leader, QStringLiteral("ann"));
    auto bob = clientInLobby(follower, QStringLiteral("bob"));
    LiveRouletteGame &annGame = enterLive(*ann, follower);
    LiveRouletteGame &bobGame = enterLive(*bob, leader);
    forceOn(leader, QStringLiteral("9"), 17);
    forceOn(follower, QStringLiteral("9"), 3);
    betOnLiveSeventeen(*ann, annGame);
    betOnLiveSeventeen(*bob, bobGame);
    ASSERT_TRUE(ann->pumpUntil([&] {
        return follower.balance(QStringLiteral("QXann")) == 1234.5 - 10
            && follower.balance(QStringLiteral("QXbob")) == 1234.5 - 10;
    })) << "the stakes are booked from the feeds";

    const auto settled = [](LiveRouletteGame &game) {
        return !game.history().isEmpty() && game.history().last() == 17 && game.state().accountReady;
    };
    ASSERT_TRUE(advanceAllUntil(
        { ann.get(), bob.get() }, follower, [&] { return settled(annGame) && settled(bobGame); }, 60'000));
    for (auto &[client, name] : { std::pair { ann.get(), "QXann" }, std::pair { bob.get(), "QXbob" } }) {
        EXPECT_EQ(client->label(QStringLiteral("roulette.winNumber")), QStringLiteral("17")) << name;
        EXPECT_EQ(client->label(QStringLiteral("roulette.win")), QStringLiteral("Win : 350")) << name;
        EXPECT_EQ(follower.balance(QString::fromLatin1(name)), 1234.5 - 10 + 350) << name;
        EXPECT_EQ(client->player.balancePoints, 1234.5 - 10 + 350) << name;
    }
    EXPECT_EQ(winsBookedTwice(), 0);
    EXPECT_EQ(audit(), 0);
}

// The leader dies during a live draw holding bets from both instances: the other instance makes
// the draw, settles both tickets and books each win once.
TEST_F(SharedDatabaseEndToEnd, TheLeaderKilledDuringALiveDrawLeavesNoBetUnsettled)
{
    clockTo(20'000, LivePeriodMs);
    auto ann = clientInLobby(leader, QStringLiteral("ann"));
    auto bob = clientInLobby(follower, QStringLiteral("bob"));
    LiveRouletteGame &annGame = enterLive(*ann, leader);
    LiveRouletteGame &bobGame = enterLive(*bob, follower);
    forceOn(leader, QStringLiteral("9"), 17);
    forceOn(follower, QStringLiteral("9"), 17);
    betOnLiveSeventeen(*ann, annGame);
    betOnLiveSeventeen(*bob, bobGame);
    ASSERT_TRUE(bob->pumpUntil([&] {
        return countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM tickets WHERE game_id = '9'")) == 2;
    }));

    leader.kill();
    ann.reset();
    ASSERT_TRUE(advanceAllUntil(
        { bob.get() }, follower,
        [&] { return !bobGame.history().isEmpty() && bobGame.history().last() == 17 && bobGame.state().accountReady; },
        60'000));
    EXPECT_EQ(bob->label(QStringLiteral("roulette.win")), QStringLiteral("Win : 350"));
    for (const char *name : { "QXann", "QXbob" })
        EXPECT_EQ(follower.balance(QString::fromLatin1(name)), 1234.5 - 10 + 350) << name;
    EXPECT_EQ(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM tickets WHERE win_cents IS NULL")), 0);
    EXPECT_EQ(winsBookedTwice(), 0);
    EXPECT_EQ(audit(), 0);
}

// The games drawn on the game port, started on one instance and played on the other: each bet
// is booked once, the win shown is the leader's draw, the take books it once.
TEST_F(SharedDatabaseEndToEnd, TimedGamesStartedOnOneInstancePlayOnTheOther)
{
    const struct {
        const char *game;
        const char *icon;
        ScreenId screen;
        int spot;
        int result;
        double win;
    } tables[] = {
        { "32", "lobby.icon4", ScreenId::TimedRoulette32, 19, 19, 360 },
        { "33", "lobby.icon6", ScreenId::TimedRoulette33, 37, 37, 360 },
    };
    double balance = 1234.5;
    SplitServerApi *split = nullptr;
    auto ann = splitClient(QStringLiteral("ann"), split);
    for (const auto &table : tables) {
        SCOPED_TRACE(table.game);
        const QString game = QLatin1String(table.game);
        ASSERT_TRUE(ok(leader.control(QStringLiteral("set-cycle-offset"),
            { { QStringLiteral("game_id"), game }, { QStringLiteral("seconds"), 20 } })));
        ann->element(QLatin1String(table.icon))->press();
        ASSERT_TRUE(ann->pumpUntil([&] { return ann->app->isShowing(table.screen); }));
        TimedRouletteGame &played = ann->app->games().find<TimedRouletteModule>()->game();
        forceOn(leader, game, table.result);
        forceOn(follower, game, (table.result + 1) % 36);
        ann->element(QStringLiteral("roulette.chip2"))->click(); // 10 points
        Element *spot = ann->element(QStringLiteral("roulette.spot%1").arg(table.spot));
        spot->press();
        spot->release();
        ann->element(QStringLiteral("roulette.submit"))->click();
        ASSERT_TRUE(ann->pumpUntil([&] { return leader.balance(QStringLiteral("QXann")) == balance - 10; }));

        ASSERT_TRUE(ann->advanceTogetherUntil([&] { return !played.cycle().state().gameEnable; }, 60000));
        EXPECT_EQ(played.state().winNumber, table.result);
        EXPECT_EQ(played.state().winAmount, table.win);
        ann->element(QStringLiteral("roulette.take"))->click();
        ASSERT_TRUE(ann->advanceTogetherUntil([&] { return played.cycle().state().gameEnable; }, 5000));
        ann->advanceTogetherUntil([] { return false; }, 700); // the count-up
        balance += table.win - 10;
        EXPECT_EQ(follower.balance(QStringLiteral("QXann")), balance);
        EXPECT_EQ(ann->player.balancePoints, balance);
        ann->element(QStringLiteral("roulette.close"))->click();
        ASSERT_TRUE(ann->pumpUntil([&] { return ann->app->isShowing(ScreenId::LobbyScreen); }));
    }
    EXPECT_TRUE(split->startPaths.contains(QStringLiteral("/game/startgame")));
    EXPECT_TRUE(split->playPaths.contains(QStringLiteral("/game/playbet")));
    EXPECT_FALSE(split->startPaths.contains(QStringLiteral("/game/playbet")));
    EXPECT_EQ(winsBookedTwice(), 0);
    EXPECT_EQ(audit(), 0);
}

// The number wheel and the spin roulette the same way: started on the leader, bet on the follower.
TEST_F(SharedDatabaseEndToEnd, TheNumberWheelAndTheSpinStartedOnOneInstancePlayOnTheOther)
{
    SplitServerApi *split = nullptr;
    auto ann = splitClient(QStringLiteral("ann"), split);
    ann->element(QStringLiteral("lobby.gameRow5"))->press();
    ASSERT_TRUE(ann->pumpUntil([&] { return ann->app->isShowing(ScreenId::NumberWheel); }));
    force(leader, 7);
    force(follower, 3);
    betTenOn(*ann, 7);
    EXPECT_EQ(follower.balance(QStringLiteral("QXann")), 1234.5 - 10);
    ASSERT_TRUE(advanceAllUntil(
        { ann.get() }, leader, [&] { return !wheel(*ann).cycle().state().gameEnable; }, 60000));
    EXPECT_EQ(wheel(*ann).state().winNo, 7);
    ASSERT_TRUE(takeWin(*ann, leader));
    EXPECT_EQ(follower.balance(QStringLiteral("QXann")), 1234.5 - 10 + 90);
    EXPECT_TRUE(split->playPaths.contains(QStringLiteral("/game/playbet")));

    ann->element(QStringLiteral("wheel.close"))->press();
    ASSERT_TRUE(ann->pumpUntil([&] { return ann->app->isShowing(ScreenId::LobbyScreen); }));
    // Under "low" a bet on red always loses.
    ann->element(QStringLiteral("lobby.icon3"))->press();
    SpinRouletteGame &spin = ann->app->games().find<SpinRouletteModule>()->game();
    ASSERT_TRUE(ann->pumpUntil([&] { return spin.phase() == SpinPhase::Betting; }));
    ann->element(QStringLiteral("roulette.chip2"))->click(); // 10
    Element *red = ann->element(QStringLiteral("roulette.spot45"));
    red->press();
    red->release();
    ann->element(QStringLiteral("spin.spin"))->click();
    ASSERT_TRUE(ann->advanceClientUntil(
        [&] { return spin.gameHistory().size() == 1 && spin.phase() == SpinPhase::Betting; }, 60000));
    EXPECT_EQ(follower.balance(QStringLiteral("QXann")), 1234.5 - 10 + 90 - 10);
    EXPECT_EQ(ann->player.balancePoints, 1234.5 - 10 + 90 - 10);
    EXPECT_EQ(split->playPaths.count(QStringLiteral("/game/playbet")), 2);
    EXPECT_EQ(audit(), 0);
}

} // namespace
