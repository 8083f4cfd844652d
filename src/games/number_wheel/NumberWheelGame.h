#pragma once

#include "games/number_wheel/DrawClock.h"
#include "games/number_wheel/NumberWheelBoard.h"
#include "games/number_wheel/NumberWheelState.h"
#include "games/number_wheel/NumberWheelView.h"
#include "net/ServerApi.h"
#include "platform/Scheduler.h"

class Application;
struct StartGameAccepted;

// The number wheel game (screen 4): the draw clock and its time fix, the ticket, the draw
// request with its retries, the spin onto the result, the win and its take. Alive for the
// whole application, reset at every login; its elements exist only while the screen shows.
class NumberWheelGame
{
public:
    explicit NumberWheelGame(Application &app);

    // Back to the defaults of a new login; the countdown becomes idle.
    void reset();
    // Takes over what a start-game reply says about the player's draw, then starts the clock.
    void preload(const StartGameAccepted &reply);
    // Starts the countdown with the seconds already gone in the server's current cycle.
    void startClock(int gameTime);

    NumberWheelView &view() { return m_view; }
    NumberWheelBoard &board() { return m_board; }
    // Screen entry: resumes the cycle under way from the state the start reply left.
    void enterScreen();

    // The player's controls.
    void pressClose();
    void claimWin();
    void buyTicket();

    void closeGame();

    NumberWheelState &state() { return m_state; }
    const DrawClock &clock() const { return m_clock; }
    double wheelAngle() const { return m_wheelAngle; }
    bool isSpinning() const { return m_spin.isActive(); }

private:
    bool showing() const;
    void replaceTicker(int ticks);
    void onTick();
    void onClockEnd();
    void timeFix();
    void onTimeFix(const ApiOutcome &outcome);
    void writeCountdown();

    void onTicketOutcome(const ApiOutcome &outcome);
    void requestDraw(int attempts);
    void sendDrawRequest();
    void onDrawOutcome(const ApiOutcome &outcome);
    void useDrawAttempt(bool resendAtOnce);

    void startSpin();
    void onSpinFrame();
    void stopSpin();
    void showResult();
    void resetBoard();
    void onTakeOutcome(const ApiOutcome &outcome);
    void onTakeTick(int tick);

    void setWheelAngle(double degrees);
    void writeHistory();
    void writeMessage(const QString &text);
    void setCentre(int look, bool playing);
    void showMarkers(int winner);
    void showShine(bool spinning);

    Application &m_app;
    NumberWheelState m_state;
    NumberWheelView m_view;
    NumberWheelBoard m_board;
    DrawClock m_clock;
    ScheduledTask m_drawWait;
    ScheduledTask m_spin;
    ScheduledTask m_result;
    ScheduledTask m_takeCountUp;
    double m_wheelAngle = 0;
    double m_takeFactor = 0;
    double m_shownBalance = 0;
    double m_shownWin = 0;
};
