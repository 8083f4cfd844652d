#pragma once

#include "app/ClientSettings.h"
#include "app/PlayerState.h"
#include "app/Screen.h"
#include "app/ScreenId.h"
#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"

#include <QObject>

#include <map>
#include <memory>

class CredentialStore;
class NumberWheelGame;
class TimedRouletteGame;
class Device;
class LocalStores;
class RandomSource;
class Scheduler;
class ServerApi;
class SoundBackend;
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
    SoundBackend &sound;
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
    SoundBoard &sounds() { return m_sounds; }
    NumberWheelGame &numberWheel() { return *m_numberWheel; }
    TimedRouletteGame &timedRoulette() { return *m_timedRoulette; }
    // The per-game sound-on flags; each game sets its own when its screen is set up.
    void setSoundOn(SoundGroup group, bool on) { m_soundOn[int(group)] = on; }

Q_SIGNALS:
    void screenShown(ScreenId id);

private:
    void enterLoginScreen();
    void addPlainGameScreens();

    // What the sound gates read: the screen showing, the player's mute and the games' flags.
    class SoundGates final : public SoundContext
    {
    public:
        explicit SoundGates(const Application &app) : m_app(app) { }
        int currentScreen() const override { return int(m_app.m_current); }
        bool muteSound() const override { return m_app.m_player.muteSound; }
        bool soundOn(SoundGroup group) const override { return m_app.m_soundOn[int(group)]; }

    private:
        const Application &m_app;
    };

    Services m_services;
    PlayerState &m_player;
    ClientSettings m_settings;
    ScreenId m_current = ScreenId::SplashScreen;
    bool m_soundOn[3] = { false, false, false };
    SoundGates m_soundGates { *this };
    SoundBoard m_sounds;
    std::map<ScreenId, std::unique_ptr<Screen>> m_screens;
    std::unique_ptr<NumberWheelGame> m_numberWheel;
    std::unique_ptr<TimedRouletteGame> m_timedRoulette;
};
