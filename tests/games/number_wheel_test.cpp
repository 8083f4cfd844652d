/*
 * Plays rounds of the number wheel through the client harness. A login, a press on the lobby row
 * and a scripted start reply open the game; presses, keys and advanced scheduler time then drive
 * it, while the tests answer its server requests by hand. Expectations read labels, looks and
 * sounds, and turn to the cycle and board state for what the screen does not show. Order matters:
 * chips go down before 11 seconds are left, a reply follows its request, and a spin needs both an
 * ended countdown and a known result.
 */
#include "ClientHarness.h"
#include "Replies.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "net/AccountEndpoints.h"

#include <QJsonArray>

namespace {

using namespace replies;
using numberwheel::EndAngles;
using numberwheel::StartAngles;

// Each test gets a new fixture and with it a new harness, so recorded requests, sounds and stakes
// start from nothing. The accessors look the module up on each call instead of keeping a
// reference.
class NumberWheelTest : public ::testing::Test
{
protected:
    // Logs in with `balance` and enters the number wheel with the given start reply.
    void enter(QJsonObject start, double balance = 1000)
    {
        // The balance goes into the login and also into the start reply, where it replaces the
        // credit already there, so the two agree. A failed ASSERT at the end leaves this helper,
        // not the test that called it.
        h.logInWith(loginWithBalance(balance));
        start.insert(QStringLiteral("usercredit"), balance);
        h.element(QStringLiteral("lobby.gameRow5"))->press();
        h.api.reply(endpoint::StartGame, json(start));
        ASSERT_EQ(h.screen(), ScreenId::NumberWheel);
    }
    // `gameTime` is the part of the 60-second round that has already passed: 40 leaves 20 seconds
    // on the countdown and 58 leaves 2.
    void enterAt(int gameTime, double balance = 1000) { enter(start(gameid::NumberWheel, gameTime), balance); }

    Element *el(const QString &name) { return h.element(QStringLiteral("wheel.") + name); }
    QString text(const QString &name) { return el(name)->label(); }
    Element *spot(int i) { return el(QStringLiteral("spot%1").arg(i)); }
    void chip(int index) { el(QStringLiteral("chip%1").arg(index))->click(); }
    // Press and release follow each other with no time between them, so the repeat of a held press
    // cannot start and one chip is tried. Both arguments are positions, not points: bet(4, 3)
    // tries 50 points on number 4. The chip stays selected afterwards.
    void bet(int spotIndex, int chipIndex)
    {
        chip(chipIndex);
        spot(spotIndex)->press();
        spot(spotIndex)->release();
    }
    void seconds(int n) { h.scheduler.advance(n * 1000); }
    NumberWheelState &state() { return h.module<NumberWheelModule>().game().state(); }
    NumberWheelGame &game() { return h.module<NumberWheelModule>().game(); }
    CycleState &cycle() { return game().cycle().state(); }
    int remaining() { return cycle().remainingTime; }
    // Counts from the start of the test, including sounds made while entering. A test that cares
    // about a later stretch takes the count before it and subtracts.
    int soundsPlayed(SoundCue cue)
    {
        int n = 0;
        for (const auto &start : h.sound.started)
            n += start.id.cue == cue;
        return n;
    }
    // Advances until the countdown shows `left` seconds.
    void runTo(int left)
    {
        // The limit is longer than a full round, so a value already passed in this round can still
        // be reached in the next one.
        ASSERT_TRUE(h.scheduler.advanceUntil([&] { return remaining() == left; }, 70000)) << left;
    }

