/*
 * Builds the two roulette boards as ordered spot lists and works out from them what a set of
 * stakes wins. The board functions call the add helpers in a fixed sequence, and a spot's place in
 * it is the index its stake is read from, so moving a call moves stakes to other bets. Each board
 * is built once and then shared read-only. winFor first has isBetList confirm that stakes and
 * spots line up, then adds up the factors payout gives by spot size; winList repeats that per
 * number. boardRules picks layout and payout table through the game catalogue.
 */
#include "rules/RouletteRules.h"

#include "rules/GameCatalog.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace arcade::rules::roulette {

namespace {

constexpr int HighestNumber = 36;
constexpr int Streets = 12;

// Numbers go through numberText, so "objTrio" with 37, 2, 3 gives "objTrio_00_2_3". Their order is
// part of the name.
QString joined(const QString &prefix, const QList<int> &numbers)
{
    QStringList parts { prefix };
    for (int number : numbers)
        parts.append(numberText(number));
    return parts.join(QLatin1Char('_'));
}

// Both ends are included. The step must be above 0, or the loop would not move towards last.
QList<int> range(int first, int last, int step = 1)
{
    QList<int> numbers;
    for (int n = first; n <= last; n += step)
        numbers.append(n);
    return numbers;
}

// The scan starts at 1, so neither 0 nor 00 can enter a colour list, and the result is in
// ascending order.
QList<int> where(bool (*keep)(int))
{
    QList<int> numbers;
    for (int n = 1; n <= HighestNumber; ++n)
        if (keep(n))
            numbers.append(n);
    return numbers;
}

void addStraightUps(QList<Spot> &board, int last)
{
    // Counting up from 0 on an empty board makes a straight-up spot's index equal its number. The
    // name takes the plain number, so 37 is "obj_37" here, while joined writes it as "00".
    for (int n = 0; n <= last; ++n)
        board.append({ QStringLiteral("obj_%1").arg(n), { n } });
}

// Columns, dozens and the six even-money spots: identical on both boards.
void addOutsideBets(QList<Spot> &board)
{
    // The ranges from here down start at 1 or higher, so 0 and 00 lose every outside bet. The
    // first column is the top row of the felt: 3, 6, up to 36.
    board.append({ QStringLiteral("rowObj_1"), range(3, 36, 3) });
    board.append({ QStringLiteral("rowObj_2"), range(2, 35, 3) });
    board.append({ QStringLiteral("rowObj_3"), range(1, 34, 3) });
    // Dozen 2 runs from 12 x 2 - 11 = 13 to 24.
    for (int dozen = 1; dozen <= 3; ++dozen)
        board.append({ QStringLiteral("twelveObj_%1").arg(dozen), range(12 * dozen - 11, 12 * dozen) });
    board.append({ QStringLiteral("obj_1To18"), range(1, 18) });
    board.append({ QStringLiteral("objEven"), range(2, 36, 2) });
    board.append({ QStringLiteral("objRed"), redNumbers() });
    board.append({ QStringLiteral("objBlack"), blackNumbers() });
    board.append({ QStringLiteral("objOdd"), range(1, 35, 2) });
    board.append({ QStringLiteral("obj_19To36"), range(19, 36) });
}

// A number in the top row of the felt (3, 6, ..., 36) has no neighbour above it in its street.
bool topRow(int n)
{
    return n % 3 == 0;
}

void addCorners(QList<Spot> &board)
{
    // Here a is the lowest number of the corner. A top-row start is skipped because a + 1 lies in
    // the next street: 3, 4, 6, 7 form no square. The last corner is 32, 33, 35, 36, which makes
    // 22.
    for (int a = 1; a <= 32; ++a)
        if (!topRow(a))
            board.append({ joined(QStringLiteral("objSqr"), { a, a + 1, a + 3, a + 4 }), { a, a + 1, a + 3, a + 4 } });
}

void addSplitsInsideStreets(QList<Spot> &board)
{
    // 3 and 4 are consecutive but do not touch on the felt, hence the skip. That leaves 24 pairs,
    // ending with 35 and 36.
    for (int a = 1; a <= 35; ++a)
        if (!topRow(a))
            board.append({ joined(QStringLiteral("objSplit"), { a, a + 1 }), { a, a + 1 } });
}

void addStreets(QList<Spot> &board)
{
    for (int k = 1; k <= Streets; ++k)
        board.append({ QStringLiteral("objStreet_%1").arg(k), range(3 * k - 2, 3 * k) });
}

void addSixLines(QList<Spot> &board)
{
    // Line k joins street k to street k + 1, so the loop stops one street early: k = 11 covers 31
    // to 36.
    for (int k = 1; k < Streets; ++k)
        board.append({ QStringLiteral("objLine_%1").arg(k), range(3 * k - 2, 3 * k + 3) });
}

void addSplitsBetweenStreets(QList<Spot> &board)
{
    // Top-row numbers do count here, since the neighbour sits in the next street. The last pair is
    // 33 and 36.
    for (int a = 1; a <= 33; ++a)
        board.append({ joined(QStringLiteral("objSplit"), { a, a + 3 }), { a, a + 3 } });
}

void add(QList<Spot> &board, const QString &prefix, const QList<int> &numbers)
{
    board.append({ joined(prefix, numbers), numbers });
}

// The groups add up to 37 + 12 + 2 + 22 + 24 + 12 + 11 + 3 + 33 = 156 spots. isBetList compares
// only the total, so it would not notice two calls that changed places.
QList<Spot> singleZeroBoard()
{
    QList<Spot> board;
    addStraightUps(board, HighestNumber);
    addOutsideBets(board);
    add(board, QStringLiteral("objTrio"), { 0, 1, 2 });
    add(board, QStringLiteral("objTrio"), { 0, 2, 3 });
    addCorners(board);
    addSplitsInsideStreets(board);
    addStreets(board);
    addSixLines(board);
    add(board, QStringLiteral("objSplit"), { 0, 1 });
    add(board, QStringLiteral("objSplit"), { 0, 2 });
    add(board, QStringLiteral("objSplit"), { 0, 3 });
    addSplitsBetweenStreets(board);
    return board;
}

// The groups add up to 38 + 12 + 3 + 22 + 1 + 24 + 12 + 1 + 11 + 4 + 33 = 161 spots. From index 37
// on the order departs from the single-zero board, so an index means nothing without its layout.
QList<Spot> doubleZeroBoard()
{
    QList<Spot> board;
    addStraightUps(board, DoubleZero);
    addOutsideBets(board);
    add(board, QStringLiteral("objTrio"), { DoubleZero, 2, 3 });
    add(board, QStringLiteral("objTrio"), { DoubleZero, 0, 2 });
    add(board, QStringLiteral("objTrio"), { 0, 1, 2 });
    addCorners(board);
    add(board, QStringLiteral("objSplit"), { 0, DoubleZero });
    addSplitsInsideStreets(board);
    addStreets(board);
    // The one spot with five numbers, and so the one that reaches the five-number case in payout.
    board.append({ QStringLiteral("objLine_0"), { DoubleZero, 0, 1, 2, 3 } });
    addSixLines(board);
    add(board, QStringLiteral("objSplit"), { 0, 1 });
    add(board, QStringLiteral("objSplit"), { 0, 2 });
    add(board, QStringLiteral("objSplit"), { DoubleZero, 2 });
    add(board, QStringLiteral("objSplit"), { DoubleZero, 3 });
    addSplitsBetweenStreets(board);
    return board;
}

constexpr int RedNumbers[] = { 1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36 };

bool isRed(int n)
{
    return std::find(std::begin(RedNumbers), std::end(RedNumbers), n) != std::end(RedNumbers);
}

bool isBlack(int n)
{
    // The range test is needed because isRed is also false for 0, 37 and numbers off the wheel.
    return n >= 1 && n <= HighestNumber && !isRed(n);
}

// 37 passes for either layout; on the single-zero board no spot covers it, so it simply wins 0.
bool isNumber(int number)
{
    return number >= 0 && number < NumberCount;
}

} // namespace

