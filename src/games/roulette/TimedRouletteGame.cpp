#include "games/roulette/TimedRouletteGame.h"

#include "audio/SoundBoard.h"
#include "games/common/GameContext.h"
#include "games/common/StartedTicket.h"
#include "net/GameEndpoints.h"
#include "session/PlayerState.h"

TimedRouletteGame::TimedRouletteGame(GameContext &context) : m_context(context), m_clock(context.scheduler())
{
}

void TimedRouletteGame::reset()
{
    m_clock.stop();
    // A few values outlive a login: they are only ever rewritten by the next game start.
    TimedRouletteState fresh;
    fresh.winTaken = m_state.winTaken;
    fresh.lastWin = m_state.lastWin;
    fresh.lastBet = m_state.lastBet;
    m_state = fresh;
}

void TimedRouletteGame::preload(const StartGameAccepted &reply)
{
    PlayerState &player = m_context.player();
    m_state.resultHistory = reply.history;
    m_state.lastWin = reply.winPosition;
    m_state.lastBet = reply.totalBet;
    m_state.winAmount = reply.winAmount;
    m_state.bonus = reply.bonus;
    player.nextDrawTime = nextDrawHoursMinutes(reply.nextDraw);

    const StartedTicket ticket = startedTicket(reply);
    m_state.gameEnable = ticket.gameEnable;
    player.betPlaced = ticket.betPlaced;
    m_state.lastBetArr = ticket.lastBets;
    m_state.timeLeftToSpin = TimedRouletteState::CycleSeconds - reply.gameTime;
    m_state.remainingTime = m_state.timeLeftToSpin;
    replaceTicker(m_state.timeLeftToSpin);
}

void TimedRouletteGame::replaceTicker(int ticks)
{
    m_clock.replace(
        ticks, [this] { onTick(); }, [this] { onClockEnd(); });
}

void TimedRouletteGame::onTick()
{
    m_state.remainingTime = m_state.timeLeftToSpin - m_clock.ticksDone();
}

void TimedRouletteGame::onClockEnd()
{
    m_state.timeLeftToSpin = TimedRouletteState::CycleSeconds;
    replaceTicker(m_state.timeLeftToSpin);
}

void TimedRouletteGame::closeGame()
{
    m_clock.stop();
    m_context.sounds().stopAllSounds();
    m_context.showScreen(ScreenId::LobbyScreen);
}
