// The stake-list readers of the number wheel and of both roulette tables: bet_values and
// total_bet as a client may send them. Input: the two fields separated by the first newline.
#include "ServerFuzz.h"

#include "numberwheelservice.h"
#include "roulettetableservice.h"
#include "store.h"

#include "rules/NumberWheelRules.h"
#include "rules/RouletteRules.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace arcade::server;
    namespace wheel = arcade::rules::numberwheel;
    const QString input = fuzz::server::text(data, size);
    // Only the first newline divides the input: "1,2\n3\n4" gives the stakes "1,2" and the total
    // "3\n4". Without a newline the whole input is the stakes and the total is empty, so the
    // readers also meet a missing total.
    const qsizetype split = input.indexOf(QLatin1Char('\n'));
    const QString betValues = split < 0 ? input : input.left(split);
    const QString totalBet = split < 0 ? QString() : input.mid(split + 1);

    // The list reader is tried alone first, without a total, so a board that the ticket reader
    // would refuse for its total still has its size checked.
    if (const auto board = readStakes(betValues))
        fuzz::server::expect(board->size() == wheel::SpotCount, "a board has one stake per spot");

    const auto ticket = readTicket(betValues, totalBet);
    if (const auto *board = std::get_if<StakeBoard>(&ticket)) {
        fuzz::server::expect(board->stakes.size() == wheel::SpotCount, "a ticket has one stake per spot");
        fuzz::server::expect(wheel::checkTicket(board->stakes) == wheel::TicketFault::None, "the rules accept it");
        // The sum is kept in cents, each stake converted before it is added, so the comparison
        // with the total is exact: 0.1 and 0.2 add up as 10 and 20 cents, free of floating-point
        // error.
        Cents sum = 0;
        for (double stake : board->stakes) {
            fuzz::server::expect(std::isfinite(stake) && stake >= 0, "stakes are finite and not negative");
            fuzz::server::expect(isStorableAmount(toCents(stake)), "every stake is an amount the store takes");
            sum += toCents(stake);
        }
        fuzz::server::expect(sum == board->total, "the total is the sum of the stakes");
        // Stakes that are each storable can still add up to too much, so the total needs its own
        // check. It must also be above zero, which rules out a board of nothing but zero stakes.
        fuzz::server::expect(board->total > 0 && isStorableAmount(board->total), "the total is storable");
    } else {
        fuzz::server::expect(!std::get<QString>(ticket).isEmpty(), "a refusal says why");
    }

    namespace roulette = arcade::rules::roulette;
    // Both layouts read the same two strings, and each result is held to its own layout's spot
    // count.
    for (const roulette::Layout layout : { roulette::Layout::SingleZero, roulette::Layout::DoubleZero }) {
        const auto tableTicket = readTableTicket(layout, betValues, totalBet);
        if (const auto *board = std::get_if<StakeBoard>(&tableTicket)) {
            fuzz::server::expect(board->stakes.size() == roulette::spotCount(layout), "one stake per table spot");
            Cents sum = 0;
            for (double stake : board->stakes) {
                fuzz::server::expect(stake >= 0 && isStorableAmount(toCents(stake)), "a table stake is storable");
                sum += toCents(stake);
            }
            fuzz::server::expect(sum == board->total, "the table total is the sum of the stakes");
            // The minimum applies to the whole ticket, not to each stake, so single stakes below
            // it, zero included, are fine. It is compared in cents, like the total.
            fuzz::server::expect(board->total >= toCents(TableMinimumTicket), "a table ticket reaches the minimum");
        } else {
            fuzz::server::expect(!std::get<QString>(tableTicket).isEmpty(), "a table refusal says why");
        }
    }
    return 0;
}
