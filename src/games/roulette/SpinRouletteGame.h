#pragma once

#include "games/roulette/RouletteBoard.h"
#include "games/roulette/RouletteResultPresenter.h"
#include "games/roulette/SpinHistoryPanel.h"
#include "games/roulette/SpinRouletteView.h"
#include "platform/Scheduler.h"
#include "rules/OutcomeGenerator.h"

#include <optional>

class GameContext;
struct ApiOutcome;
struct SpinSettings;

enum class SpinPhase { Loading, Betting, Spinning, ResultShown, Stopped };

// The controller of the spin roulette (screen 9): the player stakes and spins, the device draws
// the result under the server's win setting, reports it in one playbet and spins onto it;
// auto-spin repeats the same stakes. Its state is set afresh at every entry; the board and the
// view exist while the screen shows.
class SpinRouletteGame
{
public:
    // After a result, the next auto-spin or the reopened betting.
    static constexpr int ContinueAfterMs = 3000;
    static inline const QString DefaultSetting = QStringLiteral("low");

    // 'random' draws every result; tests pass a scripted source.
    SpinRouletteGame(GameContext &context, arcade::rules::roulette::UniformSource random);

    RouletteBoard &newBoard(RouletteBoardView &boardView);
    // Screen set-up on the board just made; sends the prestart.
    void enterScreen(SpinRouletteView &view);

    // The player's controls.
    void pressSpin();
    void toggleAutospin();
    void autospinPlus();
    void autospinMinus();
    void autospinStop();
    // The wheel's end-of-spin signal.
    void spinEnded();
    // Either close button or the alert's: stops the game and shows the lobby.
    void closeGame();

    SpinPhase phase() const { return m_phase; }
    const arcade::rules::roulette::WinSetting &setting() const { return m_setting; }
    const QString &playId() const { return m_playId; }
    bool autospinOn() const { return m_autospinOn; }
    int autospinCount() const { return m_autospinCount; }
    const SpinGameHistory &gameHistory() const { return m_history; }
    RouletteBoard *board() { return m_board ? &*m_board : nullptr; }

private:
    bool showing() const;
    // Toggle, plus and minus act only while betting is open.
    bool controlsActive() const;
    void onPreStart(int entry, const ApiOutcome &outcome);
    void onPlayBet(int entry, const ApiOutcome &outcome);
    void applySettings(double credit, const QString &playId, const SpinSettings &settings);
    void refuse(const QString &message);
    void networkError();
    void stopGame();
    void enableBetting();
    void disableBetting();
    void spin();
    void resultSwept();
    void continueAfterResult();
    void showCount();

    GameContext &m_context;
    arcade::rules::roulette::UniformSource m_random;
    SpinRouletteView *m_view = nullptr;
    std::optional<RouletteBoard> m_board;
    std::optional<RouletteResultPresenter> m_presenter;

    // Replies of an earlier visit find a later entry number and are dropped.
    int m_entry = 0;
    SpinPhase m_phase = SpinPhase::Loading;
    arcade::rules::roulette::WinSetting m_setting;
    QString m_playId;
    double m_autoBonus = 0;
    double m_bonus = 1;
    int m_result = 0;
    double m_winAmount = 0;
    bool m_autospinOn = false;
    int m_autospinCount = 0;
    // The spin's playbet has no reply yet; the continuation waits for it, since the next spin
    // needs the play id and settings that reply brings.
    bool m_replyPending = false;
    bool m_continuationDue = false;
    SpinGameHistory m_history;
    ScheduledTask m_pause;
};
