/*
 * Checks the betting slip, the draw history and the help text, first as bare logic and then as a
 * popup on a stage. Chips go onto a real ThreeWheelBoard with a silent view; a StakePanel takes
 * its rows from that board when it is filled, so the tests stake first and fill or open
 * afterwards. The popup tests read the same results back through named elements, whose labels join
 * the columns with tabs. Scrolling is driven by calling step by hand, which makes each expected
 * position a count of frames.
 */
#include "games/three_wheel/ThreeWheelInfo.h"
#include "games/three_wheel/ThreeWheelInfoPopup.h"
#include "games/three_wheel/ThreeWheelState.h"
#include "ui/Element.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

namespace {

using namespace threewheel;

// The board's constructor needs a view to report to. These tests read the board's stakes through
// the panels and the popup, so each report is dropped here.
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

// A constant in place of chance, which keeps anything the board draws from it the same on each
// run.
class FixedRandom final : public RandomSource
{
public:
    double uniform() override { return 0.5; }
};

// A board with chips placed on it directly.
struct SlipFixture {
    SlipFixture() { board.setUp(); }
    // Selects the chip by its index, not its worth, then places it the given number of times on
    // one cell. Chip 0 is worth 1 and chip 1 is worth 2, so stake(Single, 4, 0, 3) puts 3 on the
    // single 4. The chip stays selected on the board afterwards.
    void stake(CellKind kind, int index, int chip, int times = 1)
    {
        board.clickChip(chip);
        for (int i = 0; i < times; ++i)
            board.placeChip({ kind, index });
    }

    // The view, balance and random source must stay declared above the board: members are
    // initialised in declaration order, and the board's initialiser uses these three.
    NoView view;
    double balance = 100000;
    FixedRandom random;
    ThreeWheelBoard board { view, balance, random, {} };
};

TEST(ThreeWheelSlip, NineSinglesMakeTwoPagesWalkedByTheArrows)
{
    SlipFixture f;
    // A page holds eight rows, so nine singles are the smallest stake that spills over: 0 to 7 on
    // the first page and 8 alone on the second.
    for (int d = 0; d < 9; ++d)
        f.stake(CellKind::Single, d, 0);
    StakePanel panel(CellKind::Single);
    // Filling does not by itself guarantee hidden arrows, as the empty-list test below shows, so
    // the panel is put into a known state first.
    panel.hideArrows();
    panel.fill(f.board);
    EXPECT_EQ(panel.rows()[7].number, QStringLiteral("7"));
    EXPECT_FALSE(panel.leftShown());
    EXPECT_TRUE(panel.rightShown());

    panel.pageRight();
    EXPECT_EQ(panel.shownPage(), 1);
    EXPECT_EQ(panel.rows()[0], (SlipRow { "8", "1", "9" }));
    // The second page has a single entry. Its other rows must be blanked, or the numbers 1 to 7
    // would linger from the first page.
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
    // Multiplying by 11 gives eight different doubles, 00, 11 and so on up to 77, which fill one
    // page exactly. The last page is counted from zero, so it is 0 here.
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
    // Moves to the second page so that the refill has something to reset; without this step the
    // check for page 0 would pass even if fill kept the old page.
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
    // The win is the stake times the panel's payout: 2 x 900 = 1800 for a triple, 3 x 9 = 27 for a
    // single.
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
    // The nine singles have left the right arrow showing. Filling from the cleared board blanks
    // the rows but does not touch the arrows, so whoever wants them gone has to call hideArrows
    // before fill.
    f.board.clearBoard();
    panel.fill(f.board);
    EXPECT_TRUE(panel.rightShown());
    EXPECT_TRUE(panel.rows()[0].number.isEmpty());
}

TEST(ThreeWheelScrollers, TheListStopsAtBothEndsAndShortContentHasNoArrows)
{
    ListScroller shortList;
    // 240 is the height of the list's window, so content of exactly that height still counts as
    // fitting.
    shortList.setContentHeight(240);
    EXPECT_FALSE(shortList.arrowsShown());

    ListScroller list;
    list.setContentHeight(600);
    EXPECT_TRUE(list.arrowsShown());
    list.pointerOnDown();
    // At 3 units a frame, 400 frames cover 1200 units, far more than the way to the stop, so the
    // loop also proves that the list does not run on.
    for (int frame = 0; frame < 400; ++frame)
        list.step();
    // The downward movement ends on the first step that reaches or passes -219, so it may
    // overshoot by less than one step of 3. The upward one must land on Top exactly.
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
    // The text starts at 186 and moves 3 units a frame, so ten frames take it to 156.
    EXPECT_EQ(help.y(), 186 - 30);
    help.pointerOff();
    help.step();
    EXPECT_EQ(help.y(), 186 - 30) << "only a hovered arrow moves it";
    help.pointerOnDown();
    // From 156 down to -630 is 786 units, or 262 frames; the rest of the 400 press against the
    // stop and must change nothing.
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
    // The three lists run in parallel: play ids, bets and wins of the same draw share an index.
    // The serial is that index plus one, so the draw at index 1 is numbered 2.
    const QList<HistoryRow> rows = historyRows({ 5150, 5151 }, { 20, 7.5 }, { 0, 87.5 });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].serial, QStringLiteral("2"));
    EXPECT_EQ(rows[1].playId, QStringLiteral("5151"));
    EXPECT_EQ(rows[1].win, QStringLiteral("87.5"));
    EXPECT_TRUE(historyRows({}, {}, {}).isEmpty());
}

