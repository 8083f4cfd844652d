/*
 * Drives one RouletteBoard through its public calls and checks two things side by side: the state
 * the board reports and what it told a recording view. A test calls enter() to load a screen's
 * setup and open betting, then stakes through bet(), presses buttons or spots, or moves virtual
 * time on with the scheduler. The balance belongs to the fixture and the board works on that same
 * variable, so tests both read it and overwrite it. Many tests loop over a table of screens with
 * the same board, so a case relies on enter() to empty the stakes, and assigns a new FakeView
 * where old recordings would mislead.
 */
#include "games/roulette/RouletteBoard.h"
#include "platform/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Remembers the last thing the board asked the screen to show.
class FakeView final : public RouletteBoardView
{
public:
    void showSpotAmount(int spot, std::optional<double> amount) override { amounts[spot] = amount; }
    void setSpotLook(int spot, SpotLook look) override { looks[spot] = look; }
    void setRacetrackCellLook(int number, SpotLook look) override { cellLooks[number] = look; }
    void showSelectedChip(int trayIndex, bool withGlow) override
    {
        selectedChip = trayIndex;
        glow = withGlow;
    }
    void showBalance(const QString &text) override { balance = text; }
    void showTotal(const QString &text) override { total = text; }
    void setButtonEnabled(BoardButton button, bool enabled) override { this->enabled[button] = enabled; }
    void setButtonVisible(BoardButton button, bool visible) override { this->visible[button] = visible; }
    void setSubmitShown(bool shown) override { submitShown = shown; }
    void setSubmitReady(bool ready) override { submitReady = ready; }
    void setBettingEnabled(bool enabled) override { bettingEnabled = enabled; }
    void showTooltip(double amount, QPoint at) override { tooltip = std::pair { amount, at }; }
    void hideTooltip() override { tooltip.reset(); }
    void setMinimumBetPopupVisible(bool visible) override { popup = visible; }
    // Counted rather than stored as a flag, so a test can tell one call from none or from several.
    void hideWinningNumberMarkers() override { ++winningMarkersHidden; }
    void hideResultMarker() override { ++resultMarkerHidden; }
    void setNeighbourButtonVisible(bool visible) override { neighbourButton = visible; }
    void setRacetrackPanelVisible(bool visible) override { panel = visible; }

    // An amount the board never showed reads as "no chip graphic".
    std::optional<double> amount(int spot) const
    {
        // Looks up with find because operator[] would insert an entry and can't be used in a const
        // method. A spot never reported and a spot reported as nullopt both come back as nullopt.
        auto it = amounts.find(spot);
        return it == amounts.end() ? std::nullopt : it->second;
    }

    std::map<int, std::optional<double>> amounts;
    std::map<int, SpotLook> looks;
    std::map<int, SpotLook> cellLooks;
    // Starts outside the tray indices 0 to 7, so a board that never announces its selected chip
    // can't pass a check for index 0.
    int selectedChip = -2;
    bool glow = false;
    QString balance, total;
    // Entries exist only for buttons the board has reported, which matters to the fixture's
    // enabled(), since it reads with at().
    std::map<BoardButton, bool> enabled, visible;
    // Three states: nullopt until the board first speaks, then the last value given. Tests use
    // nullopt to prove that the board left the control alone.
    std::optional<bool> submitShown, submitReady;
    bool bettingEnabled = false;
    std::optional<std::pair<double, QPoint>> tooltip;
    bool popup = false;
    int winningMarkersHidden = 0;
    int resultMarkerHidden = 0;
    bool neighbourButton = false;
    bool panel = false;
};

// Labels for failure messages only; no check depends on the text, so the default branch is
// harmless for other screens.
const char *screenName(ScreenId screen)
{
    switch (screen) {
    case ScreenId::LiveRoulette:
        return "live roulette";
    case ScreenId::TimedRoulette32:
        return "table 32";
    case ScreenId::TimedRoulette33:
        return "table 33";
    case ScreenId::SpinRoulette:
        return "spin roulette";
    default:
        return "other";
    }
}

// Spot indices written out by hand from the two layouts.
namespace single {
// Numbers 0 to 36 sit at their own index, so the spots after them start at 37. With 156 spots the
// last index is 155.
constexpr int Red = 45;
constexpr int Corner1245 = 51;
constexpr int Split12 = 73;
constexpr int Column1 = 37; // 3, 6, ..., 36
constexpr int Last = 155; // split 33-36
} // namespace single
namespace dz {
// The double zero takes index 37, which moves the columns and the spots behind them away from
// their single-zero indices. The two sets of constants must not be mixed: 37 is a column on one
// layout and 00 on the other.
constexpr int DoubleZero = 37;
constexpr int Low = 44; // 1 to 18
constexpr int Split0And00 = 75;
constexpr int FiveLine = 112;
constexpr int Last = 160;
} // namespace dz

class RouletteBoardTest : public ::testing::Test
{
protected:
    // Puts the board at the start of a betting round on the given screen. The setup is
    // dereferenced unchecked, so the screen must be one that boardSetup() knows. The clock lambda
    // reads secondsLeft when the board asks, so a test may change the time after this call; the
    // value itself is not reset here and carries over between loop cases.
    void enter(ScreenId screen, double startBalance = 1000)
    {
        balance = startBalance;
        board.configureBoard(*boardSetup(screen));
        board.setClock([this] { return secondsLeft; });
        board.openBetting();
        // Drops any sound made while setting up, so that later counts cover the test's own actions
        // alone.
        cues.clear();
    }
    // Sets the chip value directly instead of through the tray, which allows amounts that no tray
    // holds, such as 0, -5 or 0.5. The value stays selected afterwards, so a later pressSpot()
    // stakes the same chip.
    Placement bet(int spot, double chip)
    {
        board.setChipValue(chip);
        return board.placeChip(spot);
    }
    double stake(int spot) const { return board.spots()[spot].betValue; }
    int count(SoundCue cue) const { return int(std::count(cues.begin(), cues.end(), cue)); }
    // True only if the board and the view agree that the button is on. The view is consulted only
    // when the board says yes, and at() then throws if the board never reported the button, which
    // fails the test instead of passing quietly.
    bool enabled(BoardButton button) const { return board.isEnabled(button) && view.enabled.at(button); }

