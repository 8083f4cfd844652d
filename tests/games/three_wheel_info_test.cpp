/*
 * Checks the bet slip, the two scrollers and the history rows without a screen. Chips go on a real
 * board whose view does nothing; a StakePanel then reads that board when it is filled and cuts the
 * stakes into pages of eight rows. The scrollers are driven frame by frame: the pointer sets a
 * direction, and repeated steps move the content until it meets a stop. The history rows come from
 * a plain function over three parallel lists.
 */
#include "games/three_wheel/ThreeWheelInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace threewheel;

struct NoView final : ThreeWheelBoardView {
    void showCell(CellId, int, const QString &, const QString &) override { }
    void showSelector(int, int, const QString &) override { }
    void showHundredsWindow(int) override { }
    void restLines(BetWindow) override { }
    void showChip(int, int) override { }
    void showButtons(const BoardButtons &) override { }
    void showBalance(const QString &) override { }
    void showTotalBet(const QString &) override { }
    void hideWinDisplay() override { }
    void restBanner() override { }
    void showCellTooltip(CellId, const QString &, const QString &, const QString &) override { }
    void hideCellTooltip() override { }
    void showLineTooltip(const Line &, const QString &) override { }
};

class FixedRandom final : public RandomSource
{
public:
    double uniform() override { return 0.5; }
};

// A board with chips placed on it directly.
struct SlipFixture {
    SlipFixture() { board.setUp(); }
    // Selects the chip by its index, then adds it to one cell the given number of times. The index
    // is not the value: chip 1 is worth 2, so one call with chip 1 stakes 2.
    void stake(CellKind kind, int index, int chip, int times = 1)
    {
        board.clickChip(chip);
        for (int i = 0; i < times; ++i)
            board.placeChip({ kind, index });
    }

    NoView view;
    double balance = 100000;
    FixedRandom random;
    // Built from the three members above. Members are initialised in declaration order, so the
    // board has to stay below them.
    ThreeWheelBoard board { view, balance, random, {} };
};

TEST(ThreeWheelSlip, NineSinglesMakeTwoPagesWalkedByTheArrows)
{
    SlipFixture f;
    for (int d = 0; d < 9; ++d)
        f.stake(CellKind::Single, d, 0);
    StakePanel panel(CellKind::Single);
    // With the arrows hidden first, the right arrow seen below can only come from fill.
    panel.hideArrows();
    panel.fill(f.board);
    // Digits 0 to 7 fill the first page, so row 7 is its last and digit 8 moves to the next page.
    EXPECT_EQ(panel.rows()[7].number, QStringLiteral("7"));
    EXPECT_FALSE(panel.leftShown());
    EXPECT_TRUE(panel.rightShown());

    panel.pageRight();
    EXPECT_EQ(panel.shownPage(), 1);
    EXPECT_EQ(panel.rows()[0], (SlipRow { "8", "1", "9" }));
    EXPECT_TRUE(panel.rows()[1].number.isEmpty());
    EXPECT_TRUE(panel.leftShown());
    EXPECT_FALSE(panel.rightShown());

    panel.pageLeft();
    EXPECT_EQ(panel.shownPage(), 0);
    EXPECT_FALSE(panel.leftShown());
    EXPECT_TRUE(panel.rightShown());
}

TEST(ThreeWheelSlip, EightDoublesFitOnePageAndReopeningStartsOnTheFirstPage)
{
    SlipFixture f;
    // p * 11 gives eight different pairs, 00, 11 and so on to 77: exactly one full page.
    for (int p = 0; p < 8; ++p)
        f.stake(CellKind::Double, p * 11, 0);
    StakePanel doubles(CellKind::Double);
    doubles.fill(f.board);
    EXPECT_FALSE(doubles.rightShown());
    EXPECT_EQ(doubles.lastPage(), 0);

    for (int d = 0; d < 10; ++d)
        f.stake(CellKind::Single, d, 0);
    StakePanel singles(CellKind::Single);
    singles.fill(f.board);
    // Leaves the panel on its second page, so that the next fill has a page to reset.
    singles.pageRight();
    singles.hideArrows();
    singles.fill(f.board);
    EXPECT_EQ(singles.shownPage(), 0);
    EXPECT_EQ(singles.rows()[0].number, QStringLiteral("0"));
}

