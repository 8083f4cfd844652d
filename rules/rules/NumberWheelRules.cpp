/*
 * Judges a number wheel ticket and computes its win. Both share one check: win pays nothing unless
 * checkTicket accepts the stakes.
 */
#include "rules/NumberWheelRules.h"

#include <cmath>

namespace arcade::rules::numberwheel {

TicketFault checkTicket(const QList<double> &stakes)
{
    if (stakes.size() != SpotCount)
        return TicketFault::WrongSpotCount;
    double total = 0;
    for (double stake : stakes) {
        // NaN fails every comparison, so without isfinite it would pass both limits.
        if (!std::isfinite(stake) || stake < 0)
            return TicketFault::BadStake;
        if (stake > SpotLimit)
            return TicketFault::OverSpotLimit;
        total += stake;
    }
    return total < MinimumTicket ? TicketFault::BelowMinimum : TicketFault::None;
}

double win(const QList<double> &stakes, int winningNumber, double bonus)
{
    if (checkTicket(stakes) != TicketFault::None || !isNumber(winningNumber) || !std::isfinite(bonus) || bonus < 1)
        return 0;
    // A stake of 10 with bonus 2 wins 10 x 9 x 2 = 180.
    return stakes.at(winningNumber) * PayoutFactor * bonus;
}

} // namespace arcade::rules::numberwheel
