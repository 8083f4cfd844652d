#pragma once

#include <QList>

// The number wheel's betting limits and its one win rule. Amounts are points.
namespace arcade::rules::numberwheel {

// One spot per number, 0 to 9; a draw names one of them.
inline constexpr int SpotCount = 10;
inline constexpr double SpotLimit = 5000;
inline constexpr double MinimumTicket = 5;
// A stake on the drawn number comes back this many times (before the draw's bonus).
inline constexpr double PayoutFactor = 9;

constexpr bool isNumber(int number)
{
    return number >= 0 && number < SpotCount;
}

enum class TicketFault {
    None,
    WrongSpotCount, // not exactly one stake per number
    BadStake, // below 0 or not finite
    OverSpotLimit, // one spot above SpotLimit
    BelowMinimum, // the stakes add up to less than MinimumTicket
};

// Why a ticket with these stakes (index = number) cannot be played, or None.
TicketFault checkTicket(const QList<double> &stakes);

// What the ticket wins when 'winningNumber' is drawn with 'bonus': the stake on that number x
// PayoutFactor x bonus. 0 for a ticket checkTicket refuses, a number off the wheel or a bonus
// below 1, so a malformed input can never produce a payout.
double win(const QList<double> &stakes, int winningNumber, double bonus);

} // namespace arcade::rules::numberwheel