TEST(ThreeWheelSlip, EachRowShowsItsWinAtItsPanelsPayout)
{
    SlipFixture f;
    f.stake(CellKind::Triple, 517, 1); // 2
    f.stake(CellKind::Single, 4, 0, 3); // 3
    StakePanel triples(CellKind::Triple), singles(CellKind::Single);
    triples.fill(f.board);
    singles.fill(f.board);
    // 2 at 900 gives 1800; three chips of 1 at 9 give 27.
    EXPECT_EQ(triples.rows()[0], (SlipRow { "517", "2", "1800" }));
    EXPECT_EQ(singles.rows()[0], (SlipRow { "4", "3", "27" }));
}

TEST(ThreeWheelSlip, AnEmptyListLeavesTheArrowsAsTheyWere)
{
    SlipFixture f;
    for (int d = 0; d < 9; ++d)
        f.stake(CellKind::Single, d, 0);
    StakePanel panel(CellKind::Single);
    panel.fill(f.board);
    // Filling from an empty board blanks the rows but does not touch the arrows, so the right
    // arrow from the nine-row fill remains.
    f.board.clearBoard();
    panel.fill(f.board);
    EXPECT_TRUE(panel.rightShown());
    EXPECT_TRUE(panel.rows()[0].number.isEmpty());
}

TEST(ThreeWheelScrollers, TheListStopsAtBothEndsAndShortContentHasNoArrows)
{
    ListScroller shortList;
    shortList.setContentHeight(240);
    EXPECT_FALSE(shortList.arrowsShown());

    ListScroller list;
    list.setContentHeight(600);
    EXPECT_TRUE(list.arrowsShown());
    list.pointerOnDown();
    for (int frame = 0; frame < 400; ++frame)
        list.step();
    // The list may overrun its lower stop by less than 3, so it rests above -222 and no higher
    // than -219.
    EXPECT_LE(list.y(), -219);
    EXPECT_GT(list.y(), -219 - 3);
    const double stopped = list.y();
    list.step();
    EXPECT_EQ(list.y(), stopped) << "a movement that reached a stop stays stopped";
    list.pointerOnUp();
    for (int frame = 0; frame < 400; ++frame)
        list.step();
    EXPECT_EQ(list.y(), ListScroller::Top);
}

TEST(ThreeWheelScrollers, TheHelpTextIsHeldBetweenItsStops)
{
    HelpScroller help;
    help.pointerOnDown();
    for (int frame = 0; frame < 10; ++frame)
        help.step();
    EXPECT_EQ(help.y(), 186 - 30);
    help.pointerOff();
    help.step();
    EXPECT_EQ(help.y(), 186 - 30) << "only a hovered arrow moves it";
    help.pointerOnDown();
    // From 186 to -630 is 816, or 272 steps of 3, so 400 frames reach the stop and go on pushing
    // against it.
    for (int frame = 0; frame < 400; ++frame)
        help.step();
    EXPECT_EQ(help.y(), -630);
    help.pointerOnUp();
    for (int frame = 0; frame < 400; ++frame)
        help.step();
    EXPECT_EQ(help.y(), 186);
}

TEST(ThreeWheelHistory, RowsCountFromOneAndKeepFractions)
{
    // The lists run in parallel: index 1 joins play 5151, stake 7.5 and win 87.5 in one row.
    const QList<HistoryRow> rows = historyRows({ 5150, 5151 }, { 20, 7.5 }, { 0, 87.5 });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].serial, QStringLiteral("2"));
    EXPECT_EQ(rows[1].playId, QStringLiteral("5151"));
    EXPECT_EQ(rows[1].win, QStringLiteral("87.5"));
    EXPECT_TRUE(historyRows({}, {}, {}).isEmpty());
}

} // namespace
