#include "games/number_wheel/NumberWheelGame.h"

#include "app/Application.h"
#include "net/GameEndpoints.h"

NumberWheelGame::NumberWheelGame(Application &app) : m_app(app), m_clock(app.scheduler()) {}

void NumberWheelGame::reset()
{
    m_clock.stop();
    m_state = NumberWheelState{};
}

void NumberWheelGame::preload(const StartGameAccepted &reply)
{
    PlayerState &player = m_app.player();
    m_state.lastWin = reply.winPosition;
    m_state.numbersHistory = reply.history;
    m_state.lastBet = reply.totalBet;
    m_state.winAmt = reply.winAmount;
    m_state.bonusVar = reply.bonusVariable;
    player.nextDrawTime = nextDrawHoursMinutes(reply.nextDraw);

    player.betPlaced = false;
    m_state.lastBetArr.clear();
    if (reply.winAmount > 0) {
        // A win of an earlier draw awaits its take: no betting until it is taken.
        m_state.gameEnable = false;
        m_state.lastBetArr = reply.playDetails;
    } else {
        m_state.gameEnable = true;
        if (reply.ticketHeld()) {
            player.betPlaced = true;
            m_state.lastBetArr = reply.playDetails;
        }
    }
    startClock(reply.gameTime);
}

void NumberWheelGame::startClock(int gameTime)
{
    m_state.timeLeftToSpin = NumberWheelState::CycleSeconds - gameTime;
    m_state.remainingTime = m_state.timeLeftToSpin;
    replaceTicker(m_state.timeLeftToSpin);
}

void NumberWheelGame::replaceTicker(int ticks)
{
    m_clock.replace(ticks, [this] { onTick(); }, [this] { onClockEnd(); });
}

void NumberWheelGame::onTick()
{
    m_state.remainingTime = m_state.timeLeftToSpin - m_clock.ticksDone();
}

void NumberWheelGame::onClockEnd()
{
    m_state.timeLeftToSpin = NumberWheelState::CycleSeconds;
    replaceTicker(m_state.timeLeftToSpin);
}

void NumberWheelGame::closeGame()
{
    m_clock.stop();
    m_app.sounds().stopAllSounds();
    m_app.showScreen(ScreenId::LobbyScreen);
}
