#include "ClientStack.h"

#include "games/number_wheel/NumberWheelModule.h"

namespace {

using NumberWheelEndToEnd = EndToEndTest;

bool ok(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

// A whole draw against the real server: bet, ticket, result, spin, win and take, with
// the balance on the screen equal to the server's ledger at every step.
TEST_F(NumberWheelEndToEnd, PlayedDrawEndsWithTheBalanceTheServerBooked)
{
    const QString game = QStringLiteral("23");
    ASSERT_TRUE(ok(server->control(QStringLiteral("set-cycle-offset"),
        { { QStringLiteral("game_id"), game }, { QStringLiteral("seconds"), 30 } })));
    auto client = clientInLobby();
    client->element(QStringLiteral("lobby.gameRow5"))->press();
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::NumberWheel); }));
    NumberWheelGame &wheel = client->app->games().find<NumberWheelModule>()->game();
    // Forced only now: the game start settled the previous cycle's draw.
    ASSERT_TRUE(ok(server->control(QStringLiteral("force-next-result"),
        { { QStringLiteral("game_id"), game }, { QStringLiteral("number"), 7 } })));

    client->element(QStringLiteral("wheel.chip2"))->click(); // 10 points
    client->element(QStringLiteral("wheel.spot7"))->press();
    client->element(QStringLiteral("wheel.spot7"))->release();
    client->element(QStringLiteral("wheel.betButton"))->press();
    ASSERT_TRUE(client->pumpUntil([&] {
        return client->label(QStringLiteral("wheel.message")) == QStringLiteral("Your Bet Has Been Accepted.");
    })) << client->label(QStringLiteral("wheel.message")).toStdString();
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));

    // The rest of the cycle, the draw at five seconds left, the spin and the win a second after it.
    ASSERT_TRUE(client->advanceTogetherUntil([&] { return !wheel.cycle().state().gameEnable; }, 60000))
        << "screen " << int(client->app->currentScreen()) << " number " << wheel.state().winNo << " win "
        << wheel.state().winAmt << " history " << wheel.state().numbersHistory.value(0);
    EXPECT_EQ(wheel.state().winNo, 7);
    EXPECT_EQ(wheel.state().winAmt, 90);
    EXPECT_DOUBLE_EQ(wheel.wheelAngle(), numberwheel::EndAngles[7]);
    EXPECT_EQ(client->label(QStringLiteral("wheel.message")), QStringLiteral("Congratulations!!! You Win"));

    client->element(QStringLiteral("wheel.take"))->press();
    ASSERT_TRUE(client->advanceTogetherUntil([&] { return wheel.cycle().state().gameEnable; }, 5000));
    client->advanceTogetherUntil([] { return false; }, 700); // the count-up
    const double booked = server->balance(userName());
    EXPECT_EQ(booked, 1234.5 - 10 + 90);
    EXPECT_EQ(client->player.balancePoints, booked);
    EXPECT_EQ(client->label(QStringLiteral("wheel.balance")), QString::number(booked, 'f', 2));

    // Recalled, the round shows the figures the server booked, the balance its ledger's after the take.
    client->element(QStringLiteral("wheel.recall"))->click();
    const auto cell = [&](const char *key) { return client->label(QStringLiteral("wheel.recallPanel.row0.") + key); };
    ASSERT_TRUE(client->pumpUntil([&] { return cell("result") == QStringLiteral("7"); }))
        << cell("result").toStdString();
    EXPECT_EQ(cell("stake"), QStringLiteral("10"));
    EXPECT_EQ(cell("win"), QStringLiteral("90"));
    EXPECT_EQ(cell("balance"), QStringLiteral("1314.5"));
    EXPECT_FALSE(client->element(QStringLiteral("wheel.recallPanel.row1"))->isVisible());
}

// The server stops answering draw requests with a result: the client gives up after
// its attempts and lands on the lobby with the server's balance.
TEST_F(NumberWheelEndToEnd, ServerThatOnlyEverWaitsEndsTheGameInTheLobby)
{
    const QString game = QStringLiteral("23");
    ASSERT_TRUE(ok(server->control(QStringLiteral("drawbet-mode"),
        { { QStringLiteral("game_id"), game }, { QStringLiteral("mode"), QStringLiteral("wait") } })));
    ASSERT_TRUE(ok(server->control(QStringLiteral("set-cycle-offset"),
        { { QStringLiteral("game_id"), game }, { QStringLiteral("seconds"), 57 } })));
    auto client = clientInLobby();
    client->element(QStringLiteral("lobby.gameRow5"))->press();
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::NumberWheel); }));
    // Eight draw requests a virtual second apart, each answered "wait".
    const bool left
        = client->advanceTogetherUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }, 20000);
    server->control(QStringLiteral("drawbet-mode"),
        { { QStringLiteral("game_id"), game }, { QStringLiteral("mode"), QStringLiteral("normal") } });
    ASSERT_TRUE(left);
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));
}

} // namespace
