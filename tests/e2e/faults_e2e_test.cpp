#include "ClientStack.h"

#include "games/number_wheel/NumberWheelModule.h"

#include <QJsonArray>

namespace {

const QString Wheel = QStringLiteral("23");
const QString StartGame = QStringLiteral("/game/startgame");
const QString PlayBet = QStringLiteral("/game/playbet");
const QString DrawBet = QStringLiteral("/game/drawbet");
const QString ClaimAllBet = QStringLiteral("/game/claimallbet");
const QString Login = QStringLiteral("/game/gamelogin");
// Long enough for a loopback reply, short enough that a silent server costs little real time.
constexpr int ShortTransferTimeoutMs = 3000;

bool ok(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

// One fault mode on one endpoint, and where the client must end up.
struct FaultCase {
    const char *mode;
    int count; // requests it applies to; 0: every one until the test ends
    bool transportFailure; // the client sees no reply at all
};

void PrintTo(const FaultCase &c, std::ostream *out)
{
    *out << c.mode << " on " << (c.count == 0 ? std::string("every request") : std::to_string(c.count) + " request(s)");
}

std::string caseName(const ::testing::TestParamInfo<FaultCase> &info)
{
    return std::string(info.param.mode) + (info.param.count == 0 ? "Always" : "");
}

class FaultsEndToEnd : public EndToEndTest
{
protected:
    void TearDown() override
    {
        server->control(QStringLiteral("set-fault"),
            { { QStringLiteral("path"), QStringLiteral("*") }, { QStringLiteral("mode"), QStringLiteral("none") } });
    }

    bool setFault(const QString &path, const QString &mode, int count = 1)
    {
        return ok(server->control(QStringLiteral("set-fault"),
            { { QStringLiteral("path"), path }, { QStringLiteral("mode"), mode },
                { QStringLiteral("count"), count } }));
    }
    bool clearFaults() { return setFault(QStringLiteral("*"), QStringLiteral("none"), 0); }
    bool cycleAt(int seconds)
    {
        return ok(server->control(QStringLiteral("set-cycle-offset"),
            { { QStringLiteral("game_id"), Wheel }, { QStringLiteral("seconds"), seconds } }));
    }
    double ledger() { return server->balance(userName()); }

    static bool startWheel(ClientStack &client)
    {
        client.element(QStringLiteral("lobby.gameRow5"))->press();
        return client.pumpUntil([&] { return client.app->isShowing(ScreenId::NumberWheel); });
    }

    // 10 points on 'spot', then the bet button.
    static void buyTicketOn(ClientStack &client, int spot)
    {
        const QString name = QStringLiteral("wheel.spot%1").arg(spot);
        client.element(QStringLiteral("wheel.chip2"))->click();
        client.element(name)->press();
        client.element(name)->release();
        client.element(QStringLiteral("wheel.betButton"))->press();
    }

    static bool ticketAccepted(ClientStack &client)
    {
        return client.pumpUntil([&] {
            return client.label(QStringLiteral("wheel.message")) == QStringLiteral("Your Bet Has Been Accepted.");
        });
    }

    // Runs the cycle on until the client is about to ask for the draw, at six seconds left.
    static bool nearTheDraw(ClientStack &client)
    {
        NumberWheelGame &wheel = client.app->games().find<NumberWheelModule>()->game();
        return client.advanceTogetherUntil([&] { return wheel.cycle().state().remainingTime <= 6; }, 60000);
    }

    // From the lobby, a start of the game with no fault left: its reply carries the server's
    // balance, which the client must then show.
    void expectFreshStartAgrees(ClientStack &client)
    {
        ASSERT_TRUE(clearFaults());
        ASSERT_TRUE(client.app->isShowing(ScreenId::LobbyScreen));
        ASSERT_TRUE(startWheel(client));
        const double booked = ledger();
        EXPECT_EQ(client.player.balancePoints, booked);
        EXPECT_EQ(client.label(QStringLiteral("wheel.balance")), QString::number(booked, 'f', 2));
    }
};

// --- Game start ------------------------------------------------------------------------------

using StartGameFault = FaultsEndToEnd;

// An unreadable start reply sends the player to the login screen; a failed transfer shows
// nothing and a second press starts the game.
TEST_F(StartGameFault, EachModeEndsAsTheLobbyPromises)
{
    const struct {
        const char *mode;
        bool toLogin;
    } cases[] = {
        { "garbage", true },
        { "empty", true },
        { "huge", false },
        { "status500", false },
        { "silent", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        auto client = clientInLobby(ShortTransferTimeoutMs);
        ASSERT_TRUE(setFault(StartGame, QLatin1String(c.mode)));
        client->element(QStringLiteral("lobby.gameRow5"))->press();
        if (c.toLogin) {
            ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LoginScreen); }));
            EXPECT_TRUE(client->player.api.isEmpty());
            client->logIn(name, password);
            ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
        } else {
            ASSERT_TRUE(client->pumpUntil(
                [&] { return client->watched->endedAt(StartGame, ApiOutcome::Kind::NetworkFailure) == 1; }));
            EXPECT_TRUE(client->app->isShowing(ScreenId::LobbyScreen));
            EXPECT_EQ(client->label(QStringLiteral("lobby.status")), QString());
        }
        expectFreshStartAgrees(*client);
    }
}

