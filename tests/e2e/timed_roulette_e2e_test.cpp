#include "ClientStack.h"

#include "games/roulette/RouletteModules.h"

namespace {

using TimedRouletteEndToEnd = EndToEndTest;

bool ok(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

struct TableCase {
    const char *name;
    QString gameId;
    QString icon;
    ScreenId screen;
    int result;
    QList<int> spots; // ten points on each
    double win;
};

class TableDraw : public EndToEndTest, public testing::WithParamInterface<TableCase>
{
};

// A whole draw against the real server: chips, ticket, the spin onto the server's number, the
// win and the take, with the balance on the screen equal to the server's ledger after every reply.
TEST_P(TableDraw, PlayedDrawEndsWithTheBalanceTheServerBooked)
{
    const TableCase &c = GetParam();
    ASSERT_TRUE(ok(server->control(QStringLiteral("set-cycle-offset"),
        { { QStringLiteral("game_id"), c.gameId }, { QStringLiteral("seconds"), 20 } })));
    auto client = clientInLobby();
    const double start = server->balance(userName());
    client->element(c.icon)->press();
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(c.screen); }));
    TimedRouletteModule &module = *client->app->games().find<TimedRouletteModule>();
    TimedRouletteGame &game = module.game();
    // Forced only now: the game start settled the previous cycle's draw.
    ASSERT_TRUE(ok(server->control(QStringLiteral("force-next-result"),
        { { QStringLiteral("game_id"), c.gameId }, { QStringLiteral("number"), c.result } })));

    client->element(QStringLiteral("roulette.chip2"))->click(); // 10 points
    for (int spot : c.spots) {
        Element *element = client->element(QStringLiteral("roulette.spot%1").arg(spot));
        element->press();
        element->release();
    }
    const double staked = 10.0 * c.spots.size();
    EXPECT_EQ(game.board()->totalBet(), staked);
    client->element(QStringLiteral("roulette.submit"))->click();
    ASSERT_TRUE(client->pumpUntil([&] { return game.state().prevTotalBet == staked; }));
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));
    EXPECT_EQ(server->balance(userName()), start - staked);

    // The rest of the cycle, the draw at five seconds left, the spin and its result.
    ASSERT_TRUE(client->advanceTogetherUntil([&] { return !game.cycle().state().gameEnable; }, 60000))
        << "number " << game.state().winNumber << " win " << game.state().winAmount;
    EXPECT_EQ(game.state().winNumber, c.result);
    EXPECT_EQ(game.state().winAmount, c.win);
    EXPECT_EQ(module.screen().wheel().pocketUnderBall(), c.result);
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));

    client->element(QStringLiteral("roulette.take"))->click();
    ASSERT_TRUE(client->advanceTogetherUntil([&] { return game.cycle().state().gameEnable; }, 5000));
    client->advanceTogetherUntil([] { return false; }, 700); // the count-up
    const double booked = server->balance(userName());
    EXPECT_EQ(booked, start - staked + c.win);
    EXPECT_EQ(client->player.balancePoints, booked);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableDraw,
    testing::Values(
        // 19 straight up and red: 10 x 36 + 10 x 2.
        TableCase { "table32", QStringLiteral("32"), QStringLiteral("lobby.icon4"), ScreenId::TimedRoulette32, 19,
            { 19, 45 }, 380 },
        // 00 pays its straight up and nothing else: red and the first column lose.
        TableCase { "table33DoubleZero", QStringLiteral("33"), QStringLiteral("lobby.icon6"), ScreenId::TimedRoulette33,
            37, { 37, 46, 38 }, 360 }),
    [](const testing::TestParamInfo<TableCase> &info) { return info.param.name; });

} // namespace
