#include "ClientStack.h"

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

} // namespace
