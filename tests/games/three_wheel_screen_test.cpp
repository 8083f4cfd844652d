/*
 * Plays the three-wheel screen inside a whole client, from login to betting, the spin and back to
 * the lobby. ClientHarness stands in for the outside: tests answer requests through api, send
 * server messages through feeds and move time with the scheduler, then read named elements. A
 * round follows a fixed order: the PreStart reply and the start message open betting, the clock
 * runs down, the drawn numbers arrive and the wheels spin. Each test gets its own fixture, so
 * balance and stakes begin anew.
 */
#include "ClientHarness.h"
#include "Replies.h"

#include "games/three_wheel/ThreeWheelModule.h"
#include "net/GameEndpoints.h"

#include <gtest/gtest.h>

namespace {

// The three-wheel screen driven through its named elements, betting open with 60 seconds left.
struct ScreenFixture {
    // The harness's usual settings with the three-wheel game switched on, so that the lobby can
    // open it.
    static ClientSettings installed()
    {
        ClientSettings settings = ClientHarness::testSettings();
        settings.threeWheel = true;
        return settings;
    }

    // The order follows the client's own: the lobby press opens the game, the reply gives credit
    // and play id, and the feed has to be accepted before it can carry the start message. Betting
    // is open when this returns.
    ScreenFixture()
    {
        h.logInWith(replies::Login);
        h.element(QStringLiteral("lobby.icon5"))->press();
        h.api.reply(
            endpoint::PreStart, QStringLiteral(R"({"status":true,"credit":1000,"play_id":3,"triple_game_id":"TW-3"})"));
        h.feeds.last().accept();
        h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
            { QStringLiteral("time_left"), 30 }, { QStringLiteral("last_trip_value"), 0 },
            { QStringLiteral("last_doub_value"), 0 }, { QStringLiteral("last_sing_value"), 0 } });
    }
    Element *el(const QString &name) { return h.element(QStringLiteral("threewheel.") + name); }
    // Dereferences the running game's board, so it may be called only while the game is open.
    threewheel::ThreeWheelBoard &board() { return *h.module<ThreeWheelModule>().game().board(); }

    ClientHarness h { installed() };
};

TEST(ThreeWheelScreen, CellsTakeAndGiveBackChipsThroughTheirElements)
{
    ScreenFixture f;
    ASSERT_TRUE(f.board().bettingOpen());
    f.el(QStringLiteral("chip2"))->click(); // 5
    f.el(QStringLiteral("triple17"))->press();
    EXPECT_EQ(f.el(QStringLiteral("triple17"))->visualState(), 2);
    // Triples are padded to three digits, so 17 reads 017. It lies in the hundreds window 0, whose
    // selector is the one that changes to state 3.
    EXPECT_EQ(f.el(QStringLiteral("triple17"))->label(), QStringLiteral("017\t5"));
    EXPECT_EQ(f.el(QStringLiteral("totalBet"))->label(), QStringLiteral("5"));
    EXPECT_EQ(f.el(QStringLiteral("selector0"))->visualState(), 3);
    f.el(QStringLiteral("triple17"))->secondaryPress();
    EXPECT_EQ(f.el(QStringLiteral("triple17"))->visualState(), 1);
    // Taking back the only chip returns the whole 5, which brings the balance back to the 1000 of
    // the PreStart reply.
    EXPECT_EQ(f.el(QStringLiteral("balance"))->label(), QStringLiteral("1000.00"));
}

TEST(ThreeWheelScreen, OnlyTheSelectedHundredsWindowShows)
{
    ScreenFixture f;
    f.el(QStringLiteral("selector6"))->press();
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(f.el(QStringLiteral("window%1").arg(n))->isVisible(), n == 6) << n;
    EXPECT_TRUE(f.el(QStringLiteral("doubles"))->isVisible());
}

TEST(ThreeWheelScreen, TooltipsShowThePossibleWinAndTurnLeftBeyondTheMiddle)
{
    ScreenFixture f;
    f.el(QStringLiteral("chip1"))->click(); // 2
    f.el(QStringLiteral("triple7"))->press();
    f.el(QStringLiteral("triple7"))->press();
    f.el(QStringLiteral("chip0"))->click();
    f.el(QStringLiteral("triple7"))->press(); // 5 in all
    // Leaves and enters again so that the tooltip is written with the full stake: 2 + 2 + 1 = 5,
    // and 5 x 900 = 4500.
    f.el(QStringLiteral("triple7"))->hoverLeave();
    f.el(QStringLiteral("triple7"))->hoverEnter();
    EXPECT_TRUE(f.el(QStringLiteral("tooltip"))->isVisible());
    EXPECT_EQ(f.el(QStringLiteral("tooltip"))->label(), QStringLiteral("007\tBet: 5\tWin: 4500"));

    // Look 1 is the tooltip's usual side and look 2 the one turned left. Column 1 keeps the first
    // while columns 7 and 9 turn, in the triples window and the doubles alike.
    const struct {
        const char *line;
        int look;
    } lines[] = { { "window0.row3", 1 }, { "window0.col1", 1 }, { "window0.col7", 2 }, { "doubles.col9", 2 } };
    for (const auto &c : lines) {
        f.el(QLatin1String(c.line))->hoverEnter();
        EXPECT_TRUE(f.el(QStringLiteral("lineTooltip"))->isVisible()) << c.line;
        EXPECT_EQ(f.el(QStringLiteral("lineTooltip"))->visualState(), c.look) << c.line;
        f.el(QLatin1String(c.line))->hoverLeave();
        EXPECT_FALSE(f.el(QStringLiteral("lineTooltip"))->isVisible()) << c.line;
    }
}

