/*
 * Takes the default roulette port from the game catalogue and resets the state by replacing it
 * with a fresh object. A field that reset() does not copy across returns to its declared default,
 * so a new field that must survive needs a line there.
 */
#include "session/PlayerState.h"

#include "rules/GameCatalog.h"

int PlayerState::defaultRoulettePort()
{
    return arcade::rules::findGame(arcade::rules::gameid::LiveRoulette)->port;
}

void PlayerState::reset(const QString &serverHost)
{
    PlayerState fresh;
    fresh.user_name = user_name;
    fresh.uid = uid;
    fresh.gameID = gameID;
    fresh.roulGameTimer = roulGameTimer;
    fresh.server_ip = serverHost;
    *this = fresh;
}
