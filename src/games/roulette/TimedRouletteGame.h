#pragma once

#include "games/common/DrawClock.h"
#include "games/roulette/TimedRouletteState.h"

class GameContext;
struct StartGameAccepted;

// The controller of the two timed tables (32 and 33): one state and one countdown,
// shared, since only one table can show.
class TimedRouletteGame
{
public:
    explicit TimedRouletteGame(GameContext &context);

    void reset();
    void preload(const StartGameAccepted &reply);
    void closeGame();

    TimedRouletteState &state() { return m_state; }
    const DrawClock &clock() const { return m_clock; }

private:
    void replaceTicker(int ticks);
    void onTick();
    void onClockEnd();

    GameContext &m_context;
    TimedRouletteState m_state;
    DrawClock m_clock;
};
