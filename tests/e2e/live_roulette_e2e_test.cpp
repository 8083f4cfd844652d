#include "ClientStack.h"
#include "LedgerChecks.h"

#include "games/roulette/RouletteModules.h"

#include <QJsonArray>

#include <algorithm>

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
    // The whole strip: the server's own start of a cycle, with a history of random draws, may
    // come first and end in 29 as well.
    const auto shown = [&] {
        const auto history = game.history();
        return history.size() == marked.size() && history.at(8) == 4 && history.last() == 29;
    };
    ASSERT_TRUE(client->pumpUntil(shown));
    EXPECT_FALSE(client->element(QStringLiteral("roulette.alert"))->isVisible());
    EXPECT_TRUE(game.board()->bettingOpen());
    EXPECT_TRUE(game.clockRunning());
}

// --- Whole sessions at each result phase ------------------------------------------------

constexpr int LateClientMs = 500;

// A draw of a session: the number the server is made to draw and what a 10 on 17 wins on it.
struct LiveDraw {
    int result;
    double win;
};

// The same player plays draw after draw on a server of its own, whose result phase is the
// parameter: today's 12 seconds, or none, the result and the next start coming together.
class LiveSession : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        server.addSetting("live_roulette_result_seconds=" + QByteArray::number(GetParam()));
        ASSERT_TRUE(server.start()) << "the reference server did not start";
        ASSERT_TRUE(server.createAccount(QStringLiteral("QXlive"), password, 1000));
        client = std::make_unique<ClientStack>(server, stores.path());
        client->startToLogin();
        client->logIn(QStringLiteral("live"), password);
        ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
    }

    qint64 cycleMs() const { return 60'000 + GetParam() * 1000; }
    QJsonObject table() { return server.control(QStringLiteral("live-roulette")); }

    LiveRouletteGame &enterAt(qint64 elapsedMs)
    {
        const qint64 into = ((elapsedMs - server.clockMs() % cycleMs()) % cycleMs() + cycleMs()) % cycleMs();
        EXPECT_TRUE(server.advanceClock(into));
        client->player.gameID = QStringLiteral("9");
        client->player.roulGameTimer = 60;
        client->player.roulettePort = server.liveRouletteFeedPort();
        EXPECT_EQ(table().value(QStringLiteral("elapsed_ms")).toInt(), elapsedMs) << "the server's cycle";
        client->app->showScreen(ScreenId::LiveRoulette);
        return client->app->games().find<LiveRouletteModule>()->game();
    }

    // 10 points on 17, sent with BET OK; true once the server has booked the ticket.
    bool stakeOnSeventeen(LiveRouletteGame &game, int ticketsBefore)
    {
        client->element(QStringLiteral("roulette.chip2"))->click();
        Element *spot = client->element(QStringLiteral("roulette.spot17"));
        spot->press();
        spot->release();
        if (game.board()->totalBet() != 10)
            return false;
        client->element(QStringLiteral("roulette.submit"))->click();
        return client->pumpUntil(
            [&] { return table().value(QStringLiteral("tickets_booked")).toInt() == ticketsBefore + 1; });
    }

    ReferenceServer server;
    QTemporaryDir stores;
    QString password = QStringLiteral("Secr3t-pw!");
    std::unique_ptr<ClientStack> client;
};

// Every draw is spun and its win shown; the balance on screen after each is the ledger's; each
// draw books one stake and its win once, from one bets message.
TEST_P(LiveSession, EveryDrawIsSpunShownAndBookedOnce)
{
    const QString user = QStringLiteral("QXlive");
    const LiveDraw draws[] = { { 17, 350 }, { 4, 0 }, { 17, 350 } };
    LiveRouletteGame &game = enterAt(20'000);
    ASSERT_TRUE(client->pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }));
    // The draws made before the player came, at random, may show a number of these too.
    const QList<int> earlier = game.history();
    double expected = 1000;
    int drawn = 0;
    for (const LiveDraw &draw : draws) {
        SCOPED_TRACE(QStringLiteral("draw %1").arg(drawn + 1).toStdString());
        ASSERT_TRUE(ok(server.control(QStringLiteral("force-next-result"),
            { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("number"), draw.result } })));
        ASSERT_TRUE(stakeOnSeventeen(game, drawn));
        expected -= 10;
        EXPECT_EQ(server.balance(user), expected);
        // A client's ticks run late: its clock ends half a second after the server's draw, so
        // without a result phase the next start comes before it.
        ASSERT_TRUE(server.advanceClock(LateClientMs));

        // To the next draw's open betting, watching the screen at every step.
        bool spun = false;
        QString winShown;
        ASSERT_TRUE(client->advanceInLockstepUntil(
            [&] {
                spun = spun || game.spinning();
                const QString win = client->label(QStringLiteral("roulette.win"));
                if (spun && !game.spinning() && !win.isEmpty())
                    winShown = win;
                return spun && !game.spinning() && game.board()->bettingOpen();
            },
            2 * int(cycleMs())));
        ++drawn;
        expected += draw.win;
        EXPECT_EQ(winShown.toStdString(), QStringLiteral("Win : %1").arg(draw.win).toStdString());
        EXPECT_EQ(game.history().last(), draw.result);
        // The strip keeps the newest results: those of before that it still shows.
        const QList<int> kept = earlier.mid(qMax<qsizetype>(0, earlier.size() + drawn - game.history().size()));
        EXPECT_EQ(game.history().count(draw.result),
            kept.count(draw.result)
                + std::count_if(draws, draws + drawn, [&](const LiveDraw &d) { return d.result == draw.result; }))
            << "each result once in the strip";
        EXPECT_EQ(server.balance(user), expected);
        EXPECT_EQ(client->player.balancePoints, expected) << "the screen's balance is the ledger's";
        EXPECT_EQ(game.board()->totalBet(), 0) << "the new draw starts with an empty board";
    }

    EXPECT_EQ(table().value(QStringLiteral("bets_read")).toInt(), drawn) << "one bets message a draw";
    expectEachDrawStakedAndPaidOnce(server.ledger(user), 10, 350, drawn, 2);
    EXPECT_TRUE(server.audit());
}

INSTANTIATE_TEST_SUITE_P(ResultPhases, LiveSession, ::testing::Values(12, 0),
    [](const ::testing::TestParamInfo<int> &info) { return "ResultSeconds" + std::to_string(info.param); });

} // namespace
