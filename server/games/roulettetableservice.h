#pragma once

#include "games/ticketdesk.h"

#include "rules/RouletteRules.h"

#include <memory>
#include <vector>

namespace arcade::server {

class Clock;

// The least a table's ticket must stake in all, in points.
inline constexpr double TableMinimumTicket = 1;

// A table's ticket as the game port reads it: 'bet_values' one stake per spot of the layout (156
// or 161), each from 0 to the largest amount the store takes and in whole cents, together at least
// TableMinimumTicket, and 'total_bet' their sum; either that or why not.
std::variant<StakeBoard, QString> readTableTicket(
    rules::roulette::Layout layout, const QString &betValues, const QString &totalBet);

// The timed roulette tables on the wall clock, 32 (single zero) and 33 (double zero, where 37 is
// "00"): tickets, the draw that just closed, and the take.
//
// A ticket goes on the draw running when it arrives, and is taken up to that draw's close: the
// client sends it at 11 seconds left by its own countdown at the latest, and a slow trip may
// bring it in with only a few seconds left. The result is drawn only after the cycle has closed,
// so no one bets on a known draw. A drawbet is about the running draw from DrawDueSecondsLeft
// seconds left (the client asks at 5) and is answered "wait" until it closes; asked earlier, it
// is about the draw before.
//
// The win is the server's own: every stake on a spot covering the result times the timed
// factor for the spot's size, times the draw's bonus. The win list the client sends with its
// ticket is kept with it and compared on a draw without bonus; it is never booked.
class RouletteTableService
{
public:
    static constexpr int DrawDueSecondsLeft = 5;

    // Registers both tables' win rules and their playbet, drawbet and claimallbet endpoints.
    RouletteTableService(GameService &games, Store &store, const Clock &clock);
    ~RouletteTableService();

private:
    struct Table;

    void addTable(GameService &games, const Clock &clock, const QString &gameId);
    GameReply playBet(Table &table, const Account &account, const FormFields &fields);
    GameReply drawBet(Table &table, const Account &account);
    GameReply claimAllBet(Table &table, const Account &account);

    Store &m_store;
    DrawDesk &m_draws;
    // Held by pointer: the endpoints keep their table's address.
    std::vector<std::unique_ptr<Table>> m_tables;
};

} // namespace arcade::server
