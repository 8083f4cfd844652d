#pragma once

#include "app/Screen.h"

#include <QPointer>

class Application;
class Element;

// Screen 3: the player's name and points balance, and the way back to the login screen.
class LobbyScreen final : public Screen
{
public:
    explicit LobbyScreen(Application &app) : m_app(app) {}
    void enter() override;

private:
    void close();

    Application &m_app;
    QPointer<Element> m_balance;
};
