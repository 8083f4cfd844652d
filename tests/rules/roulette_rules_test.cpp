/*
 * Checks the roulette rules shared by four games: which numbers a spot covers, what it pays, what
 * a whole board wins, and the colours, texts and racetrack cells. Stakes travel as one list per
 * board, where the position is the spot's index in spots(layout), so the win cases rest on the
 * index table checked first. winFor adds up stake times factor over the spots covering a number,
 * winList does so for a run of numbers from 0, and isBetList decides whether a list can be counted
 * at all. 00 is number 37 throughout.
 */
#include "rules/RouletteRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace arcade::rules::roulette {

namespace {

// The layout fixes the spot indices and the payout table the factors, so the same stakes can win
// differently: 10 on number 19 gives 360 timed and 350 fractional.
constexpr BoardRules Table32 { Layout::SingleZero, PayoutTable::Timed };
constexpr BoardRules Table33 { Layout::DoubleZero, PayoutTable::Timed };
constexpr BoardRules Fractional { Layout::SingleZero, PayoutTable::Fractional }; // live and spin roulette

// Factors such as 11.66 and 5.83 have no exact binary form, so wins are compared with this margin
// where such sums occur.
constexpr double Tolerance = 1e-9;

const char *layoutName(Layout layout)
{
    return layout == Layout::DoubleZero ? "double zero" : "single zero";
}

// Keys are spot indices of the given layout, not wheel numbers: red is 45 on the single-zero board
// and 46 on the double-zero one. An index is not range-checked, and a repeated index keeps its
// last stake.
QList<double> stakes(Layout layout, std::initializer_list<std::pair<int, double>> placed)
{
    QList<double> values(spotCount(layout), 0.0);
    for (const auto &[index, stake] : placed)
        values[index] = stake;
    return values;
}

QList<double> oneOnEverySpot(Layout layout)
{
    return QList<double>(spotCount(layout), 1.0);
}

// ---- spot lists ----------------------------------------------------------------------------

TEST(RouletteSpots, SingleZeroHas156AndDoubleZero161)
{
    // Both the count and the list are checked because stake lists are sized by spotCount but
    // indexed by position in spots.
    EXPECT_EQ(spotCount(Layout::SingleZero), 156);
    EXPECT_EQ(spots(Layout::SingleZero).size(), 156);
    EXPECT_EQ(spotCount(Layout::DoubleZero), 161);
    EXPECT_EQ(spots(Layout::DoubleZero).size(), 161);
}

struct SpotCase {
    Layout layout;
    int index;
    const char *name;
    // Compared in order, so the sequence matters: the 0-00 split is 0, 37 but the 00-2 split is
    // 37, 2.
    QList<int> numbers;
};

// Written out here so that the colour functions and the red and black spots are both checked
// against a separate list.
const QList<int> Red { 1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36 };
const QList<int> Black { 2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35 };
// The columns step by three: the top one holds the multiples of 3 and belongs to rowObj_1, the
// bottom one starts at 1 and belongs to rowObj_3.
const QList<int> TopColumn { 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36 };
const QList<int> MiddleColumn { 2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35 };
const QList<int> BottomColumn { 1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34 };
const QList<int> FirstDozen { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
const QList<int> ThirdDozen { 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36 };
const QList<int> Low { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 };
const QList<int> High { 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36 };
const QList<int> Even { 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36 };
const QList<int> Odd { 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35 };

// The first and last spot of every group, and the second where it shows the step.
const SpotCase spotCases[] = {
    { Layout::SingleZero, 0, "obj_0", { 0 } },
    { Layout::SingleZero, 17, "obj_17", { 17 } },
    { Layout::SingleZero, 36, "obj_36", { 36 } },
    { Layout::SingleZero, 37, "rowObj_1", TopColumn },
    { Layout::SingleZero, 38, "rowObj_2", MiddleColumn },
    { Layout::SingleZero, 39, "rowObj_3", BottomColumn },
    { Layout::SingleZero, 40, "twelveObj_1", FirstDozen },
    { Layout::SingleZero, 42, "twelveObj_3", ThirdDozen },
    { Layout::SingleZero, 43, "obj_1To18", Low },
    { Layout::SingleZero, 44, "objEven", Even },
    { Layout::SingleZero, 45, "objRed", Red },
    { Layout::SingleZero, 46, "objBlack", Black },
    { Layout::SingleZero, 47, "objOdd", Odd },
    { Layout::SingleZero, 48, "obj_19To36", High },
    { Layout::SingleZero, 49, "objTrio_0_1_2", { 0, 1, 2 } },
    { Layout::SingleZero, 50, "objTrio_0_2_3", { 0, 2, 3 } },
    { Layout::SingleZero, 51, "objSqr_1_2_4_5", { 1, 2, 4, 5 } },
    { Layout::SingleZero, 52, "objSqr_2_3_5_6", { 2, 3, 5, 6 } },
    { Layout::SingleZero, 53, "objSqr_4_5_7_8", { 4, 5, 7, 8 } },
    { Layout::SingleZero, 72, "objSqr_32_33_35_36", { 32, 33, 35, 36 } },
    { Layout::SingleZero, 73, "objSplit_1_2", { 1, 2 } },
    { Layout::SingleZero, 74, "objSplit_2_3", { 2, 3 } },
    { Layout::SingleZero, 75, "objSplit_4_5", { 4, 5 } },
    { Layout::SingleZero, 96, "objSplit_35_36", { 35, 36 } },
    { Layout::SingleZero, 97, "objStreet_1", { 1, 2, 3 } },
    { Layout::SingleZero, 98, "objStreet_2", { 4, 5, 6 } },
    { Layout::SingleZero, 108, "objStreet_12", { 34, 35, 36 } },
    { Layout::SingleZero, 109, "objLine_1", { 1, 2, 3, 4, 5, 6 } },
    { Layout::SingleZero, 110, "objLine_2", { 4, 5, 6, 7, 8, 9 } },
    { Layout::SingleZero, 119, "objLine_11", { 31, 32, 33, 34, 35, 36 } },
    { Layout::SingleZero, 120, "objSplit_0_1", { 0, 1 } },
    { Layout::SingleZero, 121, "objSplit_0_2", { 0, 2 } },
    { Layout::SingleZero, 122, "objSplit_0_3", { 0, 3 } },
    { Layout::SingleZero, 123, "objSplit_1_4", { 1, 4 } },
    { Layout::SingleZero, 124, "objSplit_2_5", { 2, 5 } },
    { Layout::SingleZero, 125, "objSplit_3_6", { 3, 6 } },
    { Layout::SingleZero, 155, "objSplit_33_36", { 33, 36 } },

    { Layout::DoubleZero, 0, "obj_0", { 0 } },
    { Layout::DoubleZero, 36, "obj_36", { 36 } },
    { Layout::DoubleZero, 37, "obj_37", { 37 } },
    { Layout::DoubleZero, 38, "rowObj_1", TopColumn },
    { Layout::DoubleZero, 39, "rowObj_2", MiddleColumn },
    { Layout::DoubleZero, 40, "rowObj_3", BottomColumn },
    { Layout::DoubleZero, 41, "twelveObj_1", FirstDozen },
    { Layout::DoubleZero, 43, "twelveObj_3", ThirdDozen },
    { Layout::DoubleZero, 44, "obj_1To18", Low },
    { Layout::DoubleZero, 45, "objEven", Even },
    { Layout::DoubleZero, 46, "objRed", Red },
    { Layout::DoubleZero, 47, "objBlack", Black },
    { Layout::DoubleZero, 48, "objOdd", Odd },
    { Layout::DoubleZero, 49, "obj_19To36", High },
    { Layout::DoubleZero, 50, "objTrio_00_2_3", { 37, 2, 3 } },
    { Layout::DoubleZero, 51, "objTrio_00_0_2", { 37, 0, 2 } },
    { Layout::DoubleZero, 52, "objTrio_0_1_2", { 0, 1, 2 } },
    { Layout::DoubleZero, 53, "objSqr_1_2_4_5", { 1, 2, 4, 5 } },
    { Layout::DoubleZero, 74, "objSqr_32_33_35_36", { 32, 33, 35, 36 } },
    { Layout::DoubleZero, 75, "objSplit_0_00", { 0, 37 } },
    { Layout::DoubleZero, 76, "objSplit_1_2", { 1, 2 } },
    { Layout::DoubleZero, 99, "objSplit_35_36", { 35, 36 } },
    { Layout::DoubleZero, 100, "objStreet_1", { 1, 2, 3 } },
    { Layout::DoubleZero, 111, "objStreet_12", { 34, 35, 36 } },
    { Layout::DoubleZero, 112, "objLine_0", { 37, 0, 1, 2, 3 } },
    { Layout::DoubleZero, 113, "objLine_1", { 1, 2, 3, 4, 5, 6 } },
    { Layout::DoubleZero, 123, "objLine_11", { 31, 32, 33, 34, 35, 36 } },
    { Layout::DoubleZero, 124, "objSplit_0_1", { 0, 1 } },
    { Layout::DoubleZero, 125, "objSplit_0_2", { 0, 2 } },
    { Layout::DoubleZero, 126, "objSplit_00_2", { 37, 2 } },
    { Layout::DoubleZero, 127, "objSplit_00_3", { 37, 3 } },
    { Layout::DoubleZero, 128, "objSplit_1_4", { 1, 4 } },
    { Layout::DoubleZero, 160, "objSplit_33_36", { 33, 36 } },
};

// The two layouts cannot share indices. The 00 straight-up moves the groups after it by one, and
// the extra trio and the 0-00 split move later ones further, so objStreet_1 is index 97 on the
// single-zero board and 100 on the double-zero one.
TEST(RouletteSpots, EachIndexIsItsSpotWithItsNumbers)
{
    for (const SpotCase &c : spotCases) {
        SCOPED_TRACE(std::string(layoutName(c.layout)) + " index " + std::to_string(c.index));
        ASSERT_LT(c.index, spots(c.layout).size());
        const Spot &spot = spots(c.layout).at(c.index);
        EXPECT_EQ(spot.name.toStdString(), c.name);
        EXPECT_EQ(spot.numbers, c.numbers);
    }
}

// How many spots cover one, two, ... numbers: a misplaced group boundary or a missing spot
// shows here even between the indices listed above.
TEST(RouletteSpots, SpotsBySizeAndNamesUnique)
{
    // The counts add up to the whole board: 37 + 60 + 14 + 22 + 11 + 6 + 6 = 156, and 38 + 62 + 15
    // + 22 + 1 + 11 + 6 + 6 = 161.
    const struct {
        Layout layout;
        std::map<int, int> spotsBySize;
    } cases[] = {
        { Layout::SingleZero, { { 1, 37 }, { 2, 60 }, { 3, 14 }, { 4, 22 }, { 6, 11 }, { 12, 6 }, { 18, 6 } } },
        { Layout::DoubleZero,
            { { 1, 38 }, { 2, 62 }, { 3, 15 }, { 4, 22 }, { 5, 1 }, { 6, 11 }, { 12, 6 }, { 18, 6 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(layoutName(c.layout));
        std::map<int, int> bySize;
        std::set<QString> names;
        for (const Spot &spot : spots(c.layout)) {
            // operator[] starts a missing size at 0, so an unexpected size shows up as an extra
            // key in the final comparison.
            ++bySize[int(spot.numbers.size())];
            EXPECT_TRUE(names.insert(spot.name).second) << spot.name.toStdString();
            EXPECT_EQ(std::set<int>(spot.numbers.begin(), spot.numbers.end()).size(), size_t(spot.numbers.size()))
                << spot.name.toStdString() << " lists a number twice";
        }
        EXPECT_EQ(bySize, c.spotsBySize);
    }
}

TEST(RouletteSpots, OnlyTheDoubleZeroBoardCovers00AndItLacksTheTrioAndSplitOf0And3)
{
    for (const Spot &spot : spots(Layout::SingleZero))
        EXPECT_FALSE(spot.numbers.contains(DoubleZero)) << spot.name.toStdString();
    // On this board 00 takes the place of 0 beside 3, so the trio is 00-2-3 and the split is 00-3.
    for (const Spot &spot : spots(Layout::DoubleZero)) {
        EXPECT_NE(spot.numbers, (QList<int> { 0, 2, 3 }));
        EXPECT_NE(spot.numbers, (QList<int> { 0, 3 }));
    }
}

// ---- payouts -------------------------------------------------------------------------------

TEST(RoulettePayouts, FactorsBySpotSize)
{
    // Timed factors are 36 divided by the numbers covered, except the five-number line at 6.
    // Fractional ones are 35 divided by that count, cut to two decimals, for one to four and six
    // numbers (35 / 3 = 11.666, so 11.66), while 12 and 18 numbers pay as on the timed table. A
    // size no spot has pays 0, even 36, which division would put at 1.
    const struct {
        int covered;
        double timed;
        double fractional;
    } cases[] = {
        { 1, 36, 35 },
        { 2, 18, 17.5 },
        { 3, 12, 11.66 },
        { 4, 9, 8.75 },
        { 5, 6, 0 }, // the five-number line exists only on the double-zero board, which is timed
        { 6, 6, 5.83 },
        { 12, 3, 3 },
        { 18, 2, 2 },
        { 0, 0, 0 },
        { 7, 0, 0 },
        { 36, 0, 0 },
        { -1, 0, 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(payout(PayoutTable::Timed, c.covered), c.timed) << c.covered << " numbers";
        EXPECT_EQ(payout(PayoutTable::Fractional, c.covered), c.fractional) << c.covered << " numbers";
    }
}

TEST(RouletteWins, ABoardWinsStakeTimesFactorOnEverySpotCoveringTheNumber)
{
    // Winning spots add up and losing ones subtract nothing. With 10 on 19 (index 19) and 10 on
    // red (index 45), 19 gives 10 x 36 + 10 x 2 = 380 timed and 10 x 35 + 10 x 2 = 370 fractional;
    // 21 is only red and gives 20, and 20 is black and gives 0.
    const struct {
        const char *what;
        BoardRules board;
        QList<double> stakes;
        int number;
        double win;
    } cases[] = {
        { "table 32, 19 and red, 19 comes", Table32, stakes(Layout::SingleZero, { { 19, 10 }, { 45, 10 } }), 19, 380 },
        { "fractional, 19 and red, 19 comes", Fractional, stakes(Layout::SingleZero, { { 19, 10 }, { 45, 10 } }), 19,
            370 },
        { "fractional, 19 and red, 21 comes", Fractional, stakes(Layout::SingleZero, { { 19, 10 }, { 45, 10 } }), 21,
            20 },
        { "fractional, 19 and red, 20 comes", Fractional, stakes(Layout::SingleZero, { { 19, 10 }, { 45, 10 } }), 20,
            0 },
        { "fractional corner 1-2-4-5, 5 comes", Fractional, stakes(Layout::SingleZero, { { 51, 10 } }), 5, 87.5 },
        { "fractional corner 1-2-4-5, 1 comes", Fractional, stakes(Layout::SingleZero, { { 51, 10 } }), 1, 87.5 },
        { "fractional corner 1-2-4-5, 3 comes", Fractional, stakes(Layout::SingleZero, { { 51, 10 } }), 3, 0 },
        { "fractional split 2.5, 2 comes", Fractional, stakes(Layout::SingleZero, { { 73, 2.5 } }), 2, 43.75 },
        { "fractional street, 2 comes", Fractional, stakes(Layout::SingleZero, { { 97, 10 } }), 2, 116.6 },
        { "fractional six-line, 6 comes", Fractional, stakes(Layout::SingleZero, { { 109, 10 } }), 6, 58.3 },
        { "table 32, 0 on red and black", Table32, stakes(Layout::SingleZero, { { 45, 10 }, { 46, 10 } }), 0, 0 },
        { "table 32, column 1, 36 comes", Table32, stakes(Layout::SingleZero, { { 37, 5 } }), 36, 15 },
        { "table 33, 00 straight up", Table33, stakes(Layout::DoubleZero, { { 37, 10 } }), 37, 360 },
        { "table 33, 00 straight up, 0 comes", Table33, stakes(Layout::DoubleZero, { { 37, 10 } }), 0, 0 },
        { "table 33, five-number line, 00 comes", Table33, stakes(Layout::DoubleZero, { { 112, 10 } }), 37, 60 },
        { "table 33, red, 00 comes", Table33, stakes(Layout::DoubleZero, { { 46, 10 } }), 37, 0 },
        { "table 33, red, 19 comes", Table33, stakes(Layout::DoubleZero, { { 46, 10 } }), 19, 20 },
        { "table 33, split 00-3, 3 comes", Table33, stakes(Layout::DoubleZero, { { 127, 10 } }), 3, 180 },
        { "single zero, 00 comes", Fractional, oneOnEverySpot(Layout::SingleZero), 37, 0 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(winFor(c.board, c.stakes, c.number), c.win, Tolerance) << c.what;
}

// One point on every spot: the win for a number is the sum of the factors of all the spots that
// cover it, worked out by hand from the felt (straight up, column, dozen, three even-money
// spots, then the corners, splits, trios, street and lines around the number).
TEST(RouletteWins, AFullBoardPaysEveryNumberTheSumOfItsSpots)
{
    const struct {
        BoardRules board;
        int number;
        double win;
    } cases[] = {
        // 0: straight up 36, three splits 54, two trios 24.
        { Table32, 0, 114 },
        // 1: 36 + 3 + 3 + 6, trio 12, corner 9, splits 1-2, 0-1 and 1-4 54, street 12, line 6.
        { Table32, 1, 141 },
        { Table32, 2, 180 },
        { Table32, 3, 141 },
        { Table32, 5, 180 },
        { Table32, 36, 111 },
        { Table32, 37, 0 },
        { Fractional, 0, 110.82 },
        // 5: 35 + 3 + 3 + 2 x 3, four corners 35, four splits 70, street 11.66, two lines 11.66.
        { Fractional, 5, 175.32 },
        // 0 and 00 on the double-zero board: straight up, three splits, two trios, the line.
        { Table33, 0, 120 },
        { Table33, 37, 120 },
        { Table33, 1, 147 },
        { Table33, 2, 216 },
        { Table33, 3, 147 },
        { Table33, 5, 180 },
        { Table33, 36, 111 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(winFor(c.board, oneOnEverySpot(c.board.layout), c.number), c.win, Tolerance)
            << layoutName(c.board.layout) << (c.board.payouts == PayoutTable::Timed ? " timed" : " fractional")
            << ", number " << c.number;
}

TEST(RouletteWins, WinListHasOneEntryPerNumberTheCallerAsksFor)
{
    // Index 37 is the 00 straight-up and 46 is red, so number 37 pays 10 x 36 and a red number 1 x
    // 2.
    const QList<double> onDoubleZero = stakes(Layout::DoubleZero, { { 37, 10 }, { 46, 1 } });
    const QList<double> table33 = winList(Table33, onDoubleZero, 38);
    ASSERT_EQ(table33.size(), 38);
    EXPECT_EQ(table33[37], 360);
    EXPECT_EQ(table33[1], 2);
    EXPECT_EQ(table33[2], 0);
    EXPECT_EQ(table33[0], 0);

    // Here red is index 45, and the last entry, 36, is a red number that pays 2.
    const QList<double> onSingleZero = stakes(Layout::SingleZero, { { 0, 10 }, { 45, 1 } });
    const QList<double> table32 = winList(Table32, onSingleZero, 37);
    ASSERT_EQ(table32.size(), 37);
    EXPECT_EQ(table32[0], 360);
    EXPECT_EQ(table32[36], 2);

    // The live roulette sends 38 entries from its single-zero board: 00 never pays there.
    const QList<double> live = winList(Fractional, oneOnEverySpot(Layout::SingleZero), 38);
    ASSERT_EQ(live.size(), 38);
    EXPECT_EQ(live[37], 0);
    EXPECT_NEAR(live[5], 175.32, Tolerance);

    // A count above 38 is cut to the 38 numbers there are, and zero or less gives an empty list.
    EXPECT_EQ(winList(Table33, onDoubleZero, 1000).size(), 38);
    EXPECT_TRUE(winList(Table33, onDoubleZero, 0).isEmpty());
    EXPECT_TRUE(winList(Table33, onDoubleZero, -5).isEmpty());
}

TEST(RouletteWins, MalformedBoardsAndNumbersOffTheWheelNeverPay)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In the rows with a negative or NaN stake, the 10 on number 5 would win 360 by itself. The
    // bad entry sits on spot 100, which does not cover 5, yet the whole board pays 0. The last two
    // rows turn this round: the board is good and the number is off the wheel.
    const struct {
        const char *what;
        BoardRules board;
        QList<double> stakes;
        int number;
    } cases[] = {
        { "155 stakes", Table32, QList<double>(155, 1.0), 5 },
        { "157 stakes", Table32, QList<double>(157, 1.0), 5 },
        { "table 33's 161 stakes on table 32", Table32, QList<double>(161, 1.0), 5 },
        { "table 32's 156 stakes on table 33", Table33, QList<double>(156, 1.0), 5 },
        { "no stakes", Table32, {}, 5 },
        { "a negative stake", Table32, stakes(Layout::SingleZero, { { 5, 10 }, { 100, -1 } }), 5 },
        { "a NaN stake", Table32, stakes(Layout::SingleZero, { { 5, 10 }, { 100, nan } }), 5 },
        { "an infinite stake", Table32, stakes(Layout::SingleZero, { { 5, inf } }), 5 },
        { "number -1", Table33, oneOnEverySpot(Layout::DoubleZero), -1 },
        { "number 38", Table33, oneOnEverySpot(Layout::DoubleZero), 38 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(winFor(c.board, c.stakes, c.number), 0) << c.what;
        // winList takes no drawn number, so only the rows with a bad list must give nothing but
        // zeros; the two off-the-wheel rows hold full boards that do pay.
        if (!isBetList(c.board.layout, c.stakes)) {
            for (double win : winList(c.board, c.stakes, 38))
                EXPECT_EQ(win, 0) << c.what;
        }
    }
    // A board of zeros is still a valid list: isBetList judges length and stake values, not
    // whether anything is placed.
    EXPECT_TRUE(isBetList(Layout::SingleZero, QList<double>(156, 0.0)));
    EXPECT_TRUE(isBetList(Layout::DoubleZero, QList<double>(161, 5000.0)));
    EXPECT_FALSE(isBetList(Layout::SingleZero, QList<double>(161, 0.0)));
    EXPECT_FALSE(isBetList(Layout::DoubleZero, stakes(Layout::DoubleZero, { { 160, -0.5 } })));
}

TEST(RouletteWins, FullHouseOnlyWhenEverySpotOfTheLayoutIsStaked)
{
    // The amount does not matter as long as each spot has one: 0.5 everywhere counts. A list of
    // the other board's length does not count, even with a stake in every entry.
    const struct {
        const char *what;
        Layout layout;
        QList<double> stakes;
        bool fullHouse;
    } cases[] = {
        { "156 staked", Layout::SingleZero, QList<double>(156, 1.0), true },
        { "161 staked", Layout::DoubleZero, QList<double>(161, 0.5), true },
        { "first spot empty", Layout::SingleZero, stakes(Layout::SingleZero, {}), false },
        { "last spot empty", Layout::DoubleZero,
            [] {
                // The lambda is called at once to build a board with a single gap, here at the
                // last index.
                QList<double> s(161, 1.0);
                s[160] = 0;
                return s;
            }(),
            false },
        { "00 empty", Layout::DoubleZero,
            [] {
                QList<double> s(161, 1.0);
                s[37] = 0;
                return s;
            }(),
            false },
        { "161 on the single-zero board", Layout::SingleZero, QList<double>(161, 1.0), false },
        { "156 on the double-zero board", Layout::DoubleZero, QList<double>(156, 1.0), false },
        { "empty", Layout::SingleZero, {}, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isFullHouse(c.layout, c.stakes), c.fullHouse) << c.what;
}

TEST(RouletteBoards, EachRouletteGamePlaysItsBoard)
{
    const struct {
        const char *gameId;
        // Empty for games that are not roulette and for an unknown id.
        std::optional<BoardRules> board;
    } cases[] = {
        { "32", Table32 },
        { "33", Table33 },
        { "9", Fractional },
        { "11", Fractional },
        { "23", std::nullopt },
        { "8", std::nullopt },
        { "7", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gameId);
        const auto board = boardRules(QString::fromLatin1(c.gameId));
        // Once both sides agree on having a value, testing board alone makes both dereferences
        // below valid.
        ASSERT_EQ(board.has_value(), c.board.has_value());
        if (board) {
            EXPECT_EQ(board->layout, c.board->layout);
            EXPECT_EQ(board->payouts, c.board->payouts);
        }
    }
}

// ---- colours and texts ---------------------------------------------------------------------

TEST(RouletteColours, RedAndBlackListsAndGreenZeros)
{
    EXPECT_EQ(redNumbers(), Red);
    EXPECT_EQ(blackNumbers(), Black);
    for (int n : Red)
        EXPECT_EQ(colourOf(n), Colour::Red) << n;
    for (int n : Black)
        EXPECT_EQ(colourOf(n), Colour::Black) << n;
    // Green is also the answer for numbers off the wheel, -1 and 38 here, so a caller cannot tell
    // them from a zero by colour.
    for (int n : { 0, 37, -1, 38 })
        EXPECT_EQ(colourOf(n), Colour::Green) << n;
}

TEST(RouletteColours, DoubleZeroReadsAs00)
{
    EXPECT_EQ(numberText(37), QStringLiteral("00"));
    EXPECT_EQ(numberText(0), QStringLiteral("0"));
    EXPECT_EQ(numberText(36), QStringLiteral("36"));
}

// ---- racetrack -----------------------------------------------------------------------------

TEST(RouletteRacetrack, SectorsInTheirPlacingOrderCoverTheWheelOnce)
{
    // Four sectors come first and the 37 number cells follow, 41 in all.
    const QList<RacetrackPosition> &track = racetrack();
    ASSERT_EQ(track.size(), 41);
    const struct {
        const char *name;
        QList<int> numbers;
    } sectors[] = {
        { "tiers_pos", { 27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33 } },
        { "orphelins_pos", { 17, 34, 6, 1, 20, 14, 31, 9 } },
        { "voisinsdu_pos", { 19, 4, 21, 2, 25, 22, 18, 29, 7, 28 } },
        { "zerospiel_pos", { 12, 35, 3, 26, 0, 32, 15 } },
    };
    // The sectors hold 12 + 8 + 10 + 7 = 37 numbers, so with no number in two sectors each pocket
    // belongs to exactly one.
    std::set<int> covered;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(track[i].name.toStdString(), sectors[i].name);
        EXPECT_EQ(track[i].numbers, sectors[i].numbers) << sectors[i].name;
        for (int n : track[i].numbers)
            EXPECT_TRUE(covered.insert(n).second) << n << " in two sectors";
    }
    EXPECT_EQ(covered.size(), 37u);
}

// The single-zero wheel, clockwise from 0.
const int Wheel[] = { 0, 32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33, 1, 20, 14,
    31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26 };

// The direction each number's cell places its chips in, for 0 to 36: clockwise or anticlockwise.
const char Direction[] = "acacacacacaacacacacacacacaaaccacacaca";

TEST(RouletteRacetrack, EachNumbersCellRunsAlongTheWheelThroughIt)
{
    const QList<RacetrackPosition> &track = racetrack();
    ASSERT_EQ(track.size(), FirstNumberCell + 37);
    // The loop walks the wheel, but the cells are stored by number, so the cell for the pocket in
    // this slot is at FirstNumberCell + n.
    for (int slot = 0; slot < 37; ++slot) {
        const int n = Wheel[slot];
        const RacetrackPosition &cell = track[FirstNumberCell + n];
        SCOPED_TRACE(cell.name.toStdString());
        EXPECT_EQ(cell.name, QStringLiteral("pos_%1").arg(n));
        ASSERT_EQ(cell.numbers.size(), 5);
        QList<int> clockwise, anticlockwise;
        // Takes n and two neighbours on each side. Adding 37 before the remainder keeps the index
        // from going negative: slot 0 with step -2 gives 35, which is number 3.
        for (int step = -2; step <= 2; ++step) {
            clockwise.append(Wheel[(slot + step + 37) % 37]);
            anticlockwise.append(Wheel[(slot - step + 37) % 37]);
        }
        // Direction is indexed by the number, not by the slot. Both lists hold the same five
        // numbers with n in the middle; only the placing order differs.
        EXPECT_EQ(cell.numbers, Direction[n] == 'c' ? clockwise : anticlockwise);
    }
    // These three cells are spelled out without the two tables above, so a slip in a table would
    // show for them: 0 runs anticlockwise as 15, 32, 0, 26, 3.
    EXPECT_EQ(track[FirstNumberCell + 0].numbers, (QList<int> { 15, 32, 0, 26, 3 }));
    EXPECT_EQ(track[FirstNumberCell + 1].numbers, (QList<int> { 16, 33, 1, 20, 14 }));
    EXPECT_EQ(track[FirstNumberCell + 36].numbers, (QList<int> { 30, 11, 36, 13, 27 }));
}

} // namespace

} // namespace arcade::rules::roulette