    ClientHarness h;
};

// --- The clock ---

TEST_F(NumberWheelTest, FullCycleCountsFrom59ToZeroThenRestartsAt60)
{
    enterAt(0);
    EXPECT_EQ(game().clock().plannedTicks(), 60);
    EXPECT_EQ(text(QStringLiteral("countdown")), QString()) << "a full 60 is never shown";
    seconds(1);
    EXPECT_EQ(text(QStringLiteral("countdown")), QStringLiteral("0 : 59"));
    const int ticksBefore = soundsPlayed(SoundCue::CountdownTick);
    // One second is gone, so 59 more end exactly on zero. The label still reads zero at that
    // moment, but the next round is already planned, which is why the two checks at the end find
    // 60.
    h.scheduler.advance(59000);
    EXPECT_EQ(text(QStringLiteral("countdown")), QStringLiteral("0 : 0"));
    EXPECT_EQ(soundsPlayed(SoundCue::CountdownTick) - ticksBefore, 10) << "9 down to 0";
    EXPECT_EQ(cycle().timeLeftToSpin, 60);
    EXPECT_EQ(game().clock().plannedTicks(), 60);
}

TEST_F(NumberWheelTest, EntryShowsTheWheelAtRestAndTheBlinkLightsFromFifteenToTenSeconds)
{
    // Twenty seconds are left, so the test starts ahead of the blink's range and sees both of its
    // edges: dark at 16, lit at 15, dark again at 10.
    enterAt(40);
    h.scheduler.advance(500);
    EXPECT_FALSE(el(QStringLiteral("blink"))->isVisible());
    EXPECT_FALSE(el(QStringLiteral("stars"))->isVisible());
    EXPECT_TRUE(el(QStringLiteral("glow"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("pointer"))->visualState(), 1);
    EXPECT_EQ(el(QStringLiteral("coins"))->visualState(), 1);
    EXPECT_EQ(el(QStringLiteral("centre"))->visualState(), 2) << "the start reply's bonus look";
    EXPECT_EQ(el(QStringLiteral("centre"))->frame(), 0) << "still";
    runTo(16);
    EXPECT_FALSE(el(QStringLiteral("blink"))->isVisible());
    runTo(15);
    EXPECT_TRUE(el(QStringLiteral("blink"))->isVisible());
    runTo(10);
    EXPECT_FALSE(el(QStringLiteral("blink"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("pointer"))->visualState(), 1);
}

// With 2 seconds left the countdown starts below the values that trigger its requests, so it can't
// pass them. The draw is still needed, and entry itself asks for it; the count must stay at one
// through the end of the round.
TEST_F(NumberWheelTest, ShortLastCycleFiresNoThresholdButAsksForTheDrawAtEntry)
{
    enterAt(58);
    EXPECT_EQ(game().clock().plannedTicks(), 2);
    EXPECT_EQ(h.api.count(endpoint::DrawBet), 1) << "5 seconds or fewer left at entry";
    seconds(2);
    EXPECT_EQ(h.api.count(endpoint::UpdateTime), 0);
    EXPECT_EQ(h.api.count(endpoint::DrawBet), 1);
}

// `seconds` in the reply is time gone in the round, not time left. `askedAt` is the countdown
// value at which the client asks, and `nextShown` is what the label reads one second after the
// reply.
struct TimeFixCase {
    int askedAt;
    int seconds;
    int nextShown;

    friend void PrintTo(const TimeFixCase &c, std::ostream *out) { *out << c.seconds << " seconds at " << c.askedAt; }
};

class TimeFixTest : public NumberWheelTest, public ::testing::WithParamInterface<TimeFixCase>
{
};

TEST_P(TimeFixTest, OnlyEverShortensTheCountdown)
{
    const TimeFixCase &c = GetParam();
    enterAt(0);
    runTo(c.askedAt);
    ASSERT_TRUE(h.api.hasPending(endpoint::UpdateTime));
    EXPECT_EQ(h.api.last().fields.items().size(), 1) << "game id only";
    h.api.reply(endpoint::UpdateTime, json({ { QStringLiteral("seconds"), c.seconds } }));
    seconds(1);
    EXPECT_EQ(text(QStringLiteral("countdown")), QStringLiteral("0 : %1").arg(c.nextShown));
    // The reply moved the countdown from 15 straight to 10, and the next tick shows 9. The ticks
    // for 11 and 10 did not happen, so neither the closing message nor a ticket may appear in the
    // 9 seconds that remain.
    if (c.nextShown < 10) {
        seconds(9);
        EXPECT_NE(text(QStringLiteral("message")), QStringLiteral("Bet Time Over.")) << "10 never came";
        EXPECT_EQ(h.api.count(endpoint::PlayBet), 0);
    }
}

// A reply of 37 at 25 means 60 - 37 = 23 left, which is less than 25, so the next tick shows 22. A
// reply of 30 means 30 left; that would lengthen the countdown, so it is ignored and 24 follows.
// At 15, a reply of 50 gives 10 left and then 9, while 40 would give 20 and is ignored.
INSTANTIATE_TEST_SUITE_P(Replies, TimeFixTest,
    ::testing::Values(
        TimeFixCase { 25, 37, 22 }, TimeFixCase { 25, 30, 24 }, TimeFixCase { 15, 50, 9 }, TimeFixCase { 15, 40, 14 }));

TEST_F(NumberWheelTest, FailedOrIncompleteTimeFixChangesNothing)
{
    enterAt(30);
    runTo(25);
    h.api.respond(endpoint::UpdateTime, ApiOutcome::networkFailure());
    runTo(15);
    // Valid JSON without the seconds field counts as no correction. The countdown goes from 15 to
    // 14 as if nothing had been asked, unlike text that is not JSON, which closes the game.
    h.api.reply(endpoint::UpdateTime, QStringLiteral(R"({"status":true})"));
    seconds(1);
    EXPECT_EQ(h.screen(), ScreenId::NumberWheel);
    EXPECT_EQ(text(QStringLiteral("countdown")), QStringLiteral("0 : 14"));
}

TEST_F(NumberWheelTest, UnreadableTimeFixClosesTheGame)
{
    enterAt(30);
    runTo(25);
    h.api.reply(endpoint::UpdateTime, QStringLiteral("not json"));
    EXPECT_EQ(h.screen(), ScreenId::LobbyScreen);
    EXPECT_FALSE(game().clock().isRunning());
}

TEST_F(NumberWheelTest, EntryBeforeAnyResultShowsAnEmptyHistory)
{
    // The reply keeps its other fields and has its history replaced by an empty array, so there is
    // no latest number to rest the wheel on and the angle must be plain zero.
    QJsonObject reply = start(gameid::NumberWheel, 20);
    reply.insert(QStringLiteral("dravelhistory"), QJsonArray {});
    enter(reply);
    EXPECT_EQ(text(QStringLiteral("history0")), QString());
    EXPECT_DOUBLE_EQ(game().wheelAngle(), 0);
}

TEST_F(NumberWheelTest, EntryShowsTheHistoryLatestFirstAndRestsTheWheelOnIt)
{
    QJsonObject reply = start(gameid::NumberWheel, 20);
    // The latest number is 0 on purpose: it has to show as "0" and not as an empty place, and it
    // picks the wheel's resting angle. The seven places without a result stay empty.
    reply.insert(QStringLiteral("dravelhistory"), QJsonArray { 0, 9, 4 });
    enter(reply);
    QStringList shown;
    for (int k = 0; k < numberwheel::Spots; ++k)
        shown << text(QStringLiteral("history%1").arg(k));
    EXPECT_EQ(shown, QStringList({ "0", "9", "4", "", "", "", "", "", "", "" }));
    EXPECT_DOUBLE_EQ(game().wheelAngle(), EndAngles[0]);
    EXPECT_EQ(el(QStringLiteral("wheel"))->rotation(), EndAngles[0]);
}

// One entry into the game at a given moment, with or without an unclaimed win, and what must be
// open or lit straight afterwards.
struct EntryCase {
    int gameTime;
    bool winWaiting;
    bool bettingOpen;
    bool blink;

    friend void PrintTo(const EntryCase &c, std::ostream *out)
    {
        *out << 60 - c.gameTime << " seconds left" << (c.winWaiting ? ", a win waiting" : "");
    }
};

class EntryTest : public NumberWheelTest, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(EntryTest, OpensBettingFromElevenSecondsAndLightsTheBlinkOnlyBesideAWaitingWin)
{
    const EntryCase &c = GetParam();
    QJsonObject reply = start(gameid::NumberWheel, c.gameTime);
    if (c.winWaiting)
        reply.insert(QStringLiteral("winamount"), 45);
    enter(reply);
    EXPECT_EQ(spot(0)->isArmed(), c.bettingOpen);
    EXPECT_EQ(el(QStringLiteral("blink"))->isVisible(), c.blink);
}

// The pairs sit on both sides of each limit. Without a win, 49 leaves 11 seconds and betting is
// open, while 50 leaves 10 and it is closed. With a win waiting betting is closed in every case,
// and the blink is dark at 16 seconds left, lit at 15 and 11, and dark at 10.
INSTANTIATE_TEST_SUITE_P(SecondsLeft, EntryTest,
    ::testing::Values(EntryCase { 49, false, true, false }, EntryCase { 50, false, false, false },
        EntryCase { 44, true, false, false }, EntryCase { 45, true, false, true }, EntryCase { 49, true, false, true },
        EntryCase { 50, true, false, false }));

// --- The board ---

TEST_F(NumberWheelTest, HoldingASpotForOneSecondPlacesSevenChips)
{
    enterAt(0);
    chip(2); // 10 points
    spot(4)->press();
    // Seven chips of 10 make 70. The press places the first one and the hold adds the rest; the
    // second wait, after the release, shows that the repeat has ended.
    h.scheduler.advance(1000);
    spot(4)->release();
    h.scheduler.advance(1000);
    EXPECT_EQ(state().betAmt, 70);
    EXPECT_EQ(spot(4)->label(), QStringLiteral("70"));
    EXPECT_EQ(h.player.balancePoints, 930);
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("930.00"));
}

TEST_F(NumberWheelTest, HoldStopsWhenThePointerLeavesOrAKeyIsReleased)
{
    enterAt(0);
    spot(1)->press();
    // The hold of 310 ms places 3 chips and the key held for 160 ms places 2 more, which gives the
    // final 5. Both fit one chip at once and another every 150 ms. The long waits after each would
    // show a repeat that kept running.
    h.scheduler.advance(310);
    spot(1)->hoverLeave();
    h.scheduler.advance(1000);
    EXPECT_EQ(state().betAmt, 3);

    h.stage.keyDown(49);
    h.scheduler.advance(160);
    h.stage.keyUp(49);
    h.scheduler.advance(1000);
    EXPECT_EQ(state().betAmt, 5);
}

TEST_F(NumberWheelTest, ChipsRespectTheSpotLimit)
{
    enterAt(0, 20000);
    // The limit of 5000 may be reached but not passed, and a chip that would pass it is refused
    // whole instead of being cut to fit.
    bet(0, 7); // 5000 on an empty spot
    bet(0, 0); // 5001 refused
    EXPECT_EQ(spot(0)->label(), QStringLiteral("5000"));

    // 4 x 1000, 9 x 100 and 9 x 10 bring the spot to 4990. A chip of 50 would make 5040 and is
    // refused, and a chip of 10 lands exactly on 5000.
    for (int i = 0; i < 4; ++i)
        bet(1, 6); // 1000
    for (int i = 0; i < 9; ++i)
        bet(1, 4); // 100
    for (int i = 0; i < 9; ++i)
        bet(1, 2); // 10
    EXPECT_EQ(spot(1)->label(), QStringLiteral("4990"));
    bet(1, 3); // 50 would pass the limit
    EXPECT_EQ(spot(1)->label(), QStringLiteral("4990"));
    bet(1, 2);
    EXPECT_EQ(spot(1)->label(), QStringLiteral("5000"));

    bet(2, 6);
    bet(2, 7); // 5000 on a spot that holds 1000
    EXPECT_EQ(spot(2)->label(), QStringLiteral("1000"));
    // 5000 + 5000 + 1000 are on the board, so the refused chips took nothing from the balance:
    // 20000 - 11000 = 9000.
    EXPECT_EQ(state().betAmt, 11000);
    EXPECT_EQ(h.player.balancePoints, 9000);
}

TEST_F(NumberWheelTest, AChipTheBalanceCannotCoverIsRefusedSilently)
{
    enterAt(0, 2.5);
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("2.50"));
    // The chip of 5 is more than the 2.50 in the account, so there is no stake and no chip sound.
    // The chip of 1 fits and leaves the fraction untouched.
    bet(3, 1);
    EXPECT_EQ(state().betAmt, 0);
    EXPECT_EQ(soundsPlayed(SoundCue::BetChip), 0);
    bet(3, 0);
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("1.50"));
}

