#pragma once

#include "games/roulette/RouletteBoard.h"
#include "games/roulette/RouletteBoardView.h"
#include "games/roulette/RoulettePayoutHint.h"

#include <QPointer>
#include <QRectF>

#include <array>
#include <functional>

class Element;
class QGraphicsItem;

// The roulette board on the stage: the felt with an element per spot, the chip tray, the
// board's buttons, the submit control, the racetrack (on the board or in table 32's pop-up),
// the markers, the tooltip and the minimum-bet pop-up. It shows what the board decides and
// hands the player's input to it; every handler asks first whether its screen still shows.
class RouletteBoardElements final : public RouletteBoardView
{
public:
    // Where a screen puts the board's parts, in design units.
    struct Places {
        QRectF felt; // FeltWidth x FeltHeight
        QPointF tray; // the first chip's top-left; the chips run to the right
        qreal chipSize;
        QPointF buttons; // the first button's top-left; Clear, Double, Repeat, submit, remove mode
        QSizeF buttonSize;
        QRectF balance, total;
        // On the board (its width scales the track), or the pop-up's place on table 32.
        QRectF racetrack;
        QRectF neighbourButton;
    };

    // Builds the elements under `layer` for `setup` and wires them to `board`. The submit
    // control carries `submitCaption` and calls `submit` when pressed while betting is open.
    void build(const BoardSetup &setup, const Places &places, QGraphicsItem *layer, RouletteBoard &board,
        std::function<bool()> showing, const QString &submitCaption, std::function<void()> submit);

    Element *spotElement(int spot) const;
    // Table 33's marker for `number` moves onto its straight-up spot and shows.
    void showWinningMarker(int number);
    // The result marker of screens 5 and 9.
    void showResultMarker(int number);

    // RouletteBoardView
    void showSpotAmount(int spot, std::optional<double> amount) override;
    void setSpotLook(int spot, SpotLook look) override;
    void setRacetrackCellLook(int number, SpotLook look) override;
    void showSelectedChip(int trayIndex, bool glow) override;
    void showBalance(const QString &text) override;
    void showTotal(const QString &text) override;
    void setButtonEnabled(BoardButton button, bool enabled) override;
    void setButtonVisible(BoardButton button, bool visible) override;
    void setSubmitShown(bool shown) override;
    void setSubmitReady(bool ready) override;
    void setBettingEnabled(bool enabled) override;
    void showTooltip(double amount, QPoint at) override;
    void hideTooltip() override;
    void setMinimumBetPopupVisible(bool visible) override;
    void hideWinningNumberMarkers() override;
    void hideResultMarker() override;
    void setNeighbourButtonVisible(bool visible) override;
    void setRacetrackPanelVisible(bool visible) override;

private:
    void buildFelt(QGraphicsItem *layer, RouletteBoard &board);
    void buildTray(QGraphicsItem *layer, RouletteBoard &board);
    void buildButtons(QGraphicsItem *layer, RouletteBoard &board, const QString &submitCaption);
    void buildRacetrack(QGraphicsItem *layer, RouletteBoard &board);
    void buildPopups(QGraphicsItem *layer, RouletteBoard &board);
    void placeMarker(Element *marker, int number);
    void showStakes();
    // Connects an element's signal to an action that runs only while the screen shows.
    template<typename Signal> void onInput(Element *element, Signal signal, std::function<void()> action);

    BoardSetup m_setup {};
    Places m_places {};
    std::function<bool()> m_showing;
    std::function<void()> m_submit;
    bool m_betting = false;
    QList<QPointer<Element>> m_spots;
    QPointer<Element> m_stakes;
    std::array<QPointer<Element>, 8> m_chips;
    std::array<QPointer<Element>, 4> m_buttons;
    QPointer<Element> m_glow, m_submitButton, m_balance, m_total, m_tooltip, m_popup, m_popupOk;
    RoulettePayoutHint m_payoutHint;
    QPointer<Element> m_neighbour, m_panel, m_panelClose, m_track;
    QList<QPointer<Element>> m_trackPositions;
    QPointer<Element> m_zeroMarker, m_numberMarker, m_resultMarker;
};
