#pragma once

#include <QList>
#include <QString>

#include <optional>

// The roulette tables shared by the four roulette screens and the server: the spot lists, the
// numbers each spot covers, the two payout tables, the colours and the racetrack.
//
// Numbers are 0 to 36, and the double zero "00" is 37 everywhere: in spots, on the wire, in
// histories and in call-outs.
namespace arcade::rules::roulette {

inline constexpr int DoubleZero = 37;
// Every number a roulette result can name, "00" included.
inline constexpr int NumberCount = 38;

// The single-zero board has 156 spots and no spot covering 37; the double-zero board has 161.
enum class Layout { SingleZero, DoubleZero };
// Timed: the timed tables' whole-number factors. Fractional: the live and spin roulette's.
enum class PayoutTable { Timed, Fractional };

struct BoardRules {
    Layout layout;
    PayoutTable payouts;
};
// The board a roulette game plays on: 32 single-zero timed, 33 double-zero timed, 9 and 11
// single-zero fractional; nothing for a game that is not a roulette.
std::optional<BoardRules> boardRules(const QString &gameId);

struct Spot {
    QString name; // the board element: "obj_17", "objSplit_0_00", "objLine_3", ...
    QList<int> numbers; // covered numbers, in the order the layout lists them
};

// The spots in their index order. That order is a wire format: "bet_values" and
// "playdetails" are the stakes by this index.
const QList<Spot> &spots(Layout layout);
int spotCount(Layout layout);

// What a winning spot covering 'coveredCount' numbers returns per point staked; the stake
// itself is not added back. 0 for a spot size the table has no factor for (the fractional
// table has none for the double-zero board's five-number line).
double payout(PayoutTable table, int coveredCount);

enum class Colour { Green, Red, Black };
const QList<int> &redNumbers();
const QList<int> &blackNumbers();
// Green for 0 and 00, and for anything off the wheel.
Colour colourOf(int number);
// "00" for 37, the decimal number otherwise.
QString numberText(int number);

// One press on a racetrack position stakes a chip on the straight-up spot of each of its
// numbers, in this order, so a balance that runs out leaves the later numbers bare.
struct RacetrackPosition {
    QString name; // "tiers_pos", ..., "pos_0", ... "pos_36"
    QList<int> numbers;
};
// The 41 positions: tiers, orphelins, voisins du zéro, zero spiel, then the cell of each
// number 0 to 36 (position 4 + n is the cell of n). Only the single-zero boards have one.
const QList<RacetrackPosition> &racetrack();
inline constexpr int FirstNumberCell = 4;

// Stakes the board can hold: one per spot of the layout, each finite and not below 0.
bool isBetList(Layout layout, const QList<double> &betValues);

// The board's win when 'number' comes: the sum over every spot covering it of stake x factor.
// 0 for a number off the wheel or a bet list that isBetList refuses, so a malformed board
// can never produce a payout.
double winFor(const BoardRules &board, const QList<double> &betValues, int number);
// winFor for each number from 0 to count - 1, the count the caller's wire format wants (37 on
// table 32, 38 on table 33 and the live roulette). The count is kept within 0 .. NumberCount.
QList<double> winList(const BoardRules &board, const QList<double> &betValues, int count);

// True when every spot of the layout holds a stake.
bool isFullHouse(Layout layout, const QList<double> &betValues);

} // namespace arcade::rules::roulette
