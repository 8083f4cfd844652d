#pragma once

#include "audio/SoundCue.h"
#include "games/roulette/RouletteHistoryStrip.h"
#include "platform/Scheduler.h"
#include "session/ScreenId.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class RouletteBoard;

// What presenting a drawn number asks of its screen. The chip graphics themselves belong to
// the board's view: emptying a spot removes its graphic there.
class RouletteResultView
{
public:
    virtual ~RouletteResultView() = default;

    // The message line and the information text go blank.
    virtual void clearMessages() = 0;
    // The result marker shows over this board spot; none hides it.
    virtual void showResultMarker(std::optional<int> spot) = 0;
    // A winning spot's chip graphic on its way to the collection point: 0 on its spot, 1 there.
    virtual void slideChip(int spot, double progress) = 0;
    virtual void showWin(const QString &text) = 0;
    virtual void showBalance(const QString &text) = 0;
    virtual void showWinNumber(const QString &text, const QColor &colour) = 0;
    // The wheel's pocket highlight, in the wheel's states: number n is state n + 1.
    virtual void showPocket(int state) = 0;
    virtual void showHistory(const QList<int> &results) = 0;
};

// How a result history takes a new number.
enum class HistoryGrowth {
    // The list keeps its length: the oldest entry goes for every new one.
    Rolling,
    // The list grows up to its size, then the oldest entry goes.
    FillThenRoll,
};

// Where the screens that present a drawn number differ.
struct ResultRules {
    ScreenId screen;
    // Played once every sound has stopped.
    std::optional<SoundCue> stopCue;
    bool refreshesBalance;
    HistoryGrowth history;
};
// The rules of the live and the spin roulette; nothing for another screen.
std::optional<ResultRules> resultRules(ScreenId screen);

// What the screen lends the presenter.
struct ResultHooks {
    std::function<bool()> showing;
    // Plays a recording through the screen's sound gate.
    std::function<void(SoundId)> play;
    std::function<void()> stopSounds;
    // Runs once the sweep of a result has ended: the screen goes on to its next game.
    std::function<void()> swept;
};

// The colour a drawn number's text wears: red, yellow for black, green for 0 and 00.
QColor winNumberColour(int number);

// What live and spin roulette show when a number comes: the marker, the sweep of the chips,
// the win, the number, the wheel's pocket, the history and the call-outs.
class RouletteResultPresenter
{
public:
    static constexpr int SweepMs = 3000;
    static constexpr Easing SweepEasing = Easing::OutCubic;
    static constexpr int NumberCalloutMs = 700;
    static constexpr int ColourCalloutMs = 1300;
    // As many results as the strip shows.
    static constexpr int HistorySize = RouletteHistoryStrip::Slots;

    RouletteResultPresenter(const ResultRules &rules, Scheduler &scheduler, RouletteBoard &board,
        RouletteResultView &view, const double &balance, ResultHooks hooks);

    // The screen's results, oldest first; only the newest HistorySize are kept.
    void setHistory(const QList<int> &results);
    const QList<int> &history() const { return m_history; }

    // False, with nothing shown, for a number no wheel has (0 to 36, and 37 for 00).
    bool present(int number);
    // Cancels every step still to come; chips left on the board stay there.
    void stop();

private:
    // Its scheduled steps hold the presenter itself.
    Q_DISABLE_COPY_MOVE(RouletteResultPresenter)
    bool showing() const;
    void play(SoundId id);
    std::optional<int> straightUpSpot(int number) const;
    void sweepChips(int number);
    void onSlide(double progress);
    void endSweep();
    void takeIntoHistory(int number);
    void scheduleCallouts(int number);

    ResultRules m_rules;
    Scheduler &m_scheduler;
    RouletteBoard &m_board;
    RouletteResultView &m_view;
    const double &m_balance;
    ResultHooks m_hooks;

    QList<int> m_history;
    QList<int> m_sliding;
    ScheduledTask m_slide;
    ScheduledTask m_sweepEnd;
    ScheduledTask m_numberCallout;
    ScheduledTask m_colourCallout;
};
