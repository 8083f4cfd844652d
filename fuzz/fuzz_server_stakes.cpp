// The one stake reader of every game, and the ticket readers of the number wheel and of both
// roulette tables that go through it: bet_values and total_bet as a client may send them. Input:
// the two fields separated by the first newline.
#include "ServerFuzz.h"

#include "games/numberwheelservice.h"
#include "games/roulettetableservice.h"
#include "games/stakereader.h"
#include "store/store.h"

#include "rules/NumberWheelRules.h"
#include "rules/RouletteRules.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace arcade::server;
    namespace wheel = arcade::rules::numberwheel;
    const QString input = fuzz::server::text(data, size);
    // Only the first newline separates, so later ones stay in the total. Without a newline the
    // whole input is the bet values and the total is a null string; with the newline first, the
    // bet values are empty.
    const qsizetype split = input.indexOf(QLatin1Char('\n'));
    const QString betValues = split < 0 ? input : input.left(split);
    const QString totalBet = split < 0 ? QString() : input.mid(split + 1);

    // This call names no total and no spot count, yet a board it gives must still have the number
    // wheel's 10 stakes. A refusal passes unchecked.
    if (const auto board = readStakes(betValues))
        fuzz::server::expect(board->size() == wheel::SpotCount, "a board has one stake per spot");

    const auto read = readStakes(betValues, wheel::SpotCount, totalBet);
    if (const auto *stakes = std::get_if<Stakes>(&read)) {
        fuzz::server::expect(stakes->cents.size() == wheel::SpotCount, "the reader gives the count it was asked");
        Cents sum = 0;
        for (const Cents cents : stakes->cents) {
            fuzz::server::expect(isStorableAmount(cents), "the reader gives amounts the store takes");
            sum += cents;
        }
        fuzz::server::expect(sum == stakes->total, "the reader's total is the sum of its stakes");
        // What it took reads back the same, written as the store writes it.
        const QJsonArray written = stakes->json();
        // The first read took text; this one takes a JSON array and a number. Stakes keeps its
        // total in cents, so toPoints turns it back into points for the reader.
        const auto again = readStakes(QJsonValue(written), wheel::SpotCount, QJsonValue(toPoints(stakes->total)));
        // holds_alternative comes first because std::get throws on the other alternative. The
        // lists are compared in order, so a stake moved to another spot fails even with the same
        // total.
        fuzz::server::expect(std::holds_alternative<Stakes>(again) && std::get<Stakes>(again).cents == stakes->cents,
            "a board taken reads back as the same cents");
    }

    const auto ticket = readTicket(betValues, totalBet);
    if (const auto *board = std::get_if<StakeBoard>(&ticket)) {
        fuzz::server::expect(board->stakes.size() == wheel::SpotCount, "a ticket has one stake per spot");
        fuzz::server::expect(wheel::checkTicket(board->stakes) == wheel::TicketFault::None, "the rules accept it");
        Cents sum = 0;
        for (double stake : board->stakes) {
            fuzz::server::expect(std::isfinite(stake) && stake >= 0, "stakes are finite and not negative");
            fuzz::server::expect(isStorableAmount(toCents(stake)), "every stake is an amount the store takes");
            // Exact comparison of doubles is meant here: 2.5 goes to 250 cents and back, while
            // 1.005 lies between two cents and cannot return unchanged.
            fuzz::server::expect(toPoints(toCents(stake)) == stake, "every stake is whole cents exactly");
            sum += toCents(stake);
        }
        fuzz::server::expect(sum == board->total, "the total is the sum of the stakes");
        // Stakes of 0 pass the checks in the loop, so the total is also held above 0.
        fuzz::server::expect(board->total > 0 && isStorableAmount(board->total), "the total is storable");
    } else {
        fuzz::server::expect(!std::get<QString>(ticket).isEmpty(), "a refusal says why");
    }

    namespace roulette = arcade::rules::roulette;
    // Each layout reads the same two fields on its own, and a board is measured against the spot
    // count of the layout that read it.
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
            // The minimum is turned into cents too, so a ticket exactly at the minimum passes.
            fuzz::server::expect(board->total >= toCents(TableMinimumTicket), "a table ticket reaches the minimum");
        } else {
            fuzz::server::expect(!std::get<QString>(tableTicket).isEmpty(), "a table refusal says why");
        }
    }
    return 0;
}
