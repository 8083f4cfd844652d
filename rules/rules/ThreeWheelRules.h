#pragma once

#include <QList>

#include <array>

// The three-wheel game's cells, limits and payouts. Three wheels draw a number from 000 to
// 999; a single cell bets on its units digit, a double cell on its last two digits and a
// triple cell on the whole number. Amounts are points.
namespace arcade::rules::threewheel {

enum class CellKind { Single, Double, Triple };

struct CellRules {
    int count; // cells of the kind on the board
    double limit; // most a cell may hold
    int payout; // a winning cell returns its stake this many times
};

constexpr CellRules cellRules(CellKind kind)
{
    switch (kind) {
    case CellKind::Single:
        return { 10, 10000, 9 };
    case CellKind::Double:
        return { 100, 1000, 90 };
    case CellKind::Triple:
        return { 1000, 100, 900 };
    }
    return { 0, 0, 0 };
}

// The draw names one of these numbers.
inline constexpr int NumberCount = 1000;
// A drawn number as its three digits, hundreds first: one per wheel.
inline constexpr int DigitCount = 3;
using Digits = std::array<int, DigitCount>;
// A hundreds window shows the 100 triple cells of one hundreds digit.
inline constexpr int WindowCells = 100;

// The stakes of one board: singles by units digit, doubles by the last two digits, triples by
// the whole number (window N, position p is N x 100 + p).
struct Board {
    QList<double> singles;
    QList<double> doubles;
    QList<double> triples;
};

// One stake per cell of each kind, each finite, not below 0 and within its cell's limit.
bool isBoard(const Board &board);

// What the board wins when 'number' is drawn with 'bonus': the bonus times the stakes on the
// number's triple, double and single cells times their payouts. 0 for a board isBoard refuses,
// a number outside 0..999 or a bonus below 1 or not finite, so a malformed input never pays.
double winFor(const Board &board, int number, double bonus);

} // namespace arcade::rules::threewheel
