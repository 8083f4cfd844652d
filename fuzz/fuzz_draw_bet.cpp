/*
 * Tries one input as a draw reply for each timed game, because the wheel limits are looked up by
 * game. Refused replies pass; a DrawResult goes through check, which aborts on a broken promise.
 */
#include "FuzzSupport.h"

#include <variant>

namespace {

void check(const DrawResult &result, const QString &gameId, fuzz::Digest &digest)
{
    fuzz::expectPoints(result.userCredit, "finite credit");
    fuzz::expectPoints(result.winAmount, "finite win amount");
    fuzz::expectPoints(result.gameBonus, "finite game bonus");
    // If a game had 37 pockets, 0 to 36 would pass; -1, which history accepts as no result, fails
    // here.
    fuzz::expectWithin(result.winNumber, 0, gameid::pocketCount(gameId) - 1, "winning number on the wheel");
    fuzz::expectHistory(result.history, gameId);
    // For the other games bonusVariable has no range to keep and is only folded into the digest.
    if (gameId == gameid::NumberWheel)
        fuzz::expectWithin(result.bonusVariable, 0, 1000, "bonus look in range");
    fuzz::expectDrawTime(result.nextDraw, digest);
    digest.add(result.userCredit);
    digest.add(result.winNumber);
    digest.add(result.winAmount);
    digest.add(result.gameBonus);
    digest.add(result.bonusVariable);
    digest.add(result.history);
    digest.add(result.stored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::replyText(data, size);
    fuzz::Digest digest;
    for (const QString &gameId : fuzz::timedGames) {
        const auto reply = readDrawBetReply(text, gameId);
        if (!reply)
            continue;
        digest.add(int(reply->index()));
        if (const auto *result = std::get_if<DrawResult>(&*reply))
            check(*result, gameId, digest);
    }
    return 0;
}
