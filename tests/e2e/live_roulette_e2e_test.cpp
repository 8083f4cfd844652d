#include "ClientStack.h"

#include "games/roulette/RouletteModules.h"

#include <QJsonArray>

namespace {

using LiveRouletteEndToEnd = EndToEndTest;

constexpr qint64 CycleMs = 72'000;

bool ok(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

class LiveTable : public EndToEndTest
{
protected:
    // The server's clock at `elapsedMs` into a live cycle, then the table shown as the
    // lobby's icon shows it, on the port the server picked for its feed.
    LiveRouletteGame &enterAt(ClientStack &client, qint64 elapsedMs)
    {
        const qint64 into = ((elapsedMs - server->clockMs() % CycleMs) % CycleMs + CycleMs) % CycleMs;
        EXPECT_TRUE(server->advanceClock(into));
        client.player.gameID = QStringLiteral("9");
        client.player.roulGameTimer = 60;
        client.player.roulettePort = server->liveRouletteFeedPort();
        client.app->showScreen(ScreenId::LiveRoulette);
        return client.app->games().find<LiveRouletteModule>()->game();
    }
    static bool alertShows(ClientStack &client, const QString &text)
    {
        Element *alert = client.element(QStringLiteral("roulette.alert"));
        return alert && alert->isVisible() && client.label(QStringLiteral("roulette.alertText")) == text;
    }
};

// A whole draw that the server runs: chips, the bets over the feed, the spin onto the server's
// number, the board's own win and the balance of the prestart equal to the server's ledger.
TEST_F(LiveTable, JoinedInTheMiddleOfADrawPlaysItToTheServersBalance)
{
    auto client = clientInLobby();
    const double start = server->balance(userName());
    LiveRouletteGame &game = enterAt(*client, 20'000);
    ASSERT_TRUE(client->pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }));
    ASSERT_TRUE(ok(server->control(QStringLiteral("force-next-result"),
        { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("number"), 17 } })));

    client->element(QStringLiteral("roulette.chip2"))->click(); // 10 points
    for (int spot : { 17, 18 }) {
        Element *element = client->element(QStringLiteral("roulette.spot%1").arg(spot));
        element->press();
        element->release();
    }
    EXPECT_EQ(game.board()->totalBet(), 20);
    client->element(QStringLiteral("roulette.submit"))->click();
    ASSERT_TRUE(game.state().betSent);
    ASSERT_TRUE(client->pumpUntil([&] { return server->balance(userName()) == start - 20; }))
        << "the stake is booked from the feed";

    ASSERT_TRUE(client->advanceInLockstepUntil(
        [&] { return !game.history().isEmpty() && game.history().last() == 17 && game.state().accountReady; }, 60'000));
    EXPECT_EQ(client->label(QStringLiteral("roulette.win")), QStringLiteral("Win : 350"));
    EXPECT_EQ(client->label(QStringLiteral("roulette.winNumber")), QStringLiteral("17"));
    const double booked = server->balance(userName());
    EXPECT_EQ(booked, start - 20 + 350);
    EXPECT_EQ(client->player.balancePoints, booked);
    const QJsonObject ledger
        = server->control(QStringLiteral("balance"), { { QStringLiteral("username"), userName() } });
    EXPECT_EQ(ledger.value(QStringLiteral("balance")), ledger.value(QStringLiteral("ledger_sum")));

    // The next draw opens after the result phase, and betting with it.
    ASSERT_TRUE(client->advanceInLockstepUntil([&] { return game.board()->bettingOpen(); }, 15'000));
    EXPECT_EQ(game.history().last(), 17);
}

TEST_F(LiveTable, TheServerDroppingTheFeedEndsInTheNetworkAlertAndThenTheLobby)
{
    auto client = clientInLobby();
    LiveRouletteGame &game = enterAt(*client, 10'000);
    ASSERT_TRUE(client->pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }));
    ASSERT_TRUE(ok(server->control(QStringLiteral("feed-drop"))));
    ASSERT_TRUE(client->pumpUntil(
        [&] { return alertShows(*client, QStringLiteral("NETWORK ERROR!\nPlease contact your administrator.")); }));
    EXPECT_FALSE(game.board()->bettingOpen());
    client->element(QStringLiteral("roulette.alertClose"))->click();
    EXPECT_TRUE(client->app->isShowing(ScreenId::LobbyScreen));
}

TEST_F(LiveTable, GarbageIsIgnoredAndAFrameInSingleBytesArrivesWhole)
{
    auto client = clientInLobby();
    LiveRouletteGame &game = enterAt(*client, 10'000);
    ASSERT_TRUE(client->pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }));
    ASSERT_TRUE(
        ok(server->control(QStringLiteral("feed-send"), { { QStringLiteral("raw"), QStringLiteral("{garbage") } })));
    ASSERT_TRUE(ok(server->control(QStringLiteral("feed-send"),
        { { QStringLiteral("message"), QJsonObject { { QStringLiteral("messsage"), QStringLiteral("jackpot") } } } })));
    const QJsonArray marked { -1, -1, -1, -1, -1, -1, -1, -1, 4, 29 };
    const QJsonObject startTimer { { QStringLiteral("messsage"), QStringLiteral("start_timer") },
        { QStringLiteral("history"), marked }, { QStringLiteral("bonus_history"), QJsonArray {} } };
    ASSERT_TRUE(ok(server->control(QStringLiteral("feed-send"),
        { { QStringLiteral("message"), startTimer }, { QStringLiteral("chunk_bytes"), 1 } })));
    ASSERT_TRUE(client->pumpUntil([&] { return !game.history().isEmpty() && game.history().last() == 29; }));
    EXPECT_EQ(game.history().at(8), 4);
    EXPECT_FALSE(client->element(QStringLiteral("roulette.alert"))->isVisible());
    EXPECT_TRUE(game.board()->bettingOpen());
    EXPECT_TRUE(game.clockRunning());
}

} // namespace
