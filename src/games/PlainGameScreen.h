#pragma once

#include "app/Screen.h"

#include <QString>

#include <functional>

class Application;

// A game screen whose table is still being built: it names the game, shows the balance
// and leads back to the lobby through the game's close operation.
class PlainGameScreen final : public Screen
{
public:
    PlainGameScreen(Application &app, QString title, std::function<void()> closeGame);
    void enter() override;

private:
    Application &m_app;
    QString m_title;
    std::function<void()> m_closeGame;
};
