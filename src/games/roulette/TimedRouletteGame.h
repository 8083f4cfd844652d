#pragma once

#include "games/number_wheel/DrawClock.h"
#include "games/roulette/TimedRouletteState.h"

class Application;
struct StartGameAccepted;

// The controller of the two timed tables (32 and 33): one state and one countdown,
// shared, since only one table can show.
class TimedRouletteGame
{
public:
    explicit TimedRouletteGame(Application &app);

    void reset();
    void preload(const StartGameAccepted &reply);
    void closeGame();

    TimedRouletteState &state() { return m_state; }
    const DrawClock &clock() const { return m_clock; }

private:
    void replaceTicker(int ticks);
    void onTick();
    void onClockEnd();

    Application &m_app;
    TimedRouletteState m_state;
    DrawClock m_clock;
};
