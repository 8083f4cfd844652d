#pragma once

#include "games/three_wheel/ThreeWheelBoardView.h"
#include "games/three_wheel/ThreeWheelSpin.h"

#include <QString>

#include <optional>

namespace threewheel {

// The clock's three faces show the same text; exactly one of them is visible.
enum class ClockFace { Yellow, Blue, Red };

// A winning cell's glow, with its tooltip in the cell tooltip's form.
struct WinningCell {
    CellId cell;
    QString number, stake, win;
};

// What the three-wheel controller asks its screen to show besides the board. A screen
// draws; the controller decides. Every call may come after the screen's elements are gone.
class ThreeWheelView
{
public:
    virtual ~ThreeWheelView() = default;

    virtual void showWelcome(const QString &text) = 0;
    virtual void showGameId(const QString &text) = 0;
    // The clock's text, and the face that shows it; no face leaves the visible one as it is.
    virtual void showClock(const QString &text, std::optional<ClockFace> face) = 0;
    // An empty text with no attention is the banner at rest.
    virtual void showBanner(const QString &text) = 0;
    virtual void setSlowNetworkShown(bool shown) = 0;
    virtual void showNetworkError(const QString &text) = 0;

    virtual void showWheels(const WheelAngles &angles) = 0;
    virtual void setCentreSpinning(bool spinning) = 0;
    // The digit shown by the highlight of one wheel; hideHighlights hides all three.
    virtual void showHighlight(Wheel wheel, const QString &digit) = 0;
    virtual void hideHighlights() = 0;
    // The wheels' win glow and the centre number hide together when a spin or a wait starts.
    virtual void showResult(const QString &centreNumber) = 0;
    virtual void hideResult() = 0;
    virtual void showWinDisplay(const QString &text) = 0;
    // The board hides the win display too, with a chip; one screen function serves both.
    virtual void hideWinDisplay() = 0;
    // The bonus window at the visual state of its factor; none hides it.
    virtual void showBonusWindow(std::optional<int> bonus) = 0;
    virtual void setWinCoinsShown(bool shown) = 0;
    virtual void showWinningCell(const WinningCell &cell) = 0;
    virtual void hideWinningCells() = 0;

    // Row 0 is the newest result: the units digit, the last two digits and the number.
    virtual void showHistoryRow(int row, const QString &single, const QString &twoDigits, const QString &number) = 0;
    virtual void clearHistoryRows() = 0;

    // The info popup closes (at 5 seconds left); its history rows go when the game closes.
    virtual void closeInfo() = 0;
    virtual void removeInfoHistory() = 0;
};

} // namespace threewheel
