#pragma once

#include "games/common/GameModule.h"
#include "games/three_wheel/ThreeWheelGame.h"
#include "games/three_wheel/ThreeWheelScreen.h"
#include "games/three_wheel/ThreeWheelState.h"
#include "platform/Device.h"

// The three-wheel game (screen 7), fed by its socket and betting on its own endpoint. Its
// summary is emptied at every lobby entry.
class ThreeWheelModule final : public GameModule
{
public:
    explicit ThreeWheelModule(GameContext &context);

    QList<QString> gameIds() const override;
    QList<LobbyIcon> lobbyIcons() const override;
    QList<LobbyRow> lobbyRows() const override;
    SoundScene soundScene(ScreenId) const override;
    // Offered only where the installation turns it on.
    bool offeredBy(const ClientSettings &settings) const override;
    void enter(ScreenId) override { m_screen.enter(); }
    void resetAtLogin() override { m_game.resetAtLogin(); }
    void enterLobby() override { m_state.clearSummary(); }
    void close() override { m_game.closeGame(); }

    ThreeWheelState &state() { return m_state; }
    threewheel::ThreeWheelGame &game() { return m_game; }

private:
    ThreeWheelState m_state;
    SystemRandom m_random;
    threewheel::ThreeWheelGame m_game;
    threewheel::ThreeWheelScreen m_screen;
};
