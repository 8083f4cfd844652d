#pragma once

#include "audio/SoundCue.h"
#include "games/three_wheel/ThreeWheelBoardView.h"
#include "platform/Device.h"
#include "rules/ThreeWheelRules.h"

#include <QJsonObject>
#include <QList>

#include <array>
#include <functional>
#include <vector>

namespace threewheel {

inline constexpr std::array<double, 9> ChipValues { 1, 2, 5, 10, 20, 50, 100, 500, 1000 };

// One bet cell: the stake for the draw now due, the amounts placed (newest last, so a
// removal takes the newest), the stake a repeat puts back, and the look shown.
struct BoardCell {
    double value = 0;
    double rebetValue = 0;
    QList<double> coins;
    int look = 1;
};

// The three-wheel betting board without any widget: 10 single, 100 double and 1,000 triple
// cells, ten hundreds windows, the chips and the betting buttons. Chips move points from the
// balance onto a cell at once. Every refusal is silent.
class ThreeWheelBoard
{
public:
    using PlayCue = std::function<void(SoundCue)>;

    // `balance` is the player's balance, which every chip lowers and every removal raises.
    ThreeWheelBoard(ThreeWheelBoardView &view, double &balance, RandomSource &random, PlayCue playCue);

    // Screen entry: every cell empty with a fresh stack, nothing to repeat, chip 1 selected,
    // window 0 shown.
    void setUp();
    void openBetting();
    void closeBetting();
    bool bettingOpen() const { return m_bettingOpen; }
    // Seconds left in the cycle; repeating needs at least 6.
    void setRemainingTime(int seconds) { m_remainingTime = seconds; }

    // Chips.
    void clickChip(int index);
    void pointerEntersChip(int index);
    void pointerLeavesChip();

    // Presses on cells and lines: primary presses place, secondary presses remove.
    void pressCell(CellId cell);
    void secondaryPressCell(CellId cell);
    void secondaryPressLine(const Line &line);
    void pointerEntersLine(const Line &line);

    // The operations. Those a press or a button leads to act only while betting is open;
    // placeChip, removeChip and the ones the draw cycle calls act whenever called.
    void placeChip(CellId cell);
    void removeChip(CellId cell);
    void lineBet(const Line &line);
    void selectWindow(int hundreds);
    void doubleBets();
    void clearBets();
    void repeatPreviousBet();
    // `count` (1 to 100) distinct positions of the shown hundreds window (Triple) or of the doubles
    // window (Double), after that window's stakes went back to the balance.
    void quickPick(CellKind window, int count);
    // At the submission of a non-empty board: what a repeat will put back.
    void recordRebet();
    // Every stake leaves the board without going back to the balance (the draw took them).
    void clearBoard();
    // At the spin's stop: the draw took the stakes, which stay on show until betting opens,
    // and the total-bet text keeps their total as long as they show.
    void settleTotal();
    // A board the server already holds for the draw now due, shown again after a re-entry:
    // its stakes go on the cells without leaving the balance a second time.
    void showSubmitted(const arcade::rules::threewheel::Board &stakes);
    // The drawn number on an empty cell; the next board clear takes the look away.
    void markDrawn(CellId cell);
    // Shows hundreds window N as a selector press does, without its cue.
    void switchWindow(int hundreds);
    // The drawn number's window: every other selector plain, this one shown (look 2).
    void showDrawnWindow(int hundreds);
    void writeTexts();

    double totalBet() const { return m_totalBet; }
    double previousTotal() const { return m_previousTotal; }
    double coinValue() const { return m_coinValue; }
    int selectedWindow() const { return m_selectedWindow; }
    const BoardCell &cell(CellId id) const;
    double lineTotal(const Line &line) const;
    BoardButtons buttons() const { return m_buttons; }

    // The stakes in the rules' form, for the win a result brings.
    arcade::rules::threewheel::Board stakes() const;
    double winFor(int number, double bonus) const;
    // The board's part of the bet object: the stake lists, only when the board holds a stake.
    void writeStakes(QJsonObject &bet) const;

    static QString cellNumber(CellId cell);

private:
    BoardCell &at(CellId id);
    std::vector<BoardCell> &cellsOf(CellKind kind);
    const std::vector<BoardCell> &cellsOf(CellKind kind) const;
    static bool isCell(CellId cell);
    double limit(CellId cell) const;
    void redraw(CellId cell);
    void empty(CellId cell);
    void showCellTooltip(CellId cell);
    void setSelector(int hundreds, int look);
    void restChips();
    void updateButtons();
    bool mayRepeat() const;
    void spend(double amount);

    ThreeWheelBoardView &m_view;
    double &m_balance;
    RandomSource &m_random;
    PlayCue m_playCue;
    std::vector<BoardCell> m_singles, m_doubles, m_triples;
    std::array<int, Windows> m_selectorLooks {};
    BoardButtons m_buttons;
    double m_totalBet = 0;
    // The stakes a draw took, still on show until the board is cleared.
    double m_settledTotal = 0;
    double m_previousTotal = 0;
    double m_coinValue = 1;
    int m_selectedWindow = 0;
    int m_remainingTime = 0;
    bool m_bettingOpen = false;
    bool m_chipsOpen = true;
};

// A number of a window's positions, or of any count of them, drawn one after another, each
// uniformly from those not yet drawn (a partial Fisher-Yates shuffle).
std::vector<int> drawDistinct(int from, int count, RandomSource &random);

QString balanceText(double balance);
QString amountText(double amount);

} // namespace threewheel
