/*
 * Reads one arbitrary text as a start-game reply for each timed game, because the wheel size, spot
 * count and history depend on the game. Refusals add their message to a shared digest; accepted
 * replies go through the check, which tests the ranges first and then digests the values.
 */
#include "FuzzSupport.h"

#include <variant>

namespace {

void check(const StartGameAccepted &accepted, const QString &gameId, fuzz::Digest &digest)
{
    fuzz::expectPoints(accepted.userCredit, "finite credit");
    fuzz::expectPoints(accepted.totalBet, "finite total bet");
    fuzz::expectPoints(accepted.winAmount, "finite win amount");
    fuzz::expectPoints(accepted.flag, "finite flag");
    fuzz::expectPoints(accepted.bonus, "finite bonus");
    fuzz::expectWithin(accepted.gameTime, 0, DrawCycleSeconds, "game time within the cycle");
    // The range starts at -1, one below the first pocket, and ends at the last index: a wheel of
    // 37 pockets allows -1 to 36.
    fuzz::expectWithin(accepted.winPosition, -1, gameid::pocketCount(gameId) - 1, "win position on the wheel");
    // The list must match the game's spot count exactly, so a short or long list fails even when
    // each bet in it is valid.
    fuzz::expect(accepted.playDetails.size() == gameid::ticketSpotCount(gameId), "one bet per spot");
    for (double bet : accepted.playDetails)
        fuzz::expect(std::isfinite(bet) && bet >= 0, "bets finite and not negative");
    fuzz::expectHistory(accepted.history, gameId);
    // The bonus look is held to 0 to 1000 for the number wheel alone; for other games it is
    // digested without a range check.
    if (gameId == gameid::NumberWheel)
        fuzz::expectWithin(accepted.bonusVariable, 0, 1000, "bonus look in range");
    fuzz::expectDrawTime(accepted.nextDraw, digest);

    digest.add(accepted.userCredit);
    digest.add(accepted.gameTime);
    digest.add(accepted.winPosition);
    digest.add(accepted.totalBet);
    digest.add(accepted.winAmount);
    digest.add(accepted.ticketHeld());
    digest.add(accepted.playDetails);
    digest.add(accepted.history);
    digest.add(accepted.bonusVariable);
    digest.add(accepted.bonus);
    digest.add(accepted.stored);
    // A held ticket is shown again from these bets; they must survive the trip back.
    digest.add(isFullHouse(accepted.playDetails));
    digest.add(numberArrayText(accepted.playDetails));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::replyText(data, size);
    fuzz::Digest digest;
    for (const QString &gameId : fuzz::timedGames) {
        const auto reply = readStartGameReply(text, gameId);
        // Text that one game's reader turns down may still suit the next, so the loop goes on.
        if (!reply)
            continue;
        if (const auto *refused = std::get_if<StartGameRefused>(&*reply))
            digest.add(refused->message);
        else
            check(std::get<StartGameAccepted>(*reply), gameId, digest);
    }
    return 0;
}
