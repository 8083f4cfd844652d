#include "ClientStack.h"

#include "games/number_wheel/NumberWheelModule.h"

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

    std::unique_ptr<ClientStack> clientOnWheel(ReferenceServer &server, const QString &name)
    {
        auto client = std::make_unique<ClientStack>(server, folders.emplace_back().path());
        client->startToLogin();
        client->logIn(name, Password);
        EXPECT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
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
        const std::function<bool()> &done, int maxMs)
    {
        constexpr int StepMs = 100;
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

    TestDatabase database { TestDatabase::Backend::Postgres };
    ReferenceServer leader;
    ReferenceServer follower;
    std::list<QTemporaryDir> folders;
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

} // namespace
