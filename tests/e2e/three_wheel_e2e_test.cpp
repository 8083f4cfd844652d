#include "ClientStack.h"
#include "LedgerChecks.h"

#include "games/three_wheel/ThreeWheelModule.h"

#include <QLoggingCategory>
#include <QScopeGuard>

namespace {

using ThreeWheelEndToEnd = EndToEndTest;
using namespace threewheel;

constexpr int CountdownSeconds = 90;
constexpr int PeriodSeconds = 100; // the countdown and the result phase

QStringList captured;

void capture(QtMsgType, const QMessageLogContext &, const QString &line)
{
    captured.append(line);
}

bool ok(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

// A whole draw against the real server's feed and bet endpoint: stakes on all three kinds,
// the number forced to hit them, the spin onto it, the win the server settled shown, and the
// balance after the next prestart equal to the ledger.
TEST_F(ThreeWheelEndToEnd, ADrawWithStakesOnEveryKindPaysWhatTheServerSettled)
{
    auto client = newClient();
    client->reinstall([](ClientSettings &settings) { settings.threeWheel = true; });
    client->startToLogin();
    client->logIn(name, password);
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));

    // Thirty seconds left in the server's countdown.
    const qint64 now = qint64(
        server->control(QStringLiteral("advance-clock"), { { "ms", 0 } }).value(QStringLiteral("now_ms")).toDouble());
    const qint64 intoCycle = now % (PeriodSeconds * 1000);
    ASSERT_TRUE(server->advanceClock((60 * 1000 - intoCycle + PeriodSeconds * 1000) % (PeriodSeconds * 1000)));

    // Every debug line on: the greeting and the bet object carry the token, and neither is logged.
    captured.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const auto previous = qInstallMessageHandler(capture);
    const auto restoreLog = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("arcade.*.debug=false"));
    });

    ThreeWheelModule &module = *client->app->games().find<ThreeWheelModule>();
    ThreeWheelGame &game = module.game();
    game.setPorts({ server->threeWheelFeedPort(), server->threeWheelBetPort() });
    const double start = server->balance(userName());
    client->element(QStringLiteral("lobby.icon5"))->press();
    ASSERT_TRUE(client->app->isShowing(ScreenId::ThreeWheel));
    ASSERT_TRUE(client->pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }))
        << "the prestart and the feed's cycle";
    EXPECT_EQ(game.state().remainingTime, 30);
    ASSERT_TRUE(ok(server->control(QStringLiteral("force-next-result"), { { "game_id", "8" }, { "number", 407 } })));

    const auto place = [&](const QString &cell, int chip) {
        client->element(QStringLiteral("threewheel.chip%1").arg(chip))->click();
        client->element(QStringLiteral("threewheel.") + cell)->press();
    };
    place(QStringLiteral("single7"), 3); // 10
    place(QStringLiteral("double7"), 2); // 5
    client->element(QStringLiteral("threewheel.selector4"))->press();
    place(QStringLiteral("triple407"), 1); // 2
    place(QStringLiteral("triple408"), 0); // 1
    const double staked = 18;
    const double win = 10 * 9 + 5 * 90 + 2 * 900;
    ASSERT_EQ(game.board()->totalBet(), staked);

    // Both clocks a second at a time: the board goes out at 5 seconds left.
    const auto second = [&] {
        client->scheduler.advance(1000);
        return server->advanceClock(1000) && client->pumpUntil([&] { return !client->watched->inFlight(); });
    };
    while (game.state().remainingTime > 5)
        ASSERT_TRUE(second());
    ASSERT_EQ(client->watched->sentTo(QStringLiteral("/index")), 1);
    EXPECT_EQ(server->balance(userName()), start - staked);

    // The draw at the countdown's end reaches the client over the feed; the spin follows.
    while (game.state().remainingTime > 0)
        ASSERT_TRUE(second());
    ASSERT_TRUE(client->pumpUntil([&] { return game.spinning() || game.state().winReceived; }));
    EXPECT_TRUE(client->label(QStringLiteral("threewheel.networkError")).isEmpty()
        || !client->element(QStringLiteral("threewheel.networkError"))->isVisible());
    EXPECT_EQ(game.state().winAmount, win);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(second());
    EXPECT_FALSE(game.spinning());
    EXPECT_EQ(client->label(QStringLiteral("threewheel.centreNumber")), QStringLiteral("407"));
    EXPECT_EQ(client->label(QStringLiteral("threewheel.winDisplay")), QStringLiteral("2340"));

    // The prestart after the stop brings the balance the ledger holds.
    ASSERT_TRUE(client->pumpUntil([&] { return !client->watched->inFlight(); }));
    EXPECT_EQ(server->balance(userName()), start - staked + win);
    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));
    EXPECT_EQ(client->label(QStringLiteral("threewheel.balance")), QString::number(start - staked + win, 'f', 2));
    static_assert(CountdownSeconds < PeriodSeconds);

    const QString log = captured.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("/index"))) << "the flow was logged";
    EXPECT_FALSE(log.contains(client->player.api)) << "the token in the log";
}

