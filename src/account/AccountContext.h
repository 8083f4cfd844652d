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
    virtual LocalStores &stores() const = 0;
    virtual CredentialStore &credentials() const = 0;
    virtual Device &device() const = 0;
    virtual RandomSource &random() const = 0;
    virtual const ClientSettings &settings() const = 0;
    virtual GameModules &games() const = 0;
    virtual void exitApplication() = 0;
};