TEST_F(NumberWheelTest, DoubleLeavesSpotsAbove2500AsTheyAre)
{
    enterAt(0, 3200);
    for (int i = 0; i < 3; ++i)
        bet(5, 6); // 3000
    bet(6, 4); // 100
    el(QStringLiteral("double"))->press();
    // The balance is compared with the whole board total, not with the points that doubling would
    // really add. Here 100 would pay for doubling the spot that holds 100, yet nothing changes
    // because 100 is less than 3100.
    EXPECT_EQ(state().betAmt, 3100) << "balance 100 cannot cover a total of 3100";

    // With enough balance the spot at 3000 is skipped, since twice that would pass 5000, and the
    // other goes from 100 to 200. The player is charged for the added 100 and not for the board
    // total, so 5000 becomes 4900.
    h.player.balancePoints = 5000;
    el(QStringLiteral("double"))->press();
    EXPECT_EQ(spot(5)->label(), QStringLiteral("3000"));
    EXPECT_EQ(spot(6)->label(), QStringLiteral("200"));
    EXPECT_EQ(state().betAmt, 3200);
    EXPECT_EQ(h.player.balancePoints, 4900);
}

TEST_F(NumberWheelTest, AChipTheBalanceJustCoversIsPlaced)
{
    enterAt(0, 5);
    // A balance equal to the chip is enough, so the comparison must let equality through and the
    // account may reach zero.
    bet(3, 1);
    EXPECT_EQ(spot(3)->label(), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("0.00"));
}

TEST_F(NumberWheelTest, BothZeroKeysBetOnSpotZeroAndHoldingRepeats)
{
    enterAt(0);
    // Code 48 is zero on the main keyboard and 96 is zero on the keypad. Held for a second, the
    // key places 7 chips like a held spot; the short tap on the other key adds the eighth.
    h.stage.keyDown(48);
    h.scheduler.advance(1000);
    h.stage.keyUp(48);
    EXPECT_EQ(spot(0)->label(), QStringLiteral("7"));
    h.stage.keyDown(96);
    h.stage.keyUp(96);
    EXPECT_EQ(spot(0)->label(), QStringLiteral("8"));
}

TEST_F(NumberWheelTest, DoubleAndClearAtTheirEdges)
{
    enterAt(0, 5200);
    bet(2, 0); // a board of 1 clears
    el(QStringLiteral("clear"))->press();
    EXPECT_EQ(spot(2)->label(), QString());
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("5200.00"));

    // Five chips of 500 give 2500, the largest stake that can double, because it lands on 5000
    // exactly. With the 100 beside it the board total is 2600, and a balance of the same size must
    // be enough, leaving zero.
    for (int i = 0; i < 5; ++i)
        bet(3, 5); // 2500 doubles: the limit is for spots above it
    bet(4, 4); // 100
    h.player.balancePoints = 2600; // exactly the board total
    el(QStringLiteral("double"))->press();
    EXPECT_EQ(spot(3)->label(), QStringLiteral("5000"));
    EXPECT_EQ(spot(4)->label(), QStringLiteral("200"));
    EXPECT_EQ(h.player.balancePoints, 0);
}

TEST_F(NumberWheelTest, DoubleAndClearReachEverySpotAndDoNothingOnAnEmptyBoard)
{
    enterAt(0);
    el(QStringLiteral("double"))->press();
    el(QStringLiteral("clear"))->press();
    EXPECT_EQ(soundsPlayed(SoundCue::BetChip), 0) << "an empty board neither doubles nor clears";
    // The first and last spots are used so that a loop stopping short at either end would show.
    // The stakes of 11 are taken twice, once when placed and once when doubled: 1000 - 22 = 978.
    bet(0, 0); // 1 on the first spot
    bet(9, 2); // 10 on the last
    el(QStringLiteral("double"))->press();
    EXPECT_EQ(spot(0)->label(), QStringLiteral("2"));
    EXPECT_EQ(spot(9)->label(), QStringLiteral("20"));
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("978.00"));
    EXPECT_EQ(soundsPlayed(SoundCue::BetChip), 3);

    el(QStringLiteral("clear"))->press();
    EXPECT_EQ(spot(0)->label(), QString());
    EXPECT_EQ(spot(9)->label(), QString());
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("1000.00"));
    EXPECT_EQ(text(QStringLiteral("bet")), QStringLiteral("0"));
    EXPECT_EQ(el(QStringLiteral("clear"))->visualState(), 1);
    EXPECT_EQ(el(QStringLiteral("betButton"))->visualState(), 1);
    // The sound count rises by one for each of the two chips, one for the double and one for the
    // clear, however many spots the last two change.
    EXPECT_EQ(soundsPlayed(SoundCue::BetChip), 4);
}

TEST_F(NumberWheelTest, BelowTheMinimumTheBetButtonExplainsInsteadOfBuying)
{
    enterAt(0);
    // Four chips of 1 stay just under the minimum of 5. The button can still be pressed but
    // answers with the message and sends no request; the fifth chip changes its look.
    for (int i = 0; i < 4; ++i)
        bet(2, 0);
    EXPECT_EQ(el(QStringLiteral("betButton"))->visualState(), 1) << "no call to action below 5";
    el(QStringLiteral("betButton"))->press();
    EXPECT_EQ(text(QStringLiteral("message")), QStringLiteral("Your Bet is Less than Minimum Bet."));
    EXPECT_EQ(h.api.count(endpoint::PlayBet), 0);
    bet(2, 0);
    EXPECT_EQ(el(QStringLiteral("betButton"))->visualState(), 2);
}

