#pragma once

#include "app/ScreenId.h"
#include "net/GameEndpoints.h"

class Application;

// Loads a started game's state from its start reply -- the balance, the player's draw,
// the countdown -- and names the screen the game plays on.
ScreenId preloadGame(Application &app, const QString &gameId, const StartGameAccepted &reply);