// A well-formed reply under the wrong content type is still the server's reply.
TEST_F(StartGameFault, HtmlContentTypeStillStartsTheGame)
{
    auto client = clientInLobby();
    ASSERT_TRUE(setFault(StartGame, QStringLiteral("html")));
    ASSERT_TRUE(startWheel(*client));
    EXPECT_EQ(client->player.balancePoints, ledger());
}

// --- The ticket ------------------------------------------------------------------------------

class PlayBetFault : public FaultsEndToEnd, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(PlayBetFault, GameClosesAndTheNextStartShowsTheLedger)
{
    const FaultCase &c = GetParam();
    const bool booked = QLatin1String(c.mode) == QLatin1String("lost");
    ASSERT_TRUE(cycleAt(30));
    auto client = clientInLobby(ShortTransferTimeoutMs);
    ASSERT_TRUE(startWheel(*client));
    ASSERT_TRUE(setFault(PlayBet, QLatin1String(c.mode), c.count));
    buyTicketOn(*client, 4);
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
    EXPECT_EQ(ledger(), booked ? 1224.5 : 1234.5);
    if (c.transportFailure) {
        EXPECT_EQ(client->player.balancePoints, ledger()) << "a ticket that never arrived gives its stake back";
    }
    expectFreshStartAgrees(*client);
    EXPECT_EQ(client->player.betPlaced, booked) << "only a booked ticket comes back with the start";
}

INSTANTIATE_TEST_SUITE_P(Faults, PlayBetFault,
    ::testing::Values(FaultCase { "garbage", 1, false }, FaultCase { "empty", 1, false },
        FaultCase { "lost", 1, false }, FaultCase { "status500", 1, true }, FaultCase { "huge", 1, true },
        FaultCase { "silent", 1, true }),
    caseName);

TEST_F(FaultsEndToEnd, TicketUnderHtmlContentTypeIsAccepted)
{
    ASSERT_TRUE(cycleAt(30));
    auto client = clientInLobby();
    ASSERT_TRUE(startWheel(*client));
    ASSERT_TRUE(setFault(PlayBet, QStringLiteral("html")));
    buyTicketOn(*client, 4);
    ASSERT_TRUE(ticketAccepted(*client));
    EXPECT_EQ(client->player.balancePoints, ledger());
    EXPECT_EQ(ledger(), 1224.5);
}

// --- The draw --------------------------------------------------------------------------------

class DrawBetFault : public FaultsEndToEnd, public ::testing::WithParamInterface<FaultCase>
{
};

