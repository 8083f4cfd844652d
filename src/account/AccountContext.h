#pragma once

#include "games/common/GameContext.h"

class CredentialStore;
class Device;
class GameModules;
class LocalStores;
class RandomSource;
struct ClientSettings;

// What the login and lobby screens reach beyond a game: the device's stores and services,
// the installation's settings, the registered games and the way out of the application.
class AccountContext : public GameContext
{
public:
    virtual LocalStores &stores() = 0;
    virtual CredentialStore &credentials() = 0;
    virtual Device &device() = 0;
    virtual RandomSource &random() = 0;
    virtual const ClientSettings &settings() = 0;
    virtual GameModules &games() = 0;
    virtual void exitApplication() = 0;
};
