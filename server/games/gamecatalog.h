#pragma once

#include "rules/GameCatalog.h"

#include <QString>

#include <optional>

namespace arcade::server {

// The timed draw games this server runs (the catalogue's games started by the lobby), and the
// shape of their boards and results.
struct TimedGame {
    QString id;
    int pocketCount; // results are 0 .. pocketCount - 1
    int spotCount; // entries of a per-spot bet array
    bool isRoulette;
};

std::optional<TimedGame> timedGame(const QString &gameId);
// The games whose results the server draws: the timed games, the live roulette and the
// three-wheel game.
std::optional<TimedGame> drawnGame(const QString &gameId);

constexpr int CycleSeconds = arcade::rules::TimedCycleSeconds;

// Position of a moment in a game's 60-second draw cycle; 'offsetSeconds' shifts the cycle.
struct CyclePosition {
    qint64 cycle; // index of the running draw, growing by one per cycle
    int elapsed; // seconds already elapsed in it, 0 .. 59
    qint64 nextDrawSecs; // epoch seconds at which the running draw closes
};

CyclePosition cyclePosition(qint64 nowMs, int offsetSeconds);

// The offset that makes 'elapsed' equal 'wantedElapsed' at 'nowMs'.
int offsetForElapsed(qint64 nowMs, int wantedElapsed);

} // namespace arcade::server
