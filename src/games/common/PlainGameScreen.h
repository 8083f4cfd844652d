#pragma once

#include "games/common/RoundRecall.h"
#include "session/ScreenId.h"

#include <QString>

#include <functional>

class GameContext;

// A game screen whose table is still being built: it names the game, shows the balance
// and leads back to the lobby through the game's close operation. Its rounds can be recalled.
class PlainGameScreen final
{
public:
    PlainGameScreen(GameContext &context, QString title, QString gameId, std::function<void()> closeGame);
    void enter(ScreenId screen);

private:
    GameContext &m_context;
    QString m_title;
    QString m_gameId;
    std::function<void()> m_closeGame;
    RoundRecall m_recall;
};