// --- Whole sessions at each result phase ------------------------------------------------

// The client's ticks run late: its clock ends this long after the server's draw.
constexpr int LateClientMs = 500;

// A draw of a session: the number the server is made to draw and what a 10 on single 7 wins.
struct WheelDraw {
    int result;
    double win;
};

// The same player plays draw after draw on a server of its own, whose result phase is the
// parameter: today's 10 seconds, or none, the result and the next countdown coming together.
class ThreeWheelSession : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        server.addSetting("three_wheel_result_seconds=" + QByteArray::number(GetParam()));
        ASSERT_TRUE(server.start()) << "the reference server did not start";
        ASSERT_TRUE(server.createAccount(User, password, 1000));
        client = std::make_unique<ClientStack>(server, stores.path());
        client->reinstall([](ClientSettings &settings) { settings.threeWheel = true; });
        client->startToLogin();
        client->logIn(User.mid(2), password);
        ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
    }

    // The server's clock `secondsIn` into a countdown, then the game entered from its icon.
    ThreeWheelGame &enterAt(int secondsIn)
    {
        const qint64 periodMs = (CountdownSeconds + GetParam()) * 1000;
        const qint64 into = ((secondsIn * 1000 - server.clockMs() % periodMs) % periodMs + periodMs) % periodMs;
        EXPECT_TRUE(server.advanceClock(into));
        ThreeWheelGame &game = client->app->games().find<ThreeWheelModule>()->game();
        game.setPorts({ server.threeWheelFeedPort(), server.threeWheelBetPort() });
        client->element(QStringLiteral("lobby.icon5"))->press();
        return game;
    }

    const QString User = QStringLiteral("QXwheels");
    ReferenceServer server;
    QTemporaryDir stores;
    QString password = QStringLiteral("Secr3t-pw!");
    std::unique_ptr<ClientStack> client;
};

// Every draw is spun and its win shown; the balance on screen after each is the ledger's; each
// draw's board goes out once and books one stake and its win once.
TEST_P(ThreeWheelSession, EveryDrawIsSpunShownAndBookedOnce)
{
    const WheelDraw draws[] = { { 407, 90 }, { 123, 0 }, { 587, 90 } };
    ThreeWheelGame &game = enterAt(30);
    ASSERT_TRUE(client->app->isShowing(ScreenId::ThreeWheel));
    ASSERT_TRUE(client->pumpUntil([&] { return game.board() && game.board()->bettingOpen(); }));
    double expected = 1000;
    int drawn = 0;
    for (const WheelDraw &draw : draws) {
        SCOPED_TRACE(QStringLiteral("draw %1").arg(drawn + 1).toStdString());
        ASSERT_TRUE(
            ok(server.control(QStringLiteral("force-next-result"), { { "game_id", "8" }, { "number", draw.result } })));
        ASSERT_TRUE(ok(server.control(QStringLiteral("force-next-bonus"), { { "game_id", "8" }, { "bonus", 1 } })));
        client->element(QStringLiteral("threewheel.chip3"))->click(); // 10
        client->element(QStringLiteral("threewheel.single7"))->press();
        ASSERT_EQ(game.board()->totalBet(), 10);
        ASSERT_TRUE(server.advanceClock(LateClientMs));

        // To the next draw's open betting, watching the screen at every step.
        bool spun = false;
        std::optional<QString> winShown;
        ASSERT_TRUE(client->advanceInLockstepUntil(
            [&] {
                spun = spun || game.spinning();
                if (spun && !game.spinning() && !winShown)
                    winShown = client->label(QStringLiteral("threewheel.winDisplay"));
                return spun && !game.spinning() && game.board()->bettingOpen();
            },
            2 * (CountdownSeconds + GetParam()) * 1000));
        ++drawn;
        expected += draw.win - 10;
        EXPECT_EQ(client->watched->sentTo(QStringLiteral("/index")), drawn) << "each board sent once";
        ASSERT_TRUE(winShown);
        EXPECT_EQ(winShown->toStdString(), QString::number(draw.win).toStdString());
        EXPECT_EQ(client->label(QStringLiteral("threewheel.centreNumber")).toStdString(),
            QString::number(draw.result).toStdString());
        EXPECT_EQ(server.balance(User), expected);
        EXPECT_EQ(client->player.balancePoints, expected) << "the screen's balance is the ledger's";
        EXPECT_EQ(game.board()->totalBet(), 0) << "the new draw starts with an empty board";
    }

    expectEachDrawStakedAndPaidOnce(server.ledger(User), 10, 90, drawn, 2);
    EXPECT_TRUE(server.audit());
}

INSTANTIATE_TEST_SUITE_P(ResultPhases, ThreeWheelSession, ::testing::Values(10, 0),
    [](const ::testing::TestParamInfo<int> &info) { return "ResultSeconds" + std::to_string(info.param); });

} // namespace