TEST_F(NumberWheelTest, MainAndKeypadDigitsBetOnTheirNumber)
{
    enterAt(0);
    // The two codes differ by 48, yet both must reach spot 7. With chip 1 selected they add up to
    // 2, and the unrelated key at the end adds nothing.
    h.stage.keyDown(55); // 7 on the main keyboard
    h.stage.keyUp(55);
    h.stage.keyDown(103); // 7 on the keypad
    h.stage.keyUp(103);
    h.stage.keyDown(65); // any other key
    EXPECT_EQ(spot(7)->label(), QStringLiteral("2"));
    EXPECT_EQ(state().betAmt, 2);
}

TEST_F(NumberWheelTest, OneChipShowsSelectedAndOnlyStakedSpotsShowTheStakedLook)
{
    // Both helpers collect every element in visual state 2 instead of testing the expected one, so
    // a chip or spot left lit by mistake makes the lists differ.
    const auto selectedChips = [&] {
        QList<int> selected;
        for (int i = 0; i < int(numberwheel::ChipValues.size()); ++i)
            if (el(QStringLiteral("chip%1").arg(i))->visualState() == 2)
                selected << i;
        return selected;
    };
    const auto stakedSpots = [&] {
        QList<int> staked;
        for (int i = 0; i < numberwheel::Spots; ++i)
            if (spot(i)->visualState() == 2)
                staked << i;
        return staked;
    };
    enterAt(0);
    EXPECT_EQ(selectedChips(), QList<int> { 0 });
    EXPECT_EQ(stakedSpots(), QList<int> {});
    bet(3, 0);
    EXPECT_EQ(spot(3)->label(), QStringLiteral("1"));
    bet(9, 4);
    EXPECT_EQ(selectedChips(), QList<int> { 4 });
    EXPECT_EQ(stakedSpots(), QList<int>({ 3, 9 }));
    // A secondary press takes the whole stake off its spot, and the look and the label must both
    // go with it.
    spot(3)->secondaryPress();
    EXPECT_EQ(stakedSpots(), QList<int> { 9 });
    EXPECT_EQ(spot(3)->label(), QString());

    // Leaving and coming back checks that a new visit resets the selection and the board, after
    // chip 4 was selected and spot 9 still held a stake.
    el(QStringLiteral("close"))->press();
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    h.api.reply(endpoint::StartGame, json(start(gameid::NumberWheel, 0)));
    EXPECT_EQ(selectedChips(), QList<int> { 0 }) << "chip 1 again at every entry";
    EXPECT_EQ(stakedSpots(), QList<int> {});
}

TEST_F(NumberWheelTest, BettingOpensAndClosesEveryControlOfTheBoardTogether)
{
    QStringList controls { QStringLiteral("double"), QStringLiteral("clear"), QStringLiteral("betButton"),
        QStringLiteral("rebet"), QStringLiteral("take") };
    for (int i = 0; i < numberwheel::Spots; ++i)
        controls << QStringLiteral("spot%1").arg(i);
    for (int i = 0; i < int(numberwheel::ChipValues.size()); ++i)
        controls << QStringLiteral("chip%1").arg(i);
    // Names are returned in the order of `controls`, so one comparison of lists proves that all
    // are open, or with an empty list that none is.
    const auto armed = [&] {
        QStringList names;
        for (const QString &name : controls)
            if (el(name)->isArmed())
                names << name;
        return names;
    };
    enterAt(40);
    EXPECT_EQ(armed(), controls) << "open at entry";
    bet(1, 1);
    // The button has to be lit before the clock reaches 11, otherwise the resting look expected
    // afterwards would prove nothing. The close button is left out of the list because it must
    // keep working once betting has closed.
    ASSERT_EQ(el(QStringLiteral("betButton"))->visualState(), 2);
    runTo(11);
    EXPECT_EQ(armed(), QStringList()) << "closed at 11 seconds";
    EXPECT_EQ(el(QStringLiteral("betButton"))->visualState(), 1);
    EXPECT_EQ(el(QStringLiteral("clear"))->visualState(), 1);
    EXPECT_TRUE(el(QStringLiteral("close"))->isArmed());
}

TEST_F(NumberWheelTest, KeysJustPastTheDigitsBetNothingAndEnterBuysABoardOfFive)
{
    enterAt(30);
    // The digit ranges are 48 to 57 and 96 to 105, so these four codes are the direct neighbours
    // at each end. Code 13 below is Enter, which buys the board like the bet button.
    for (int code : { 47, 58, 95, 106 }) {
        h.stage.keyDown(code);
        h.stage.keyUp(code);
    }
    EXPECT_EQ(state().betAmt, 0);
    bet(1, 1); // 5, the minimum
    h.stage.keyDown(13);
    EXPECT_EQ(h.api.count(endpoint::PlayBet), 1);
}

// --- Ticket, draw, spin and take ---

TEST_F(NumberWheelTest, ClockSubmitsABoardThatReachesTheMinimumAtElevenSeconds)
{
    enterAt(30);
    bet(1, 1); // 5 on 1
    // Nothing presses the bet button here; reaching 11 sends the ticket by itself because the
    // board holds the minimum of 5.
    runTo(11);
    ASSERT_EQ(h.api.count(endpoint::PlayBet), 1);
    const FormFields &fields = h.api.last().fields;
    // The stakes travel as a text list with one place for each number, so 5 in the second place is
    // the stake on number 1. The balance sent is the one after the stake was taken: 1000 - 5 =
    // 995.
    EXPECT_EQ(fields.value(QStringLiteral("bet_values")), QStringLiteral("[0,5,0,0,0,0,0,0,0,0]"));
    EXPECT_EQ(fields.value(QStringLiteral("total_bet")), QStringLiteral("5"));
    EXPECT_EQ(fields.value(QStringLiteral("house")), QStringLiteral("false"));
    EXPECT_EQ(fields.value(QStringLiteral("current_balance")), QStringLiteral("995"));
    EXPECT_EQ(fields.value(QStringLiteral("game_id")), QStringLiteral("23"));
    EXPECT_EQ(fields.value(QStringLiteral("print_stat")), QStringLiteral("1"));
    EXPECT_FALSE(spot(1)->isArmed()) << "betting closed";
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    EXPECT_EQ(text(QStringLiteral("message")), QStringLiteral("Your Bet Has Been Accepted."));
    runTo(10);
    EXPECT_EQ(text(QStringLiteral("message")), QStringLiteral("Bet Time Over."));
}

TEST_F(NumberWheelTest, WaitThenResultMakesTwoRequestsOneSecondApart)
{
    enterAt(50);
    runTo(5);
    ASSERT_EQ(h.api.count(endpoint::DrawBet), 1);
    h.api.reply(endpoint::DrawBet, Wait);
    // Stopping one millisecond short and then adding the last one fixes the delay at exactly a
    // second, so a retry sent too early would be caught.
    h.scheduler.advance(999);
    EXPECT_EQ(h.api.count(endpoint::DrawBet), 1);
    h.scheduler.advance(1);
    ASSERT_EQ(h.api.count(endpoint::DrawBet), 2);
    h.api.reply(endpoint::DrawBet, json(draw(6)));
    EXPECT_TRUE(cycle().winReceived);
    EXPECT_EQ(state().winNo, 6);
}