std::optional<BoardRules> boardRules(const QString &gameId)
{
    const GameEntry *game = findGame(gameId);
    if (!game)
        return std::nullopt;
    switch (game->kind) {
    case GameKind::TimedRoulette:
        // A catalogue entry holds no layout, so the spot count stands in for it: 161 means double
        // zero, and another count falls back to single zero.
        return BoardRules { game->spotCount == spotCount(Layout::DoubleZero) ? Layout::DoubleZero : Layout::SingleZero,
            PayoutTable::Timed };
    case GameKind::LiveRoulette:
    case GameKind::SpinRoulette:
        return BoardRules { Layout::SingleZero, PayoutTable::Fractional };
    // Named instead of left to a default, so a compiler that warns about unhandled enum values can
    // point here when a kind is added.
    case GameKind::NumberWheel:
    case GameKind::ThreeWheel:
        break;
    }
    return std::nullopt;
}

// The game catalogue calls spotCount while its own static table is being built. The board builders
// must therefore not look up a game, which would re-enter that unfinished initialisation.
const QList<Spot> &spots(Layout layout)
{
    static const QList<Spot> single = singleZeroBoard();
    static const QList<Spot> doubleZero = doubleZeroBoard();
    return layout == Layout::DoubleZero ? doubleZero : single;
}

