#pragma once

#include "games/number_wheel/DrawClock.h"
#include "games/number_wheel/NumberWheelState.h"

class Application;
struct StartGameAccepted;

// The number wheel game's controller: its carried-over state and its countdown, alive
// for the whole application and reset at every login.
class NumberWheelGame
{
public:
    explicit NumberWheelGame(Application &app);

    // Back to the defaults of a new login; the countdown becomes idle.
    void reset();
    // Takes over what a start-game reply says about the player's draw, then starts the clock.
    void preload(const StartGameAccepted &reply);
    // Starts the countdown with the seconds left in the server's current cycle.
    void startClock(int gameTime);
    // Stops the countdown and every sound, and returns to the lobby.
    void closeGame();

    NumberWheelState &state() { return m_state; }
    const DrawClock &clock() const { return m_clock; }

private:
    void onTick();
    void onClockEnd();
    void replaceTicker(int ticks);

    Application &m_app;
    NumberWheelState m_state;
    DrawClock m_clock;
};
