/*
 * Drives a real ThreeWheelBoard through presses, window changes and draws, then checks the stakes
 * it holds, the money left and what it reported outwards. The board works on the fixture's own
 * balance, so a test can set that variable directly and see the board's bets change it. Display
 * calls land in a recording view and sounds in that view's cue list, where tests read the last
 * look shown or count events. Tests that need a running round start with open(), and table-driven
 * ones call it again for each row, relying on it to empty the board the row before left behind.
 */
#include "games/three_wheel/ThreeWheelBoard.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

using namespace threewheel;

constexpr CellId single(int i)
{
    return { CellKind::Single, i };
}
constexpr CellId twoDigit(int i)
{
    return { CellKind::Double, i };
}
// The index is the whole three-digit number. Its hundreds digit names the window and the rest the
// position there, so 345 is position 45 of window 3.
constexpr CellId triple(int i)
{
    return { CellKind::Triple, i };
}

// Remembers the last thing shown for each part of the board, and every cue in order.
struct RecordingView final : ThreeWheelBoardView {
    // Cell looks as the tests expect them: 1 for a cell at rest, 2 for one with a stake, 3 for one
    // marked as drawn.
    struct Face {
        int look = 0;
        QString number, amount;
    };
    // Keyed by kind and index together, because single 5, double 05 and triple 005 share an index
    // but are separate cells.
    std::map<std::pair<int, int>, Face> cells;
    // 1 is a window at rest, 2 the shown window and 3 a window with a stake; 3 wins when both
    // apply.
    std::array<int, 10> selectors {};
    int shownWindow = -1;
    // 2 marks the selected chip or the one under the pointer, 1 the others.
    std::array<int, 9> chips {};
    // In the looks checked here, 1 stands for a button that can be used and 3 for one that cannot.
    BoardButtons buttons;
    QString balance, total;
    int winHides = 0;
    int bannerRests = 0;
    // Grows with each showCell call and is never reset, so a test notes it before an action and
    // looks at the difference to learn how many cells were redrawn.
    int cellDraws = 0;
    bool tipShown = false;
    // Hiding the tooltip leaves these texts in place; tipShown alone tells whether it is up.
    QString tipNumber, tipStake, tipWin;
    QString lineTip;
    // Filled by the callback the fixture gives the board, not by a view method.
    std::vector<SoundCue> cues;

    Face face(CellId c) const
    {
        // A cell that was never drawn yields look 0, which differs from the 1 of a cell drawn at
        // rest, so a missing draw cannot pass for a correct one.
        auto it = cells.find({ int(c.kind), c.index });
        return it == cells.end() ? Face {} : it->second;
    }
    void showCell(CellId cell, int look, const QString &number, const QString &amount) override
    {
        cells[{ int(cell.kind), cell.index }] = { look, number, amount };
        ++cellDraws;
    }
    void showSelector(int hundreds, int look, const QString &) override { selectors[hundreds] = look; }
    void showHundredsWindow(int hundreds) override { shownWindow = hundreds; }
    void restLines(BetWindow) override { }
    void showChip(int index, int look) override { chips.at(index) = look; }
    void showButtons(const BoardButtons &looks) override { buttons = looks; }
    void showBalance(const QString &text) override { balance = text; }
    void showTotalBet(const QString &text) override { total = text; }
    void hideWinDisplay() override { ++winHides; }
    void restBanner() override { ++bannerRests; }
    void showCellTooltip(CellId, const QString &number, const QString &stake, const QString &win) override
    {
        tipShown = true;
        tipNumber = number;
        tipStake = stake;
        tipWin = win;
    }
    void hideCellTooltip() override { tipShown = false; }
    void showLineTooltip(const Line &, const QString &total) override { lineTip = total; }
};

