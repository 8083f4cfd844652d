/*
 * Takes the balance over even when no module is registered for the game, and leaves showing the
 * returned screen to the caller.
 */
#include "account/GameLaunch.h"

#include "account/AccountContext.h"
#include "games/common/GameModule.h"
#include "net/GameEndpoints.h"
#include "session/PlayerState.h"

ScreenId preloadGame(AccountContext &context, const QString &gameId, const StartGameAccepted &reply)
{
    context.player().balancePoints = reply.userCredit;
    if (GameModule *game = context.games().forGame(gameId))
        game->preload(gameId, reply);
    return GameModule::screenOf(gameId);
}
