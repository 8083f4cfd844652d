/*
 * Finds the module for a game id or a screen by asking the registered modules in the order they
 * were added; the first match wins, and null means none claims it. The defaults ignore a start
 * reply and write a launched game's values into the shared PlayerState.
 */
#include "games/common/GameModule.h"

#include "rules/GameCatalog.h"
#include "session/PlayerState.h"

void GameModule::preload(const QString &, const StartGameAccepted &)
{
}

void GameModule::applyLaunchValues(const QString &gameId)
{
    PlayerState &player = m_context.player();
    player.gameID = gameId;
    // An id the catalogue lacks leaves the previous port in place, though gameID and the timer
    // still change.
    if (const auto *game = arcade::rules::findGame(gameId))
        player.roulettePort = game->port;
    player.roulGameTimer = LaunchGameTimer;
}

ScreenId GameModule::screenOf(const QString &gameId)
{
    const auto *game = arcade::rules::findGame(gameId);
    return game ? ScreenId(game->screen) : ScreenId::LobbyScreen;
}

bool GameModule::owns(ScreenId screen) const
{
    const QList<QString> ids = gameIds();
    return std::any_of(ids.begin(), ids.end(), [screen](const QString &id) { return screenOf(id) == screen; });
}

GameModule *GameModules::forScreen(ScreenId screen) const
{
    for (const auto &module : m_modules)
        if (module->owns(screen))
            return module.get();
    return nullptr;
}

GameModule *GameModules::forGame(const QString &gameId) const
{
    for (const auto &module : m_modules)
        if (module->plays(gameId))
            return module.get();
    return nullptr;
}
