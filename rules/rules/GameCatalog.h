#pragma once

#include <QList>
#include <QString>

namespace arcade::rules {

enum class GameKind { NumberWheel, TimedRoulette, LiveRoulette, SpinRoulette, ThreeWheel };

struct GameEntry {
    QString id;
    int screen;
    GameKind kind;
    int pocketCount;
    int spotCount;
    int cycleSeconds;
    int port;
    int betPort;
    bool startedByLobby;
};

const QList<GameEntry> &gameCatalog();
const GameEntry *findGame(const QString &id);

} // namespace arcade::rules
