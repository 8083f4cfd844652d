#include "account/GameLaunch.h"

#include "app/Application.h"
#include "games/number_wheel/NumberWheelGame.h"
#include "games/roulette/TimedRouletteGame.h"

ScreenId preloadGame(Application &app, const QString &gameId, const StartGameAccepted &reply)
{
    app.player().balancePoints = reply.userCredit;
    if (gameId == gameid::NumberWheel) {
        app.numberWheel().preload(reply);
        return ScreenId::NumberWheel;
    }
    app.timedRoulette().preload(reply);
    return gameId == gameid::TimedTable32 ? ScreenId::TimedRoulette32 : ScreenId::TimedRoulette33;
}
