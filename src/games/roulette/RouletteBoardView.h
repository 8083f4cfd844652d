#pragma once

#include <QPoint>
#include <QString>

#include <optional>

enum class SpotLook { Normal, Highlighted };

// The board's own buttons. The submit control is apart: it is shown, ready or not, and reacts
// with the rest of the board.
enum class BoardButton { Clear, Double, Repeat, RemoveMode };

// What the roulette board asks its screen to show. The board decides; a screen only draws, so
// a screen implements this and the board's rules run without one.
class RouletteBoardView
{
public:
    virtual ~RouletteBoardView() = default;

    // The spot's chip graphic showing `amount`; nothing removes the graphic.
    virtual void showSpotAmount(int spot, std::optional<double> amount) = 0;
    virtual void setSpotLook(int spot, SpotLook look) = 0;
    // The racetrack cell of `number` (0 to 36).
    virtual void setRacetrackCellLook(int number, SpotLook look) = 0;
    // The tray chip at `trayIndex` takes the selected look, the others the normal one; the
    // glow marker moves onto it when `glow` is set.
    virtual void showSelectedChip(int trayIndex, bool glow) = 0;

    virtual void showBalance(const QString &text) = 0;
    virtual void showTotal(const QString &text) = 0;

    virtual void setButtonEnabled(BoardButton button, bool enabled) = 0;
    virtual void setButtonVisible(BoardButton button, bool visible) = 0;
    virtual void setSubmitShown(bool shown) = 0;
    virtual void setSubmitReady(bool ready) = 0;

    // Spots, racetrack, tray and submit control react to the player, or all stop reacting.
    virtual void setBettingEnabled(bool enabled) = 0;

    virtual void showTooltip(double amount, QPoint at) = 0;
    virtual void hideTooltip() = 0;
    virtual void setMinimumBetPopupVisible(bool visible) = 0;

    // What a placement clears away on some screens: the winning-number markers, the result marker.
    virtual void hideWinningNumberMarkers() = 0;
    virtual void hideResultMarker() = 0;

    // Table 32 keeps its racetrack in a panel opened by the neighbour-bet button.
    virtual void setNeighbourButtonVisible(bool visible) = 0;
    virtual void setRacetrackPanelVisible(bool visible) = 0;
};
