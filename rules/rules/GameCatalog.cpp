#include "rules/GameCatalog.h"

namespace arcade::rules {

const QList<GameEntry> &gameCatalog()
{
    static const QList<GameEntry> games {
        { QStringLiteral("23"), 4, GameKind::NumberWheel, 10, 10, 60, 0, 0, true },
        { QStringLiteral("9"), 5, GameKind::LiveRoulette, 37, 156, 60, 2085, 0, false },
        { QStringLiteral("32"), 6, GameKind::TimedRoulette, 37, 156, 60, 0, 0, true },
        { QStringLiteral("8"), 7, GameKind::ThreeWheel, 1000, 1110, 90, 3002, 3004, false },
        { QStringLiteral("33"), 8, GameKind::TimedRoulette, 38, 161, 60, 0, 0, true },
        { QStringLiteral("11"), 9, GameKind::SpinRoulette, 37, 156, 0, 2081, 0, false },
    };
    return games;
}

const GameEntry *findGame(const QString &id)
{
    for (const GameEntry &game : gameCatalog())
        if (game.id == id)
            return &game;
    return nullptr;
}

} // namespace arcade::rules
