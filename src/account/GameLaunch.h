#pragma once

#include "session/ScreenId.h"

#include <QString>

class AccountContext;
struct StartGameAccepted;

// Loads a started game's state from its start reply -- the balance, the player's draw,
// the countdown -- through the game's module, and names the screen the game plays on.
ScreenId preloadGame(AccountContext &context, const QString &gameId, const StartGameAccepted &reply);
