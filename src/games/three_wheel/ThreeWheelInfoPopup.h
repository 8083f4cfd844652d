#pragma once

#include "games/three_wheel/ThreeWheelInfo.h"

#include <array>
#include <functional>
#include <vector>

class Element;
class QGraphicsItem;
struct ThreeWheelState;

namespace threewheel {

class ThreeWheelBoard;

// The three-wheel screen's info popup: the stakes on the board, the draws of this visit and
// the rules, one tab each. It reads the board and the state when a tab opens and scrolls its
// lists frame by frame; the screen opens, closes and steps it.
class ThreeWheelInfoPopup
{
public:
    // showing tells whether the screen still shows; every handler of the popup asks it first.
    ThreeWheelInfoPopup(std::function<bool()> showing, const ThreeWheelState &state);

    // Builds the popup, closed, over the layer: at every entry of the screen, with its board.
    void build(QGraphicsItem *layer, const ThreeWheelBoard &board);
    // Opens on the stakes tab.
    void open();
    void close();
    // One display frame: a list under a hovered arrow scrolls while the popup is open.
    void step();
    // The history tab's rows, which go when the game closes.
    void removeHistory();

private:
    void buildTabs();
    void buildStakes();
    void buildHistory();
    void buildRules();
    // The arrow scrolls its list while the pointer rests on it.
    void scrollOnHover(Element *arrow, std::function<void()> onEnter, std::function<void()> onLeave);
    void showTab(int tab);
    void showPanel(std::size_t panel);
    void fillHistory();

    // One panel of the stakes tab on the screen.
    struct PanelElements {
        std::array<Element *, StakePanel::RowsPerPage> rows {};
        Element *left = nullptr;
        Element *right = nullptr;
    };

    std::function<bool()> m_showing;
    const ThreeWheelState &m_state;
    const ThreeWheelBoard *m_board = nullptr;
    std::array<StakePanel, 3> m_panels { StakePanel(CellKind::Single), StakePanel(CellKind::Double),
        StakePanel(CellKind::Triple) };
    std::array<PanelElements, 3> m_panelElements {};
    ListScroller m_list;
    HelpScroller m_help;
    Element *m_frame = nullptr;
    std::array<Element *, 3> m_tabs {}, m_views {};
    Element *m_historyContent = nullptr, *m_listUp = nullptr, *m_listDown = nullptr;
    Element *m_totalBets = nullptr, *m_totalWins = nullptr, *m_helpContent = nullptr;
    std::vector<Element *> m_historyRows;
};

} // namespace threewheel
