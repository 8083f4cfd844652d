#pragma once

#include "games/common/GameModule.h"
#include "games/number_wheel/NumberWheelGame.h"
#include "games/number_wheel/NumberWheelScreen.h"
#include "net/GameEndpoints.h"

// The number wheel as a module: started by the lobby's "startgame", every cue gated on the
// player's mute flag, and a close that silences everything.
class NumberWheelModule final : public GameModule
{
public:
    explicit NumberWheelModule(GameContext &context)
        : GameModule(context), m_screen(context, m_game), m_game(context, m_screen)
    {
    }

    QList<QString> gameIds() const override { return { gameid::NumberWheel }; }
    QList<LobbyIcon> lobbyIcons() const override;
    QList<LobbyRow> lobbyRows() const override;
    SoundScene soundScene(ScreenId) const override;
    void enter(ScreenId) override { m_screen.enter(); }
    void preload(const QString &, const StartGameAccepted &reply) override { m_game.preload(reply); }
    void resetAtLogin() override { m_game.reset(); }
    void close() override { m_game.closeGame(); }

    NumberWheelGame &game() { return m_game; }

private:
    // The screen comes first: the game is given it as its view.
    NumberWheelScreen m_screen;
    NumberWheelGame m_game;
};
