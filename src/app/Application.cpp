#include "app/Application.h"

#include "account/LobbyScreen.h"
#include "account/LoginScreen.h"
#include "app/AppLog.h"
#include "app/SplashScreen.h"
#include "platform/Device.h"
#include "ui/Stage.h"

Q_LOGGING_CATEGORY(lcApp, "arcade.app")

Application::Application(Services services, PlayerState &player, ClientSettings settings, QObject *parent)
    : QObject(parent), m_services(services), m_player(player), m_settings(std::move(settings))
{
    m_player.reset(m_settings.serverHost);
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
    for (const auto &hook : m_loginResetHooks)
        hook();
    stage().setEmptyContextMenu();
}

void Application::exitApplication()
{
    m_services.device.exitApplication();
}