TEST(ThreeWheelScreen, AnEmptyCellPlaysItsHoverInAndOutOnce)
{
    ScreenFixture f;
    f.el(QStringLiteral("double42"))->hoverEnter();
    // One element serves both directions: it is placed over the cell, shows state 2 on the way in
    // and 3 on the way out, and hides itself when the animation ends.
    Element *hover = f.el(QStringLiteral("cellHover"));
    ASSERT_NE(hover, nullptr);
    EXPECT_TRUE(hover->isVisible());
    EXPECT_EQ(hover->visualState(), 2);
    EXPECT_EQ(hover->pos(), f.el(QStringLiteral("double42"))->pos());
    f.h.scheduler.advance(400);
    EXPECT_FALSE(hover->isVisible()) << "it plays once";
    f.el(QStringLiteral("double42"))->hoverLeave();
    EXPECT_TRUE(hover->isVisible());
    EXPECT_EQ(hover->visualState(), 3);
    f.h.scheduler.advance(400);
    EXPECT_FALSE(hover->isVisible());
}

TEST(ThreeWheelScreen, TheInfoPopupClosesAtFiveSecondsLeft)
{
    ScreenFixture f;
    f.el(QStringLiteral("info"))->press();
    EXPECT_TRUE(f.el(QStringLiteral("info.popup"))->isVisible());
    // 54 of the 60 seconds leave six, one short of the limit; the next second makes it five and
    // closes the popup.
    f.h.scheduler.advance(54000);
    EXPECT_TRUE(f.el(QStringLiteral("info.popup"))->isVisible());
    f.h.scheduler.advance(1000);
    EXPECT_FALSE(f.el(QStringLiteral("info.popup"))->isVisible());
}

TEST(ThreeWheelScreen, EveryWinningGlowHasItsTooltipAndNoneOutlivesTheRound)
{
    ScreenFixture f;
    // No chip is picked, so the presses use the one selected at the start, worth 1.
    f.el(QStringLiteral("single5"))->press();
    f.el(QStringLiteral("double45"))->press();
    f.h.scheduler.advance(57000); // 3 seconds left, the board sent
    // The digits 3, 4 and 5 make the single 5, the double 45 and the triple 345. The first two are
    // staked and pay 9 + 90 = 99, the winamount sent here.
    f.h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("angle_no") },
        { QStringLiteral("value_triple"), 3 }, { QStringLiteral("value_double"), 4 },
        { QStringLiteral("value_single"), 5 }, { QStringLiteral("bonus"), 1 }, { QStringLiteral("winamount"), 99 } });
    f.h.scheduler.advance(3000 + 7000); // the clock's end and the whole spin
    ASSERT_FALSE(f.h.module<ThreeWheelModule>().game().spinning());
    Element *singleTip = f.el(QStringLiteral("glowTooltip.0"));
    Element *doubleTip = f.el(QStringLiteral("glowTooltip.1"));
    ASSERT_NE(singleTip, nullptr);
    ASSERT_NE(doubleTip, nullptr);
    EXPECT_TRUE(singleTip->isVisible());
    EXPECT_TRUE(doubleTip->isVisible());
    EXPECT_EQ(singleTip->label(), QStringLiteral("5\tBet: 1\tWin: 9"));
    EXPECT_EQ(doubleTip->label(), QStringLiteral("45\tBet: 1\tWin: 90"));
    // Both tooltips are up at the same time, so they must not lie on top of each other.
    EXPECT_NE(singleTip->pos(), doubleTip->pos());

    // The next round needs both steps: the start message, then a new PreStart reply. Its credit is
    // 1000 - 2 staked + 99 won = 1097.
    f.h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("start_timer") },
        { QStringLiteral("last_trip_value"), 3 }, { QStringLiteral("last_doub_value"), 4 },
        { QStringLiteral("last_sing_value"), 5 } });
    f.h.api.reply(
        endpoint::PreStart, QStringLiteral(R"({"status":true,"credit":1097,"play_id":4,"triple_game_id":"TW-4"})"));
    ASSERT_TRUE(f.board().bettingOpen());
    // The pointers were taken in the last round, so the glow tooltips have to be hidden, not
    // deleted, when betting opens again.
    EXPECT_FALSE(singleTip->isVisible());
    EXPECT_FALSE(doubleTip->isVisible());
}

TEST(ThreeWheelScreen, APressOnTheNetworkErrorBoxLeadsToTheLobby)
{
    ScreenFixture f;
    // The peer closing the feed is enough to raise the box; no request has to fail first.
    f.h.feeds.last().end(FeedState::ClosedByPeer);
    ASSERT_TRUE(f.el(QStringLiteral("networkError"))->isVisible());
    EXPECT_EQ(f.el(QStringLiteral("networkError"))->label(), QStringLiteral("Network Error!"));
    f.el(QStringLiteral("networkError"))->click();
    EXPECT_EQ(f.h.screen(), ScreenId::LobbyScreen);
}

} // namespace
