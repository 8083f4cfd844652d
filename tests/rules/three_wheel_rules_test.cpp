/*
 * Checks how a three-digit draw pays out from stakes on its last digit, its last two digits and
 * the whole number. The payout tests build boards that are zero except for a few chosen cells,
 * pass them to winFor with a drawn number and a bonus multiplier, and compare the result with a
 * sum written out by hand. The rejection test starts from one board that is known to pay, spoils a
 * single thing in each case and expects a win of 0.
 */
#include "rules/ThreeWheelRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace arcade::rules::threewheel {

namespace {

Board emptyBoard()
{
    return { QList<double>(10, 0.0), QList<double>(100, 0.0), QList<double>(1000, 0.0) };
}

// Stakes on the single cell of a units digit, the double cell of a two-digit ending and the
// triple cell of a number.
Board board(double single, int units, double dbl, int ending, double triple, int number)
{
    // A stake of 0 leaves its cell as emptyBoard made it, so a case can pass index 0 for the kinds
    // it does not use. The three indexes need not belong to one number, but each must lie inside
    // its list.
    Board b = emptyBoard();
    b.singles[units] = single;
    b.doubles[ending] = dbl;
    b.triples[number] = triple;
    return b;
}

TEST(ThreeWheelRules, CellKindsHaveTheirCountsLimitsAndPayouts)
{
    const struct {
        CellKind kind;
        int count;
        double limit;
        int payout;
    } cases[] = {
        { CellKind::Single, 10, 10000, 9 },
        { CellKind::Double, 100, 1000, 90 },
        { CellKind::Triple, 1000, 100, 900 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(cellRules(c.kind).count, c.count);
        EXPECT_EQ(cellRules(c.kind).limit, c.limit);
        EXPECT_EQ(cellRules(c.kind).payout, c.payout);
    }
}

// With 2 on single 3, 5 on double 23 and 1 on triple 123, a draw of 123 pays 18 + 450 + 900 =
// 1368. A draw of 223 keeps only the ending and the digit, 468, and 913 only the digit, 18. The
// bonus multiplies the whole sum.
TEST(ThreeWheelRules, WinAddsTheTripleDoubleAndSingleOfTheDrawnNumber)
{
    const struct {
        const char *what;
        Board board;
        int number;
        double bonus;
        double win;
    } cases[] = {
        { "1 on triple 123", board(0, 0, 0, 0, 1, 123), 123, 1, 900 },
        { "1 on triple 123, 124 drawn", board(0, 0, 0, 0, 1, 123), 124, 1, 0 },
        { "1 on triple 123, 223 drawn", board(0, 0, 0, 0, 1, 123), 223, 1, 0 },
        { "3 on triple 999", board(0, 0, 0, 0, 3, 999), 999, 1, 2700 },
        { "all three cells of 123", board(2, 3, 5, 23, 1, 123), 123, 1, 2 * 9 + 5 * 90 + 900 },
        { "the same, 223 drawn", board(2, 3, 5, 23, 1, 123), 223, 1, 2 * 9 + 5 * 90 },
        { "the same, 913 drawn", board(2, 3, 5, 23, 1, 123), 913, 1, 2 * 9 },
        { "the same, 132 drawn", board(2, 3, 5, 23, 1, 123), 132, 1, 0 },
        { "the same, bonus 2", board(2, 3, 5, 23, 1, 123), 123, 2, 2 * (2 * 9 + 5 * 90 + 900) },
        { "000 on every kind", board(10, 0, 10, 0, 10, 0), 0, 1, 90 + 900 + 9000 },
        { "000 cells, 100 drawn", board(10, 0, 10, 0, 10, 0), 100, 1, 90 + 900 },
        { "cells at their limits", board(10000, 7, 1000, 77, 100, 777), 777, 1, 90000 + 90000 + 90000 },
        { "empty board", emptyBoard(), 500, 1, 0 },
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(winFor(c.board, c.number, c.bonus), c.win) << c.what;
}

TEST(ThreeWheelRules, MalformedBoardsNumbersAndBonusesNeverPay)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Board good = board(1, 5, 1, 45, 1, 345);
    // Without a paying start, the zeros expected below would prove nothing, so the test stops here
    // if this fails.
    ASSERT_GT(winFor(good, 345, 1), 0);
    // Works on a copy, so one case's damage never reaches good or the next case.
    const auto spoilt = [&](auto spoil) {
        Board b = good;
        spoil(b);
        return b;
    };
    const struct {
        const char *what;
        Board board;
        int number;
        double bonus;
    } cases[] = {
        { "number -1", good, -1, 1 },
        { "number 1000", good, 1000, 1 },
        { "bonus below 1", good, 345, 0.5 },
        { "bonus NaN", good, 345, nan },
        { "bonus infinite", good, 345, inf },
        { "9 singles", spoilt([](Board &b) { b.singles.removeLast(); }), 345, 1 },
        { "101 doubles", spoilt([](Board &b) { b.doubles.append(0); }), 345, 1 },
        { "one window of triples", spoilt([](Board &b) { b.triples.resize(100); }), 345, 1 },
        { "single above 10000", spoilt([](Board &b) { b.singles[0] = 10001; }), 345, 1 },
        { "double above 1000", spoilt([](Board &b) { b.doubles[0] = 1000.5; }), 345, 1 },
        { "triple above 100", spoilt([](Board &b) { b.triples[0] = 101; }), 345, 1 },
        { "negative stake", spoilt([](Board &b) { b.triples[999] = -1; }), 345, 1 },
        { "NaN stake", spoilt([](Board &b) { b.doubles[99] = std::numeric_limits<double>::quiet_NaN(); }), 345, 1 },
    };
    // Several spoilt stakes sit on cells that 345 does not touch, such as single 0 or triple 999.
    // They must still bring the win to 0, so the whole board has to be checked and not just the
    // three cells being paid.
    for (const auto &c : cases) {
        EXPECT_EQ(winFor(c.board, c.number, c.bonus), 0) << c.what;
    }
    // A stake exactly at its limit is accepted; half a unit above it is not.
    EXPECT_TRUE(isBoard(good));
    EXPECT_TRUE(isBoard(board(10000, 9, 1000, 99, 100, 999)));
    EXPECT_FALSE(isBoard(spoilt([](Board &b) { b.singles[9] = 10000.5; })));
}

} // namespace

} // namespace arcade::rules::threewheel
