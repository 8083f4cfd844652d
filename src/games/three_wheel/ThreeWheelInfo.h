#pragma once

#include "games/three_wheel/ThreeWheelBoard.h"

#include <QList>
#include <QString>

#include <array>

namespace threewheel {

// One listed stake: the cell's number, its stake and the win it would pay.
struct SlipRow {
    QString number, stake, win;

    friend bool operator==(const SlipRow &, const SlipRow &) = default;
};

// One panel of the stakes view: the board's stakes of one kind, eight to a page.
class StakePanel
{
public:
    static constexpr int RowsPerPage = 8;

    explicit StakePanel(CellKind kind) : m_kind(kind) { }

    // Rebuilds the list from the board. An empty list leaves the arrows as they were.
    void fill(const ThreeWheelBoard &board);
    void pageRight();
    void pageLeft();
    // Opening the popup hides every arrow before the panels are filled.
    void hideArrows() { m_left = m_right = false; }

    CellKind kind() const { return m_kind; }
    int shownPage() const { return m_shownPage; }
    int lastPage() const { return m_lastPage; }
    bool leftShown() const { return m_left; }
    bool rightShown() const { return m_right; }
    // The eight rows of the shown page, blank where there is no entry.
    const std::array<SlipRow, RowsPerPage> &rows() const { return m_rows; }

private:
    void showPage();

    CellKind m_kind;
    QList<SlipRow> m_entries;
    std::array<SlipRow, RowsPerPage> m_rows {};
    int m_shownPage = 0;
    int m_lastPage = 0;
    bool m_left = false;
    bool m_right = false;
};

// A masked list that scrolls while the pointer rests on one of its arrows, 3 units a frame,
// between its upper stop and the position where its last rows fill the window.
class ListScroller
{
public:
    static constexpr double Top = 141;
    static constexpr double Window = 240;
    static constexpr double Speed = 3;

    void setContentHeight(double height) { m_height = height; }
    void pointerOnUp() { m_direction = Speed; }
    void pointerOnDown() { m_direction = -Speed; }
    void pointerOff() { m_direction = 0; }
    void step();

    bool arrowsShown() const { return m_height > Window; }
    double lowerStop() const { return Top - (m_height - Window); }
    double y() const { return m_y; }
    void reset() { m_y = Top; }

private:
    double m_height = 0;
    double m_y = Top;
    double m_direction = 0;
};

// A masked text that scrolls the same way, held between its two stops; its arrows always show.
class HelpScroller
{
public:
    static constexpr double Top = 186;
    static constexpr double Bottom = -630;
    static constexpr double Speed = 3;

    void pointerOnUp() { m_direction = Speed; }
    void pointerOnDown() { m_direction = -Speed; }
    void pointerOff() { m_direction = 0; }
    void step();

    double y() const { return m_y; }
    void reset() { m_y = Top; }

private:
    double m_y = Top;
    double m_direction = 0;
};

// The game history tab: one row per draw of this visit with a stake.
struct HistoryRow {
    QString serial, playId, bet, win;
};
QList<HistoryRow> historyRows(const QList<double> &ids, const QList<double> &bets, const QList<double> &wins);

// The rules as a player reads them.
QString rulesText();

} // namespace threewheel
