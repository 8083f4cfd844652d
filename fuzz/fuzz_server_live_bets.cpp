// A live roulette bets message as a player's feed may send it, read through the one stake reader:
// a board is taken only with one stake per spot, each a storable whole number of cents, and a
// total that is exactly their sum.
#include "ServerFuzz.h"

#include "games/liveroulette.h"
#include "store/store.h"

#include "rules/RouletteRules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace arcade::server;
    using fuzz::server::expect;
    namespace roulette = arcade::rules::roulette;
    const QJsonObject message
        = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))).object();
    const auto read = readLiveBets(message);
    if (const auto *why = std::get_if<QString>(&read)) {
        expect(!why->isEmpty(), "a refusal says why");
        return 0;
    }
    const LiveBets &bets = std::get<LiveBets>(read);
    expect(bets.betValues.size() == roulette::spotCount(roulette::Layout::SingleZero), "one stake per spot");
    Cents sum = 0;
    for (const QJsonValue &stake : bets.betValues) {
        const double points = stake.toDouble(-1);
        expect(std::isfinite(points) && points >= 0, "stakes are finite and not negative");
        expect(isStorableAmount(toCents(points)), "every stake is an amount the store takes");
        expect(toPoints(toCents(points)) == points, "every stake is whole cents exactly");
        sum += toCents(points);
    }
    expect(sum == bets.total, "the total is the sum of the stakes");
    expect(bets.playId >= 0, "a play id is not negative");
    expect(bets.clientWins.size() <= roulette::NumberCount, "the kept win list is bounded");
    return 0;
}
