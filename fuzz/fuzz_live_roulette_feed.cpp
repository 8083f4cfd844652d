#include "FuzzSupport.h"

#include "net/LiveRouletteFeed.h"
#include "net/ReplyReader.h"
#include "rules/RouletteRules.h"

#include <variant>

// Input: one live roulette feed message, exactly as the feed socket hands it to the game.
namespace {

// 37 is the double zero: the live table never draws it, but the feed may name it.
constexpr int HighestNumber = arcade::rules::roulette::NumberCount - 1;

void checkHistories(const QList<int> &history, const QList<double> &bonuses, fuzz::Digest &digest)
{
    fuzz::expect(history.size() == livefeed::HistoryLength, "ten results");
    fuzz::expect(bonuses.size() == livefeed::HistoryLength, "ten bonuses");
    for (int entry : history)
        fuzz::expectWithin(entry, livefeed::Absent, HighestNumber, "result on the wheel");
    for (double bonus : bonuses)
        fuzz::expectPoints(bonus, "finite bonus");
    digest.add(history);
    digest.add(bonuses);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto read = livefeed::readMessage(message);
    if (!read)
        return 0;
    fuzz::Digest digest;
    if (const auto *start = std::get_if<livefeed::InitialStart>(&*read)) {
        fuzz::expectWithin(start->timeLeft, 0, reply::FeedSecondsLimit, "time left within a day");
        digest.add(start->timeLeft);
        checkHistories(start->history, start->bonusHistory, digest);
    } else if (const auto *timer = std::get_if<livefeed::StartTimer>(&*read)) {
        checkHistories(timer->history, timer->bonusHistory, digest);
    } else if (const auto *win = std::get_if<livefeed::WinNumber>(&*read)) {
        fuzz::expectWithin(win->number, 0, HighestNumber, "result on the wheel");
        digest.add(win->number);
    }
    return 0;
}
