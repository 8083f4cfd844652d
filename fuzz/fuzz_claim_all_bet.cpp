/*
 * Feeds one input to the claim-all reader as a reply for each timed game, and aborts if a booked
 * win carries broken numbers or history.
 */
#include "FuzzSupport.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::replyText(data, size);
    fuzz::Digest digest;
    for (const QString &gameId : fuzz::timedGames) {
        const auto reply = readClaimAllBetReply(text, gameId);
        // A refused reply is a valid outcome, so the next game still gets its turn with the same
        // text.
        if (!reply)
            continue;
        digest.add(int(reply->index()));
        const auto *booked = std::get_if<WinBooked>(&*reply);
        if (!booked)
            continue;
        fuzz::expectPoints(booked->credit, "finite credit");
        fuzz::expectPoints(booked->bonus, "finite bonus");
        if (gameId == gameid::NumberWheel)
            fuzz::expect(booked->bonus == 1, "no multiplier on the number wheel");
        fuzz::expectHistory(booked->history, gameId);
        digest.add(booked->credit);
        digest.add(booked->bonus);
        digest.add(booked->history);
    }
    return 0;
}
