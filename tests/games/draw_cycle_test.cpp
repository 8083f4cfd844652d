#include "FakeFeed.h"
#include "Fakes.h"
#include "GameTestContext.h"
#include "Replies.h"

#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/DrawCycle.h"
#include "games/common/GameContext.h"
#include "games/number_wheel/NumberWheelConstants.h"
#include "games/roulette/TimedRouletteState.h"
#include "net/GameEndpoints.h"
#include "platform/VirtualScheduler.h"
#include "rules/GameCatalog.h"
#include "session/PlayerState.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// The cycle of one game on a virtual clock, with a view that writes down what it is asked.
struct CycleFixture : GameTestContext, DrawCycleView {
    explicit CycleFixture(const CycleTiming &timing, const QString &gameId = gameid::NumberWheel)
        : cycle(*this, timing, *this)
    {
        cycle.setGame(gameId);
        const auto *game = arcade::rules::findGame(gameId);
        showing = ScreenId(game->screen);
    }

    // DrawCycleView
    void showCountdown(int remaining) override { shown << remaining; }
    void secondTimeFixReached() override { log << QStringLiteral("blink"); }
    void closeBetting() override { log << QStringLiteral("closeBetting"); }
    void openBetting() override { log << QStringLiteral("openBetting"); }
    void betTimeOver() override { log << QStringLiteral("betTimeOver"); }
    double boardTotal() const override { return total; }
    void buyTicket() override
    {
        log << QStringLiteral("buyTicket");
        cycle.sendTicket({});
    }
    void drawClosed(bool resultInHand) override
    {
        log << (resultInHand ? QStringLiteral("closedWithResult") : QStringLiteral("closedWaiting"));
    }
    void resultArrived(const DrawResult &result) override
    {
        log << QStringLiteral("result %1").arg(result.winNumber);
        lastWinAmount = result.winAmount;
    }
    void startSpin() override { log << QStringLiteral("spin"); }
    void ticketAccepted() override { log << QStringLiteral("accepted"); }
    void ticketRefused(double) override { log << QStringLiteral("refused"); }
    void offerTake(bool offered) override
    {
        log << (offered ? QStringLiteral("offerTake") : QStringLiteral("takeOff"));
    }
    void winBooked(const WinBooked &) override { log << QStringLiteral("booked"); }
    void closeGame() override
    {
        log << QStringLiteral("closeGame");
        cycle.stop();
        showing = ScreenId::LobbyScreen;
    }

    // What one more second brings: the view's calls and the requests sent, in order.
    QStringList second()
    {
        log.clear();
        const int before = server.count();
        clock.advance(1000);
        QStringList happened = log;
        for (int i = before; i < server.count(); ++i)
            happened << server.request(i).path;
        return happened;
    }

    QStringList take()
    {
        QStringList taken = log;
        log.clear();
        return taken;
    }

    void answerDraw(int number, double win = 0)
    {
        server.reply(endpoint::DrawBet, replies::json(replies::draw(number, win)));
    }

    DrawCycle cycle;
    double total = 0;
    double lastWinAmount = 0;
    QStringList log;
    QList<int> shown;
};

const QString TimeFix = endpoint::UpdateTime;
const QString Draw = endpoint::DrawBet;

// Every second of one cycle from its start at 60: which actions fire on the tick that
// leaves that many seconds. A second not listed fires nothing.
struct CycleCase {
    const char *name;
    CycleTiming timing;
    QString gameId;
    std::map<int, QStringList> actions;
};

class CycleTable : public testing::TestWithParam<CycleCase>
{
};

TEST_P(CycleTable, EveryThresholdFiresOnItsOwnSecondOnly)
{
    const CycleCase &c = GetParam();
    CycleFixture f(c.timing, c.gameId);
    f.cycle.start(0);
    for (int left = 59; left >= 0; --left) {
        const QStringList fired = f.second();
        const QStringList expected = c.actions.count(left) ? c.actions.at(left) : QStringList {};
        EXPECT_EQ(fired.join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString())
            << "with " << left << " seconds left";
    }
    EXPECT_EQ(f.cycle.state().timeLeftToSpin, 60) << "the end restarts the clock at 60";
    EXPECT_EQ(f.cycle.clock().plannedTicks(), 60);
}