// The popup built on a stage of its own over a board and a visit's state, opened.
struct PopupFixture : SlipFixture {
    // The base class has already set up the board by the time this body runs, so the popup can be
    // built over it.
    PopupFixture() { popup.build(stage.layer(), board); }
    // Returns null when no element has the name, which the history test uses to prove that rows
    // are gone.
    Element *el(const QString &name) const { return stage.find(QStringLiteral("threewheel.info.") + name); }
    void steps(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            popup.step();
    }
    // Appends to the three lists together, since a draw is one index across them. The second draw
    // gets the fractions, a bet of 7.5 and a win of 87.5; the others bet 20 and win nothing.
    void visit(int draws)
    {
        for (int d = 0; d < draws; ++d) {
            state.gameSummaryId.append(5150 + d);
            state.gameSummaryBet.append(d == 1 ? 7.5 : 20);
            state.gameSummaryWon.append(d == 1 ? 87.5 : 0);
        }
    }

    Stage stage;
    ThreeWheelState state;
    bool showing = true;
    // The lambda reads showing at each call, so a test can take the screen away after the popup is
    // built. Declared last, the popup is destroyed before the stage and the state it was given.
    ThreeWheelInfoPopup popup { [this] { return showing; }, state };
};

TEST(ThreeWheelInfoPopup, OpensOnTheSlipAndEachTabShowsItsOwnView)
{
    PopupFixture f;
    f.stake(CellKind::Triple, 517, 1); // 2
    f.stake(CellKind::Single, 4, 0, 3); // 3
    EXPECT_FALSE(f.el(QStringLiteral("popup"))->isVisible());
    f.popup.open();
    EXPECT_TRUE(f.el(QStringLiteral("popup"))->isVisible());
    // In a row's name the first number is the panel (0 singles, 1 doubles, 2 triples) and the
    // second is the row on the page.
    EXPECT_EQ(f.el(QStringLiteral("row2.0"))->label(), QStringLiteral("517\t2\t1800"));
    EXPECT_EQ(f.el(QStringLiteral("row0.0"))->label(), QStringLiteral("4\t3\t27"));
    EXPECT_EQ(f.el(QStringLiteral("row0.1"))->label(), QString());
    EXPECT_EQ(f.el(QStringLiteral("row1.0"))->label(), QString());

    // Starts with the slip's own tab and comes back to it at the end, so pressing the tab already
    // shown and returning to an earlier one are both covered. Visual state 3 marks the selected
    // tab, 1 the others.
    for (int shown : { 0, 2, 1, 0 }) {
        f.el(QStringLiteral("tab%1").arg(shown))->press();
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(f.el(QStringLiteral("tab%1").arg(t))->visualState(), t == shown ? 3 : 1) << shown << t;
            EXPECT_EQ(f.el(QStringLiteral("view%1").arg(t))->isVisible(), t == shown) << shown << t;
        }
    }
    f.el(QStringLiteral("close"))->click();
    EXPECT_FALSE(f.el(QStringLiteral("popup"))->isVisible());
}

TEST(ThreeWheelInfoPopup, TheSlipArrowsPageAndReopeningStartsOnTheFirstPage)
{
    PopupFixture f;
    for (int d = 0; d < 9; ++d)
        f.stake(CellKind::Single, d, 0);
    f.popup.open();
    EXPECT_FALSE(f.el(QStringLiteral("left0"))->isVisible());
    EXPECT_TRUE(f.el(QStringLiteral("right0"))->isVisible());
    EXPECT_FALSE(f.el(QStringLiteral("right1"))->isVisible()) << "no doubles staked";

    f.el(QStringLiteral("right0"))->press();
    EXPECT_EQ(f.el(QStringLiteral("row0.0"))->label(), QStringLiteral("8\t1\t9"));
    EXPECT_EQ(f.el(QStringLiteral("row0.1"))->label(), QString());
    EXPECT_TRUE(f.el(QStringLiteral("left0"))->isVisible());
    EXPECT_FALSE(f.el(QStringLiteral("right0"))->isVisible());
    f.el(QStringLiteral("left0"))->press();
    EXPECT_EQ(f.el(QStringLiteral("row0.7"))->label(), QStringLiteral("7\t1\t9"));

    // Closes on the second page on purpose, so that reopening has to go back to the first.
    f.el(QStringLiteral("right0"))->press();
    f.popup.close();
    f.popup.open();
    EXPECT_EQ(f.el(QStringLiteral("row0.0"))->label(), QStringLiteral("0\t1\t9"));
    EXPECT_FALSE(f.el(QStringLiteral("left0"))->isVisible());
}

