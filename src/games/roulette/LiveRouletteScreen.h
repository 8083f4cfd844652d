/*
 * Declares the view through which the live table's controller and its result presenter draw
 * without touching the stage's elements themselves. The screen and the controller refer to each
 * other: enter() hands this object over, after which clicks go one way and the calls marked
 * override come back the other.
 */
#pragma once

#include "games/common/RoundRecall.h"
#include "games/roulette/LiveRouletteView.h"
#include "games/roulette/RouletteBoardElements.h"
#include "games/roulette/RouletteHistoryStrip.h"
#include "games/roulette/RoulettePanels.h"
#include "games/roulette/RouletteWheel.h"

#include <QHash>
#include <QPointer>

#include <optional>

class Element;
class GameContext;
class LiveRouletteGame;

// Screen 5: builds the live table's elements at every entry, wires the player's input to the
// controller and shows what the controller decides.
class LiveRouletteScreen final : public LiveRouletteView
{
public:
    LiveRouletteScreen(GameContext &context, LiveRouletteGame &game);

    void enter();

    // RouletteResultView
    void clearMessages() override;
    void showResultMarker(std::optional<int> spot) override;
    // Progress runs from 0 at the spot to 1 at the win panel, where the chip's graphic is deleted.
    void slideChip(int spot, double progress) override;
    void showWin(const QString &text) override;
    void showBalance(const QString &text) override;
    // An invalid colour leaves the number's present colour alone.
    void showWinNumber(const QString &text, const QColor &colour) override;
    void showPocket(int state) override;
    void showHistory(const QList<int> &results) override;

    // LiveRouletteView
    void showBackground(int state) override;
    void showPlayer(const QString &userName, const QString &version) override;
    void showPlayId(const QString &text) override;
    void showTimer(const QString &text) override;
    void showClockState(int state) override;
    void showInfoText(const QString &text) override;
    void showMessage(const QString &text) override;
    void hideTooltip() override;
    void showInfoBoxAtRest() override;
    void playInfoBoxWait() override;
    void hideInfoBox() override;
    void showAlert(const QString &line1, const QString &line2) override;
    void hideAlert() override;
    void setRulesEnabled(bool enabled) override;
    void setLobbyButtonVisible(bool visible) override;
    void showRestingWheel(int number) override;
    void hideBall() override;
    void setIdleRotation(bool on) override;
    void spinWheel(int number) override;
    void stopAnimations() override;

    RouletteWheel &wheel() { return m_wheel; }

private:
    bool showing() const;
    PanelContext panelContext();
    void buildConsole(const PanelContext &panels);
    void buildButtons(const PanelContext &panels);
    void dropSlidingChips();

    GameContext &m_context;
    // Held by reference, so the controller has to outlive the screen.
    LiveRouletteGame &m_game;
    RouletteWheel m_wheel;
    // Empty until the first entry; at later ones emplace destroys the last entry's panel before it
    // makes the new one.
    std::optional<RouletteHistoryStrip> m_history;
    std::optional<RouletteCountdownDial> m_dial;
    std::optional<RouletteInfoBox> m_infoBox;
    std::optional<RouletteAlert> m_alert;
    std::optional<RouletteRulesPanel> m_rules;
    // Guarded pointers: they turn null when an element is deleted, which is what the null tests in
    // the show methods rely on.
    QPointer<Element> m_room, m_userName, m_version, m_playId, m_timer, m_infoText, m_message;
    QPointer<Element> m_winNumber, m_win, m_lobby;
    // The chip graphics on their way to the collection point, by spot.
    QHash<int, QPointer<Element>> m_sliding;
    // Draws the board; its stakes and rules are in the RouletteBoard the controller owns.
    RouletteBoardElements m_board;
    RoundRecall m_recall;
};