const std::map<int, QStringList> numberWheelSeconds {
    { 25, { TimeFix } },
    { 15, { QStringLiteral("blink"), TimeFix } },
    { 11, { QStringLiteral("closeBetting") } },
    { 10, { QStringLiteral("betTimeOver") } },
    { 5, { Draw } },
    { 0, { QStringLiteral("closedWaiting") } },
};

const std::map<int, QStringList> tableSeconds {
    { 30, { TimeFix } },
    { 15, { QStringLiteral("blink"), TimeFix } },
    { 11, { QStringLiteral("closeBetting") } },
    { 10, { QStringLiteral("betTimeOver") } },
    { 5, { Draw } },
    { 0, { QStringLiteral("closedWaiting") } },
};

INSTANTIATE_TEST_SUITE_P(Games, CycleTable,
    testing::Values(CycleCase { "numberWheel", numberwheel::Timing, gameid::NumberWheel, numberWheelSeconds },
        CycleCase { "tables", TimedRouletteState::Timing, gameid::TimedTable32, tableSeconds }),
    [](const auto &info) { return std::string(info.param.name); });

// The board the clock submits at 11 seconds: at least the game's minimum ticket.
struct TicketCase {
    const char *name;
    CycleTiming timing;
    double total;
    bool submitted;
};

class MinimumTicket : public testing::TestWithParam<TicketCase>
{
};

