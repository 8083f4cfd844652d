#pragma once

#include "games/ticketdesk.h"

#include <QList>

#include <optional>
#include <variant>

namespace arcade::server {

class Clock;

// The board as sent: a JSON array of exactly ten plain numbers. Anything else is no board.
std::optional<QList<double>> readStakes(const QString &text);

// A ticket's stakes as the game port reads them: 'bet_values' a board the wheel's rules accept,
// every stake in whole cents, and 'total_bet' their sum; either that or why not.
std::variant<StakeBoard, QString> readTicket(const QString &betValues, const QString &totalBet);

// Game 23, the number wheel, on the wall clock: tickets, the draw that just closed, and the take.
//
// Betting closes with fewer than LastBetSecondsLeft - 1 seconds left in the cycle: the client
// sends its last ticket at 11 seconds left by its own countdown, which runs up to a second
// behind the server's, so a ticket is still taken at 10 and refused from 9 on. The result is
// drawn only after the cycle has closed, so the grace second lets no one bet on a known draw. The draw asked for is the
// one that closes at the end of the running cycle once no more than DrawDueSecondsLeft seconds are left (the client
// asks at 5), so it is answered "wait" until that cycle ends; asked earlier in a cycle (the client's retries after a
// cycle end), it is the draw of the cycle before.
class NumberWheelService
{
public:
    static constexpr int LastBetSecondsLeft = 11;
    static constexpr int DrawDueSecondsLeft = 5;

    // Registers the wheel's win rule and its playbet, drawbet and claimallbet endpoints.
    NumberWheelService(GameService &games, Store &store, const Clock &clock);

private:
    GameReply drawBet(const Account &account);
    GameReply claimAllBet(const Account &account);

    TicketDesk m_desk;
    DrawDesk &m_draws;
    Store &m_store;
};

} // namespace arcade::server