TEST_F(NumberWheelTest, EightWaitRepliesEndTheGame)
{
    enterAt(50);
    runTo(5);
    // Each pass answers one request with a wait and lets a second go by for the next. The eighth
    // answer uses up the budget, so instead of a ninth request the game closes. The clock must
    // stop with it, or it would go on working behind the lobby.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(h.api.count(endpoint::DrawBet), i + 1);
        h.api.reply(endpoint::DrawBet, Wait);
        h.scheduler.advance(1000);
    }
    EXPECT_EQ(h.api.count(endpoint::DrawBet), 8);
    EXPECT_EQ(h.screen(), ScreenId::LobbyScreen);
    EXPECT_FALSE(game().clock().isRunning());
}

TEST_F(NumberWheelTest, TransportFailuresRetryAtOnceWithinTheSameBudget)
{
    enterAt(50);
    runTo(5);
    // No time is advanced in this loop, so each failure has to send the next request at once.
    // Seven failures lead to the eighth request with the game still open, and the eighth failure
    // ends it.
    for (int i = 0; i < 7; ++i)
        h.api.respond(endpoint::DrawBet, ApiOutcome::networkFailure());
    EXPECT_EQ(h.api.count(endpoint::DrawBet), 8);
    EXPECT_EQ(h.screen(), ScreenId::NumberWheel);
    h.api.respond(endpoint::DrawBet, ApiOutcome::networkFailure());
    EXPECT_EQ(h.screen(), ScreenId::LobbyScreen);
}

TEST_F(NumberWheelTest, LateResultSpinsTheFull111FramesOntoTheNumber)
{
    enterAt(50);
    runTo(5);
    // The round ends with the draw request unanswered. The spin sound starts, but the wheel itself
    // has no number to aim at and waits; the reply two seconds later starts it at once, from the
    // angle that belongs to number 8.
    seconds(5); // the clock runs out without a result
    EXPECT_TRUE(cycle().waitForWheelRotate);
    EXPECT_GE(soundsPlayed(SoundCue::NumberWheelSpin), 1);
    EXPECT_FALSE(game().isSpinning());
    seconds(2);
    h.api.reply(endpoint::DrawBet, json(draw(8)));
    EXPECT_TRUE(game().isSpinning());
    EXPECT_DOUBLE_EQ(game().wheelAngle(), numberwheel::foldAngle(StartAngles[8]));
    // Count the display frames the spin takes, one millisecond at a time.
    int frames = 0;
    // The first frame turns 12.95 degrees and the 57th turns 12.95 - 56 x 0.1 = 7.35. Together
    // that is 57 x 12.95 = 738.15 less 0.1 x 1596 = 159.6, so 578.55. It is more than a full turn,
    // hence the fold before comparing.
    double angleAtFrame57 = 0;
    ScheduledTask counter = h.scheduler.everyFrame([&](int) {
        if (++frames == 57)
            angleAtFrame57 = game().wheelAngle();
    });
    // Steps of one millisecond end the loop as soon as the spin does, so no frames after the stop
    // are counted. The limit of 10 seconds keeps a wheel that does not stop from hanging the test.
    for (int ms = 0; game().isSpinning() && ms < 10000; ++ms)
        h.scheduler.advance(1);
    EXPECT_EQ(frames, 111);
    // 57 frames from 12.95 degrees a frame, 0.1 slower each frame: 578.55 degrees.
    EXPECT_NEAR(angleAtFrame57, numberwheel::foldAngle(StartAngles[8] + 578.55), 1e-9);
    // The wheel must finish on the listed end angle itself, not merely near it, and the drawn
    // element must carry the same value.
    EXPECT_DOUBLE_EQ(game().wheelAngle(), EndAngles[8]);
    EXPECT_EQ(el(QStringLiteral("wheel"))->rotation(), EndAngles[8]);
    EXPECT_EQ(text(QStringLiteral("history0")), QStringLiteral("8"));
}

TEST_F(NumberWheelTest, LeavingDuringTheSpinStopsTheWheelWhereItIs)
{
    enterAt(55);
    // Entering with 5 seconds left asks for the draw at once, so the result is known early. It is
    // held until the countdown ends, and only then does the wheel turn.
    h.api.reply(endpoint::DrawBet, json(draw(2)));
    seconds(5);
    ASSERT_TRUE(game().isSpinning());
    h.scheduler.advance(500);
    el(QStringLiteral("close"))->press();
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    // The angle is read after leaving and compared after ten more seconds, longer than a spin is
    // given elsewhere. Any frame work still running would move it or play the stop sound.
    const double angle = game().wheelAngle();
    h.scheduler.advance(10000);
    EXPECT_FALSE(game().isSpinning());
    EXPECT_EQ(game().wheelAngle(), angle);
    EXPECT_EQ(soundsPlayed(SoundCue::NumberWheelStop), 0) << "no stop follows in the lobby";
}

TEST_F(NumberWheelTest, OnlyWhatPlaysMovesFromFrameToFrame)
{
    enterAt(55);
    h.api.reply(endpoint::DrawBet, json(draw(2)));
    // One second is left and the result is already known, yet nothing may move before the
    // countdown ends. Later frames are compared with earlier ones instead of fixed numbers, so the
    // test does not depend on animation speed.
    seconds(4);
    EXPECT_EQ(el(QStringLiteral("stars"))->frame(), 0) << "hidden while the wheel rests";
    EXPECT_EQ(el(QStringLiteral("pointer"))->frame(), 0) << "at rest before the stop";
    seconds(1);
    ASSERT_TRUE(game().isSpinning());
    h.scheduler.advance(300);
    const int starsEarly = el(QStringLiteral("stars"))->frame();
    h.scheduler.advance(300);
    EXPECT_GT(el(QStringLiteral("stars"))->frame(), starsEarly) << "the stars twinkle through the spin";
    EXPECT_GT(el(QStringLiteral("centre"))->frame(), 1) << "the centre plays through the spin";
    EXPECT_EQ(el(QStringLiteral("pointer"))->frame(), 0);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    // The pointer's frame is read at the stop and must grow afterwards, while the centre goes back
    // to frame 0 and the stars disappear. The roles of moving and resting parts change over at
    // this point.
    const int pointerAtStop = el(QStringLiteral("pointer"))->frame();
    h.scheduler.advance(300);
    EXPECT_GT(el(QStringLiteral("pointer"))->frame(), pointerAtStop) << "the pointer plays its win animation";
    EXPECT_FALSE(el(QStringLiteral("stars"))->isVisible());
    EXPECT_TRUE(el(QStringLiteral("glow"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("centre"))->frame(), 0);
    h.scheduler.advance(1000);
    EXPECT_FALSE(el(QStringLiteral("blink"))->isVisible());
}

TEST_F(NumberWheelTest, TicketAcceptedInTheLastSecondsAsksForTheDrawAgain)
{
    enterAt(40);
    bet(0, 2);
    // The ticket went out at 11 and stays unanswered on purpose. The first draw request leaves at
    // 5 all the same, before the server has accepted the stake.
    runTo(5);
    el(QStringLiteral("betButton"))->press(); // betting closed: nothing
    EXPECT_EQ(h.api.count(endpoint::PlayBet), 1) << "sent at 11";
    h.scheduler.advance(1000); // 4 left
    // Acceptance with 4 seconds left comes after that first request, so the client has to ask
    // again. The second request is the one sent with the ticket known to be accepted.
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    EXPECT_EQ(h.api.count(endpoint::DrawBet), 2);
}

TEST_F(NumberWheelTest, RefusedTicketShowsTheServersBalanceAndKeepsTheStakes)
{
    enterAt(30);
    bet(3, 2);
    el(QStringLiteral("betButton"))->press();
    // The credit arrives as text with a fraction and is shown as 1000, without the two decimals
    // used elsewhere. It replaces the 990 left after the chip of 10, although that stake stays on
    // its spot.
    h.api.reply(endpoint::PlayBet, QStringLiteral(R"({"status":false,"msg":"win_exists","credit":"1000.4"})"));
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("1000"));
    EXPECT_EQ(text(QStringLiteral("message")), QStringLiteral("Your Bet not Accepted "));
    EXPECT_EQ(spot(3)->label(), QStringLiteral("10"));
    EXPECT_EQ(h.screen(), ScreenId::NumberWheel);
    el(QStringLiteral("betButton"))->press();
    EXPECT_EQ(h.api.count(endpoint::PlayBet), 1) << "no second ticket for this draw";
}

