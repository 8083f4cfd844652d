#pragma once

#include "games/gamecatalog.h"

#include <QString>
#include <QTextStream>

#include <optional>

namespace arcade::server {

class ResultSource;

// Evidence that a source's draws are fair: N results drawn straight from the source, nothing
// booked, judged for equal chances per pocket (chi-square) and for independence of each draw from
// the one before (serial correlation).
class DrawReport
{
public:
    // The level a fair source fails at, over both tests together.
    static constexpr double Level = 0.01;
    static constexpr qint64 MaxDraws = 1'000'000'000;
    // Below this many expected draws per pocket the chi-square approximation does not hold.
    static constexpr int MinExpectedPerPocket = 5;

    // The game whose draws the server makes, or the reason there is none to report on.
    static std::optional<TimedGame> reportedGame(const QString &gameId, QString *refusal);
    static qint64 minDraws(const TimedGame &game) { return qint64(game.pocketCount) * MinExpectedPerPocket; }

    // Draws 'draws' results of 'game' from 'source' and writes the report; true when it passes.
    static bool run(
        ResultSource &source, const TimedGame &game, qint64 draws, const QString &sourceName, QTextStream &out);
};

} // namespace arcade::server
