/*
 * Plays the lobby of a real client against a running server: receiving credits, changing the
 * password, opening the number wheel and being blocked. Where a test needs a special server state,
 * it sets it through control calls before the client reaches the lobby, so the client can learn of
 * it only from the server's replies. The screen is then driven by element names, and pumpUntil
 * lets the replies arrive before anything is checked. Balances are compared both with fixed sums,
 * counted from the account's opening 1234.5, and with the server's own figure.
 */
#include "ClientStack.h"

#include "games/number_wheel/NumberWheelModule.h"

#include <QJsonArray>

namespace {

using LobbyEndToEnd = EndToEndTest;

TEST_F(LobbyEndToEnd, ReceivedCreditsShowTheBalanceTheServerBooked)
{
    ASSERT_TRUE(
        server
            ->control(QStringLiteral("add-pending-credit"),
                { { QStringLiteral("username"), userName() }, { QStringLiteral("from"), QStringLiteral("QXagent") },
                    { QStringLiteral("amount"), 250.25 }, { QStringLiteral("type"), QStringLiteral("transfer") } })
            .value(QStringLiteral("ok"))
            .toBool());
    // This reply is not asserted; without the second credit the wait for credits.row1 below would
    // fail the test.
    server->control(QStringLiteral("add-pending-credit"),
        { { QStringLiteral("username"), userName() }, { QStringLiteral("from"), QStringLiteral("QXfriend") },
            { QStringLiteral("amount"), 15 }, { QStringLiteral("type"), QStringLiteral("gift") } });
    auto client = clientInLobby();
    // Row 1 is the second credit, so once it exists both are listed and row 0 can be read.
    ASSERT_TRUE(client->pumpUntil([&] { return client->element(QStringLiteral("credits.row1")) != nullptr; }));
    EXPECT_EQ(client->label(QStringLiteral("credits.row0")), QStringLiteral("QXagent\t250.25\ttransfer"));

    client->element(QStringLiteral("credits.row0"))->press();
    client->element(QStringLiteral("credits.receive"))->press();
    // Waits for the message and the list together: with one of two credits received, the other
    // moves up to row 0 and row 1 disappears.
    ASSERT_TRUE(client->pumpUntil([&] {
        return client->label(QStringLiteral("lobby.status")) == QStringLiteral("balance updated successfully")
            && client->element(QStringLiteral("credits.row0")) && !client->element(QStringLiteral("credits.row1"));
    }));
    // 1234.5 + 250.25 = 1484.75; the 15 of the gift must not be in it yet.
    EXPECT_EQ(client->label(QStringLiteral("lobby.balance")), QStringLiteral("1484.75"));
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));

    client->element(QStringLiteral("credits.selectAll"))->press();
    client->element(QStringLiteral("credits.receive"))->press();
    ASSERT_TRUE(
        client->pumpUntil([&] { return client->label(QStringLiteral("lobby.balance")) == QStringLiteral("1499.75"); }));
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));
    // The ledger's entries must add up to the same 1484.75 + 15 = 1499.75, so a credit booked
    // twice would show here. Quarters are exact in a double, so plain equality holds.
    const QJsonObject ledger
        = server->control(QStringLiteral("balance"), { { QStringLiteral("username"), userName() } });
    EXPECT_EQ(ledger.value(QStringLiteral("ledger_sum")).toDouble(), 1499.75);
}