TEST(ThreeWheelInfoPopup, TheHistoryTabListsTheVisitsDrawsOnceWithTheirTotals)
{
    PopupFixture f;
    f.visit(2);
    f.popup.open();
    for (int again = 0; again < 2; ++again)
        f.el(QStringLiteral("tab1"))->press();
    EXPECT_EQ(f.el(QStringLiteral("history0"))->label(), QStringLiteral("1\t5150\t20\t0"));
    EXPECT_EQ(f.el(QStringLiteral("history1"))->label(), QStringLiteral("2\t5151\t7.5\t87.5"));
    // Counts the children because a lookup by name could find the first set of rows and miss a
    // duplicate one.
    EXPECT_EQ(f.el(QStringLiteral("historyContent"))->childItems().size(), 2) << "reopening the tab lists anew";
    EXPECT_EQ(f.el(QStringLiteral("totalBets"))->label(), QStringLiteral("27.5"));
    EXPECT_EQ(f.el(QStringLiteral("totalWins"))->label(), QStringLiteral("87.5"));
    EXPECT_FALSE(f.el(QStringLiteral("historyUp"))->isVisible()) << "two rows fit the window";

    f.popup.removeHistory();
    EXPECT_EQ(f.el(QStringLiteral("history0")), nullptr);
}

TEST(ThreeWheelInfoPopup, AHoveredArrowScrollsItsListFrameByFrameWhileThePopupIsOpen)
{
    PopupFixture f;
    f.visit(10); // 400 units of rows in a 240-unit window
    f.popup.open();
    f.el(QStringLiteral("tab1"))->press();
    EXPECT_TRUE(f.el(QStringLiteral("historyDown"))->isVisible());
    f.el(QStringLiteral("historyDown"))->hoverEnter();
    EXPECT_EQ(f.el(QStringLiteral("historyDown"))->visualState(), 2);
    f.steps(5);
    // Five frames at 3 units each. The element's position is measured from its resting place at 0,
    // unlike the scroller's own y.
    EXPECT_EQ(f.el(QStringLiteral("historyContent"))->y(), -15);

    f.el(QStringLiteral("tab2"))->press();
    f.el(QStringLiteral("helpDown"))->hoverEnter();
    f.steps(10);
    EXPECT_EQ(f.el(QStringLiteral("helpText"))->y(), -30);
    f.el(QStringLiteral("helpDown"))->hoverLeave();
    EXPECT_EQ(f.el(QStringLiteral("helpDown"))->visualState(), 1);
    f.steps(1);
    EXPECT_EQ(f.el(QStringLiteral("helpText"))->y(), -30) << "only a hovered arrow scrolls";

    // With the up arrow hovered, five live frames would lift the text from -30 to -15, so an
    // unchanged position shows that closing stopped the scrolling.
    f.el(QStringLiteral("helpUp"))->hoverEnter();
    f.popup.close();
    f.steps(5);
    EXPECT_EQ(f.el(QStringLiteral("helpText"))->y(), -30) << "a closed popup does not scroll";
    f.popup.open();
    f.el(QStringLiteral("tab2"))->press();
    EXPECT_EQ(f.el(QStringLiteral("helpText"))->y(), 0) << "the rules open at their top";
}

TEST(ThreeWheelInfoPopup, ItsHandlersDoNothingOnceTheScreenIsGone)
{
    PopupFixture f;
    f.popup.open();
    // From here the popup's handlers find the screen gone and must return before changing
    // anything: the tab and arrow stay at rest, and even the close button leaves the popup
    // visible.
    f.showing = false;
    f.el(QStringLiteral("tab2"))->press();
    f.el(QStringLiteral("helpDown"))->hoverEnter();
    f.el(QStringLiteral("close"))->click();
    EXPECT_EQ(f.el(QStringLiteral("tab2"))->visualState(), 1);
    EXPECT_EQ(f.el(QStringLiteral("helpDown"))->visualState(), 1);
    EXPECT_TRUE(f.el(QStringLiteral("popup"))->isVisible());
}

} // namespace
