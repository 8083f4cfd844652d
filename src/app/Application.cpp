/*
 * Switches between screens and keeps one sound preference in force on the sound board, the player
 * state and the per-game flags. A screen change clears the stage, records the new id, lets the
 * game or account screen set itself up, then adds the sound control and signals the change. The
 * preference is loaded before any screen is built, and each change is applied first and stored
 * afterwards.
 */
#include "app/Application.h"

#include "account/LobbyScreen.h"
#include "account/LoginScreen.h"
#include "app/AppLog.h"
#include "app/SplashScreen.h"
#include "platform/Device.h"
#include "ui/Stage.h"

Q_LOGGING_CATEGORY(lcApp, "arcade.app")

Application::Application(
    Services services, PlayerState &player, ClientSettings settings, GameRegistration registration, QObject *parent)
    : QObject(parent),
      m_services(services),
      m_player(player),
      m_settings(std::move(settings)),
      m_sounds(services.sound, m_soundGates)
{
    // The reset comes first because applySoundPreference then writes the loaded mute choice into
    // the player state.
    m_player.reset(m_settings.serverHost);
    m_soundPreference = soundpreference::load(services.stores);
    applySoundPreference();
    registration(m_games, *this);
    m_screens[ScreenId::SplashScreen] = std::make_unique<SplashScreen>(*this);
    m_screens[ScreenId::LoginScreen] = std::make_unique<LoginScreen>(*this);
    m_screens[ScreenId::LobbyScreen] = std::make_unique<LobbyScreen>(*this);
}

Application::~Application() = default;

void Application::start()
{
    stage().showFullScreen();
    showScreen(ScreenId::SplashScreen);
}

void Application::showScreen(ScreenId id)
{
    GameModule *game = m_games.forScreen(id);
    auto screen = m_screens.find(id);
    // An unknown id leaves before the stage is cleared, so the present screen and m_current stay
    // as they are.
    if (!game && screen == m_screens.end()) {
        qCWarning(lcApp) << "no screen" << int(id);
        return;
    }
    qCDebug(lcApp) << "show screen" << int(id);
    stage().clear();
    // Set before the screen is entered, so isShowing(id) and the sound gates already answer for
    // the new screen while it sets itself up.
    m_current = id;
    if (game) {
        enterGameScreen(*game, id);
    } else {
        if (id == ScreenId::LoginScreen)
            enterLoginScreen();
        screen->second->enter();
    }
    buildSoundControl(id);
    Q_EMIT screenShown(id);
}

void Application::paintAhead(ScreenId id)
{
    if (const auto screen = m_screens.find(id); screen != m_screens.end())
        screen->second->paintAhead();
}

void Application::enterGameScreen(GameModule &game, ScreenId id)
{
    // A game's sound-on flag goes up when its screen is set up; nothing lowers it.
    if (const auto group = game.soundGroup()) {
        // Kept even when entering muted: raised is then true and on is false, and a later unmute
        // can still lift the flag.
        m_soundRaised[int(*group)] = true;
        m_soundOn[int(*group)] = !m_soundPreference.muted;
    }
    game.enter(id);
}

void Application::buildSoundControl(ScreenId id)
{
    const auto place = soundControlPlace(id);
    if (!place)
        return;
    m_soundControl.build(
        *place, stage().layer(), m_soundPreference, [this, id] { return isShowing(id); },
        [this](const SoundPreference &preference) { setSoundPreference(preference); });
}

void Application::setSoundPreference(const SoundPreference &preference)
{
    m_soundPreference = preference;
    applySoundPreference();
    m_soundControl.show(preference);
    // The choice is already in force here, so a failed save costs only its survival past this run.
    if (!soundpreference::save(m_services.stores, preference))
        qCWarning(lcApp) << "the sound setting was not saved";
}

void Application::applySoundPreference()
{
    m_sounds.setMuted(m_soundPreference.muted);
    m_sounds.setVolumeStep(m_soundPreference.volumeStep);
    m_player.muteSound = m_soundPreference.muted;
    // A group whose game has not been entered stays off even when the sound is unmuted.
    for (int group = 0; group < 3; ++group)
        m_soundOn[group] = m_soundRaised[group] && !m_soundPreference.muted;
}

void Application::enterLoginScreen()
{
    m_services.device.keepAwake();
    m_player.reset(m_settings.serverHost);
    // The player's own choice outlives the reset.
    m_player.muteSound = m_soundPreference.muted;
    for (const auto &game : m_games.all())
        game->resetAtLogin();
    stage().setEmptyContextMenu();
    m_sounds.createCues();
}

SoundScene Application::SoundGates::currentScene() const
{
    const GameModule *game = m_app.m_games.forScreen(m_app.m_current);
    // Account screens belong to no game and report the default scene.
    return game ? game->soundScene(m_app.m_current) : SoundScene {};
}

void Application::exitApplication()
{
    m_services.device.exitApplication();
}
