#pragma once

#include "account/AccountContext.h"
#include "app/GameRegistry.h"
#include "app/SoundControl.h"
#include "app/SoundPreference.h"
#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/GameModule.h"
#include "session/ClientSettings.h"
#include "session/PlayerState.h"
#include "session/Screen.h"
#include "session/ScreenId.h"

#include <QObject>

#include <map>
#include <memory>

class CredentialStore;
class Device;
class FeedSocketFactory;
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
    FeedSocketFactory &feeds;
    LocalStores &stores;
    CredentialStore &credentials;
    Device &device;
    RandomSource &random;
    Stage &stage;
    SoundBackend &sound;
};

// The application object: owns the shared player state, the account screens and the
// registered games, and shows exactly one screen at a time.
class Application final : public QObject, public AccountContext
{
    Q_OBJECT
public:
    Application(Services services, PlayerState &player, ClientSettings settings,
        GameRegistration registration = registerGames, QObject *parent = nullptr);
    ~Application() override;

    // Display set-up, then the splash screen.
    void start();

    void showScreen(ScreenId id) override;
    // Lets a screen about to show paint its slowest art ahead.
    void paintAhead(ScreenId id);
    ScreenId currentScreen() const { return m_current; }
    bool isShowing(ScreenId id) const override { return m_current == id; }
    void exitApplication() override;

    Scheduler &scheduler() override { return m_services.scheduler; }
    ServerApi &api() override { return m_services.api; }
    FeedSocketFactory &feeds() override { return m_services.feeds; }
    SoundBoard &sounds() override { return m_sounds; }
    PlayerState &player() override { return m_player; }
    Stage &stage() override { return m_services.stage; }
    LocalStores &stores() override { return m_services.stores; }
    CredentialStore &credentials() override { return m_services.credentials; }
    Device &device() override { return m_services.device; }
    RandomSource &random() override { return m_services.random; }
    const ClientSettings &settings() override { return m_settings; }
    GameModules &games() override { return m_games; }

    const SoundPreference &soundPreference() const { return m_soundPreference; }
    // Takes the player's sound choice at once, everywhere, and keeps it on the device.
    void setSoundPreference(const SoundPreference &preference);

Q_SIGNALS:
    void screenShown(ScreenId id);

private:
    void enterLoginScreen();
    void enterGameScreen(GameModule &game, ScreenId id);
    void buildSoundControl(ScreenId id);
    // The board, the mute flag and the sound-on flags as the preference says.
    void applySoundPreference();

    // What the sound gates read: the screen showing, the player's mute and the games' flags.
    class SoundGates final : public SoundContext
    {
    public:
        explicit SoundGates(const Application &app) : m_app(app) { }
        SoundScene currentScene() const override;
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
    // Which games' screens have been set up; muting lowers their flags, restoring raises them.
    bool m_soundRaised[3] = { false, false, false };
    SoundPreference m_soundPreference;
    SoundControl m_soundControl;
    SoundGates m_soundGates { *this };
    SoundBoard m_sounds;
    GameModules m_games;
    std::map<ScreenId, std::unique_ptr<Screen>> m_screens;
};