TEST_F(NumberWheelTest, ExpiredLoginEndsOnTheLoginScreen)
{
    enterAt(30);
    bet(3, 2);
    el(QStringLiteral("betButton"))->press();
    // This is a refusal like any other in form, but the message changes the outcome: the player
    // goes to the login screen and not the lobby, and the clock has to stop.
    h.api.reply(endpoint::PlayBet, QStringLiteral(R"({"status":false,"msg":"Expired"})"));
    EXPECT_EQ(h.screen(), ScreenId::LoginScreen);
    EXPECT_FALSE(game().clock().isRunning());
}

TEST_F(NumberWheelTest, WinIsShownThenTakenWithACountUp)
{
    enterAt(40);
    bet(4, 3); // 50 on 4
    runTo(11);
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    runTo(5);
    // The reply names number 4, a win of 100 and a credit of 950, which is 1000 less the stake of
    // 50. The win is not part of the credit until it is taken.
    h.api.reply(endpoint::DrawBet, json(draw(4, 100, 950)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    EXPECT_EQ(text(QStringLiteral("win")), QStringLiteral("100"));
    EXPECT_EQ(el(QStringLiteral("centre"))->visualState(), 1) << "the draw's bonus variable; no bonus look";
    // The win amount is on show when the wheel stops, while the message and the lock on play are
    // checked a second later.
    h.scheduler.advance(1000);
    EXPECT_EQ(text(QStringLiteral("message")), QStringLiteral("Congratulations!!! You Win"));
    EXPECT_EQ(el(QStringLiteral("coins"))->visualState(), 1) << "no coin shower without a bonus";
    EXPECT_FALSE(cycle().gameEnable);
    EXPECT_TRUE(el(QStringLiteral("marker4"))->isVisible());
    EXPECT_EQ(spot(4)->label(), QStringLiteral("50")) << "stakes stay until the take";

    // Code 55 is the digit 7, which must not bet now. Code 32 is the space bar, which sends the
    // take.
    h.stage.keyDown(55);
    EXPECT_EQ(spot(7)->label(), QString()) << "digits do nothing while a win waits";
    h.stage.keyDown(32);
    ASSERT_EQ(h.api.count(endpoint::ClaimAllBet), 1);
    h.api.reply(endpoint::ClaimAllBet, QStringLiteral(R"({"status":true,"credit":1050,"dravelhistory":[4,3,7]})"));
    // The count runs in ten steps of 50 ms, each moving a tenth of the win. For 100 that is 10 a
    // step: the balance goes from 950 to 960 and on to 1050, as the win goes from 100 to 90 and on
    // to 0.
    QStringList balances, wins;
    for (int i = 0; i < 10; ++i) {
        h.scheduler.advance(50);
        balances << text(QStringLiteral("balance"));
        wins << text(QStringLiteral("win"));
    }
    EXPECT_EQ(balances.first(), QStringLiteral("960.00"));
    EXPECT_EQ(wins.first(), QStringLiteral("90"));
    EXPECT_EQ(balances.last(), QStringLiteral("1050.00"));
    EXPECT_EQ(wins.last(), QStringLiteral("0"));
    EXPECT_EQ(soundsPlayed(SoundCue::NumberWheelTaken), 1);
    EXPECT_TRUE(cycle().gameEnable);
    EXPECT_EQ(el(QStringLiteral("take"))->visualState(), 1);
}

TEST_F(NumberWheelTest, BonusWinStopsTheCentreOnTheBonusLookAndPlaysTheCoins)
{
    enterAt(55);
    // The last argument adds the bonus. With it the centre ends in state 3 and the coins change to
    // state 2 a second after the stop; the win without it left them in states 1 and 1.
    h.api.reply(endpoint::DrawBet, json(draw(2, 90, 1000, 2)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    EXPECT_EQ(el(QStringLiteral("centre"))->visualState(), 3);
    h.scheduler.advance(1000);
    EXPECT_EQ(el(QStringLiteral("coins"))->visualState(), 2);
}

TEST_F(NumberWheelTest, EnteringWithAWinAwaitingItsTakeShowsTheLastTicket)
{
    // The start reply alone must rebuild the end of a round the player left: the stakes from the
    // play details, the marker and wheel angle from the winning position, and the amount still to
    // be taken.
    QJsonObject reply = start(gameid::NumberWheel, 20);
    reply.insert(QStringLiteral("winamount"), 45);
    reply.insert(QStringLiteral("winposition"), 6);
    reply.insert(QStringLiteral("totalbet"), 15);
    reply.insert(QStringLiteral("playdetails"), numbers({ 0, 0, 0, 0, 0, 0, 5, 10, 0, 0 }));
    enter(reply);
    EXPECT_EQ(spot(7)->label(), QStringLiteral("10"));
    EXPECT_EQ(spot(6)->visualState(), 2) << "the winning stake stays on show under its marker";
    EXPECT_EQ(spot(6)->label(), QStringLiteral("5"));
    EXPECT_TRUE(el(QStringLiteral("marker6"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("take"))->visualState(), 2);
    EXPECT_EQ(text(QStringLiteral("win")), QStringLiteral("45"));
    EXPECT_EQ(text(QStringLiteral("message")), QStringLiteral("Please Take the Winning Points.YOUR MINIMUM BET IS=5"));
    EXPECT_DOUBLE_EQ(game().wheelAngle(), EndAngles[6]);
    h.stage.keyDown(32);
    EXPECT_EQ(h.api.count(endpoint::ClaimAllBet), 1);
    EXPECT_EQ(el(QStringLiteral("take"))->visualState(), 1) << "no take while one is under way";
    h.stage.keyDown(32);
    EXPECT_EQ(h.api.count(endpoint::ClaimAllBet), 1) << "a take sends once";
    // A refused take leaves the win unclaimed, so the button has to light again and the next press
    // must send a second request. Without that the player could not collect in this visit.
    h.api.reply(endpoint::ClaimAllBet, QStringLiteral(R"({"status":false,"msg":"No win"})"));
    EXPECT_EQ(el(QStringLiteral("take"))->visualState(), 2) << "offered again for another press";
    h.stage.keyDown(32);
    EXPECT_EQ(h.api.count(endpoint::ClaimAllBet), 2);
}

TEST_F(NumberWheelTest, AWinOnZeroMarksSpotZeroOnly)
{
    QJsonObject reply = start(gameid::NumberWheel, 20);
    reply.insert(QStringLiteral("winamount"), 90);
    // Zero is a real winning number here and must not be read as a missing one. Collecting every
    // visible marker also shows that no other spot is marked.
    reply.insert(QStringLiteral("winposition"), 0);
    reply.insert(QStringLiteral("playdetails"), numbers({ 10, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    enter(reply);
    EXPECT_EQ(spot(0)->label(), QStringLiteral("10")) << "the ticket's stake on 0";
    QList<int> marked;
    for (int i = 0; i < numberwheel::Spots; ++i)
        if (el(QStringLiteral("marker%1").arg(i))->isVisible())
            marked << i;
    EXPECT_EQ(marked, QList<int> { 0 });
    EXPECT_DOUBLE_EQ(game().wheelAngle(), EndAngles[0]);
}

TEST_F(NumberWheelTest, EnteringWithAnExistingTicketKeepsBettingClosed)
{
    QJsonObject reply = start(gameid::NumberWheel, 20);
    // The flag tells the client that a ticket for this draw is already held. The board shows its
    // 25 points, but although that is above the minimum, reaching 11 seconds must not send it
    // again.
    reply.insert(QStringLiteral("flag"), 1);
    reply.insert(QStringLiteral("totalbet"), 25);
    reply.insert(QStringLiteral("playdetails"), numbers({ 0, 25, 0, 0, 0, 0, 0, 0, 0, 0 }));
    enter(reply);
    EXPECT_EQ(spot(1)->label(), QStringLiteral("25"));
    EXPECT_EQ(text(QStringLiteral("bet")), QStringLiteral("25"));
    EXPECT_FALSE(spot(1)->isArmed());
    runTo(11);
    EXPECT_EQ(h.api.count(endpoint::PlayBet), 0) << "one ticket per draw";
}

TEST_F(NumberWheelTest, EnteringWithThreeSecondsLeftAsksForTheDrawAtOnce)
{
    // Three seconds is already past the point where the running clock would ask for the draw, so
    // entry has to do it.
    enterAt(57);
    EXPECT_FALSE(spot(0)->isArmed());
    EXPECT_EQ(h.api.count(endpoint::DrawBet), 1);
}

TEST_F(NumberWheelTest, PreviousBetIsOfferedForOneDrawAfterItsOwn)
{
    enterAt(30);
    bet(2, 3); // 50
    el(QStringLiteral("betButton"))->press();
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    runTo(5);
    // Number 9 draws against a stake on 2, so the round is lost. Once the board has been cleared,
    // the offer to repeat takes the place of the bet button.
    h.api.reply(endpoint::DrawBet, json(draw(9, 0, 950)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    h.scheduler.advance(1000);
    EXPECT_TRUE(el(QStringLiteral("rebet"))->isVisible()) << "offered after its own draw";
    EXPECT_FALSE(el(QStringLiteral("betButton"))->isVisible());

    // The second round is played with an empty board. Its spin ends the offer, and the remembered
    // total must be back to zero along with the look.
    runTo(5);
    h.api.reply(endpoint::DrawBet, json(draw(1, 0, 950)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    // The bet button is back in the place the two buttons share, over the expired offer.
    EXPECT_TRUE(el(QStringLiteral("betButton"))->isVisible()) << "gone after the next draw";
    EXPECT_GT(el(QStringLiteral("betButton"))->zValue(), el(QStringLiteral("rebet"))->zValue());
    EXPECT_EQ(state().previousBet, 0);
}

TEST_F(NumberWheelTest, RemovingTheLastStakeOffersThePreviousBetAgainAndDoublingHidesIt)
{
    enterAt(30);
    bet(2, 3); // 50
    el(QStringLiteral("betButton"))->press();
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    runTo(5);
    h.api.reply(endpoint::DrawBet, json(draw(9, 0, 950)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    h.scheduler.advance(1000);
    ASSERT_TRUE(el(QStringLiteral("rebet"))->isVisible());

    // Two spots hold stakes, 1 on number 4 and 10 on number 5. Taking off the first is not enough
    // to bring the offer back; the board has to be empty.
    bet(4, 0);
    bet(5, 2);
    ASSERT_TRUE(el(QStringLiteral("betButton"))->isVisible());
    spot(5)->secondaryPress();
    EXPECT_TRUE(el(QStringLiteral("betButton"))->isVisible()) << "a stake of 1 is left";
    spot(4)->secondaryPress();
    EXPECT_TRUE(el(QStringLiteral("rebet"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("rebet"))->visualState(), 2);
    EXPECT_FALSE(el(QStringLiteral("betButton"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("clear"))->visualState(), 1);

    // The total is above zero again, so the offer gives way to the bet button and goes back to its
    // resting look. Doubling must leave it that way.
    bet(5, 2);
    el(QStringLiteral("double"))->press();
    EXPECT_FALSE(el(QStringLiteral("rebet"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("rebet"))->visualState(), 1);
}

TEST_F(NumberWheelTest, RepeatingThePreviousBetPutsItBackOnTheBoard)
{
    enterAt(30);
    bet(2, 3);
    el(QStringLiteral("betButton"))->press();
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    runTo(5);
    h.api.reply(endpoint::DrawBet, json(draw(9, 0, 950)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    h.scheduler.advance(1000);
    // The balance was 950 after the lost round, and the repeated 50 is charged like a new stake,
    // which leaves 900.
    el(QStringLiteral("rebet"))->press();
    EXPECT_EQ(spot(2)->label(), QStringLiteral("50"));
    EXPECT_EQ(state().betAmt, 50);
    EXPECT_EQ(h.player.balancePoints, 900);
}

TEST_F(NumberWheelTest, ThePreviousBetCarriedAcrossAVisitIsRepeatedWhenTheBalanceJustCoversIt)
{
    enterAt(30);
    bet(0, 3); // 50 on the first spot
    el(QStringLiteral("betButton"))->press();
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    runTo(5);
    // The credit of 50 equals the earlier stake, so the offer depends on equality being enough.
    // The stake sits on number 0 to check that the first place of the remembered board is carried
    // too.
    h.api.reply(endpoint::DrawBet, json(draw(9, 0, 50)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    h.scheduler.advance(1000);

    el(QStringLiteral("close"))->press();
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    // This entry does not go through the fixture's helper, so the credit has to be put into the
    // reply here, or the balance would be the one the prepared reply brings.
    QJsonObject reply = start(gameid::NumberWheel, 10);
    reply.insert(QStringLiteral("usercredit"), 50);
    h.api.reply(endpoint::StartGame, json(reply));
    ASSERT_TRUE(el(QStringLiteral("rebet"))->isVisible()) << "the copy outlives the visit";
    el(QStringLiteral("rebet"))->press();
    EXPECT_EQ(spot(0)->label(), QStringLiteral("50"));
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("0.00"));
    EXPECT_TRUE(el(QStringLiteral("betButton"))->isVisible());
    EXPECT_EQ(el(QStringLiteral("betButton"))->visualState(), 2);
    EXPECT_EQ(el(QStringLiteral("clear"))->visualState(), 2);
    EXPECT_EQ(el(QStringLiteral("rebet"))->visualState(), 1);
}

TEST_F(NumberWheelTest, ADrawWithAnEmptyBoardForgetsThePreviousBetKeptForTheNextVisit)
{
    enterAt(30);
    bet(0, 3);
    el(QStringLiteral("betButton"))->press();
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    // The first pass draws for the ticket just sent, and the offer follows. No chips are placed
    // for the second pass, so that draw meets an empty board and has to drop the copy kept for a
    // later visit.
    for (int number : { 9, 1 }) {
        runTo(11);
        // Offered after the first draw; closing betting rests it.
        EXPECT_EQ(el(QStringLiteral("rebet"))->visualState(), 1);
        runTo(5);
        h.api.reply(endpoint::DrawBet, json(draw(number, 0, 950)));
        seconds(5);
        ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
        h.scheduler.advance(1000);
    }
    el(QStringLiteral("close"))->press();
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    // The prepared start reply carries enough credit for a stake of 50, so the offer is absent
    // because the bet was forgotten and not because it costs too much.
    h.api.reply(endpoint::StartGame, json(start(gameid::NumberWheel, 10)));
    EXPECT_TRUE(spot(0)->isArmed()) << "the played ticket is not held any more";
    EXPECT_FALSE(el(QStringLiteral("rebet"))->isVisible());
}

TEST_F(NumberWheelTest, UnaffordablePreviousBetIsNotOffered)
{
    enterAt(30, 1000);
    // The remembered board is written directly, which saves playing a round. It is worth 120, and
    // the new visit starts with 100, so the ordinary bet button must show instead.
    state().rebetArray = { 0, 120, 0, 0, 0, 0, 0, 0, 0, 0 };
    h.app->showScreen(ScreenId::LobbyScreen);
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    QJsonObject reply = start(gameid::NumberWheel, 20);
    reply.insert(QStringLiteral("usercredit"), 100);
    h.api.reply(endpoint::StartGame, json(reply));
    EXPECT_FALSE(el(QStringLiteral("rebet"))->isVisible());
    EXPECT_TRUE(el(QStringLiteral("betButton"))->isVisible());
}

TEST_F(NumberWheelTest, ClosingGivesAnUnsentBoardBackButNotASentTicket)
{
    enterAt(20);
    // The chip of 100 leaves 900, and closing before a ticket is sent must bring the lobby back to
    // 1000. The sound count is taken after the chip, so a clear that made its usual sound would be
    // noticed.
    bet(1, 4); // 100, not sent
    const int chipCues = soundsPlayed(SoundCue::BetChip);
    el(QStringLiteral("close"))->press();
    EXPECT_EQ(soundsPlayed(SoundCue::BetChip), chipCues) << "the board goes back without the clear's cue";
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    EXPECT_EQ(h.label(QStringLiteral("lobby.balance")), QStringLiteral("1000"));
    EXPECT_EQ(soundsPlayed(SoundCue::GameExit), 1);

    h.element(QStringLiteral("lobby.gameRow5"))->press();
    h.api.reply(endpoint::StartGame, json(start(gameid::NumberWheel, 20)));
    // The prepared start reply brings its own credit, so the balance is set back to 1000 to make
    // both halves start alike. After an accepted ticket the same 100 must stay gone.
    h.player.balancePoints = 1000;
    bet(1, 4);
    el(QStringLiteral("betButton"))->press();
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    el(QStringLiteral("close"))->press();
    EXPECT_EQ(h.label(QStringLiteral("lobby.balance")), QStringLiteral("900")) << "the server holds the stake";
    EXPECT_FALSE(game().clock().isRunning());
}

TEST_F(NumberWheelTest, TicketTransportFailureClosesTheGame)
{
    enterAt(20);
    bet(1, 4);
    el(QStringLiteral("betButton"))->press();
    h.api.respond(endpoint::PlayBet, ApiOutcome::networkFailure());
    EXPECT_EQ(h.screen(), ScreenId::LobbyScreen);
    // The mark for a sent ticket must not outlast the failure, as it would block betting when the
    // player comes back.
    EXPECT_FALSE(cycle().ticketSent);
}

TEST_F(NumberWheelTest, LosingDrawResetsTheBoardAndReopensBetting)
{
    enterAt(40);
    bet(0, 2);
    runTo(11);
    h.api.reply(endpoint::PlayBet, replies::Accepted);
    runTo(5);
    // The server's credit of 990 is 1000 less the stake of 10, so a loss takes nothing more when
    // the board is cleared. Spin and pause use a few seconds of the new round, which leaves enough
    // time for betting to open again.
    h.api.reply(endpoint::DrawBet, json(draw(3, 0, 990)));
    seconds(5);
    ASSERT_TRUE(h.scheduler.advanceUntil([&] { return !game().isSpinning(); }, 10000));
    h.scheduler.advance(1000);
    EXPECT_EQ(spot(0)->label(), QString());
    EXPECT_EQ(text(QStringLiteral("balance")), QStringLiteral("990.00"));
    EXPECT_TRUE(spot(0)->isArmed()) << "more than 11 seconds left";
    EXPECT_EQ(soundsPlayed(SoundCue::NumberWheelLose), 1);
}

} // namespace

namespace {

TEST_F(NumberWheelTest, DigitsAfterALateTakePlaceNothingWhileBettingIsClosed)
{
    // 52 seconds are gone, so 8 are left: enough to take the win but past the close of betting at
    // 11.
    QJsonObject reply = start(gameid::NumberWheel, 52);
    reply.insert(QStringLiteral("winamount"), 100);
    reply.insert(QStringLiteral("playdetails"), numbers({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    enter(reply);
    h.stage.keyDown(32);
    h.api.reply(endpoint::ClaimAllBet, QStringLiteral(R"({"status":true,"credit":1100,"dravelhistory":[4]})"));
    ASSERT_TRUE(cycle().gameEnable);
    // Code 51 is the digit 3. The accepted take has just allowed play again, so that flag alone
    // can't decide whether a key may bet; the closed spots must stop it as well.
    h.stage.keyDown(51);
    h.stage.keyUp(51);
    EXPECT_EQ(state().betAmt, 0);
    EXPECT_EQ(h.player.balancePoints, 1100) << "no chip may leave the balance while the spots are closed";
}

TEST_F(NumberWheelTest, SecondStartReplyForTheRunningGameChangesNothing)
{
    h.logInWith(loginWithBalance(1000));
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    // Pressing the row twice before any reply puts two start requests on their way, and the second
    // is answered when the game is already running.
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    h.api.reply(endpoint::StartGame, json(start(gameid::NumberWheel, 20)));
    ASSERT_EQ(h.screen(), ScreenId::NumberWheel);
    bet(4, 4); // 100 on the board
    // The prepared credit is 480.5, and 100 of it is on the board, so 380.5 must remain. Applying
    // this reply would put the full credit back while the chips stay staked, and would plan 30
    // ticks in place of the 40 from the first.
    h.api.reply(endpoint::StartGame, json(start(gameid::NumberWheel, 30)));
    EXPECT_EQ(h.player.balancePoints, 380.5) << "the chips stay off the balance";
    EXPECT_EQ(game().clock().plannedTicks(), 40);
}

} // namespace