TEST_F(LobbyEndToEnd, ChangedPasswordIsTheOneThatLogsInNext)
{
    auto client = clientInLobby();
    client->element(QStringLiteral("lobby.passwordOpen"))->click();
    client->field(QStringLiteral("password.current"))->setText(password);
    client->field(QStringLiteral("password.new"))->setText(QStringLiteral("Brand-new-1"));
    client->field(QStringLiteral("password.confirm"))->setText(QStringLiteral("Brand-new-1"));
    client->element(QStringLiteral("password.change"))->press();
    // Waits for any text, not for the success message, so that a refusal shows up in the
    // comparison below instead of as a timeout.
    ASSERT_TRUE(client->pumpUntil([&] { return !client->label(QStringLiteral("password.message")).isEmpty(); }));
    EXPECT_EQ(client->label(QStringLiteral("password.message")), QStringLiteral("PassWord Changed Successfully"));

    client->element(QStringLiteral("lobby.close"))->click();
    ASSERT_EQ(client->app->currentScreen(), ScreenId::LoginScreen);
    // The member password still holds the old one, as the change went only through the form.
    client->logIn(name, password);
    // Without this wait the next check would pass merely because the reply was still on its way.
    ASSERT_TRUE(client->pumpUntil(
        [&] { return client->label(QStringLiteral("login.status")) != QStringLiteral("Loading ... "); }));
    EXPECT_EQ(client->app->currentScreen(), ScreenId::LoginScreen) << "the old password no longer works";

    client->logIn(name, QStringLiteral("Brand-new-1"));
    EXPECT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
}

TEST_F(LobbyEndToEnd, StartingTheNumberWheelLoadsTheServersDraw)
{
    ASSERT_TRUE(server
                    ->control(QStringLiteral("set-cycle-offset"),
                        { { QStringLiteral("game_id"), QStringLiteral("23") }, { QStringLiteral("seconds"), 20 } })
                    .value(QStringLiteral("ok"))
                    .toBool());
    // One stake per number, 0 to 9: 30 on number 7 and nothing elsewhere, so the total is 30 too.
    QJsonArray bets;
    for (int i = 0; i < 10; ++i)
        bets.append(i == 7 ? 30 : 0);
    // The ticket is booked on the server without the client, so the bet the wheel shows later must
    // have been loaded from there.
    ASSERT_TRUE(
        server
            ->control(QStringLiteral("create-ticket"),
                { { QStringLiteral("username"), userName() }, { QStringLiteral("game_id"), QStringLiteral("23") },
                    { QStringLiteral("bet_values"), bets } })
            .value(QStringLiteral("ok"))
            .toBool());
    auto client = clientInLobby();
    client->element(QStringLiteral("lobby.gameRow5"))->press();
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::NumberWheel); }));

    NumberWheelGame &game = client->app->games().find<NumberWheelModule>()->game();
    const NumberWheelState &state = game.state();
    const CycleState &cycle = game.cycle().state();
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));
    // 1234.5 less the stake of 30.
    EXPECT_EQ(client->player.balancePoints, 1204.5);
    // The cycle was set 20 seconds in, so 60 - 20 = 40 are left; the tolerance of 2 covers the
    // time that login and loading take.
    EXPECT_NEAR(cycle.timeLeftToSpin, 40, 2) << "60 minus the server's game time";
    EXPECT_TRUE(client->player.betPlaced);
    EXPECT_EQ(state.lastBetArr.value(7), 30);
    EXPECT_EQ(state.lastBet, 30);
    EXPECT_EQ(client->player.nextDrawTime.size(), 5);

    client->element(QStringLiteral("wheel.close"))->press();
    EXPECT_EQ(client->app->currentScreen(), ScreenId::LobbyScreen);
    // The module still holds its game after the screen is left, so a clock left running would go
    // on ticking behind the lobby.
    EXPECT_FALSE(client->app->games().find<NumberWheelModule>()->game().clock().isRunning());
}

TEST_F(LobbyEndToEnd, BlockedUserGoesBackToTheLoginScreen)
{
    // The block does not keep the user out of the lobby; it takes effect when an icon is pressed,
    // which ends the session and clears the token.
    server->control(QStringLiteral("set-user-blocked"),
        { { QStringLiteral("username"), userName() }, { QStringLiteral("blocked"), true } });
    auto client = clientInLobby();
    client->element(QStringLiteral("lobby.icon4"))->press();
    EXPECT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LoginScreen); }));
    EXPECT_TRUE(client->player.api.isEmpty());
}

} // namespace
