#pragma once

#include "games/roulette/RouletteBoardSetup.h"
#include "games/roulette/RouletteBoardView.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QPoint>

#include <functional>

// One spot of the roulette board: what it covers and pays, and what is on it.
struct RouletteSpot {
    QList<int> numbers;
    double payOut = 0;
    double betValue = 0;
    // The amounts added, in order; only whether it is empty matters.
    QList<double> coinArray;
    // What Repeat stakes here: the spot's amount on the previous ticket.
    double rebet = 0;
    double minVal = 1;
    bool hasChip = false;
    SpotLook look = SpotLook::Normal;
};

// Why a chip went down or not. Only BelowSpotMinimum is shown to the player.
enum class Placement { Placed, NotASpot, NoChip, ShortBalance, OverCap, BelowFloor, BelowSpotMinimum };

// The betting table of the four roulette screens: spots, chip tray, racetrack, Clear, Double,
// Repeat and the board's own win calculation. Chips move points from the balance onto a spot
// at once, so the balance shown while betting is already net of the stakes. The board never
// talks to the server; its controller opens and closes betting and submits the bet list.
class RouletteBoard
{
public:
    static constexpr double Cap = 5000;
    static constexpr double Floor = 1;
    static constexpr int HoldRepeatMs = 150;

    RouletteBoard(Scheduler &scheduler, RouletteBoardView &view, double &balance, std::function<void(SoundCue)> cue);

    // Seconds left on the draw clock, for the tables whose Repeat depends on it.
    void setClock(std::function<int()> secondsLeft) { m_secondsLeft = std::move(secondsLeft); }

    // At screen entry: the layout's spots, all empty with no previous ticket, the default chip.
    void configureBoard(const BoardSetup &setup);

    // The player's input. All of it is ignored while betting is closed.
    void selectChip(int trayIndex);
    void pressSpot(int spot);
    void releasePointer();
    void removeSpot(int spot);
    void pressRacetrack(int position);
    void pointerOverSpot(int spot, QPoint at);
    void pointerOffSpot(int spot);
    void pointerOverRacetrack(int position);
    void pointerOffRacetrack(int position);
    // A press on one of the board's buttons; a disabled button ignores it.
    void clickButton(BoardButton button);
    void dismissMinimumBetPopup();
    void pressNeighbourButton();
    void closeRacetrackPanel();

    // The selected chip value, set by a controller; the tray shows the chip of that value.
    void setChipValue(double value);
    double chipValue() const { return m_chip; }

    Placement placeChip(int spot);
    void clearBets();
    void doubleBets();
    void repeatPreviousBet();
    void recordRebet();
    void showTicketAmounts(const QList<double> &amounts);
    void resetBoard();
    void setIdleButtons();
    // Empties one spot and removes its chip graphic without giving its stake back: the end of
    // a drawn game, when the stake is lost or already paid out. The total stays as it was.
    void sweepSpot(int spot);
    // Leaving with chips the server never saw: their stakes go back to the balance, silently.
    void giveBackStakes();
    void disableRepeat();
    // Clear, Double, Repeat and the remove-mode button all off, e.g. while a spin runs.
    void disableButtons();
    // Every spot's rebet back on the board with no balance or limit test: an automatic
    // re-staking, which may take the shown balance below 0 until the server's reply.
    void restakePrevious();
    void markSubmitNotReady();

    void openBetting();
    void closeBetting();
    bool bettingOpen() const { return m_bettingOpen; }

    // The stakes by spot index: the wire order of a ticket's bet list.
    QList<double> betList() const;
    double winFor(int number) const;
    QList<double> winList(int count) const;
    bool isFullHouse() const;

    const QList<RouletteSpot> &spots() const { return m_spots; }
    const BoardSetup &setup() const { return m_setup; }
    double totalBet() const { return m_total; }
    // Controllers set the total themselves after showing a ticket, or to drop a sent one.
    void setTotalBet(double total);
    // The total of a sent ticket forgotten while the shown total keeps its value.
    void forgetTotal() { m_total = 0; }
    double previousTotal() const { return m_previousTotal; }
    void setPreviousTotal(double total) { m_previousTotal = total; }
    // A previous ticket kept from an earlier entry: what Repeat stakes again, spot by spot.
    void setPreviousTicket(const QList<double> &stakes);
    QList<double> previousTicket() const;
    bool isEnabled(BoardButton button) const;
    bool removeModeOn() const { return m_removeMode; }

private:
    bool isSpot(int spot) const { return spot >= 0 && spot < m_spots.size(); }
    bool canDouble() const;
    bool previousTicketCovered() const;
    bool repeatAllowed() const;
    void stopHold();
    void putBackRebets();
    void emptySpot(int spot);
    void stake(int spot, double amount);
    void refreshTexts();
    void setButton(BoardButton button, bool enabled);
    void afterStaking();
    void setHighlight(int spot, SpotLook look);
    void setRacetrackHighlight(int position, SpotLook look);
    void play(const std::optional<SoundCue> &cue);

    Scheduler &m_scheduler;
    RouletteBoardView &m_view;
    double &m_balance;
    std::function<void(SoundCue)> m_cue;
    std::function<int()> m_secondsLeft;

    BoardSetup m_setup {};
    QList<RouletteSpot> m_spots;
    double m_chip = 0;
    double m_total = 0;
    double m_previousTotal = 0;
    bool m_bettingOpen = false;
    bool m_removeMode = false;
    std::array<bool, 4> m_enabled {};
    ScheduledTask m_hold;
    int m_heldSpot = -1;
    QPoint m_pointer;
};