int spotCount(Layout layout)
{
    return int(spots(layout).size());
}

// The timed factors are 36 divided by the covered count, except that five numbers pay 6, not 7.2.
// Up to six numbers the fractional ones are 35 divided by the count, cut to two decimals: 35 / 3
// gives 11.66. Dozens, columns and even-money spots pay the same in both tables.
double payout(PayoutTable table, int coveredCount)
{
    const bool timed = table == PayoutTable::Timed;
    switch (coveredCount) {
    case 1:
        return timed ? 36 : 35;
    case 2:
        return timed ? 18 : 17.5;
    case 3:
        return timed ? 12 : 11.66;
    case 4:
        return timed ? 9 : 8.75;
    case 5:
        return timed ? 6 : 0;
    case 6:
        return timed ? 6 : 5.83;
    case 12:
        return 3;
    case 18:
        return 2;
    default:
        return 0;
    }
}

const QList<int> &redNumbers()
{
    static const QList<int> numbers = where(isRed);
    return numbers;
}

const QList<int> &blackNumbers()
{
    static const QList<int> numbers = where(isBlack);
    return numbers;
}

Colour colourOf(int number)
{
    if (isRed(number))
        return Colour::Red;
    return isBlack(number) ? Colour::Black : Colour::Green;
}

QString numberText(int number)
{
    return number == DoubleZero ? QStringLiteral("00") : QString::number(number);
}

