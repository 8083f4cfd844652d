#include "account/GameLaunch.h"

#include "app/Application.h"
#include "games/number_wheel/NumberWheelGame.h"
#include "games/roulette/TimedRouletteGame.h"

ScreenId gameScreen(const QString &gameId)
{
    if (gameId == gameid::NumberWheel)
        return ScreenId::NumberWheel;
    return gameId == gameid::TimedTable32 ? ScreenId::TimedRoulette32 : ScreenId::TimedRoulette33;
}

ScreenId preloadGame(Application &app, const QString &gameId, const StartGameAccepted &reply)
{
    app.player().balancePoints = reply.userCredit;
    if (gameId == gameid::NumberWheel)
        app.numberWheel().preload(reply);
    else
        app.timedRoulette().preload(reply);
    return gameScreen(gameId);
}
