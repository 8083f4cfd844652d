#pragma once

#include "app/ScreenId.h"
#include "net/GameEndpoints.h"

class Application;

// Loads a started game's state from its start reply -- the balance, the player's draw,
// the countdown -- and names the screen the game plays on.
ScreenId preloadGame(Application &app, const QString &gameId, const StartGameAccepted &reply);

// The screen a game started from the lobby plays on: "23", "32" or "33".
ScreenId gameScreen(const QString &gameId);
