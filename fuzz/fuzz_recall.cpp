/*
 * Runs arbitrary bytes through the recall reply reader and aborts at the first round outside its
 * limits. A reply the reader rejects ends the run without a finding.
 */
#include "FuzzSupport.h"

// The rounds go straight into the recall panel's rows: each text within its length and
// printable, each amount a number of points a player can hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto rounds = readRecallReply(fuzz::replyText(data, size));
    if (!rounds)
        return 0;
    fuzz::expect(rounds->size() <= RecallRoundLimit, "at most ten rounds");
    fuzz::Digest digest;
    const auto expectText = [&digest](const QString &text, int length, const char *what) {
        fuzz::expect(text.size() <= length, what);
        // Each UTF-16 unit is tested alone, so a character stored as a surrogate pair fails:
        // neither half counts as printable.
        for (const QChar ch : text)
            fuzz::expect(ch.isPrint(), "only printable characters");
        digest.add(text);
    };
    for (const RecalledRound &round : *rounds) {
        expectText(round.time, RecallTimeLength, "a time within its length");
        expectText(round.round, RecallRoundLength, "a round within its length");
        expectText(round.result, RecallResultLength, "a result within its length");
        // This holds one way only: a round that is not open may still have an empty result.
        fuzz::expect(!round.open || round.result.isEmpty(), "no result while the round is open");
        fuzz::expectWithin(round.stake, 0, RecallAmountLimit, "a stake a player can hold");
        fuzz::expectWithin(round.win, 0, RecallAmountLimit, "a win a player can hold");
        // Only the balance may be negative. NaN fails all three range checks, as its comparisons
        // are false.
        fuzz::expectWithin(round.balance, -RecallAmountLimit, RecallAmountLimit, "a balance a player can hold");
        digest.add(round.stake);
        digest.add(round.win);
        digest.add(round.balance);
        digest.add(round.open);
    }
    return 0;
}
