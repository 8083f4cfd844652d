/*
 * Parses one raw message with readMessage and checks that the values it gives lie in their ranges.
 * The entry point tells the message kinds apart and hands their digits and histories to shared
 * helpers. One Digest travels by reference through them and gathers the values once they are
 * checked. A message that does not parse ends the run early.
 */
#include "FuzzSupport.h"

#include "net/ReplyReader.h"
#include "net/ThreeWheelFeed.h"

#include <variant>

// Input: one three-wheel feed message, exactly as the feed socket hands it to the game.
namespace {

using namespace threewheelfeed;

void checkDigits(const Digits &digits, fuzz::Digest &digest)
{
    for (int digit : digits) {
        fuzz::expectWithin(digit, 0, 9, "a digit");
        digest.add(digit);
    }
}

// Entries run from -1, one below the lowest number, up to the highest the caller names.
void checkHistory(const QList<int> &entries, int highest, fuzz::Digest &digest)
{
    fuzz::expect(entries.size() <= HistoryKept, "a history within what is kept");
    for (int entry : entries)
        fuzz::expectWithin(entry, -1, highest, "a history entry in its range");
    digest.add(entries);
}

void checkHistories(const FeedHistory &history, fuzz::Digest &digest)
{
    // The bounds are the highest numbers that one, two and three digits can write.
    checkHistory(history.singles, 9, digest);
    checkHistory(history.doubles, 99, digest);
    checkHistory(history.triples, 999, digest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto read = threewheelfeed::readMessage(message);
    if (!read)
        return 0;
    fuzz::Digest digest;
    // The optional holds a variant, so it is unwrapped first; get_if then gives null for the other
    // kinds.
    if (const auto *underWay = std::get_if<threewheelfeed::CycleUnderWay>(&*read)) {
        fuzz::expectWithin(underWay->secondsGone, 0, reply::FeedSecondsLimit, "time gone within a day");
        digest.add(underWay->secondsGone);
        checkDigits(underWay->last, digest);
        checkHistories(underWay->history, digest);
    } else if (const auto *started = std::get_if<threewheelfeed::CycleStarted>(&*read)) {
        checkDigits(started->last, digest);
        checkHistories(started->history, digest);
    } else if (const auto *result = std::get_if<threewheelfeed::DrawResult>(&*read)) {
        checkDigits(result->digits, digest);
        fuzz::expectPoints(result->bonus, "finite bonus");
        if (result->winAmount)
            fuzz::expectPoints(*result->winAmount, "finite win");
        digest.add(result->bonus);
        // A missing win skips the finite check and enters the digest as -1.
        digest.add(result->winAmount.value_or(-1));
        checkHistories(result->history, digest);
    }
    return 0;
}