    VirtualScheduler scheduler;
    FakeView view;
    double balance = 0;
    int secondsLeft = 60;
    QList<SoundCue> cues;
    // Declared last because it is built from the scheduler, the view, the balance and the cue
    // list. Members are constructed in declaration order and destroyed in reverse, so the board
    // starts after them and is gone before them.
    RouletteBoard board { scheduler, view, balance, [this](SoundCue cue) { cues.append(cue); } };
};

// ---- the four boards -----------------------------------------------------------------------

TEST_F(RouletteBoardTest, EachScreenHasItsLayoutTrayAndDefaultChip)
{
    // The tray index of the default chip is kept apart from its value, since the board reports the
    // index to the view and the value through chipValue().
    struct Case {
        ScreenId screen;
        int spots;
        std::array<double, 8> chips;
        int defaultTrayIndex;
        bool glow;
    };
    const Case cases[] = {
        { ScreenId::LiveRoulette, 156, { 2, 5, 10, 50, 100, 500, 1000, 5000 }, 0, true },
        { ScreenId::TimedRoulette32, 156, { 1, 5, 10, 25, 50, 100, 500, 1000 }, 0, true },
        { ScreenId::TimedRoulette33, 161, { 1, 5, 10, 50, 100, 500, 1000, 5000 }, 0, false },
        { ScreenId::SpinRoulette, 156, { 2, 5, 10, 50, 100, 500, 1000, 3000 }, 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(screenName(c.screen));
        enter(c.screen);
        EXPECT_EQ(board.spots().size(), c.spots);
        EXPECT_EQ(board.betList().size(), c.spots);
        EXPECT_EQ(board.setup().chips, c.chips);
        EXPECT_EQ(board.chipValue(), c.chips[c.defaultTrayIndex]);
        EXPECT_EQ(view.selectedChip, c.defaultTrayIndex);
        EXPECT_EQ(view.glow, c.glow);
        board.selectChip(3);
        EXPECT_EQ(board.chipValue(), c.chips[3]);
        EXPECT_EQ(view.selectedChip, 3);
        // The nearest indices on either side of the eight-chip tray. Both must leave the chip and
        // the shown selection as they were, not clamp to the first or last chip.
        for (int offTray : { -1, 8 }) {
            board.selectChip(offTray);
            EXPECT_EQ(board.chipValue(), c.chips[3]);
            EXPECT_EQ(view.selectedChip, 3);
        }
        board.selectChip(0);
        EXPECT_EQ(board.chipValue(), c.chips[0]);
        board.selectChip(7);
        EXPECT_EQ(board.chipValue(), c.chips[7]);
    }
    // A screen without a roulette board yields an empty result, which is why enter() must not be
    // given one.
    EXPECT_FALSE(boardSetup(ScreenId::NumberWheel));
}

// Payouts include the returned stake: 36 on a number turns 10 into 360. Spin roulette pays 35
// there and half of it, 17.5, on a split, so payouts have to be fractional.
TEST_F(RouletteBoardTest, SpotsCarryTheirPayoutAndMinimum)
{
    enter(ScreenId::TimedRoulette32);
    EXPECT_EQ(board.spots()[17].payOut, 36);
    EXPECT_EQ(board.spots()[single::Red].payOut, 2);
    EXPECT_EQ(board.spots()[single::Corner1245].payOut, 9);
    EXPECT_EQ(board.spots()[single::Split12].minVal, 1);

    enter(ScreenId::SpinRoulette);
    EXPECT_EQ(board.spots()[17].payOut, 35);
    EXPECT_DOUBLE_EQ(board.spots()[single::Split12].payOut, 17.5);
    // Checks both ends of each range: 0 and 36 for the numbers with minimum 1, then 37 and the
    // last spot for the rest with minimum 10.
    EXPECT_EQ(board.spots()[0].minVal, 1);
    EXPECT_EQ(board.spots()[36].minVal, 1);
    EXPECT_EQ(board.spots()[37].minVal, 10);
    EXPECT_EQ(board.spots()[single::Last].minVal, 10);
}

// ---- placing a chip ------------------------------------------------------------------------

TEST_F(RouletteBoardTest, PlacementLimits)
{
    // One row is one chip on one spot. The amount in `already` is put there without charging the
    // balance, so balanceAfter is the starting balance less only the new chip, if it was taken.
    struct Case {
        const char *name;
        ScreenId screen;
        double balance;
        int spot;
        double already; // on the spot before the chip
        double chip;
        Placement result;
        double stakeAfter;
        double balanceAfter;
        bool popup;
    };
    constexpr auto T32 = ScreenId::TimedRoulette32;
    constexpr auto Spin = ScreenId::SpinRoulette;
    // Rows come in pairs around each limit. With 4999 staked and a cap of 5000, a chip of 1 fits
    // and a chip of 5 is refused whole, not cut down to 1. The short-balance row for spin roulette
    // breaks two rules at once, balance 3 against chip 5 and chip 5 against minimum 10; expecting
    // ShortBalance without a pop-up fixes which test comes first.
    const Case cases[] = {
        { "no chip", T32, 100, 5, 0, 0, Placement::NoChip, 0, 100, false },
        { "negative chip", T32, 100, 5, 10, -5, Placement::NoChip, 10, 100, false },
        { "balance 3, chip 5", T32, 3, 5, 0, 5, Placement::ShortBalance, 0, 3, false },
        { "balance exactly the chip", T32, 5, 5, 0, 5, Placement::Placed, 5, 0, false },
        { "one below the cap takes 1", T32, 100, 5, 4999, 1, Placement::Placed, 5000, 99, false },
        { "one below the cap refuses 5", T32, 100, 5, 4999, 5, Placement::OverCap, 4999, 100, false },
        { "five below the cap takes 5", T32, 100, 5, 4995, 5, Placement::Placed, 5000, 95, false },
        { "at the cap", T32, 100, 5, 5000, 1, Placement::OverCap, 5000, 100, false },
        { "below the floor", T32, 100, 5, 0, 0.5, Placement::BelowFloor, 0, 100, false },
        { "spin: 5 on an empty split", Spin, 100, single::Split12, 0, 5, Placement::BelowSpotMinimum, 0, 100, true },
        { "spin: 10 on an empty split", Spin, 100, single::Split12, 0, 10, Placement::Placed, 10, 90, false },
        { "spin: 5 on a split of 10", Spin, 100, single::Split12, 10, 5, Placement::Placed, 15, 95, false },
        { "spin: 2 on a straight up", Spin, 100, 17, 0, 2, Placement::Placed, 2, 98, false },
        { "spin: 5 on an empty column", Spin, 100, single::Column1, 0, 5, Placement::BelowSpotMinimum, 0, 100, true },
        { "spin: short balance shows no pop-up", Spin, 3, single::Split12, 0, 5, Placement::ShortBalance, 0, 3, false },
        { "table 32: 5 on an empty split", T32, 100, single::Split12, 0, 5, Placement::Placed, 5, 95, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.screen, c.balance);
        // The view is shared by all rows, so a pop-up raised by an earlier row has to be cleared
        // by hand.
        view.popup = false;
        QList<double> existing(board.spots().size(), 0.0);
        existing[c.spot] = c.already;
        // Seeds the stake as a ticket would, because staking it with bet() would cost balance and
        // be subject to the limits under test.
        board.showTicketAmounts(existing);
        EXPECT_EQ(bet(c.spot, c.chip), c.result);
        EXPECT_EQ(stake(c.spot), c.stakeAfter);
        EXPECT_EQ(balance, c.balanceAfter);
        EXPECT_EQ(view.popup, c.popup);
        // A refused chip must be silent; a placed one plays exactly one cue.
        EXPECT_EQ(cues.size(), c.result == Placement::Placed ? 1 : 0);
    }
}

TEST_F(RouletteBoardTest, ScreensWhoseClearHidesSubmitStartWithoutIt)
{
    for (const auto &[screen, hidden] : { std::pair { ScreenId::SpinRoulette, true },
             std::pair { ScreenId::LiveRoulette, true }, std::pair { ScreenId::TimedRoulette32, false } }) {
        // Forgets the previous screen's value. Without this, the hidden state left by live
        // roulette would make table 32, which should not hide the control, fail.
        view.submitShown.reset();
        enter(screen);
        EXPECT_EQ(view.submitShown == std::optional<bool>(false), hidden) << screenName(screen);
    }
}

TEST_F(RouletteBoardTest, AnAutomaticRestakeSkipsTheBalanceTestAndTheButtonsGoOffTogether)
{
    // With 30 to start, two chips of 10 leave 10. The reset refunds nothing, so restaking the
    // recorded 20 takes the balance to -10, where the player's own Repeat would have been refused.
    enter(ScreenId::SpinRoulette, 30);
    bet(single::Red, 10);
    bet(single::Red, 10);
    board.recordRebet();
    board.resetBoard();
    ASSERT_EQ(balance, 10);
    board.restakePrevious();
    EXPECT_EQ(stake(single::Red), 20);
    EXPECT_EQ(balance, -10);
    EXPECT_EQ(board.totalBet(), 20);
    EXPECT_EQ(view.balance, QStringLiteral("-10"));
    EXPECT_EQ(view.total, QStringLiteral("20"));

    board.disableButtons();
    for (BoardButton button : { BoardButton::Clear, BoardButton::Double, BoardButton::Repeat, BoardButton::RemoveMode })
        EXPECT_FALSE(enabled(button));
    // Only the board's own figure goes to 0. The view still shows 20, so the player keeps seeing
    // the total of the bet after the board has let go of it.
    board.forgetTotal();
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(view.total, QStringLiteral("20"));
}

TEST_F(RouletteBoardTest, MinimumBetPopupHidesOnItsOkButton)
{
    enter(ScreenId::SpinRoulette);
    // A chip of 5 on an empty split is below this screen's minimum of 10, which is what raises the
    // pop-up.
    bet(single::Split12, 5);
    ASSERT_TRUE(view.popup);
    board.dismissMinimumBetPopup();
    EXPECT_FALSE(view.popup);
}

TEST_F(RouletteBoardTest, APlacementUpdatesSpotTextsButtonsAndPlaysTheScreensCue)
{
    struct Case {
        ScreenId screen;
        SoundCue cue;
        QString balanceText;
        int winningMarkersHidden;
        int resultMarkerHidden;
    };
    const Case cases[] = {
        { ScreenId::LiveRoulette, SoundCue::TableClick, "990", 0, 0 },
        { ScreenId::TimedRoulette32, SoundCue::BetChip, "990", 1, 0 }, // its marker goes as on table 33
        { ScreenId::TimedRoulette33, SoundCue::BetChip, "990.00", 1, 0 },
        { ScreenId::SpinRoulette, SoundCue::TableClick, "990", 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(screenName(c.screen));
        // Assigning keeps the same object, which the board still refers to, and sets the marker
        // counters back to zero. The counts below therefore cover enter() plus one placement.
        view = FakeView {};
        enter(c.screen);
        ASSERT_EQ(bet(17, 10), Placement::Placed);
        EXPECT_EQ(cues, QList<SoundCue> { c.cue });
        EXPECT_EQ(view.amount(17), 10);
        // The spot keeps its chips one by one in the order they were placed, besides their sum. A
        // second chip of 5 gives 10, 5 here while the shown amount becomes 15.
        EXPECT_EQ(board.spots()[17].coinArray, QList<double> { 10 });
        EXPECT_EQ(view.balance, c.balanceText);
        EXPECT_EQ(view.total, "10");
        EXPECT_EQ(board.totalBet(), 10);
        EXPECT_TRUE(enabled(BoardButton::Clear));
        EXPECT_TRUE(enabled(BoardButton::Double));
        // Nothing has been recorded for repeating yet, and there is a stake on the board.
        EXPECT_FALSE(enabled(BoardButton::Repeat));
        EXPECT_EQ(view.submitShown, true);
        EXPECT_EQ(view.submitReady, true);
        EXPECT_EQ(view.winningMarkersHidden, c.winningMarkersHidden);
        EXPECT_EQ(view.resultMarkerHidden, c.resultMarkerHidden);

        ASSERT_EQ(bet(17, 5), Placement::Placed);
        EXPECT_EQ(view.amount(17), 15);
        EXPECT_EQ(board.spots()[17].coinArray, (QList<double> { 10, 5 }));
    }
}

// The comparison is strict: a balance equal to the total is not enough, although it would pay for
// the doubling exactly.
TEST_F(RouletteBoardTest, DoubleStaysOffWhenTheRestOfTheBalanceDoesNotExceedTheTotal)
{
    enter(ScreenId::TimedRoulette32, 20);
    bet(3, 10);
    EXPECT_FALSE(enabled(BoardButton::Double)); // 10 left, 10 staked
    bet(4, 1);
    EXPECT_FALSE(enabled(BoardButton::Double)); // 9 left, 11 staked
    enter(ScreenId::TimedRoulette32, 21);
    bet(3, 10);
    EXPECT_TRUE(enabled(BoardButton::Double)); // 11 left, 10 staked
}

// ---- Double --------------------------------------------------------------------------------

TEST_F(RouletteBoardTest, DoubleNeedsMoreBalanceLeftThanTheTotal)
{
    struct Case {
        double leftAfterStaking;
        bool doubles;
    };
    // The three bets below add up to 100, so the starting balance is the wanted remainder plus
    // 100. A remainder of 100 is refused; 101 doubles to a total of 200 and leaves 1.
    for (const Case c : { Case { 100, false }, Case { 101, true } }) {
        SCOPED_TRACE(c.leftAfterStaking);
        enter(ScreenId::TimedRoulette32, c.leftAfterStaking + 100);
        bet(5, 50);
        bet(single::Red, 25);
        bet(single::Red, 25);
        board.doubleBets();
        EXPECT_EQ(stake(5), c.doubles ? 100 : 50);
        EXPECT_EQ(stake(single::Red), c.doubles ? 100 : 50);
        EXPECT_EQ(board.totalBet(), c.doubles ? 200 : 100);
        EXPECT_EQ(balance, c.doubles ? 1 : 100);
        // Placements on this screen play BetChip, so TableClick counts the doubling alone.
        EXPECT_EQ(count(SoundCue::TableClick), c.doubles ? 1 : 0);
        // Doubling adds a chip entry to the spot instead of changing the existing one: spot 5 goes
        // from one entry to two.
        EXPECT_EQ(board.spots()[5].coinArray.size(), c.doubles ? 2 : 1);
        if (c.doubles) {
            EXPECT_EQ(view.amount(5), 100);
            EXPECT_EQ(view.total, "200");
            EXPECT_FALSE(enabled(BoardButton::Double)); // 1 left, 200 staked
            EXPECT_TRUE(enabled(BoardButton::Clear));
        }
    }
}

// Goes through clickButton() rather than doubleBets(), so the button must also be enabled. After a
// bet of 1 from 10 there is 9 left against 1 staked; doubling leaves 8.
TEST_F(RouletteBoardTest, DoubleOfASingleChip)
{
    enter(ScreenId::TimedRoulette32, 10);
    bet(0, 1);
    EXPECT_TRUE(enabled(BoardButton::Double));
    board.clickButton(BoardButton::Double);
    EXPECT_EQ(stake(0), 2);
    EXPECT_EQ(balance, 8);
}

// The cap of 5000 limits chips, not doubling: a spot at the cap goes to 10000. The 15000 left
// after the bet exceeds the 5000 staked, so the balance rule lets it through.
TEST_F(RouletteBoardTest, DoubleIsNotCapped)
{
    enter(ScreenId::TimedRoulette33, 20000);
    ASSERT_EQ(bet(dz::DoubleZero, 5000), Placement::Placed);
    board.clickButton(BoardButton::Double);
    EXPECT_EQ(stake(dz::DoubleZero), 10000);
    EXPECT_EQ(balance, 10000);
    EXPECT_EQ(board.betList()[dz::DoubleZero], 10000);
    // 10000 left and 10000 staked: no second doubling.
    board.doubleBets();
    EXPECT_EQ(stake(dz::DoubleZero), 10000);
    EXPECT_EQ(balance, 10000);
}

// ---- Repeat --------------------------------------------------------------------------------

class RouletteBoardRepeat : public RouletteBoardTest
{
protected:
    // A ticket of 60 (50 on 0, 10 on red) was sent and its draw is over; the balance is now `now`.
    void afterTicketOf60(ScreenId screen, double now)
    {
        enter(screen, 1000);
        bet(0, 50);
        bet(single::Red, 10);
        board.recordRebet();
        board.resetBoard();
        balance = now;
        board.setIdleButtons();
        cues.clear();
    }
};

TEST_F(RouletteBoardRepeat, Conditions)
{
    // `offered` is the state of the button and `repeats` is what the call does. They differ when
    // the timed screens are too close to the draw: the button stays on but the bet is not placed.
    struct Case {
        const char *name;
        ScreenId screen;
        double balance;
        int secondsLeft;
        bool offered;
        bool repeats;
    };
    // Unlike Double, Repeat accepts a balance equal to the total: 60 covers 60 and 59 does not. On
    // the timed tables more than 11 seconds must be left, so 12 works and 11 does not.
    const Case cases[] = {
        { "balance covers it", ScreenId::LiveRoulette, 60, 0, true, true },
        { "balance one short", ScreenId::LiveRoulette, 59, 60, false, false },
        { "no balance", ScreenId::LiveRoulette, 0, 60, false, false },
        { "table 32 with 12 seconds left", ScreenId::TimedRoulette32, 100, 12, true, true },
        { "table 32 with 11 seconds left", ScreenId::TimedRoulette32, 100, 11, true, false },
        { "table 33 with 11 seconds left", ScreenId::TimedRoulette33, 100, 11, true, false },
        { "spin roulette ignores the clock", ScreenId::SpinRoulette, 100, 0, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        afterTicketOf60(c.screen, c.balance);
        // Set after the buttons were worked out, so the time limit is met at the press itself and
        // not in the earlier offer.
        secondsLeft = c.secondsLeft;
        EXPECT_EQ(enabled(BoardButton::Repeat), c.offered);
        // Called directly instead of through the button, so the method's own conditions are tested
        // even where the button is off.
        board.repeatPreviousBet();
        EXPECT_EQ(stake(0), c.repeats ? 50 : 0);
        EXPECT_EQ(stake(single::Red), c.repeats ? 10 : 0);
        EXPECT_EQ(board.totalBet(), c.repeats ? 60 : 0);
        EXPECT_EQ(balance, c.repeats ? c.balance - 60 : c.balance);
        if (c.repeats) {
            EXPECT_EQ(view.amount(0), 50);
            EXPECT_FALSE(enabled(BoardButton::Repeat));
            EXPECT_TRUE(enabled(BoardButton::Clear));
            EXPECT_EQ(view.submitReady, true);
        }
    }
}

TEST_F(RouletteBoardRepeat, NothingToRepeatBeforeATicketAndATicketOf1Repeats)
{
    enter(ScreenId::TimedRoulette32, 100);
    EXPECT_FALSE(enabled(BoardButton::Repeat));
    board.repeatPreviousBet();
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_TRUE(cues.isEmpty());
    // Still nullopt, so neither entering table 32 nor a Repeat with nothing recorded touched the
    // submit control.
    EXPECT_EQ(view.submitShown, std::nullopt);

    // The smallest case at the boundary: a recorded total of 1 against a balance of 1 is offered,
    // and repeating it leaves 0.
    bet(3, 1);
    board.recordRebet();
    board.resetBoard();
    balance = 1;
    board.setIdleButtons();
    EXPECT_TRUE(enabled(BoardButton::Repeat));
    board.clickButton(BoardButton::Repeat);
    EXPECT_EQ(stake(3), 1);
    EXPECT_EQ(balance, 0);
}

// The recorded bet may only go onto an empty board, otherwise it would mix with new stakes. Both
// the button and the direct call are refused while 2 lies on spot 20, so only that 2 is missing
// from the 500.
TEST_F(RouletteBoardRepeat, AnyPlacementWithdrawsTheOffer)
{
    afterTicketOf60(ScreenId::LiveRoulette, 500);
    ASSERT_TRUE(enabled(BoardButton::Repeat));
    bet(20, 2);
    EXPECT_FALSE(enabled(BoardButton::Repeat));
    board.clickButton(BoardButton::Repeat);
    board.repeatPreviousBet();
    EXPECT_EQ(stake(0), 0);
    EXPECT_EQ(stake(20), 2);
    EXPECT_EQ(balance, 498);
    // Emptying the board offers it again.
    board.removeSpot(20);
    EXPECT_TRUE(enabled(BoardButton::Repeat));
}

// Table 33 differs twice: it hides the submit control while Repeat is offered, and repeats without
// a click. On all four screens the control is shown once the bet is back on the board.
TEST_F(RouletteBoardRepeat, CuesAndSubmitControlPerScreen)
{
    struct Case {
        ScreenId screen;
        int clicks;
        bool submitShownWhenOffered;
    };
    const Case cases[] = {
        { ScreenId::LiveRoulette, 1, true },
        { ScreenId::TimedRoulette32, 1, true },
        { ScreenId::TimedRoulette33, 0, false },
        { ScreenId::SpinRoulette, 1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(screenName(c.screen));
        view = FakeView {};
        view.submitShown = true;
        afterTicketOf60(c.screen, 100);
        EXPECT_EQ(view.submitShown, c.submitShownWhenOffered);
        board.clickButton(BoardButton::Repeat);
        EXPECT_EQ(stake(0), 50);
        EXPECT_EQ(count(SoundCue::TableClick), c.clicks);
        EXPECT_EQ(view.submitShown, true);
    }
}

// Clearing refunds the new stake of 1 but leaves the recorded ticket of 60 alone. The next
// recording replaces it as a whole: spot 0 had 50 in the old ticket and nothing in the new one, so
// it must come back empty, not merged.
TEST_F(RouletteBoardRepeat, SurvivesClearAndResetButNotTheNextRecord)
{
    afterTicketOf60(ScreenId::TimedRoulette32, 200);
    bet(3, 1);
    board.clearBets();
    board.resetBoard();
    EXPECT_TRUE(enabled(BoardButton::Repeat));
    EXPECT_EQ(board.previousTotal(), 60);
    bet(9, 5);
    board.recordRebet();
    board.resetBoard();
    board.repeatPreviousBet();
    EXPECT_EQ(stake(0), 0);
    EXPECT_EQ(stake(9), 5);
    EXPECT_EQ(board.totalBet(), 5);
}

// ---- Clear and removal ---------------------------------------------------------------------

TEST_F(RouletteBoardTest, ClearRefundsTheWholeTotal)
{
    // An absent cue means that the screen clears without a sound.
    struct Case {
        ScreenId screen;
        std::optional<SoundCue> cue;
        bool submitShownAfter;
    };
    const Case cases[] = {
        { ScreenId::LiveRoulette, SoundCue::TableClick, false },
        { ScreenId::TimedRoulette32, SoundCue::ClearChips, true },
        { ScreenId::TimedRoulette33, std::nullopt, true },
        { ScreenId::SpinRoulette, SoundCue::TableClick, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(screenName(c.screen));
        view = FakeView {};
        enter(c.screen, 100);
        bet(3, 10);
        bet(3, 10);
        bet(single::Red, 10);
        ASSERT_EQ(balance, 70);
        cues.clear();
        board.clickButton(BoardButton::Clear);
        EXPECT_EQ(balance, 100);
        EXPECT_EQ(board.totalBet(), 0);
        // Compares the full list, so a stake left behind on a spot not named here would show up
        // too.
        EXPECT_EQ(board.betList(), QList<double>(board.spots().size(), 0.0));
        EXPECT_TRUE(board.spots()[3].coinArray.isEmpty());
        EXPECT_EQ(view.amount(3), std::nullopt);
        EXPECT_EQ(view.amount(single::Red), std::nullopt);
        EXPECT_EQ(view.balance, c.screen == ScreenId::TimedRoulette33 ? "100.00" : "100");
        EXPECT_EQ(view.total, "0");
        // An empty list is checked as empty: comparing two empty lists trips the sanitizer in Qt 6.4.
        if (c.cue)
            EXPECT_EQ(cues, QList<SoundCue> { *c.cue });
        else
            EXPECT_TRUE(cues.isEmpty());
        EXPECT_EQ(view.submitReady, false);
        EXPECT_EQ(view.submitShown, c.submitShownAfter);
        EXPECT_FALSE(enabled(BoardButton::Clear));
        EXPECT_FALSE(enabled(BoardButton::Double));
        // A disabled Clear ignores the press.
        cues.clear();
        board.clickButton(BoardButton::Clear);
        EXPECT_TRUE(cues.isEmpty());
    }
}

// The refund comes from the running total and not from the stakes on the spots. With the total set
// to 0 the chips disappear but the 10 already paid stays paid, so a sent bet can't be refunded by
// Clear.
TEST_F(RouletteBoardTest, ClearOfASentBetWhoseTotalWasDroppedRefundsNothing)
{
    enter(ScreenId::LiveRoulette, 100);
    bet(3, 10);
    board.setTotalBet(0);
    board.clearBets();
    EXPECT_EQ(balance, 90);
    EXPECT_EQ(stake(3), 0);
    EXPECT_EQ(view.amount(3), std::nullopt);
}

TEST_F(RouletteBoardTest, RightPressRefundsTheWholeSpot)
{
    // Three spots are emptied in each case, so a screen with a removal sound plays it three times;
    // the press on the empty spot must not add a fourth.
    struct Case {
        ScreenId screen;
        int removedCues;
        std::optional<bool> submitReadyWhenEmpty;
    };
    const Case cases[] = {
        { ScreenId::LiveRoulette, 0, true },
        { ScreenId::TimedRoulette32, 3, false },
        { ScreenId::TimedRoulette33, 3, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(screenName(c.screen));
        view = FakeView {};
        enter(c.screen, 100);
        // Stakes of 15 and 10 leave 75. Removing spot 7 returns both of its chips at once and
        // brings the balance to 90.
        bet(7, 10);
        bet(7, 5);
        bet(8, 10);
        board.removeSpot(7);
        EXPECT_EQ(balance, 90);
        EXPECT_EQ(board.totalBet(), 10);
        EXPECT_EQ(stake(7), 0);
        EXPECT_TRUE(board.spots()[7].coinArray.isEmpty());
        EXPECT_EQ(view.amount(7), std::nullopt);
        EXPECT_EQ(view.total, "10");
        EXPECT_TRUE(enabled(BoardButton::Clear));
        // An empty spot has nothing to give back.
        board.removeSpot(7);
        EXPECT_EQ(balance, 90);
        bet(9, 1);
        board.removeSpot(9);
        EXPECT_EQ(stake(9), 0);
        board.removeSpot(8);
        EXPECT_EQ(balance, 100);
        EXPECT_EQ(board.totalBet(), 0);
        EXPECT_EQ(count(SoundCue::ChipRemoved), c.removedCues);
        EXPECT_FALSE(enabled(BoardButton::Clear));
        EXPECT_FALSE(enabled(BoardButton::Double));
        // Live roulette leaves the submit control ready when the last stake goes this way, whereas
        // the timed tables turn it off.
        EXPECT_EQ(view.submitReady, c.submitReadyWhenEmpty);
    }
}

TEST_F(RouletteBoardTest, SpinRemoveModeTakesAStakeOrLeavesTheMode)
{
    enter(ScreenId::SpinRoulette, 100);
    EXPECT_FALSE(enabled(BoardButton::RemoveMode));
    bet(7, 10);
    EXPECT_TRUE(enabled(BoardButton::RemoveMode));
    EXPECT_EQ(view.visible[BoardButton::Clear], true);
    // Opens the tooltip before the stake is taken. Afterwards it must still be up and read 0, so
    // the amount is refreshed under a resting pointer.
    board.pointerOverSpot(7, { 40, 40 });
    board.clickButton(BoardButton::RemoveMode);
    board.pressSpot(7);
    EXPECT_EQ(stake(7), 0);
    EXPECT_EQ(balance, 100);
    ASSERT_TRUE(view.tooltip);
    EXPECT_EQ(view.tooltip->first, 0);
    EXPECT_EQ(view.visible[BoardButton::Clear], false);

    bet(8, 10);
    board.clickButton(BoardButton::RemoveMode);
    ASSERT_TRUE(board.removeModeOn());
    // A press on an empty spot in remove mode only leaves the mode. It takes a second press to
    // stake the 10 still selected from the last bet().
    board.pressSpot(9);
    EXPECT_FALSE(board.removeModeOn());
    EXPECT_EQ(stake(9), 0);
    board.pressSpot(9);
    // Ends the hold started by the press, which would otherwise go on adding chips as virtual time
    // passes.
    board.releasePointer();
    EXPECT_EQ(stake(9), 10);
    EXPECT_EQ(stake(8), 10);
}

// ---- tickets and draws ---------------------------------------------------------------------

TEST_F(RouletteBoardTest, TicketAmountsShowWithoutTouchingTheBalanceAndResetKeepsNoStake)
{
    enter(ScreenId::TimedRoulette33, 500);
    QList<double> ticket(161, 0.0);
    ticket[dz::DoubleZero] = 25;
    ticket[dz::Last] = 5;
    // One entry more than the board has spots. The surplus 99 must be ignored, as the comparison
    // of betList() with the plain ticket shows.
    board.showTicketAmounts(ticket + QList<double> { 99 });
    // The total of 25 and 5 is given by a separate call; neither call charges the balance.
    board.setTotalBet(30);
    EXPECT_EQ(balance, 500);
    EXPECT_EQ(board.betList(), ticket);
    EXPECT_EQ(view.amount(dz::DoubleZero), 25);
    EXPECT_EQ(board.spots()[dz::Last].coinArray, QList<double> { 5 });
    EXPECT_EQ(view.amount(5), std::nullopt);
    EXPECT_FALSE(board.spots()[5].hasChip);
    board.recordRebet();

    board.resetBoard();
    EXPECT_EQ(balance, 500);
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(view.total, "0");
    EXPECT_EQ(view.amount(dz::DoubleZero), std::nullopt);
    EXPECT_EQ(board.betList(), QList<double>(161, 0.0));
    EXPECT_EQ(view.submitReady, false);
    EXPECT_TRUE(enabled(BoardButton::Repeat));
    // The recorded stake outlives the reset that cleared the spot, which is what makes Repeat
    // possible again.
    EXPECT_EQ(board.spots()[dz::DoubleZero].rebet, 25);
}

TEST_F(RouletteBoardTest, BetListIsInSpotOrderOnBothLayouts)
{
    enter(ScreenId::TimedRoulette32);
    bet(0, 1);
    bet(single::Column1, 5);
    bet(single::Last, 10);
    QList<double> expected(156, 0.0);
    expected[0] = 1;
    expected[37] = 5;
    expected[155] = 10;
    EXPECT_EQ(board.betList(), expected);
    EXPECT_EQ(board.winFor(3), 15); // the column pays 3 for each of 3, 6, ..., 36
    EXPECT_EQ(board.winFor(1), 0);
    // One entry for each number of the wheel: 37 with a single zero, 38 on the other layout, where
    // index 37 stands for 00.
    EXPECT_EQ(board.winList(37).size(), 37);

    enter(ScreenId::TimedRoulette33);
    bet(dz::DoubleZero, 10);
    bet(dz::Last, 5);
    QList<double> expected33(161, 0.0);
    expected33[37] = 10;
    expected33[160] = 5;
    EXPECT_EQ(board.betList(), expected33);
    QList<double> wins(38, 0.0);
    wins[33] = 90; // split 33-36 at 18
    wins[36] = 90;
    wins[37] = 360; // 00 pays its straight-up only
    EXPECT_EQ(board.winList(38), wins);
}

TEST_F(RouletteBoardTest, WinsFollowEachScreensPayoutTable)
{
    enter(ScreenId::TimedRoulette32);
    bet(19, 10);
    bet(single::Red, 10);
    // The number pays 10 x 36 and red pays 10 x 2, 380 together. Live roulette pays 10 less for
    // the same two bets.
    EXPECT_EQ(board.winFor(19), 380);
    enter(ScreenId::LiveRoulette);
    bet(19, 10);
    bet(single::Red, 10);
    EXPECT_EQ(board.winFor(19), 370);
    // Entering again empties the board. Number 5 is red, so a leftover red stake would add 20 to
    // the corner's 87.5.
    enter(ScreenId::LiveRoulette);
    bet(single::Corner1245, 10);
    EXPECT_DOUBLE_EQ(board.winFor(5), 87.5);

    enter(ScreenId::TimedRoulette33);
    bet(0, 10);
    bet(dz::Split0And00, 10);
    bet(dz::FiveLine, 10);
    bet(dz::Low, 10);
    // Three bets cover 0: 10 x 36, 10 x 18 and 10 x 6. The stake on 1 to 18 adds nothing, since a
    // zero belongs to neither half.
    EXPECT_EQ(board.winFor(0), 360 + 180 + 60);
    EXPECT_EQ(board.winFor(37), 180 + 60);
}

TEST_F(RouletteBoardTest, FullHouseOnlyWithEverySpotStaked)
{
    for (int spots : { 156, 161 }) {
        SCOPED_TRACE(spots);
        enter(spots == 156 ? ScreenId::TimedRoulette32 : ScreenId::TimedRoulette33);
        // Leaves just the last index empty, so a check that stops one spot short would report a
        // full house too early.
        QList<double> allButLast(spots, 1.0);
        allButLast.back() = 0;
        board.showTicketAmounts(allButLast);
        EXPECT_FALSE(board.isFullHouse());
        bet(spots - 1, 1);
        EXPECT_TRUE(board.isFullHouse());
    }
}

// ---- hold repeat ---------------------------------------------------------------------------

TEST_F(RouletteBoardTest, HoldingASpotAddsAChipEvery150Ms)
{
    enter(ScreenId::TimedRoulette32, 1000);
    // The press stakes the first chip at once, and the 150 ms run from there. By 450 ms three
    // ticks have added three more, making 4.
    board.pressSpot(0);
    EXPECT_EQ(stake(0), 1);
    scheduler.advance(149);
    EXPECT_EQ(stake(0), 1);
    scheduler.advance(1);
    EXPECT_EQ(stake(0), 2);
    scheduler.advance(300);
    EXPECT_EQ(stake(0), 4);
    // The tick takes the chip selected at that moment.
    board.selectChip(2);
    scheduler.advance(150);
    EXPECT_EQ(stake(0), 14);
}

TEST_F(RouletteBoardTest, HoldRepeatStops)
{
    struct Case {
        const char *name;
        std::function<void(RouletteBoard &)> stop;
        double stakeAfter;
    };
    // Each action comes at 450 ms with 4 staked, followed by another 900 ms. Leaving a different
    // spot must not stop the repeat, so six more ticks bring that row to 10.
    const Case cases[] = {
        { "button released", [](RouletteBoard &b) { b.releasePointer(); }, 4 },
        { "pointer leaves the spot", [](RouletteBoard &b) { b.pointerOffSpot(4); }, 4 },
        { "betting closes", [](RouletteBoard &b) { b.closeBetting(); }, 4 },
        { "pointer leaves another spot", [](RouletteBoard &b) { b.pointerOffSpot(5); }, 4 + 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        enter(ScreenId::TimedRoulette32, 1000);
        board.pressSpot(4);
        scheduler.advance(450);
        ASSERT_EQ(stake(4), 4);
        c.stop(board);
        scheduler.advance(900);
        EXPECT_EQ(stake(4), c.stakeAfter);
        // The last row is still repeating at this point. Without the release its timer would be
        // counted as active below.
        board.releasePointer();
    }
    EXPECT_EQ(scheduler.activeCount(), 0);
}

TEST_F(RouletteBoardTest, HoldRepeatRespectsTheLimitsOnEveryTick)
{
    // A balance of 20 pays for the press and three ticks of 5. The other seven ticks within 1500
    // ms must be refused, not push the balance below zero.
    enter(ScreenId::TimedRoulette32, 20);
    board.setChipValue(5);
    board.pressSpot(4);
    scheduler.advance(1500);
    EXPECT_EQ(stake(4), 20);
    EXPECT_EQ(balance, 0);
    board.releasePointer();
}

// ---- racetrack, highlight, tooltip ---------------------------------------------------------

TEST_F(RouletteBoardTest, TiersWithAShortBalanceStakesTheFirstNumbersOnly)
{
    // The numbers are staked one after another until the money runs out: 30 pays for 27, 13 and 36
    // at 10 each. The bet is neither refused as a whole nor spread thinner.
    enter(ScreenId::LiveRoulette, 30);
    board.setChipValue(10);
    board.pressRacetrack(0);
    QList<double> expected(156, 0.0);
    expected[27] = expected[13] = expected[36] = 10;
    EXPECT_EQ(board.betList(), expected);
    EXPECT_EQ(balance, 0);

    // Entering reset the chip to 1, which 30 easily covers, so the empty result shows that this
    // screen ignores the racetrack rather than running short.
    enter(ScreenId::TimedRoulette33, 30);
    board.pressRacetrack(0);
    EXPECT_EQ(board.totalBet(), 0);
}

TEST_F(RouletteBoardTest, NeighbourButtonOpensThePanelWithMoreThanTenSeconds)
{
    enter(ScreenId::TimedRoulette32);
    EXPECT_TRUE(view.neighbourButton);
    secondsLeft = 10;
    board.pressNeighbourButton();
    EXPECT_FALSE(view.panel);
    secondsLeft = 11;
    board.pressNeighbourButton();
    EXPECT_TRUE(view.panel);
    board.closeRacetrackPanel();
    EXPECT_FALSE(view.panel);
    // Opened once more so that closing the betting has a panel to take down along with its button.
    board.pressNeighbourButton();
    board.closeBetting();
    EXPECT_FALSE(view.panel);
    EXPECT_FALSE(view.neighbourButton);
}

TEST_F(RouletteBoardTest, HighlightCoversTheSpotAndItsNumbers)
{
    enter(ScreenId::TimedRoulette32);
    // A corner lights itself and the four numbers it covers. Number 3 is the neighbour that must
    // stay dark.
    board.pointerOverSpot(single::Corner1245, { 0, 0 });
    for (int spot : { single::Corner1245, 1, 2, 4, 5 })
        EXPECT_EQ(view.looks[spot], SpotLook::Highlighted) << spot;
    EXPECT_EQ(view.looks[3], SpotLook::Normal);
    board.pointerOffSpot(single::Corner1245);
    for (int spot : { single::Corner1245, 1, 2, 4, 5 })
        EXPECT_EQ(view.looks[spot], SpotLook::Normal) << spot;

    board.pointerOverRacetrack(1); // orphelins
    for (int number : { 17, 34, 6, 1, 20, 14, 31, 9 })
        EXPECT_EQ(view.cellLooks[number], SpotLook::Highlighted) << number;
    EXPECT_EQ(view.cellLooks[0], SpotLook::Normal);
    board.pointerOffRacetrack(1);
    EXPECT_EQ(view.cellLooks[17], SpotLook::Normal);
}

TEST_F(RouletteBoardTest, TooltipShowsAStakedSpotsAmountWhereTheScreenHasOne)
{
    enter(ScreenId::LiveRoulette);
    board.pointerOverSpot(7, { 100, 100 });
    EXPECT_FALSE(view.tooltip);
    bet(7, 5);
    board.pointerOverSpot(7, { 100, 100 });
    ASSERT_TRUE(view.tooltip);
    EXPECT_EQ(view.tooltip->first, 5);
    // The tooltip is placed 10 to the right of and 60 below the pointer position that was passed
    // in.
    EXPECT_EQ(view.tooltip->second, QPoint(110, 160));
    board.pointerOffSpot(7);
    EXPECT_FALSE(view.tooltip);

    enter(ScreenId::TimedRoulette32);
    bet(7, 5);
    board.pointerOverSpot(7, { 100, 100 });
    // The spot is staked here just as above, so the missing tooltip comes from the screen and not
    // from an empty spot.
    EXPECT_FALSE(view.tooltip);
}

// ---- betting open and closed ---------------------------------------------------------------

TEST_F(RouletteBoardTest, ClosedBettingIgnoresThePlayer)
{
    enter(ScreenId::TimedRoulette32, 100);
    bet(7, 10);
    board.closeBetting();
    EXPECT_FALSE(view.bettingEnabled);
    EXPECT_FALSE(enabled(BoardButton::Clear));
    EXPECT_FALSE(enabled(BoardButton::Double));
    EXPECT_FALSE(enabled(BoardButton::Repeat));
    // From here the player's actions are tried one after another and none may change anything.
    // Index 4 would have selected the chip of 50, but the 10 from bet() stays.
    board.pressSpot(8);
    board.removeSpot(7);
    board.selectChip(4);
    board.pressRacetrack(0);
    board.clickButton(BoardButton::Clear);
    board.pointerOverSpot(single::Red, { 0, 0 });
    EXPECT_EQ(view.looks[single::Red], SpotLook::Normal);
    EXPECT_EQ(view.looks[1], SpotLook::Normal);
    EXPECT_EQ(board.betList()[8], 0);
    EXPECT_EQ(stake(7), 10);
    EXPECT_EQ(board.chipValue(), 10);
    EXPECT_EQ(balance, 90);

    // The stake survived the closed phase and can be taken back once betting is open again, which
    // returns the balance to 100.
    board.openBetting();
    EXPECT_TRUE(view.bettingEnabled);
    board.removeSpot(7);
    EXPECT_EQ(balance, 100);
}

// Timed tables switch these buttons off on closing, as the test above shows; live roulette leaves
// them as they were. With 90 left against 10 staked, Double was on before closing.
TEST_F(RouletteBoardTest, ClosingBettingKeepsTheButtonsOfTheUntimedScreens)
{
    enter(ScreenId::LiveRoulette, 100);
    bet(7, 10);
    board.closeBetting();
    EXPECT_TRUE(board.isEnabled(BoardButton::Clear));
    EXPECT_TRUE(board.isEnabled(BoardButton::Double));
}

} // namespace
