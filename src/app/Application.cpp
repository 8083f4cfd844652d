#include "app/Application.h"

#include "account/LobbyScreen.h"
#include "account/LoginScreen.h"
#include "app/AppLog.h"
#include "app/SplashScreen.h"
#include "games/PlainGameScreen.h"
#include "games/number_wheel/NumberWheelGame.h"
#include "games/number_wheel/NumberWheelScreen.h"
#include "games/roulette/TimedRouletteGame.h"
#include "platform/Device.h"
#include "ui/Stage.h"

Q_LOGGING_CATEGORY(lcApp, "arcade.app")

Application::Application(Services services, PlayerState &player, ClientSettings settings, QObject *parent)
    : QObject(parent),
      m_services(services),
      m_player(player),
      m_settings(std::move(settings)),
      m_sounds(services.sound, m_soundGates)
{
    m_player.reset(m_settings.serverHost);
    m_numberWheel = std::make_unique<NumberWheelGame>(*this);
    m_timedRoulette = std::make_unique<TimedRouletteGame>(*this);
    m_screens[ScreenId::SplashScreen] = std::make_unique<SplashScreen>(*this);
    m_screens[ScreenId::LoginScreen] = std::make_unique<LoginScreen>(*this);
    m_screens[ScreenId::LobbyScreen] = std::make_unique<LobbyScreen>(*this);
    m_screens[ScreenId::NumberWheel] = std::make_unique<NumberWheelScreen>(*this, *m_numberWheel);
    addPlainGameScreens();
}

void Application::addPlainGameScreens()
{
    const auto backToLobby = [this] { showScreen(ScreenId::LobbyScreen); };
    const auto silenceAndLeave = [this] {
        m_sounds.stopAllSounds();
        showScreen(ScreenId::LobbyScreen);
    };
    const auto add = [this](ScreenId id, const char *title, std::function<void()> close) {
        m_screens[id] = std::make_unique<PlainGameScreen>(*this, QString::fromUtf8(title), std::move(close));
    };
    // The live roulette lets its sounds run on into the lobby.
    add(ScreenId::LiveRoulette, "LIVE ROULETTE", backToLobby);
    add(ScreenId::TimedRoulette32, "ROULETTE 32", [this] { m_timedRoulette->closeGame(); });
    add(ScreenId::TimedRoulette33, "ROULETTE 33", [this] { m_timedRoulette->closeGame(); });
    add(ScreenId::SpinRoulette, "SPIN ROULETTE", silenceAndLeave);
}

Application::~Application() = default;

void Application::start()
{
    stage().showFullScreen();
    showScreen(ScreenId::SplashScreen);
}

void Application::showScreen(ScreenId id)
{
    auto it = m_screens.find(id);
    if (it == m_screens.end()) {
        qCWarning(lcApp) << "no screen" << int(id);
        return;
    }
    qCDebug(lcApp) << "show screen" << int(id);
    stage().clear();
    m_current = id;
    if (id == ScreenId::LoginScreen)
        enterLoginScreen();
    it->second->enter();
    Q_EMIT screenShown(id);
}

void Application::enterLoginScreen()
{
    m_services.device.keepAwake();
    m_player.reset(m_settings.serverHost);
    m_numberWheel->reset();
    m_timedRoulette->reset();
    stage().setEmptyContextMenu();
    m_sounds.createCues();
}

void Application::exitApplication()
{
    m_services.device.exitApplication();
}
