#pragma once

#include "app/ClientSettings.h"
#include "app/PlayerState.h"
#include "app/Screen.h"
#include "app/ScreenId.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class CredentialStore;
class Device;
class LocalStores;
class RandomSource;
class Scheduler;
class ServerApi;
class Stage;

// What the application is built from; the same shape in production and in tests.
struct Services {
    Scheduler &scheduler;
    ServerApi &api;
    LocalStores &stores;
    CredentialStore &credentials;
    Device &device;
    RandomSource &random;
    Stage &stage;
};

// The application object: owns the shared player state and every screen, and shows
// exactly one screen at a time.
class Application final : public QObject
{
    Q_OBJECT
public:
    Application(Services services, PlayerState &player, ClientSettings settings, QObject *parent = nullptr);
    ~Application() override;

    // Display set-up, then the splash screen.
    void start();

    void showScreen(ScreenId id);
    ScreenId currentScreen() const { return m_current; }
    bool isShowing(ScreenId id) const { return m_current == id; }
    void exitApplication();

    PlayerState &player() { return m_player; }
    const ClientSettings &settings() const { return m_settings; }
    const Services &services() const { return m_services; }
    Scheduler &scheduler() const { return m_services.scheduler; }
    ServerApi &api() const { return m_services.api; }
    Stage &stage() const { return m_services.stage; }

    // Runs at every entry to the login screen, after the player state was reset: the
    // games use it to restore their carried-over state.
    void onLoginReset(std::function<void()> hook) { m_loginResetHooks.push_back(std::move(hook)); }

Q_SIGNALS:
    void screenShown(ScreenId id);

private:
    void enterLoginScreen();

    Services m_services;
    PlayerState &m_player;
    ClientSettings m_settings;
    ScreenId m_current = ScreenId::SplashScreen;
    std::map<ScreenId, std::unique_ptr<Screen>> m_screens;
    std::vector<std::function<void()>> m_loginResetHooks;
};
