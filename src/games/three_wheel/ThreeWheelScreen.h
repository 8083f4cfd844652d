/*
 * Declares the drawing side of a wheel betting game, which takes its orders through two
 * interfaces: one for the wheels, clock, banner, results and history, the other for cells, chips,
 * buttons, balance and tooltips. Cell amounts, balance and total bet arrive as finished strings
 * and looks as plain numbers, so no money is calculated from these calls. The private build
 * methods create the parts on a given layer, and the pointers kept here let later calls find them
 * again. That makes enter() the step that has to come before the show calls can have anything to
 * draw on.
 */
#pragma once

#include "games/common/RoundRecall.h"
#include "games/three_wheel/ThreeWheelInfoPopup.h"
#include "games/three_wheel/ThreeWheelView.h"
#include "platform/Scheduler.h"

#include <QPointF>
#include <QString>

#include <array>
#include <utility>
#include <vector>

// A declaration is enough for types used here only by pointer or reference; the recall, the tasks
// and the popup are held by value and need their full headers.
class Element;
class GameContext;
class QGraphicsItem;

namespace threewheel {

class ThreeWheelBoard;
class ThreeWheelGame;

// The three-wheel screen: builds its elements at every entry and shows what the controller
// and the board decide. Of the 1,000 triple cells only the shown window's are drawn.
class ThreeWheelScreen final : public ThreeWheelView, public ThreeWheelBoardView
{
public:
    // Both arguments are kept as references, so they must outlive the screen.
    ThreeWheelScreen(GameContext &context, ThreeWheelGame &game);

    void enter();

    // ThreeWheelView
    void showWelcome(const QString &text) override;
    void showGameId(const QString &text) override;
    void showClock(const QString &text, std::optional<ClockFace> face) override;
    void showBanner(const QString &text) override;
    void setSlowNetworkShown(bool shown) override;
    void showNetworkError(const QString &text) override;
    // Angles from planSpin are not reduced to one turn: the units wheel rests on digit 8 at 1440
    // degrees, which foldAngle turns into 0. A planned spin has 192 frames: 36 fast ones, then the
    // hundreds lock in frame 77, the tens in frame 147 and the stop in frame 192.
    void showWheels(const WheelAngles &angles) override;
    void setCentreSpinning(bool spinning) override;
    void showHighlight(Wheel wheel, const QString &digit) override;
    void hideHighlights() override;
    void showResult(const QString &centreNumber) override;
    void hideResult() override;
    void showWinDisplay(const QString &text) override;
    void hideWinDisplay() override;
    // An empty optional is a different input from a bonus of 0, so test for presence and not for
    // the number.
    void showBonusWindow(std::optional<int> bonus) override;
    void setWinCoinsShown(bool shown) override;
    void showWinningCell(const WinningCell &cell) override;
    void hideWinningCells() override;
    void showHistoryRow(int row, const QString &single, const QString &twoDigits, const QString &number) override;
    void clearHistoryRows() override;
    void closeInfo() override;
    void removeInfoHistory() override;

    // ThreeWheelBoardView
    void showCell(CellId cell, int look, const QString &number, const QString &amount) override;
    void showSelector(int hundreds, int look, const QString &label) override;
    void showHundredsWindow(int hundreds) override;
    void restLines(BetWindow window) override;
    void showChip(int index, int look) override;
    void showButtons(const BoardButtons &looks) override;
    void showBalance(const QString &text) override;
    void showTotalBet(const QString &text) override;
    void restBanner() override;
    void showCellTooltip(CellId cell, const QString &number, const QString &stake, const QString &win) override;
    void hideCellTooltip() override;
    void showLineTooltip(const Line &line, const QString &total) override;

private:
    bool showing() const;
    // A triple such as 345 has an element of its own only while the window for hundreds 3 is
    // shown.
    Element *cellElement(CellId cell) const;
    void placeCellTooltip(Element *tip, CellId cell, const QString &number, const QString &stake, const QString &win);
    void buildWheels(QGraphicsItem *layer);
    void buildConsole(QGraphicsItem *layer);
    void buildBoard(QGraphicsItem *layer);
    Element *buildWindow(QGraphicsItem *layer, BetWindow window, const QPointF &origin);
    void buildTray(QGraphicsItem *layer);
    void wireCell(Element *element, CellId cell);
    void playHover(CellId cell, bool in);
    // Plays an element's animation from visual state 2 once, back at rest (state 1) after it.
    void playOnce(Element *element, ScheduledTask &task);

    GameContext &m_context;
    ThreeWheelGame &m_game;
    RoundRecall m_recall;
    // Starts null, unlike the m_game reference, so code that can run before it is assigned has to
    // allow for that.
    ThreeWheelBoard *m_board = nullptr;
    bool m_built = false;
    // These raw pointers do not own their elements, and the class declares no destructor that
    // would delete them. Since elements are built anew at each entry, pointers from an earlier
    // entry must not be reused.
    std::vector<Element *> m_singles, m_doubles, m_triples;
    std::array<Element *, 10> m_windows {};
    std::array<Element *, 10> m_selectors {};
    std::array<Element *, 9> m_chips {};
    std::array<Element *, WheelCount> m_wheels {}, m_highlights {};
    std::array<Element *, 3> m_glows {};
    std::array<Element *, 3> m_glowTips {};
    std::array<Element *, 6> m_history {};
    // Pairs in a vector have no lookup by key, so finding a line's element means searching through
    // them.
    std::vector<std::pair<Line, Element *>> m_lines;
    Element *m_doubleUp = nullptr, *m_repeat = nullptr, *m_info = nullptr, *m_clear = nullptr;
    Element *m_welcome = nullptr, *m_gameId = nullptr, *m_clock = nullptr, *m_banner = nullptr;
    Element *m_slowNetwork = nullptr, *m_errorBox = nullptr, *m_spinner = nullptr, *m_centre = nullptr;
    Element *m_win = nullptr, *m_bonus = nullptr, *m_coins = nullptr, *m_balance = nullptr, *m_total = nullptr;
    Element *m_tooltip = nullptr, *m_lineTooltip = nullptr;
    ScheduledTask m_animations;
    Element *m_hover = nullptr;
    ScheduledTask m_hoverPlay;
    // Kept apart because playOnce borrows its task by reference: two animations sharing one task
    // would also share its schedule.
    ScheduledTask m_bannerPlay, m_centrePlay;
    // Opened by the INFO button while betting is open.
    ThreeWheelInfoPopup m_infoPopup;
};

} // namespace threewheel
