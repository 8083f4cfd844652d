#include "gamecatalog.h"

#include <array>

namespace arcade::server {

std::optional<TimedGame> timedGame(const QString &gameId)
{
    static const std::array<TimedGame, 3> games { {
        { QStringLiteral("23"), 10, 10, false },
        { QStringLiteral("32"), 37, 156, true },
        { QStringLiteral("33"), 38, 161, true },
    } };
    for (const TimedGame &game : games) {
        if (game.id == gameId)
            return game;
    }
    return std::nullopt;
}

namespace {
qint64 floorDiv(qint64 a, qint64 b)
{
    // Division truncates toward zero, so -1 / 60 gives 0; the correction makes it -1 and keeps the
    // elapsed seconds from going negative.
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
} // namespace

CyclePosition cyclePosition(qint64 nowMs, int offsetSeconds)
{
    // At 125000 ms with offset 10, shifted is 135: cycle 2, elapsed 15, closing at 125 + 45 = 170.
    const qint64 shifted = floorDiv(nowMs, 1000) + offsetSeconds;
    const qint64 cycle = floorDiv(shifted, CycleSeconds);
    const int elapsed = static_cast<int>(shifted - cycle * CycleSeconds);
    return { cycle, elapsed, floorDiv(nowMs, 1000) + (CycleSeconds - elapsed) };
}

int offsetForElapsed(qint64 nowMs, int wantedElapsed)
{
    const int natural = cyclePosition(nowMs, 0).elapsed;
    // From 50 to a wanted 10 gives -40, wrapped to 20.
    return ((wantedElapsed - natural) % CycleSeconds + CycleSeconds) % CycleSeconds;
}

} // namespace arcade::server
