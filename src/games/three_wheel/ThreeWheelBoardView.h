#pragma once

#include "rules/ThreeWheelRules.h"

#include <QString>

namespace threewheel {

using arcade::rules::threewheel::CellKind;

inline constexpr int Windows = 10; // hundreds windows, one per hundreds digit
inline constexpr int LineCells = 10; // cells in a row or a column of a window

// One bet cell: singles by units digit (0..9), doubles by the last two digits (0..99),
// triples by the whole number (0..999, window N holds N x 100 to N x 100 + 99).
struct CellId {
    CellKind kind = CellKind::Single;
    int index = 0;

    friend bool operator==(const CellId &, const CellId &) = default;
};

// The doubles window or one hundreds window: the 100 cells that rows and columns cover.
struct BetWindow {
    CellKind kind = CellKind::Double; // Double for the doubles window, Triple for a hundreds window
    int hundreds = 0; // the hundreds digit of a hundreds window

    static constexpr BetWindow doubles() { return { CellKind::Double, 0 }; }
    static constexpr BetWindow ofHundreds(int digit) { return { CellKind::Triple, digit }; }
    CellId cellAt(int position) const
    {
        return { kind, kind == CellKind::Triple ? hundreds * 100 + position : position };
    }

    friend bool operator==(const BetWindow &, const BetWindow &) = default;
};

// Row r covers positions r x 10 .. r x 10 + 9; column c covers c, 10 + c, .., 90 + c.
struct Line {
    BetWindow window;
    bool column = false;
    int number = 0;

    CellId cellAt(int i) const { return window.cellAt(column ? i * LineCells + number : number * LineCells + i); }

    friend bool operator==(const Line &, const Line &) = default;
};

// Looks of the four betting buttons: 1 active, 3 inactive.
struct BoardButtons {
    int doubleUp = 3;
    int repeat = 3;
    int info = 3;
    int clear = 3;

    friend bool operator==(const BoardButtons &, const BoardButtons &) = default;
};

// What the board asks a screen to show. Texts come ready to display; the screen only places
// them. Calls arrive only for what changed, so a screen may keep 1,110 cells cheaply.
class ThreeWheelBoardView
{
public:
    virtual ~ThreeWheelBoardView() = default;

    // Look 1 empty (amount empty), 2 staked, 3 the drawn number on an empty cell.
    virtual void showCell(CellId cell, int look, const QString &number, const QString &amount) = 0;
    // Look 1 plain, 2 the window shown, 3 a window holding stakes.
    virtual void showSelector(int hundreds, int look, const QString &label) = 0;
    // Every other hundreds window hides.
    virtual void showHundredsWindow(int hundreds) = 0;
    // The rows and columns of the window return to their first look.
    virtual void restLines(BetWindow window) = 0;
    // Look 1 at rest, 2 selected or under the pointer.
    virtual void showChip(int index, int look) = 0;
    virtual void showButtons(const BoardButtons &looks) = 0;
    virtual void showBalance(const QString &text) = 0;
    virtual void showTotalBet(const QString &text) = 0;
    virtual void hideWinDisplay() = 0;
    // The banner's text is emptied and it returns to rest.
    virtual void restBanner() = 0;
    virtual void showCellTooltip(CellId cell, const QString &number, const QString &stake, const QString &win) = 0;
    virtual void hideCellTooltip() = 0;
    virtual void showLineTooltip(const Line &line, const QString &total) = 0;
};

} // namespace threewheel
