/*
 * Draws a popup of three tabs and keeps its elements in step with small models: StakePanel pages
 * the stakes, ListScroller and HelpScroller hold the scroll positions. build() makes the elements
 * anew at an entry and has to run before open(), close() or a tab change, which use them
 * unchecked. Data is pulled, not pushed: showing the stakes tab reads the board, showing the
 * history tab reads the state, and neither follows later changes by itself. A press or a hover
 * changes a model first; showPanel() or step() then carries the result to the elements.
 */
#include "games/three_wheel/ThreeWheelInfoPopup.h"

#include "games/three_wheel/ThreeWheelArt.h"
#include "games/three_wheel/ThreeWheelBoard.h"
#include "games/three_wheel/ThreeWheelState.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"

namespace threewheel {

namespace {

// The layout, in design units.
const QRectF Frame(150, 76, 980, 580);
// The scroller's content height is counted in this pitch too: six rows make 240 and just fit its
// window, a seventh makes 280 and brings out the arrows.
constexpr qreal HistoryRowPitch = 40;
const QColor RowText(0xfd, 0xf6, 0xe3);
const std::array<QString, 3> TabLabels { QStringLiteral("Play Slip"), QStringLiteral("GAME HISTORY"),
    QStringLiteral("RULES") };
struct PanelText {
    const char *header;
    int payout;
};
// Indexed like m_panels, so the order has to stay single, double, triple. The payout is only
// printed here; the amounts in the rows come from StakePanel.
constexpr std::array<PanelText, 3> PanelTexts { { { "Inner", 9 }, { "Doubles", 90 }, { "Outer", 900 } } };

} // namespace

ThreeWheelInfoPopup::ThreeWheelInfoPopup(std::function<bool()> showing, const ThreeWheelState &state)
    : m_showing(std::move(showing)), m_state(state)
{
}

void ThreeWheelInfoPopup::build(QGraphicsItem *layer, const ThreeWheelBoard &board)
{
    // Kept by address and read again whenever the stakes tab shows, so each entry has to hand in
    // its current board.
    m_board = &board;
    // Only the pointers are dropped. The rows of an earlier entry went with the rest of its
    // elements, so a delete here would hit freed memory.
    m_historyRows.clear();
    m_frame = addElement(QStringLiteral("threewheel.info.popup"), Frame, art::popupFrame(), layer);
    m_frame->setZValue(15);
    m_frame->setVisible(false);
    buildTabs();
    buildStakes();
    buildHistory();
    buildRules();
    m_list = ListScroller {};
    m_help = HelpScroller {};
    for (StakePanel &panel : m_panels)
        panel = StakePanel(panel.kind());
    showTab(0);
}

void ThreeWheelInfoPopup::buildTabs()
{
    Element *closer = addElement(
        QStringLiteral("threewheel.info.close"), QRectF(Frame.width() - 62, 8, 54, 54), ::art::closeButton(), m_frame);
    closer->setArmed(true);
    QObject::connect(closer, &Element::clicked, closer, [this] {
        if (m_showing())
            close();
    });
    // Tab and view share one index: 0 for the stakes, 1 for the history, 2 for the rules.
    // showTab() relies on it, as do the build methods that fill the views.
    for (int t = 0; t < 3; ++t) {
        Element *tab = addElement(
            QStringLiteral("threewheel.info.tab%1").arg(t), QRectF(30 + t * 220, 14, 210, 46), art::tab(), m_frame);
        tab->setLabel(TabLabels[std::size_t(t)]);
        tab->setArmed(true);
        QObject::connect(tab, &Element::pressed, tab, [this, t] {
            if (m_showing())
                showTab(t);
        });
        m_tabs[std::size_t(t)] = tab;
        m_views[std::size_t(t)] = addElement(QStringLiteral("threewheel.info.view%1").arg(t),
            QRectF(0, 70, Frame.width(), Frame.height() - 70), {}, m_frame);
    }
}

// The stakes tab: three panels side by side, one per kind of cell, paged eight rows at a time.
void ThreeWheelInfoPopup::buildStakes()
{
    Element *view = m_views[0];
    for (std::size_t k = 0; k < m_panels.size(); ++k) {
        const qreal x = 20 + qreal(k) * 315;
        addElement(QStringLiteral("threewheel.info.header%1").arg(k), QRectF(x, 8, 300, 34),
            kit::lineText(kit::Gold, 26), view)
            ->setLabel(QLatin1String(PanelTexts[k].header));
        addElement(QStringLiteral("threewheel.info.payout%1").arg(k), QRectF(x, 42, 300, 26),
            kit::lineText(kit::GoldLight, 20), view)
            ->setLabel(QStringLiteral("X") + QString::number(PanelTexts[k].payout));
        addElement(QStringLiteral("threewheel.info.columns%1").arg(k), QRectF(x, 72, 300, 28),
            art::columns(kit::GoldLight, 15), view)
            ->setLabel(QStringLiteral("Play Nos :\tPlay Amt :\tWin Amt :"));
        PanelElements &elements = m_panelElements[k];
        for (int r = 0; r < StakePanel::RowsPerPage; ++r)
            elements.rows[std::size_t(r)] = addElement(QStringLiteral("threewheel.info.row%1.%2").arg(k).arg(r),
                QRectF(x, 104 + r * 40, 300, 36), art::columns(RowText, 18), view);
        elements.left = addElement(
            QStringLiteral("threewheel.info.left%1").arg(k), QRectF(x + 90, 430, 50, 40), art::arrow(2), view);
        elements.right = addElement(
            QStringLiteral("threewheel.info.right%1").arg(k), QRectF(x + 160, 430, 50, 40), art::arrow(3), view);
        for (Element *arrow : { elements.left, elements.right }) {
            arrow->setArmed(true);
            arrow->setVisible(false);
        }
        // Paging changes the model alone, so showPanel() has to follow to update the rows and
        // arrows.
        QObject::connect(elements.left, &Element::pressed, elements.left, [this, k] {
            if (m_showing()) {
                m_panels[k].pageLeft();
                showPanel(k);
            }
        });
        QObject::connect(elements.right, &Element::pressed, elements.right, [this, k] {
            if (m_showing()) {
                m_panels[k].pageRight();
                showPanel(k);
            }
        });
    }
}

// The history tab: rows in a masked list that scrolls while an arrow is hovered, and the totals.
void ThreeWheelInfoPopup::buildHistory()
{
    Element *history = m_views[1];
    addElement(QStringLiteral("threewheel.info.historyColumns"), QRectF(30, 30, 700, 30),
        art::columns(kit::GoldLight, 16), history)
        ->setLabel(QStringLiteral("No.\tPlay Id\tBet\tWin"));
    // The scroller counts from the popup's top edge, while this view starts 70 below it: 141
    // becomes 71 here.
    Element *mask = addElement(QStringLiteral("threewheel.info.historyMask"),
        QRectF(30, ListScroller::Top - 70, 700, ListScroller::Window), {}, history);
    // Without the flag, rows scrolled beyond the window would be drawn over the column titles and
    // below the list.
    mask->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    m_historyContent = addElement(QStringLiteral("threewheel.info.historyContent"), QRectF(0, 0, 700, 0), {}, mask);
    m_listUp = addElement(QStringLiteral("threewheel.info.historyUp"), QRectF(740, ListScroller::Top - 70, 44, 40),
        art::arrow(0), history);
    m_listDown = addElement(QStringLiteral("threewheel.info.historyDown"),
        QRectF(740, ListScroller::Top - 70 + ListScroller::Window - 40, 44, 40), art::arrow(1), history);
    m_totalBets = addElement(QStringLiteral("threewheel.info.totalBets"), QRectF(800, 90, 160, 70),
        kit::infoPanel(QStringLiteral("ALL BETS")), history);
    m_totalWins = addElement(QStringLiteral("threewheel.info.totalWins"), QRectF(800, 180, 160, 70),
        kit::infoPanel(QStringLiteral("ALL WINS")), history);
    scrollOnHover(
        m_listUp, [this] { m_list.pointerOnUp(); }, [this] { m_list.pointerOff(); });
    scrollOnHover(
        m_listDown, [this] { m_list.pointerOnDown(); }, [this] { m_list.pointerOff(); });
}

// The rules tab: a masked text, always with its arrows.
void ThreeWheelInfoPopup::buildRules()
{
    Element *rulesView = m_views[2];
    Element *helpMask = addElement(
        QStringLiteral("threewheel.info.helpMask"), QRectF(30, 10, 860, Frame.height() - 100), {}, rulesView);
    helpMask->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    m_helpContent
        = addElement(QStringLiteral("threewheel.info.helpText"), QRectF(0, 0, 860, 1100), art::helpText(), helpMask);
    m_helpContent->setLabel(rulesText());
    Element *helpUp
        = addElement(QStringLiteral("threewheel.info.helpUp"), QRectF(900, 10, 44, 40), art::arrow(0), rulesView);
    Element *helpDown = addElement(QStringLiteral("threewheel.info.helpDown"),
        QRectF(900, Frame.height() - 140, 44, 40), art::arrow(1), rulesView);
    scrollOnHover(
        helpUp, [this] { m_help.pointerOnUp(); }, [this] { m_help.pointerOff(); });
    scrollOnHover(
        helpDown, [this] { m_help.pointerOnDown(); }, [this] { m_help.pointerOff(); });
}

// Hovering sets a direction and nothing moves yet; step() does the moving on the following frames.
// Look 2 marks the hovered arrow, look 1 the resting one.
void ThreeWheelInfoPopup::scrollOnHover(Element *arrow, std::function<void()> onEnter, std::function<void()> onLeave)
{
    arrow->setArmed(true);
    QObject::connect(arrow, &Element::hoverEntered, arrow, [this, arrow, onEnter = std::move(onEnter)] {
        if (!m_showing())
            return;
        arrow->setVisualState(2);
        onEnter();
    });
    QObject::connect(arrow, &Element::hoverLeft, arrow, [this, arrow, onLeave = std::move(onLeave)] {
        if (!m_showing())
            return;
        arrow->setVisualState(1);
        onLeave();
    });
}

void ThreeWheelInfoPopup::open()
{
    m_frame->setVisible(true);
    // fill() leaves the arrows of an empty panel alone, so arrows from an earlier opening, when it
    // had stakes, would otherwise stay.
    for (StakePanel &panel : m_panels)
        panel.hideArrows();
    showTab(0);
}

// Hiding is enough: step() idles while the frame is invisible, and the elements stay for the next
// open().
void ThreeWheelInfoPopup::close()
{
    m_frame->setVisible(false);
}

// Shows one view, then loads its data, so pressing the current tab again also refreshes it: stakes
// and history are read anew, and the rules jump back to the top.
void ThreeWheelInfoPopup::showTab(int tab)
{
    for (std::size_t t = 0; t < m_tabs.size(); ++t) {
        m_tabs[t]->setVisualState(int(t) == tab ? 3 : 1);
        m_views[t]->setVisible(int(t) == tab);
    }
    if (tab == 0) {
        for (std::size_t k = 0; k < m_panels.size(); ++k) {
            m_panels[k].fill(*m_board);
            showPanel(k);
        }
    } else if (tab == 1) {
        fillHistory();
    } else {
        m_help.reset();
        m_helpContent->setY(m_help.y() - HelpScroller::Top);
    }
}

void ThreeWheelInfoPopup::showPanel(std::size_t panel)
{
    const StakePanel &stakes = m_panels[panel];
    PanelElements &elements = m_panelElements[panel];
    // A blank row gets an empty label instead of two bare tabs. The tabs split number, stake and
    // win into the columns titled in buildStakes().
    for (std::size_t r = 0; r < elements.rows.size(); ++r) {
        const SlipRow &row = stakes.rows()[r];
        elements.rows[r]->setLabel(row.number.isEmpty()
                ? QString()
                : row.number + QLatin1Char('\t') + row.stake + QLatin1Char('\t') + row.win);
    }
    elements.left->setVisible(stakes.leftShown());
    elements.right->setVisible(stakes.rightShown());
}

// Replaces the rows whole, so the old ones must go first. The two totals add up the state's lists
// directly, not the rows shown.
void ThreeWheelInfoPopup::fillHistory()
{
    removeHistory();
    const QList<HistoryRow> rows = historyRows(m_state.gameSummaryId, m_state.gameSummaryBet, m_state.gameSummaryWon);
    for (int k = 0; k < rows.size(); ++k) {
        const HistoryRow &row = rows.at(k);
        Element *e = addElement(QStringLiteral("threewheel.info.history%1").arg(k),
            QRectF(0, k * HistoryRowPitch, 700, HistoryRowPitch - 4), art::columns(RowText, 18), m_historyContent);
        e->setLabel(
            row.serial + QLatin1Char('\t') + row.playId + QLatin1Char('\t') + row.bet + QLatin1Char('\t') + row.win);
        m_historyRows.push_back(e);
    }
    double bets = 0, wins = 0;
    for (double bet : m_state.gameSummaryBet)
        bets += bet;
    for (double win : m_state.gameSummaryWon)
        wins += win;
    m_totalBets->setLabel(amountText(bets));
    m_totalWins->setLabel(amountText(wins));
    // A new scroller starts at its upper stop with no direction. The step() below then places the
    // content and shows or hides the arrows at once, not a frame later.
    m_list = ListScroller {};
    m_list.setContentHeight(rows.size() * HistoryRowPitch);
    step();
}

void ThreeWheelInfoPopup::step()
{
    if (!m_frame || !m_frame->isVisible())
        return;
    m_list.step();
    // The scroller's upper stop of 141 is the content's zero. Seven rows give a lower stop of 141
    // - (280 - 240) = 101, so the content goes no higher than -40, where its last row reaches the
    // window's lower end.
    m_historyContent->setY(m_list.y() - ListScroller::Top);
    m_listUp->setVisible(m_list.arrowsShown());
    m_listDown->setVisible(m_list.arrowsShown());
    m_help.step();
    m_helpContent->setY(m_help.y() - HelpScroller::Top);
}

// Deleting a graphics item also takes it out of its parent and scene. Clearing the list afterwards
// makes a repeated call do nothing.
void ThreeWheelInfoPopup::removeHistory()
{
    for (Element *row : m_historyRows)
        delete row;
    m_historyRows.clear();
}

} // namespace threewheel
