/*
 * Checks a three-wheel board and computes its win. isBoard tests the three stake lists through
 * areStakes, and winFor relies on that before it indexes them.
 */
#include "rules/ThreeWheelRules.h"

#include <cmath>

namespace arcade::rules::threewheel {

namespace {

bool areStakes(const QList<double> &stakes, CellKind kind)
{
    // Size and stake limit both depend on the cell kind.
    const CellRules rules = cellRules(kind);
    if (stakes.size() != rules.count)
        return false;
    for (double stake : stakes)
        if (!std::isfinite(stake) || stake < 0 || stake > rules.limit)
            return false;
    return true;
}

} // namespace

bool isBoard(const Board &board)
{
    return areStakes(board.singles, CellKind::Single) && areStakes(board.doubles, CellKind::Double)
        && areStakes(board.triples, CellKind::Triple);
}

double winFor(const Board &board, int number, double bonus)
{
    // isBoard must come before the reads below, which index by position.
    if (number < 0 || number >= NumberCount || !std::isfinite(bonus) || bonus < 1 || !isBoard(board))
        return 0;
    // The last digits pick the cells: 347 reads triple 347, double 47 and single 7.
    const double stakes = board.triples.at(number) * cellRules(CellKind::Triple).payout
        + board.doubles.at(number % 100) * cellRules(CellKind::Double).payout
        + board.singles.at(number % 10) * cellRules(CellKind::Single).payout;
    return bonus * stakes;
}

} // namespace arcade::rules::threewheel
