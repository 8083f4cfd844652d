/*
 * Turns catalogue entries into the boards of the drawn games, and clock time into positions in the
 * draw cycle. The cycle arithmetic keeps no state: the same time and offset give the same cycle
 * number.
 */
#include "games/gamecatalog.h"

#include "common/clock.h"

namespace arcade::server {

std::optional<TimedGame> timedGame(const QString &gameId)
{
    const rules::GameEntry *game = rules::findGame(gameId);
    if (!game || !game->startedByLobby)
        return std::nullopt;
    return TimedGame { game->id, game->pocketCount, game->spotCount, game->kind == rules::GameKind::TimedRoulette };
}

std::optional<TimedGame> drawnGame(const QString &gameId)
{
    const rules::GameEntry *game = rules::findGame(gameId);
    // The client would show a 00 from some other feed; this server's live table is single-zero.
    constexpr int SingleZeroPockets = 37;
    if (game && game->kind == rules::GameKind::LiveRoulette)
        return TimedGame { game->id, SingleZeroPockets, game->spotCount, true };
    if (game && gameId == rules::gameid::ThreeWheel)
        return TimedGame { game->id, game->pocketCount, game->spotCount, false };
    return timedGame(gameId);
}

CyclePosition cyclePosition(qint64 nowMs, int offsetSeconds)
{
    const qint64 shifted = floorDiv(nowMs, 1000) + offsetSeconds;
    const qint64 cycle = floorDiv(shifted, CycleSeconds);
    // With offset 10 at second 125, shifted is 135: cycle 2, elapsed 15, and the next draw at 125
    // + 45 = 170, in unshifted time.
    const int elapsed = static_cast<int>(shifted - cycle * CycleSeconds);
    return { cycle, elapsed, floorDiv(nowMs, 1000) + (CycleSeconds - elapsed) };
}

int offsetForElapsed(qint64 nowMs, int wantedElapsed)
{
    const int natural = cyclePosition(nowMs, 0).elapsed;
    // The added cycle keeps the offset from going negative: wanted 10 with natural 50 gives -40,
    // then 20.
    return ((wantedElapsed - natural) % CycleSeconds + CycleSeconds) % CycleSeconds;
}

} // namespace arcade::server
