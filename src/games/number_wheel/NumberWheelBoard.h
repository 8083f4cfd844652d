#pragma once

#include "games/number_wheel/BetSpot.h"
#include "games/number_wheel/NumberWheelBoardView.h"
#include "games/number_wheel/NumberWheelConstants.h"
#include "games/number_wheel/NumberWheelState.h"
#include "platform/Scheduler.h"

#include <array>
#include <functional>

class GameContext;
struct CycleState;

// The betting side of the number wheel: the chip tray, the ten spots, hold-to-repeat,
// double, clear, the previous bet and the keyboard. Chips move points from the balance
// onto a spot at once; the server sees the board only as a ticket.
class NumberWheelBoard
{
public:
    NumberWheelBoard(
        GameContext &context, NumberWheelState &state, const CycleState &cycle, NumberWheelBoardView &view);

    // What the bet button, Enter and space lead to.
    void setActions(std::function<void()> buyTicket, std::function<void()> claimWin);

    // Screen entry: chips to rest with chip 1 selected, every spot empty.
    void setUp();

    void selectChip(int index);
    // A chip clicked by the player.
    void clickChip(int index);
    // The double, clear, previous-bet and bet buttons stop animating.
    void buttonsToRest();
    void pressSpot(int index);
    void stopHold();
    void placeChip(int index);
    void removeSpot(int index);
    void doubleBets();
    void clearBets(bool withCue = true);
    void recordRebet();
    void offerPreviousBet();
    void repeatPreviousBet();
    // Run when the wheel stops: a recorded bet is offered for one draw only.
    void expirePreviousBet();
    // At entry, when betting is possible and no ticket exists: the copy kept across visits.
    void loadPreviousBetCopy();
    void showTicketAmounts(const QList<double> &amounts);
    // Empties every spot without giving the stakes back (the server has booked them).
    void emptySpots();

    void openBetting();
    void closeBetting();

    void attachKeyboard() { m_keyboardAttached = true; }
    void keyDown(int code);
    void keyUp();
    // The bet button and Enter: buys the ticket, or says the board is below the minimum.
    void pressBet();

    const std::array<BetSpot, numberwheel::Spots> &spots() const { return m_spots; }
    QList<double> stakes() const;

    // Texts of the board.
    void writeBalance();
    void writeBet();
    void writeWin(const QString &text);

private:
    void redrawSpot(int index);
    void lightClearAndBet(bool lit);

    GameContext &m_context;
    NumberWheelState &m_state;
    const CycleState &m_cycle;
    NumberWheelBoardView &m_view;
    std::array<BetSpot, numberwheel::Spots> m_spots;
    std::function<void()> m_buyTicket;
    std::function<void()> m_claimWin;
    ScheduledTask m_holdRepeat;
    int m_heldSpot = -1;
    bool m_keyboardAttached = false;
    // Digits and Enter bet only while betting is open: after a late take the keyboard stays
    // attached with the spots closed, and a chip placed then would be lost at the next reset.
    bool m_bettingOpen = false;
};
