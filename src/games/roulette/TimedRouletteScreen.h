/*
 * Holds what one timed table shows and the links to its controller, in a single object that serves
 * both tables in turn. The object lasts while its elements come and go: each entry rebuilds the
 * parts, and the controller reaches them through the view interface. The optional parts and the
 * guarded pointers record which elements the current table has.
 */
#pragma once

#include "games/common/RoundRecall.h"
#include "games/roulette/RouletteBoardElements.h"
#include "games/roulette/RouletteHistoryStrip.h"
#include "games/roulette/RoulettePanels.h"
#include "games/roulette/RouletteWheel.h"
#include "games/roulette/RouletteWinFigure.h"
#include "games/roulette/TimedRouletteView.h"

#include <QPointer>

#include <optional>

class Element;
class GameContext;
class TimedRouletteGame;

// Screens 6 and 8: builds a timed table's elements at every entry, wires the player's input
// to the controller and shows what the controller decides.
class TimedRouletteScreen final : public TimedRouletteView
{
public:
    TimedRouletteScreen(GameContext &context, TimedRouletteGame &game);

    // Must run before the controller uses the view, because it fills the parts that the overrides
    // work on.
    void enter(ScreenId screen);

    // TimedRouletteView
    void showCountdown(int remaining) override;
    void showInfo(TableInfo info) override;
    void showMessage(const QString &text) override;
    void showBonus(std::optional<double> bonus) override;
    void setTakeEnabled(bool enabled) override;
    void setBlinkVisible(bool visible) override;
    void showPlayer(const QString &userName, const QString &version) override;
    void showBalance(const QString &text) override;
    void showBet(const QString &text) override;
    void showWin(const QString &text) override;
    void celebrateWin(const QString &amount) override;
    void showWinningMarker(int number) override;
    void hideWinningMarkers() override;
    void showHistory(const QList<int> &history) override;
    void showRestingWheel(int number) override;
    void hideBall() override;
    void spinWheel(int number) override;
    void setWheelCentreSpinning(bool spinning) override;
    void stopAnimations() override;

    RouletteWheel &wheel() { return m_wheel; }

private:
    bool showing() const;
    PanelContext panelContext();
    void buildConsole(const PanelContext &panels);
    void buildButtons(const PanelContext &panels);

    // Both are references held for the whole life of the screen, so the context and the controller
    // must outlive it.
    GameContext &m_context;
    TimedRouletteGame &m_game;
    // Points into the static list of setups and is not owned; null until the first entry.
    const TimedTableSetup *m_table = nullptr;
    RouletteWheel m_wheel;
    std::optional<RouletteHistoryStrip> m_history;
    // Filled only for a table with the NumberAndDial countdown; otherwise m_countdownText is used.
    std::optional<RouletteCountdownDial> m_dial;
    std::optional<RouletteInfoBanner> m_banner;
    std::optional<RouletteBonusBox> m_bonus;
    std::optional<RouletteBlink> m_blink;
    std::optional<RouletteTakeButton> m_take;
    std::optional<RouletteRulesPanel> m_rules;
    std::optional<RouletteWinFigure> m_winFigure;
    // These watch elements without owning them and become null when the elements are deleted,
    // which is why their users test them first.
    QPointer<Element> m_countdownText, m_infoText, m_message, m_userName, m_version;
    QPointer<Element> m_win;
    RouletteBoardElements m_board;
    RoundRecall m_recall;
};
