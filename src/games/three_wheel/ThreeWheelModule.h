#pragma once

#include "games/common/GameModule.h"
#include "games/common/PlainGameScreen.h"
#include "games/three_wheel/ThreeWheelState.h"

// The three-wheel game (screen 7). The lobby offers no way in yet; its summary is emptied
// at every lobby entry all the same.
class ThreeWheelModule final : public GameModule
{
public:
    explicit ThreeWheelModule(GameContext &context);

    QList<QString> gameIds() const override;
    void enter(ScreenId screen) override { m_screen.enter(screen); }
    void resetAtLogin() override { m_state = ThreeWheelState {}; }
    void enterLobby() override { m_state.clearSummary(); }
    void close() override;

    ThreeWheelState &state() { return m_state; }

private:
    ThreeWheelState m_state;
    PlainGameScreen m_screen;
};