// Unreadable draw replies close the game at once; failed transfers use attempts, so one of
// them is retried into the result and a server that always fails closes the game.
TEST_P(DrawBetFault, EndsAsThePollingRulesSay)
{
    const FaultCase &c = GetParam();
    const bool closes = !c.transportFailure || c.count == 0;
    ASSERT_TRUE(cycleAt(40));
    auto client = clientInLobby(ShortTransferTimeoutMs);
    ASSERT_TRUE(startWheel(*client));
    NumberWheelGame &wheel = client->app->games().find<NumberWheelModule>()->game();
    ASSERT_TRUE(ok(server->control(QStringLiteral("force-next-result"),
        { { QStringLiteral("game_id"), Wheel }, { QStringLiteral("number"), 3 } })));
    buyTicketOn(*client, 3);
    ASSERT_TRUE(ticketAccepted(*client));
    ASSERT_TRUE(nearTheDraw(*client));
    ASSERT_TRUE(setFault(DrawBet, QLatin1String(c.mode), c.count));

    ASSERT_TRUE(client->advanceTogetherUntil(
        [&] { return client->app->isShowing(ScreenId::LobbyScreen) || wheel.state().winAmt > 0; }, 20000));
    EXPECT_EQ(client->app->isShowing(ScreenId::LobbyScreen), closes);
    if (c.count == 0) {
        EXPECT_EQ(client->watched->sentTo(DrawBet), 8) << "eight attempts, then the lobby";
    }
    if (!closes) {
        EXPECT_EQ(wheel.state().winNo, 3);
        EXPECT_EQ(client->player.balancePoints, ledger());
        wheel.pressClose();
    }
    EXPECT_EQ(ledger(), 1224.5) << "the win waits for its take";
    expectFreshStartAgrees(*client);
}

INSTANTIATE_TEST_SUITE_P(Faults, DrawBetFault,
    ::testing::Values(FaultCase { "garbage", 1, false }, FaultCase { "lost", 1, false },
        FaultCase { "empty", 1, false }, FaultCase { "status500", 0, true }, FaultCase { "status500", 1, true },
        FaultCase { "huge", 1, true }, FaultCase { "silent", 1, true }),
    caseName);

// --- The take --------------------------------------------------------------------------------

class ClaimFault : public FaultsEndToEnd, public ::testing::WithParamInterface<FaultCase>
{
};

