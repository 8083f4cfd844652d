/*
 * Declares the screen class that stands between the stage elements and the spin roulette's
 * controller: input goes to the controller as method calls, and its decisions come back through
 * the overridden view methods. The wheel, board elements, player lines and recall are members that
 * live as long as the screen object and are built again at each entry, while the optional panels
 * are replaced as a whole.
 */
#pragma once

#include "games/common/RoundRecall.h"
#include "games/roulette/RouletteBoardElements.h"
#include "games/roulette/RouletteHistoryStrip.h"
#include "games/roulette/RoulettePanels.h"
#include "games/roulette/RoulettePlayerLines.h"
#include "games/roulette/RouletteWheel.h"
#include "games/roulette/SpinHistoryPanel.h"
#include "games/roulette/SpinRouletteView.h"
#include "ui/Art.h"

#include <QHash>
#include <QPointer>

#include <optional>

class Element;
class GameContext;
class SpinRouletteGame;

// Screen 9: builds the spin roulette's elements at every entry, wires the player's input to the
// controller and shows what the controller decides.
class SpinRouletteScreen final : public SpinRouletteView
{
public:
    // Both references are kept and must outlive the screen.
    SpinRouletteScreen(GameContext &context, SpinRouletteGame &game);

    void enter();

    // SpinRouletteView
    void showPlayer(const QString &userName, const QString &version) override;
    void setBackgroundState(int state) override;
    void showPlayId(const QString &text) override;
    void setControlsEnabled(bool enabled) override;
    void hideRulesPanel() override;
    void setLobbyButtonShown(bool shown) override;
    void showAutospinOn(bool on) override;
    void showAutospinCount(const QString &text) override;
    void setAutospinStopShown(bool shown) override;
    void showAlert(const QString &line1, const QString &line2) override;
    void hideAlert() override;
    void showInfoBoxAtRest() override;
    void hideHistoryPanel() override;
    void setMinimumBetHidden() override;
    void showRestingWheel() override;
    void setIdleRotation(bool on) override;
    void spinWheel(int number) override;
    void stopAnimations() override;

    // RouletteResultView
    void clearMessages() override;
    void showResultMarker(std::optional<int> spot) override;
    void slideChip(int spot, double progress) override;
    void showWin(const QString &text) override;
    void showBalance(const QString &text) override;
    void showWinNumber(const QString &text, const QColor &colour) override;
    void showPocket(int state) override;
    void showHistory(const QList<int> &results) override;

    RouletteWheel &wheel() { return m_wheel; }

private:
    bool showing() const;
    void buildConsole(const PanelContext &panels);
    void buildControls(const PanelContext &panels);
    void dropSlidingChips();
    Element *addButton(const QString &name, const QRectF &where, const QString &caption, art::ButtonStyle style,
        std::function<void()> action);

    GameContext &m_context;
    SpinRouletteGame &m_game;
    RouletteWheel m_wheel;
    // Empty until the first enter(), since their constructors take the stage layer or the panel
    // context of that visit.
    std::optional<RouletteHistoryStrip> m_history;
    std::optional<RouletteAlert> m_alert;
    std::optional<RouletteRulesPanel> m_rules;
    std::optional<RouletteInfoBox> m_infoBox;
    std::optional<SpinHistoryPanel> m_historyPanel;
    RoulettePlayerLines m_playerLines;
    // These turn null by themselves when their element is deleted, so a late call from the game
    // finds nothing to draw on.
    QPointer<Element> m_room, m_playId, m_win, m_winNumber;
    QPointer<Element> m_rulesButton, m_autospin, m_plus, m_minus, m_count, m_stop, m_lobby;
    // The drawn board; the stakes themselves are in the game's RouletteBoard, where slideChip()
    // reads a chip's value.
    RouletteBoardElements m_board;
    RoundRecall m_recall;
    // The chips of a sweep under way, by spot.
    QHash<int, QPointer<Element>> m_sliding;
};