// The four sector positions must stay in front and the cells in number order, because a cell is
// found by its offset from FirstNumberCell.
const QList<RacetrackPosition> &racetrack()
{
    // Each number's cell holds it with its two neighbours either side on the single-zero
    // wheel; the placing order runs along the wheel in either direction, as the board has it.
    static const QList<RacetrackPosition> positions {
        { QStringLiteral("tiers_pos"), { 27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33 } },
        { QStringLiteral("orphelins_pos"), { 17, 34, 6, 1, 20, 14, 31, 9 } },
        { QStringLiteral("voisinsdu_pos"), { 19, 4, 21, 2, 25, 22, 18, 29, 7, 28 } },
        { QStringLiteral("zerospiel_pos"), { 12, 35, 3, 26, 0, 32, 15 } },
        { QStringLiteral("pos_0"), { 15, 32, 0, 26, 3 } },
        { QStringLiteral("pos_1"), { 16, 33, 1, 20, 14 } },
        { QStringLiteral("pos_2"), { 17, 25, 2, 21, 4 } },
        { QStringLiteral("pos_3"), { 12, 35, 3, 26, 0 } },
        { QStringLiteral("pos_4"), { 2, 21, 4, 19, 15 } },
        { QStringLiteral("pos_5"), { 23, 10, 5, 24, 16 } },
        { QStringLiteral("pos_6"), { 13, 27, 6, 34, 17 } },
        { QStringLiteral("pos_7"), { 18, 29, 7, 28, 12 } },
        { QStringLiteral("pos_8"), { 10, 23, 8, 30, 11 } },
        { QStringLiteral("pos_9"), { 14, 31, 9, 22, 18 } },
        { QStringLiteral("pos_10"), { 24, 5, 10, 23, 8 } },
        { QStringLiteral("pos_11"), { 8, 30, 11, 36, 13 } },
        { QStringLiteral("pos_12"), { 7, 28, 12, 35, 3 } },
        { QStringLiteral("pos_13"), { 11, 36, 13, 27, 6 } },
        { QStringLiteral("pos_14"), { 1, 20, 14, 31, 9 } },
        { QStringLiteral("pos_15"), { 4, 19, 15, 32, 0 } },
        { QStringLiteral("pos_16"), { 5, 24, 16, 33, 1 } },
        { QStringLiteral("pos_17"), { 6, 34, 17, 25, 2 } },
        { QStringLiteral("pos_18"), { 9, 22, 18, 29, 7 } },
        { QStringLiteral("pos_19"), { 21, 4, 19, 15, 32 } },
        { QStringLiteral("pos_20"), { 33, 1, 20, 14, 31 } },
        { QStringLiteral("pos_21"), { 25, 2, 21, 4, 19 } },
        { QStringLiteral("pos_22"), { 31, 9, 22, 18, 29 } },
        { QStringLiteral("pos_23"), { 5, 10, 23, 8, 30 } },
        { QStringLiteral("pos_24"), { 10, 5, 24, 16, 33 } },
        { QStringLiteral("pos_25"), { 34, 17, 25, 2, 21 } },
        { QStringLiteral("pos_26"), { 32, 0, 26, 3, 35 } },
        { QStringLiteral("pos_27"), { 36, 13, 27, 6, 34 } },
        { QStringLiteral("pos_28"), { 29, 7, 28, 12, 35 } },
        { QStringLiteral("pos_29"), { 22, 18, 29, 7, 28 } },
        { QStringLiteral("pos_30"), { 23, 8, 30, 11, 36 } },
        { QStringLiteral("pos_31"), { 20, 14, 31, 9, 22 } },
        { QStringLiteral("pos_32"), { 19, 15, 32, 0, 26 } },
        { QStringLiteral("pos_33"), { 24, 16, 33, 1, 20 } },
        { QStringLiteral("pos_34"), { 27, 6, 34, 17, 25 } },
        { QStringLiteral("pos_35"), { 28, 12, 35, 3, 26 } },
        { QStringLiteral("pos_36"), { 30, 11, 36, 13, 27 } },
    };
    return positions;
}

bool isBetList(Layout layout, const QList<double> &betValues)
{
    if (betValues.size() != spotCount(layout))
        return false;
    // isfinite also catches NaN, which "stake < 0" lets through and which would turn a whole sum
    // into NaN.
    for (double stake : betValues)
        if (!std::isfinite(stake) || stake < 0)
            return false;
    return true;
}

double winFor(const BoardRules &board, const QList<double> &betValues, int number)
{
    if (!isNumber(number) || !isBetList(board.layout, betValues))
        return 0;
    const QList<Spot> &list = spots(board.layout);
    double win = 0;
    // Every spot covering the number adds its own win. On the fractional table, 1 point on 17 and
    // 1 on the split 17-20 win 35 + 17.5 = 52.5 when 17 comes.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].numbers.contains(number))
            win += betValues[i] * payout(board.payouts, int(list[i].numbers.size()));
    return win;
}

QList<double> winList(const BoardRules &board, const QList<double> &betValues, int count)
{
    QList<double> wins;
    // A count of 50 is cut to 38 and a negative one gives an empty list. A refused bet list still
    // gives the full length, filled with zeros.
    for (int number = 0; number < qBound(0, count, NumberCount); ++number)
        wins.append(winFor(board, betValues, number));
    return wins;
}

bool isFullHouse(Layout layout, const QList<double> &betValues)
{
    if (!isBetList(layout, betValues))
        return false;
    // isBetList has already ruled out negative stakes and NaN, so a test for exactly 0 is enough
    // to find a bare spot.
    for (double stake : betValues)
        if (stake == 0)
            return false;
    return true;
}

} // namespace arcade::rules::roulette