TEST_P(MinimumTicket, TheClockSubmitsABoardThatReachesTheMinimum)
{
    const TicketCase &c = GetParam();
    CycleFixture f(c.timing);
    f.total = c.total;
    f.cycle.start(47); // 13 left
    f.second();
    const QStringList at11 = f.second();
    EXPECT_EQ(at11.contains(QStringLiteral("buyTicket")), c.submitted) << at11.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(f.server.count(endpoint::PlayBet), c.submitted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Games, MinimumTicket,
    testing::Values(TicketCase { "wheelBelowFive", numberwheel::Timing, 4, false },
        TicketCase { "wheelAtFive", numberwheel::Timing, 5, true },
        TicketCase { "tableBelowOne", TimedRouletteState::Timing, 0.5, false },
        TicketCase { "tableAtOne", TimedRouletteState::Timing, 1, true }),
    [](const auto &info) { return std::string(info.param.name); });

// The time fix only ever shortens the countdown.
struct TimeFixCase {
    int sentAt;
    int serverSeconds;
    int nextShown; // -1: the ticker is not replaced
};

class CycleTimeFix : public testing::TestWithParam<TimeFixCase>
{
};

TEST_P(CycleTimeFix, ShortensTheClockOnlyWhenTheServerHasLessTimeLeft)
{
    const TimeFixCase &c = GetParam();
    CycleFixture f(numberwheel::Timing);
    f.cycle.start(60 - c.sentAt - 1);
    f.second();
    ASSERT_TRUE(f.server.hasPending(endpoint::UpdateTime));
    f.server.reply(endpoint::UpdateTime, QStringLiteral("{\"seconds\":%1}").arg(c.serverSeconds));
    f.second();
    EXPECT_EQ(f.cycle.state().remainingTime, c.nextShown >= 0 ? c.nextShown : c.sentAt - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CycleTimeFix,
    testing::Values(TimeFixCase { 25, 37, 22 }, TimeFixCase { 25, 30, -1 }, TimeFixCase { 25, 36, 23 },
        TimeFixCase { 15, 50, 9 }, TimeFixCase { 15, 45, -1 }));

// A ticket answered with 5 or fewer seconds left asks for the draw again: the request of
// the 5-second mark went out before the ticket was in.
TEST(TicketReply, AnswerInTheLastFiveSecondsAsksForTheDrawAgain)
{
    for (const auto &[left, reply, asksAgain] : { std::tuple { 6, replies::Accepted, false },
             std::tuple { 5, replies::Accepted, true }, std::tuple { 4, replies::Accepted, true },
             std::tuple { 5, QStringLiteral(R"({"status":false,"msg":"No more bets","credit":10})"), true },
             std::tuple { 6, QStringLiteral(R"({"status":false,"msg":"No more bets","credit":10})"), false } }) {
        CycleFixture f(numberwheel::Timing);
        f.cycle.start(60 - left - 1);
        f.second();
        f.cycle.sendTicket({});
        const int before = f.server.count(endpoint::DrawBet);
        f.server.reply(endpoint::PlayBet, reply);
        EXPECT_EQ(f.server.count(endpoint::DrawBet) - before, asksAgain ? 1 : 0) << left << " left";
    }
}

// After a booked take, betting opens again with 11 or more seconds left; with 5 or fewer the
// draw is asked for; in between the clock's own 5-second request does it.
TEST(TakeReply, OpensBettingOrAsksForTheDrawByTheTimeLeft)
{
    for (const auto &[left, opens, asks] : { std::tuple { 12, true, false }, std::tuple { 11, true, false },
             std::tuple { 10, false, false }, std::tuple { 6, false, false }, std::tuple { 5, false, true } }) {
        CycleFixture f(numberwheel::Timing);
        f.cycle.state().gameEnable = false;
        f.cycle.state().ticketSent = true;
        f.cycle.start(60 - left - 1);
        f.second();
        f.take();
        const int before = f.server.count(endpoint::DrawBet);
        f.cycle.claimWin();
        f.server.reply(endpoint::ClaimAllBet, QStringLiteral(R"({"status":true,"credit":100,"dravelhistory":[3]})"));
        EXPECT_TRUE(f.cycle.state().gameEnable);
        EXPECT_EQ(f.take().contains(QStringLiteral("openBetting")), opens) << left << " left";
        EXPECT_EQ(f.cycle.state().ticketSent, !opens) << left << " left";
        EXPECT_EQ(f.server.count(endpoint::DrawBet) - before, asks ? 1 : 0) << left << " left";
    }
}

// Replies to the draw request that close the game, and one that is only ignored.
TEST(DrawReply, UnreadableOrFailedClosesTheGameAnythingElseIsIgnored)
{
    for (const auto &[reply, closes] : { std::pair { QStringLiteral("not json"), true },
             std::pair { QStringLiteral(R"({"status":false,"msg":"fail"})"), true },
             std::pair { QStringLiteral(R"({"status":false,"msg":"Fail"})"), true },
             std::pair { QStringLiteral(R"({"status":false,"msg":"later"})"), false } }) {
        CycleFixture f(numberwheel::Timing);
        f.cycle.start(54);
        f.second();
        f.server.reply(endpoint::DrawBet, reply);
        EXPECT_EQ(f.log.contains(QStringLiteral("closeGame")), closes) << reply.toStdString();
        EXPECT_EQ(f.server.count(endpoint::DrawBet), 1) << "nothing is retried";
    }
}

// A result that arrives after the clock ran out, while a win still awaits its take.
TEST(LateSpin, TheNumberWheelWaitsForTheTakeTheTablesSpinAtOnce)
{
    for (const auto &[timing, spins] :
        { std::pair { numberwheel::Timing, false }, std::pair { TimedRouletteState::Timing, true } }) {
        CycleFixture f(timing);
        f.cycle.state().gameEnable = false;
        f.cycle.start(54); // the draw is asked for on the first tick
        for (int i = 0; i < 6; ++i)
            f.second();
        f.take();
        f.answerDraw(7, 20);
        EXPECT_EQ(f.take().contains(QStringLiteral("spin")), spins);
        EXPECT_FALSE(f.cycle.state().waitForWheelRotate);
    }
}

// The countdown text is live unless the screen waits for a result or a win awaits its take.
TEST(Countdown, PausesWhileTheResultIsAwaitedAndWhileAWinAwaitsItsTake)
{
    CycleFixture f(numberwheel::Timing);
    f.cycle.start(57); // 3 left
    f.cycle.requestDraw(); // as the screen's entry asks with 5 or fewer seconds left
    for (int i = 0; i < 3; ++i)
        f.second();
    EXPECT_EQ(f.shown, (QList<int> { 2, 1, 0 }));
    ASSERT_TRUE(f.cycle.state().waitForWheelRotate);
    f.shown.clear();
    f.second();
    EXPECT_TRUE(f.shown.isEmpty()) << "waiting for the result";

    f.answerDraw(4, 50); // the late result
    f.shown.clear();
    f.second();
    EXPECT_EQ(f.shown, (QList<int> { 58 })) << "live again once the spin starts";

    f.cycle.state().gameEnable = false; // the spin's result paid: the win awaits its take
    while (f.cycle.state().remainingTime > 0)
        f.second();
    f.shown.clear();
    f.second();
    EXPECT_FALSE(f.cycle.state().winTaken);
    EXPECT_TRUE(f.shown.isEmpty()) << "a win awaits its take over the cycle end";
}

TEST(DrawResult, ResultInHandAtTheClockEndSpinsAtOnce)
{
    CycleFixture f(numberwheel::Timing);
    f.cycle.start(54); // 6 left
    f.second();
    f.second(); // 4 left: the request went out at 5
    f.answerDraw(3);
    f.take();
    for (int i = 0; i < 4; ++i)
        f.second();
    EXPECT_EQ(f.take(), (QStringList { QStringLiteral("closedWithResult"), QStringLiteral("spin") }));
}

// A result belongs to its draw: one that was not spun because a win awaited its take is
// used up at that draw's clock end, and the next draw waits for its own result.
TEST(DrawResult, AResultThatWasNotSpunIsNotSpunAtTheNextDraw)
{
    CycleFixture f(numberwheel::Timing);
    f.cycle.state().gameEnable = false;
    f.cycle.start(54);
    f.second();
    f.second();
    f.answerDraw(3, 40); // the draw paid, but a win of an earlier draw awaits its take
    for (int i = 0; i < 4; ++i)
        f.second();
    EXPECT_FALSE(f.take().contains(QStringLiteral("spin")));

    // A late take in the next cycle.
    f.second();
    f.cycle.claimWin();
    f.server.reply(endpoint::ClaimAllBet, QStringLiteral("{\"status\":true,\"credit\":100,\"dravelhistory\":[3]}"));
    EXPECT_TRUE(f.cycle.state().gameEnable);

    for (int left = 58; left > 5; --left)
        f.second();
    f.second(); // the request for this draw goes out at 5
    f.server.reply(endpoint::DrawBet, QStringLiteral("{\"status\":\"wait\"}"));
    f.take();
    for (int i = 0; i < 5; ++i)
        f.second();
    EXPECT_EQ(f.take(), (QStringList { QStringLiteral("closedWaiting") })) << "no spin onto the earlier draw";
    ASSERT_TRUE(f.cycle.state().waitForWheelRotate);

    f.clock.advance(1000); // the wait repeats the request after a second
    f.answerDraw(6, 90);
    EXPECT_EQ(f.take(), (QStringList { QStringLiteral("result 6"), QStringLiteral("spin") }));
    EXPECT_EQ(f.lastWinAmount, 90);
}

TEST(DrawResult, ALateRepeatOfADrawAlreadySpunIsIgnored)
{
    CycleFixture f(numberwheel::Timing);
    f.cycle.start(54);
    f.second();
    f.second();
    f.cycle.requestDraw(); // a second request for the same draw, as after a late ticket reply
    f.answerDraw(3);
    for (int i = 0; i < 4; ++i)
        f.second();
    f.cycle.resultShown();
    f.answerDraw(3); // the second answer arrives after the spin
    f.take();
    for (int i = 0; i < 60; ++i)
        f.second();
    EXPECT_TRUE(f.cycle.state().waitForWheelRotate) << "the next draw waits for its own result";
}

} // namespace