// Every take fault closes the game. A take that was booked but whose reply was lost must
// not come back as pending: the next start shows the booked balance and no win.
TEST_P(ClaimFault, GameClosesAndTheTakeIsBookedAtMostOnce)
{
    const FaultCase &c = GetParam();
    const bool booked = QLatin1String(c.mode) == QLatin1String("lost");
    QJsonArray bets;
    for (int i = 0; i < 10; ++i)
        bets.append(i == 2 ? 10 : 0);
    ASSERT_TRUE(ok(server->control(QStringLiteral("create-ticket"),
        { { QStringLiteral("username"), userName() }, { QStringLiteral("game_id"), Wheel },
            { QStringLiteral("bet_values"), bets }, { QStringLiteral("draw"), QStringLiteral("previous") },
            { QStringLiteral("win_amount"), 90 } })));
    ASSERT_TRUE(cycleAt(30));
    auto client = clientInLobby(ShortTransferTimeoutMs);
    ASSERT_TRUE(startWheel(*client));
    NumberWheelGame &wheel = client->app->games().find<NumberWheelModule>()->game();
    ASSERT_FALSE(wheel.cycle().state().gameEnable) << "the game opens on the take";
    ASSERT_TRUE(setFault(ClaimAllBet, QLatin1String(c.mode), c.count));
    client->element(QStringLiteral("wheel.take"))->press();
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
    EXPECT_EQ(ledger(), booked ? 1224.5 + 90 : 1224.5);

    expectFreshStartAgrees(*client);
    EXPECT_EQ(wheel.cycle().state().gameEnable, booked);
    EXPECT_EQ(wheel.state().winAmt, booked ? 0 : 90);
    if (!booked) {
        client->element(QStringLiteral("wheel.take"))->press();
        ASSERT_TRUE(client->pumpUntil([&] { return wheel.cycle().state().gameEnable; }));
        EXPECT_EQ(client->player.balancePoints, 1224.5 + 90);
        EXPECT_EQ(ledger(), 1224.5 + 90);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ClaimFault,
    ::testing::Values(FaultCase { "garbage", 1, false }, FaultCase { "lost", 1, false },
        FaultCase { "status500", 1, true }, FaultCase { "huge", 1, true }, FaultCase { "silent", 1, true }),
    caseName);

// --- The server itself ----------------------------------------------------------------------

// The server goes away while the client polls for the draw of an accepted ticket: the client
// uses up its attempts and returns to the lobby; the server, back on the same data and port,
// still holds the ticket and the client's session.
TEST_F(FaultsEndToEnd, ServerStoppedDuringTheDrawThenRestartedOnItsData)
{
    ASSERT_TRUE(cycleAt(40));
    auto client = clientInLobby();
    ASSERT_TRUE(startWheel(*client));
    buyTicketOn(*client, 5);
    ASSERT_TRUE(ticketAccepted(*client));
    ASSERT_TRUE(nearTheDraw(*client));
    // Held at "wait" so the client is surely polling, not spinning, when the server stops.
    ASSERT_TRUE(ok(server->control(QStringLiteral("drawbet-mode"),
        { { QStringLiteral("game_id"), Wheel }, { QStringLiteral("mode"), QStringLiteral("wait") } })));
    ASSERT_TRUE(client->advanceTogetherUntil(
        [&] { return client->watched->endedAt(DrawBet, ApiOutcome::Kind::Reply) == 1; }, 10000));
    server->stop();

    ASSERT_TRUE(client->advanceClientUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }, 10000));
    EXPECT_EQ(client->watched->sentTo(DrawBet), 8);
    EXPECT_EQ(client->watched->endedAt(DrawBet, ApiOutcome::Kind::NetworkFailure), 7);
    EXPECT_FALSE(client->app->games().find<NumberWheelModule>()->game().clock().isRunning());

    ASSERT_TRUE(server->restart());
    EXPECT_EQ(ledger(), 1224.5) << "the ticket outlived the server";
    expectFreshStartAgrees(*client);
    client->app->games().find<NumberWheelModule>()->game().pressClose();
    client->element(QStringLiteral("lobby.close"))->click();
    client->logIn(name, password);
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
    EXPECT_EQ(client->player.balancePoints, ledger());
}

// A server that presents a certificate from an authority the client does not trust is a
// security failure on every request, never an accepted connection.
TEST_F(FaultsEndToEnd, UntrustedCertificateIsANetworkErrorAndNothingReachesTheServer)
{
    auto playing = clientInLobby();
    server->stop();
    ASSERT_TRUE(server->useServerCertificate(QStringLiteral(ARCADE_TEST_CERTS "/untrusted/tls")));
    ASSERT_TRUE(server->restart());

    playing->element(QStringLiteral("lobby.gameRow5"))->press();
    ASSERT_TRUE(playing->pumpUntil(
        [&] { return playing->watched->endedAt(StartGame, ApiOutcome::Kind::SecurityFailure) == 1; }));
    EXPECT_TRUE(playing->app->isShowing(ScreenId::LobbyScreen));

    auto fresh = newClient();
    fresh->startToLogin();
    fresh->logIn(name, password);
    ASSERT_TRUE(fresh->pumpUntil(
        [&] { return fresh->label(QStringLiteral("login.status")) == QStringLiteral("Network Error!!!"); }));
    EXPECT_EQ(fresh->watched->endedAt(Login, ApiOutcome::Kind::SecurityFailure), 1);
    EXPECT_EQ(fresh->app->currentScreen(), ScreenId::LoginScreen);
    EXPECT_TRUE(fresh->player.api.isEmpty());

    server->stop();
    ASSERT_TRUE(server->useServerCertificate(QStringLiteral(ARCADE_TEST_CERTS "/trusted/tls")));
    ASSERT_TRUE(server->restart());
    // Had the login reached the server, its new session would have ended the first one.
    expectFreshStartAgrees(*playing);
}

} // namespace