// Reals in [0, 1) from a fixed seed, the same on every machine.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) { }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power
    // -53. The largest result is 1 - 2^-53, so 1.0 is never reached. The standard fixes the output
    // of mt19937_64 but not that of its real distributions, hence the scaling by hand.
    double uniform() override { return double(m_engine() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_engine;
};

class ThreeWheelBoardTest : public ::testing::Test
{
protected:
    // Screen entry and an open board with `points` to bet.
    void open(double points)
    {
        // Set before setUp(), which already shows the balance. Opening the betting then drops
        // stakes from an earlier round without paying them back, so the balance stays at exactly
        // this amount.
        balance = points;
        board.setUp();
        // Well above the five seconds at which repeating a bet is refused.
        board.setRemainingTime(60);
        board.openBetting();
        // Cues of the opening itself are dropped so that counts start at zero. The view's other
        // counters run on.
        view.cues.clear();
    }
    void chip(double value)
    {
        // Must be in the board's own chip order, since the position found here is passed on as the
        // chip index.
        static const double values[] = { 1, 2, 5, 10, 20, 50, 100, 500, 1000 };
        for (int i = 0; i < 9; ++i)
            if (values[i] == value)
                return board.clickChip(i);
        // Marks the test as failed but does not stop it; the previously selected chip stays in
        // use.
        ADD_FAILURE() << "no chip of " << value;
    }
    // Goes through the same press as a player's, so limits and balance apply and some of the
    // presses may be refused. The chip stays selected afterwards.
    void put(CellId cell, double chipValue, int presses = 1)
    {
        chip(chipValue);
        for (int i = 0; i < presses; ++i)
            board.pressCell(cell);
    }
    double value(CellId c) const { return board.cell(c).value; }
    int count(SoundCue cue) const { return int(std::count(view.cues.begin(), view.cues.end(), cue)); }

    // The balance, view and random source must stay declared above the board. Members are built in
    // order of declaration and destroyed in reverse, so the board finds them ready and goes before
    // they do.
    double balance = 0;
    RecordingView view;
    // GoogleTest builds a new fixture for each test, so each one starts at the beginning of the
    // same sequence, whatever ran before it.
    SeededRandom random { 20240611 };
    ThreeWheelBoard board { view, balance, random, [this](SoundCue cue) { view.cues.push_back(cue); } };
};

// --- Cells and their limits ---

TEST_F(ThreeWheelBoardTest, EachKindOfCellStopsAtItsLimit)
{
    // The chip is pressed the given number of times and `held` is what must remain. The rows pin
    // limits of 100 for a triple cell, 1,000 for a double and 10,000 for a single: ten chips of
    // 1000 fill single 4 and the eleventh is refused. A chip that does not fit is refused whole,
    // not cut down to the room left.
    struct Case {
        CellId cell;
        double chip;
        int presses;
        double held;
    } cases[] = {
        { triple(345), 50, 3, 100 }, // two presses fill it, the third is refused
        { triple(999), 1000, 1, 0 }, // chip 1000 never fits a triple cell
        { triple(0), 100, 2, 100 },
        { twoDigit(7), 500, 3, 1000 },
        { twoDigit(99), 1000, 2, 1000 },
        { single(4), 1000, 11, 10000 },
        { single(0), 20, 1, 20 },
    };
    for (const Case &c : cases) {
        // Far more than any row stakes, so a refusal can come only from the cell's limit.
        open(1e6);
        put(c.cell, c.chip, c.presses);
        EXPECT_EQ(value(c.cell), c.held) << ThreeWheelBoard::cellNumber(c.cell).toStdString();
        EXPECT_EQ(balance, 1e6 - c.held);
        EXPECT_EQ(board.totalBet(), c.held);
        EXPECT_EQ(count(SoundCue::ChipDrop), c.presses); // the press's cue plays, refused or not
    }
}

TEST_F(ThreeWheelBoardTest, AChipNeedsTheBalanceToCoverIt)
{
    open(4);
    put(single(1), 5);
    EXPECT_EQ(value(single(1)), 0);
    EXPECT_EQ(balance, 4);
    EXPECT_EQ(view.face(single(1)).look, 1);

    // A balance equal to the chip is enough for a cell press; a line press is stricter.
    open(5);
    put(single(1), 5);
    EXPECT_EQ(value(single(1)), 5);
    EXPECT_EQ(balance, 0);
}

TEST_F(ThreeWheelBoardTest, APlacedChipShowsOnTheCellTheTextsAndTheButtons)
{
    // The half point shows that the balance is written with two decimals while stakes and totals
    // are written without.
    open(100.5);
    EXPECT_EQ(view.chips[0], 2); // chip 1 stays selected when betting opens
    // Opening may hide the win display too, so only a rise after this point counts.
    const int winHides = view.winHides;
    put(twoDigit(7), 20);
    EXPECT_EQ(view.face(twoDigit(7)).look, 2);
    EXPECT_EQ(view.face(twoDigit(7)).number, "07");
    EXPECT_EQ(view.face(twoDigit(7)).amount, "20");
    EXPECT_EQ(view.balance, "80.50");
    EXPECT_EQ(view.total, "20");
    EXPECT_GT(view.winHides, winHides);
    EXPECT_EQ(view.buttons.clear, 1);
    EXPECT_EQ(view.buttons.doubleUp, 1);
    EXPECT_EQ(view.buttons.repeat, 3);
    // A chip on a double cell marks the shown window's selector all the same.
    EXPECT_EQ(view.selectors[0], 3);
    EXPECT_TRUE(view.tipShown);
    EXPECT_EQ(view.tipNumber, "07");
}

TEST_F(ThreeWheelBoardTest, TheCellTooltipShowsThePossibleWin)
{
    // A stake of 3 pays 900 times on a triple cell, 90 times on a double and 9 times on a single,
    // giving 2700, 270 and 27.
    struct Case {
        CellId cell;
        double stake;
        QString number, win;
    } cases[] = {
        { triple(5), 3, "005", "2700" },
        { twoDigit(5), 3, "05", "270" },
        { single(5), 3, "5", "27" },
    };
    for (const Case &c : cases) {
        open(1000);
        put(c.cell, 1, int(c.stake));
        EXPECT_EQ(view.tipNumber, c.number);
        EXPECT_EQ(view.tipStake, "3");
        EXPECT_EQ(view.tipWin, c.win);
    }
}

// --- Removal ---

TEST_F(ThreeWheelBoardTest, RemovalGivesBackTheNewestAmountFirst)
{
    open(100);
    put(twoDigit(8), 1);
    board.secondaryPressCell(twoDigit(8));
    EXPECT_EQ(value(twoDigit(8)), 0);
    EXPECT_EQ(balance, 100);
    view.cues.clear();
    put(single(3), 5);
    put(single(3), 10);
    // Doubling is stored as one new entry of 15 on top of the 5 and the 10, not as a copy of each
    // chip. That is why the first removal below gives back 15 at once.
    board.doubleBets(); // adds 15
    ASSERT_EQ(value(single(3)), 30);
    ASSERT_EQ(balance, 70);

    // The cell goes from 30 to 15, 5 and 0 while the balance climbs from 70 to 85, 95 and 100.
    const double returned[] = { 15, 10, 5 };
    double expectedBalance = 70;
    for (double amount : returned) {
        const double before = value(single(3));
        board.secondaryPressCell(single(3));
        expectedBalance += amount;
        EXPECT_EQ(value(single(3)), before - amount);
        EXPECT_EQ(balance, expectedBalance);
    }
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(view.face(single(3)).look, 1);
    EXPECT_EQ(view.total, "0");
    EXPECT_EQ(count(SoundCue::ChipLift), 3);

    // Nothing more to take: no cue, the tooltip hides, the balance stays.
    board.secondaryPressCell(single(3));
    EXPECT_EQ(count(SoundCue::ChipLift), 3);
    EXPECT_FALSE(view.tipShown);
    EXPECT_EQ(balance, 100);
}

// --- Rows and columns ---

TEST_F(ThreeWheelBoardTest, ALinePressNeedsTheChipToLeaveSomeBalance)
{
    // The flag is false for a row and true for a column, and the last number says which one; this
    // is 000 to 009.
    const Line row { BetWindow::ofHundreds(0), false, 0 };
    // The balance equals the chip. A single cell would take it, but a line press needs more than
    // the chip's value and is refused before it stakes or sounds anything.
    open(10);
    chip(10);
    view.cues.clear();
    board.lineBet(row);
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(balance, 10);
    EXPECT_TRUE(view.cues.empty());

    // 25 with chip 10: the row's first two cells take one, the other eight refuse.
    open(25);
    chip(10);
    view.cues.clear();
    board.lineBet(row);
    EXPECT_EQ(value(triple(0)), 10);
    EXPECT_EQ(value(triple(1)), 10);
    for (int p = 2; p < 10; ++p)
        EXPECT_EQ(value(triple(p)), 0) << p;
    EXPECT_EQ(balance, 5);
    // The line's tooltip counts what its cells hold, two stakes of 10, not what a full row would
    // cost.
    EXPECT_EQ(view.lineTip, "20");
    // One cue for the whole line, however many cells took the chip.
    EXPECT_EQ(count(SoundCue::ChipDrop), 1);
}

TEST_F(ThreeWheelBoardTest, RowsAndColumnsCoverTheirTenCellsOnEveryWindow)
{
    // Within its window, row r covers positions 10r to 10r+9 and column c covers c, c+10 and so on
    // up to c+90. Column 9 of window 7 is therefore 709, 719, ... 799.
    struct Case {
        Line line;
        std::vector<CellId> covered;
    } cases[] = {
        { { BetWindow::doubles(), false, 3 },
            { twoDigit(30), twoDigit(31), twoDigit(32), twoDigit(33), twoDigit(34), twoDigit(35), twoDigit(36),
                twoDigit(37), twoDigit(38), twoDigit(39) } },
        { { BetWindow::doubles(), true, 3 },
            { twoDigit(3), twoDigit(13), twoDigit(23), twoDigit(33), twoDigit(43), twoDigit(53), twoDigit(63),
                twoDigit(73), twoDigit(83), twoDigit(93) } },
        { { BetWindow::ofHundreds(7), true, 9 },
            { triple(709), triple(719), triple(729), triple(739), triple(749), triple(759), triple(769), triple(779),
                triple(789), triple(799) } },
        { { BetWindow::ofHundreds(2), false, 0 },
            { triple(200), triple(201), triple(202), triple(203), triple(204), triple(205), triple(206), triple(207),
                triple(208), triple(209) } },
    };
    for (const Case &c : cases) {
        open(1000);
        chip(2);
        // The line carries its own window, so it takes bets on windows 7 and 2 although window 0
        // is the one shown.
        board.lineBet(c.line);
        EXPECT_EQ(board.totalBet(), 20);
        for (CellId cell : c.covered)
            EXPECT_EQ(value(cell), 2) << ThreeWheelBoard::cellNumber(cell).toStdString();
        // Takes the newest amount off each of the ten cells; with one chip on each, that empties
        // the line.
        board.secondaryPressLine(c.line);
        EXPECT_EQ(board.totalBet(), 0);
        EXPECT_EQ(balance, 1000);
        EXPECT_EQ(view.lineTip, "0");
    }
}

// --- Doubling ---

TEST_F(ThreeWheelBoardTest, DoublingRespectsLimitsAndTheBalanceInVisitingOrder)
{
    // `amount` is staked before doubling and `after` is expected once it is done; equal values
    // mean the cell was passed over.
    struct Stake {
        CellId cell;
        double amount;
        double after;
    };
    // In "limits", 600 and 60 would pass 1,000 and 100, so those cells stay as they are, while 50
    // reaches 100 exactly. In "order", the 30 spare goes to single 9, then triple 500 at position
    // 0, then double 01, and nothing is left for triple 001. In the last case single 9 needs 20 of
    // the 15 spare and is skipped, then triple 500 takes 10.
    struct Case {
        const char *name;
        double spare; // balance left once the stakes are down
        std::vector<Stake> stakes;
    } cases[] = {
        { "limits", 1000,
            { { twoDigit(4), 600, 600 }, { triple(123), 50, 100 }, { triple(124), 60, 60 }, { single(0), 1, 2 } } },
        // singles first, then per position the double cell and the triple cells of
        // windows 0 to 9: the balance runs out before triple 001
        { "order", 30,
            { { triple(1), 10, 10 }, { twoDigit(1), 10, 20 }, { twoDigit(0), 600, 600 }, { triple(500), 10, 20 },
                { single(9), 10, 20 } } },
        // a cell the balance cannot cover is passed, and the walk goes on
        { "walk goes on", 15, { { single(9), 20, 20 }, { triple(500), 10, 20 } } },
    };
    for (const Case &c : cases) {
        double staked = 0;
        for (const Stake &s : c.stakes)
            staked += s.amount;
        // Exactly the stakes plus the spare, so that the spare is what remains when doubling
        // starts.
        open(staked + c.spare);
        for (const Stake &s : c.stakes) {
            // Picks the largest of 100, 10 and 1 that fits into the amount. Amounts must be
            // multiples of that chip for the presses to land on them: 600 is six presses of 100,
            // 60 six of 10.
            chip(s.amount >= 100 ? 100 : s.amount >= 10 ? 10 : 1);
            // Runs until the cell holds the full amount, so a new case must keep each stake within
            // the cell's limit; a refused press would never end the loop.
            while (value(s.cell) < s.amount)
                board.pressCell(s.cell);
        }
        ASSERT_EQ(balance, c.spare) << c.name;
        view.cues.clear();
        const int draws = view.cellDraws;
        board.doubleBets();
        double added = 0;
        for (const Stake &s : c.stakes) {
            EXPECT_EQ(value(s.cell), s.after) << c.name << " " << ThreeWheelBoard::cellNumber(s.cell).toStdString();
            added += s.after - s.amount;
        }
        EXPECT_EQ(balance, c.spare - added) << c.name;
        EXPECT_EQ(board.totalBet(), staked + added) << c.name;
        EXPECT_EQ(view.cues, std::vector<SoundCue> { SoundCue::TableClick }) << c.name;
        // Only the doubled cells are drawn again, never the empty ones.
        int doubled = 0;
        // Adds 1 for each cell whose stake changed.
        for (const Stake &s : c.stakes)
            doubled += s.after != s.amount;
        EXPECT_EQ(view.cellDraws - draws, doubled) << c.name;
    }
}

// --- Clearing ---

TEST_F(ThreeWheelBoardTest, ClearGivesTheStakesBackTheNextDrawDoesNot)
{
    open(500);
    put(triple(345), 10);
    put(twoDigit(45), 20);
    put(single(5), 50);
    board.clearBets();
    EXPECT_EQ(balance, 500);
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(view.face(triple(345)).look, 1);
    EXPECT_EQ(view.face(triple(345)).amount, "");
    EXPECT_EQ(view.total, "0");
    EXPECT_EQ(view.buttons.clear, 3);
    EXPECT_EQ(count(SoundCue::ClearChips), 1);

    // Clearing an empty board does nothing, not even its cue.
    board.clearBets();
    EXPECT_EQ(count(SoundCue::ClearChips), 1);
    put(triple(0), 1);
    board.clearBets();
    EXPECT_EQ(balance, 500);
    EXPECT_EQ(count(SoundCue::ClearChips), 2);

    // These 70 points are lost to the draw: the next opening empties the cells but leaves the
    // balance at 430.
    put(single(5), 50);
    put(twoDigit(5), 20);
    board.closeBetting();
    const int draws = view.cellDraws;
    board.openBetting();
    EXPECT_EQ(view.cellDraws - draws, 2); // a clear draws only the cells that held a stake
    EXPECT_EQ(balance, 430);
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(value(single(5)), 0);
    EXPECT_EQ(view.face(single(5)).look, 1);
    // A removal after the clear finds nothing to give back.
    board.secondaryPressCell(single(5));
    EXPECT_EQ(balance, 430);
}

TEST_F(ThreeWheelBoardTest, TheDrawnLookLastsUntilTheNextClear)
{
    open(100);
    put(triple(2), 1);
    board.markDrawn(triple(1));
    board.markDrawn(triple(2)); // a staked cell keeps its stake look
    EXPECT_EQ(view.face(triple(1)).look, 3);
    EXPECT_EQ(view.face(triple(2)).look, 2);
    // Opening again clears the board, which puts both the drawn cell and the staked one back to
    // rest.
    board.openBetting();
    EXPECT_EQ(view.face(triple(1)).look, 1);
    EXPECT_EQ(view.face(triple(2)).look, 1);
}

// --- Windows ---

TEST_F(ThreeWheelBoardTest, SelectorsShowTheShownWindowAndTheStakedOnes)
{
    open(1000);
    board.selectWindow(3);
    put(triple(345), 10);
    board.selectWindow(5);
    EXPECT_EQ(view.shownWindow, 5);
    EXPECT_EQ(board.selectedWindow(), 5);
    // Window 3 keeps its stake mark after being left, and window 5 is marked as shown.
    EXPECT_EQ(view.selectors, (std::array<int, 10> { 1, 1, 1, 3, 1, 2, 1, 1, 1, 1 }));
    // A staked window keeps its stake look when shown.
    board.selectWindow(3);
    EXPECT_EQ(view.selectors, (std::array<int, 10> { 1, 1, 1, 3, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(count(SoundCue::WindowSelect), 3);
    board.clearBets();
    // With the stake gone, window 3 falls back to the look of the shown window rather than to
    // rest.
    EXPECT_EQ(view.selectors, (std::array<int, 10> { 1, 1, 1, 2, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(view.shownWindow, 3);
}

// --- Repeat ---

TEST_F(ThreeWheelBoardTest, RepeatPutsBackTheSubmittedBoard)
{
    open(1000);
    board.selectWindow(2);
    put(triple(245), 10, 3);
    put(twoDigit(45), 20);
    put(single(9), 50);
    // Taken while the stakes are still on the board, since the next opening removes them. The
    // total is 30 + 20 + 50.
    board.recordRebet();
    EXPECT_EQ(board.previousTotal(), 100);
    board.closeBetting();
    board.openBetting(); // the draw took the stakes
    ASSERT_EQ(balance, 900);
    EXPECT_EQ(view.buttons.repeat, 1);
    // Shows another window so that the repeat has to reach window 2 unseen: its selector gets the
    // stake mark while 7 stays shown.
    board.selectWindow(7);

    board.repeatPreviousBet();
    EXPECT_EQ(value(triple(245)), 30);
    EXPECT_EQ(value(twoDigit(45)), 20);
    EXPECT_EQ(value(single(9)), 50);
    EXPECT_EQ(view.face(triple(245)).amount, "30");
    EXPECT_EQ(balance, 800);
    EXPECT_EQ(board.totalBet(), 100);
    EXPECT_EQ(view.selectors[2], 3);
    EXPECT_EQ(view.selectors[7], 2);
    EXPECT_EQ(view.buttons.repeat, 3);
    EXPECT_EQ(count(SoundCue::TableClick), 1);
    // The repeated amount is the newest entry of each stack.
    board.secondaryPressCell(triple(245));
    // The 30 came from three presses of 10 but returns as a single entry, so one removal empties
    // the cell.
    EXPECT_EQ(value(triple(245)), 0);
}

TEST_F(ThreeWheelBoardTest, RepeatNeedsTimeAnEmptyBoardAndTheBalance)
{
    // A repeat needs more than five seconds left, no stake on the board and a balance of at least
    // the recorded total, here 100. Each refused row breaks just one of these.
    struct Case {
        const char *name;
        int secondsLeft;
        double balanceAfterDraw;
        bool chipOnBoard;
        bool repeats;
    } cases[] = {
        { "six seconds", 6, 500, false, true },
        { "five seconds", 5, 500, false, false },
        { "a chip on the board", 60, 500, true, false },
        { "balance just covers it", 60, 100, false, true },
        { "balance short", 60, 99, false, false },
    };
    for (const Case &c : cases) {
        open(1000);
        put(single(1), 100);
        board.recordRebet();
        board.closeBetting();
        board.openBetting();
        // Written straight into the balance the board shares, to stand for whatever the player has
        // left after the draw.
        balance = c.balanceAfterDraw;
        // Has to follow open(), which sets the time to 60.
        board.setRemainingTime(c.secondsLeft);
        if (c.chipOnBoard)
            put(single(2), 1);
        // Read after the extra chip, so its cost is not taken for a part of the repeat.
        const double before = balance;
        board.repeatPreviousBet();
        EXPECT_EQ(value(single(1)), c.repeats ? 100 : 0) << c.name;
        EXPECT_EQ(balance, c.repeats ? before - 100 : before) << c.name;
    }
    // Nothing was ever submitted: nothing to repeat.
    open(1000);
    // The loop above did record bets on this same board, so this also checks that entering the
    // screen again forgets them.
    board.repeatPreviousBet();
    EXPECT_EQ(board.totalBet(), 0);
}

// --- Quick pick ---

TEST_F(ThreeWheelBoardTest, QuickPickRefillsOnlyTheShownWindow)
{
    open(1000);
    board.selectWindow(4);
    put(triple(400), 50);
    put(triple(450), 20);
    put(triple(999), 5);
    put(twoDigit(12), 5);
    chip(1);
    // The 50 and 20 in window 4 are given back first. The 5 on triple 999 and the 5 on double 12
    // stay, so 990 is free and 100 cells at 1 bring it to 890.
    board.quickPick(CellKind::Triple, 100);
    for (int p = 0; p < 100; ++p)
        EXPECT_EQ(value(triple(400 + p)), 1) << p;
    EXPECT_EQ(value(triple(999)), 5);
    EXPECT_EQ(value(twoDigit(12)), 5);
    EXPECT_EQ(board.totalBet(), 110);
    EXPECT_EQ(balance, 890);
}

TEST_F(ThreeWheelBoardTest, QuickPickStopsWhereTheBalanceEnds)
{
    open(60);
    put(twoDigit(3), 20); // given back before the draw: 60 to spend
    chip(2);
    // 75 cells at 2 would cost 150, but 60 pays for 30.
    board.quickPick(CellKind::Double, 75);
    int staked = 0;
    for (int p = 0; p < 100; ++p) {
        const double v = value(twoDigit(p));
        EXPECT_TRUE(v == 0 || v == 2) << p;
        staked += v > 0;
    }
    EXPECT_EQ(staked, 30);
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(count(SoundCue::ChipDrop), 2); // the press, then one for the whole pick
}

TEST_F(ThreeWheelBoardTest, QuickPickDrawsDistinctPositionsUniformly)
{
    // Each pick gives back the stakes of the one before, so only five points are out at a time and
    // the balance never limits a pick.
    open(1e9);
    chip(1);
    // Each of 4,000 picks of 5 names 5 distinct cells; over all of them every position
    // should come up about 200 times.
    std::array<int, 100> hits {};
    for (int trial = 0; trial < 4000; ++trial) {
        board.quickPick(CellKind::Double, 5);
        int picked = 0;
        for (int p = 0; p < 100; ++p)
            if (value(twoDigit(p)) > 0) {
                ++picked;
                ++hits[p];
            }
        ASSERT_EQ(picked, 5) << trial;
    }
    // Sums the squared distance from 200 over 200 for each position, so a few favoured or
    // neglected positions raise it quickly.
    double chiSquare = 0;
    for (int h : hits)
        chiSquare += (h - 200.0) * (h - 200.0) / 200.0;
    // 99 degrees of freedom: about 99 for a fair draw; 200 lies far beyond any fair seed.
    EXPECT_LT(chiSquare, 200);
    // Catches a single starved position that the sum could hide. The spread of a fair count is
    // about 14, so 120 lies more than five spreads below 200.
    EXPECT_GT(*std::min_element(hits.begin(), hits.end()), 120);
}

TEST_F(ThreeWheelBoardTest, DrawDistinctCoversTheFirstDrawEvenly)
{
    // A source that names each of the 100 slots of the first draw once: every position
    // must come first exactly once.
    struct Stepping final : RandomSource {
        int step = 0;
        // Aims at the middle of each slot, so rounding cannot push a value into the next one.
        double uniform() override { return (step++ % 100 + 0.5) / 100; }
    } stepping;
    std::set<int> firsts;
    // With three reals used per call, the first draws fall on steps 0, 3, 6 and so on. As 3 and
    // 100 share no factor, 100 calls reach each slot once; asking for 2 or 5 positions would not.
    for (int i = 0; i < 100; ++i)
        firsts.insert(drawDistinct(100, 3, stepping).front());
    EXPECT_EQ(firsts.size(), 100u);

    // A faulty source at the top end still yields distinct positions in range.
    struct Top final : RandomSource {
        // Just outside the promised range: scaled by the number of positions left, it would point
        // one past the last.
        double uniform() override { return 1.0; }
    } top;
    // Drawing all 100 leaves no slack, since one repeated or out-of-range position would show in
    // the checks below.
    const std::vector<int> drawn = drawDistinct(100, 100, top);
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 100u);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 99);
}

// --- Betting open and closed ---

TEST_F(ThreeWheelBoardTest, OnlyChipsAnswerBeforeBettingOpens)
{
    // Does not use open(), because the betting must still be closed here.
    balance = 1000;
    board.setUp();
    EXPECT_EQ(view.selectors, (std::array<int, 10> { 2, 1, 1, 1, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(view.shownWindow, 0);
    EXPECT_EQ(view.chips, (std::array<int, 9> { 2, 1, 1, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(view.total, "");
    EXPECT_EQ(view.balance, "1000.00");
    board.clickChip(3);
    EXPECT_EQ(board.coinValue(), 10);
    EXPECT_EQ(view.chips[3], 2);
    EXPECT_EQ(view.chips[0], 1);
    // These four calls must leave stakes, window and balance untouched while the betting is
    // closed.
    board.pressCell(single(1));
    board.lineBet({ BetWindow::doubles(), false, 0 });
    board.quickPick(CellKind::Double, 5);
    board.selectWindow(4);
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(board.selectedWindow(), 0);
    EXPECT_EQ(balance, 1000);

    board.openBetting();
    EXPECT_EQ(view.buttons.info, 1);
    // The pointer highlights chip 6 beside the selected chip 3, and leaving takes away only that
    // highlight.
    board.pointerEntersChip(6);
    EXPECT_EQ(view.chips, (std::array<int, 9> { 1, 1, 1, 2, 1, 1, 2, 1, 1 }));
    board.pointerLeavesChip();
    EXPECT_EQ(view.chips, (std::array<int, 9> { 1, 1, 1, 2, 1, 1, 1, 1, 1 }));
    // Closing rests all nine chips but keeps the coin value. Chips answer before the first
    // opening, yet not after a close, so the click below changes nothing.
    board.closeBetting();
    EXPECT_EQ(view.chips, (std::array<int, 9> { 1, 1, 1, 1, 1, 1, 1, 1, 1 }));
    board.clickChip(5);
    EXPECT_EQ(board.coinValue(), 10);
    EXPECT_EQ(view.buttons, BoardButtons {});
}

TEST_F(ThreeWheelBoardTest, PressesOffTheBoardAreIgnored)
{
    open(1000);
    chip(10);
    // Indices just outside the ranges 0 to 9, 0 to 99 and 0 to 999.
    const CellId outside[] = { single(10), single(-1), twoDigit(100), triple(1000), triple(-1) };
    for (CellId cell : outside) {
        board.pressCell(cell);
        board.secondaryPressCell(cell);
        board.markDrawn(cell);
        // Reading a cell off the board must work as well and report no stake.
        EXPECT_EQ(board.cell(cell).value, 0);
    }
    board.clickChip(9);
    board.clickChip(-1);
    board.selectWindow(10);
    board.selectWindow(-1);
    board.switchWindow(10);
    EXPECT_EQ(board.totalBet(), 0);
    EXPECT_EQ(balance, 1000);
    EXPECT_EQ(board.coinValue(), 10);
    EXPECT_EQ(board.selectedWindow(), 0);
}

// --- The board's part of the bet and its win ---

TEST_F(ThreeWheelBoardTest, TheBetCarriesTheStakeListsOnlyForAStakedBoard)
{
    open(1000);
    QJsonObject empty;
    board.writeStakes(empty);
    EXPECT_TRUE(empty.isEmpty());

    put(triple(345), 1);
    put(twoDigit(45), 2);
    put(single(5), 5);
    QJsonObject bet;
    board.writeStakes(bet);
    // One list for the singles, one for the doubles and ten for the triples, one per window.
    EXPECT_EQ(bet.size(), 12);
    EXPECT_EQ(bet["single_betvalues"].toArray().size(), 10);
    EXPECT_EQ(bet["single_betvalues"].toArray().at(5).toDouble(), 5);
    EXPECT_EQ(bet["double_betvalues"].toArray().size(), 100);
    EXPECT_EQ(bet["double_betvalues"].toArray().at(45).toDouble(), 2);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(bet[QStringLiteral("tripple_betvalues_%1").arg(n)].toArray().size(), 100) << n;
    // Triple 345 belongs in list 3 at place 45; place 35 of list 4 is where a mix-up of the digits
    // would put it. The key's spelling has to match what writeStakes() writes.
    EXPECT_EQ(bet["tripple_betvalues_3"].toArray().at(45).toDouble(), 1);
    EXPECT_EQ(bet["tripple_betvalues_4"].toArray().at(35).toDouble(), 0);
}

TEST_F(ThreeWheelBoardTest, TheWinCountsTheDrawnCellsOfEachKind)
{
    open(1000);
    put(triple(345), 1);
    put(twoDigit(45), 2);
    put(single(5), 1, 3);
    put(triple(543), 1);
    // The whole number picks the triple cell, its last two digits the double and its last digit
    // the single. With stakes of 1, 2 and 3 those pay 900, 180 and 27. 145 misses the triple but
    // still hits double 45 and single 5, 5 counts as 005 and hits just the single, and the bonus
    // multiplies the whole sum.
    struct Case {
        int number;
        double bonus;
        double win;
    } cases[] = {
        { 345, 1, 900 + 180 + 27 },
        { 345, 2, 2 * (900 + 180 + 27) },
        { 145, 1, 180 + 27 },
        { 5, 1, 27 },
        { 543, 1, 900 },
        { 111, 1, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(board.winFor(c.number, c.bonus), c.win) << c.number;
}

} // namespace
