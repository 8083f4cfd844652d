#pragma once

#include "session/ScreenId.h"

#include <QString>

#include <functional>

class GameContext;

// A game screen whose table is still being built: it names the game, shows the balance
// and leads back to the lobby through the game's close operation.
class PlainGameScreen final
{
public:
    PlainGameScreen(GameContext &context, QString title, std::function<void()> closeGame);
    void enter(ScreenId screen);

private:
    GameContext &m_context;
    QString m_title;
    std::function<void()> m_closeGame;
};
