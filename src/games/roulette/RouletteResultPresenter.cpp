/*
 * Takes a drawn number and turns it into timed changes on the board, the view and the sounds.
 * present() cancels what the previous result still had scheduled, works out the win, clears the
 * losing stakes and updates the view at once. Scheduled tasks then slide the winning chips, speak
 * the call-outs and finish the sweep. m_sliding links the steps: sweepChips() fills it, onSlide()
 * reads it, and stop() or endSweep() empties it. Each delayed step asks showing() first, because
 * the screen may have gone by the time it runs.
 */
#include "games/roulette/RouletteResultPresenter.h"

#include "games/roulette/RouletteBoard.h"
#include "games/roulette/RoulettePanelsArt.h"

#include <array>

namespace rr = arcade::rules::roulette;
namespace rart = roulette::art;

namespace {

const std::array<ResultRules, 2> &rulesTable()
{
    static const std::array<ResultRules, 2> table { {
        { ScreenId::LiveRoulette, std::nullopt, false, HistoryGrowth::Rolling },
        { ScreenId::SpinRoulette, SoundCue::SpinStop, true, HistoryGrowth::FillThenRoll },
    } };
    return table;
}

// The board keeps a stake and its chip graphic together; either one counts, so that the sweep
// never leaves a graphic behind.
bool staked(const RouletteSpot &spot)
{
    return spot.betValue > 0 || spot.hasChip;
}

} // namespace

std::optional<ResultRules> resultRules(ScreenId screen)
{
    for (const ResultRules &rules : rulesTable())
        if (rules.screen == screen)
            return rules;
    return std::nullopt;
}

// Black wears yellow here, unlike the near-black fill of its cell on the felt.
QColor winNumberColour(int number)
{
    switch (rr::colourOf(number)) {
    case rr::Colour::Red:
        return rart::TextRed;
    case rr::Colour::Black:
        return rart::TextYellow;
    case rr::Colour::Green:
        return rart::TextGreen;
    }
    return rart::TextGreen;
}

// The balance, board, view and scheduler are held by reference, so they must outlive the
// presenter. The balance is read anew at each result.
RouletteResultPresenter::RouletteResultPresenter(const ResultRules &rules, Scheduler &scheduler, RouletteBoard &board,
    RouletteResultView &view, const double &balance, ResultHooks hooks)
    : m_rules(rules),
      m_scheduler(scheduler),
      m_board(board),
      m_view(view),
      m_balance(balance),
      m_hooks(std::move(hooks))
{
}

void RouletteResultPresenter::setHistory(const QList<int> &results)
{
    // Skips the surplus at the front: with three results too many the copy starts at index 3. The
    // qMax keeps a short list from giving a negative start.
    m_history = results.mid(qMax<qsizetype>(0, results.size() - HistorySize));
}

bool RouletteResultPresenter::present(int number)
{
    if (number < 0 || number >= rr::NumberCount)
        return false;
    // Must come before sweepChips(), which appends to m_sliding; spots left from an interrupted
    // sweep would otherwise slide again.
    stop();
    if (m_hooks.stopSounds)
        m_hooks.stopSounds();
    // Follows stopSounds, which would otherwise cut this cue off.
    if (m_rules.stopCue)
        play({ *m_rules.stopCue, 0 });
    m_view.clearMessages();
    m_view.showResultMarker(straightUpSpot(number));

    // Taken before the sweep: only spots that cannot win are emptied, but the win never
    // depends on that.
    const double win = m_board.winFor(number);
    sweepChips(number);

    m_view.showWin(QStringLiteral("Win : ") + rart::pointsText(win));
    if (m_rules.refreshesBalance)
        m_view.showBalance(rart::pointsText(m_balance));
    if (win > 0)
        play({ SoundCue::RouletteWin, 0 });
    m_view.showWinNumber(rr::numberText(number), winNumberColour(number));
    m_view.showPocket(number + 1);
    takeIntoHistory(number);
    scheduleCallouts(number);
    return true;
}

void RouletteResultPresenter::stop()
{
    m_slide.cancel();
    m_sweepEnd.cancel();
    m_numberCallout.cancel();
    m_colourCallout.cancel();
    m_sliding.clear();
}

// Without a showing hook the answer is false, so slides, call-outs and the final sweep do nothing.
bool RouletteResultPresenter::showing() const
{
    return m_hooks.showing && m_hooks.showing();
}

void RouletteResultPresenter::play(SoundId id)
{
    if (m_hooks.play)
        m_hooks.play(id);
}

std::optional<int> RouletteResultPresenter::straightUpSpot(int number) const
{
    const QList<RouletteSpot> &spots = m_board.spots();
    // Compares the whole list, so a spot covering 7 and 8 does not match a drawn 7.
    for (int i = 0; i < spots.size(); ++i)
        if (spots[i].numbers == QList<int> { number })
            return i;
    return std::nullopt;
}

void RouletteResultPresenter::sweepChips(int number)
{
    const QList<RouletteSpot> &spots = m_board.spots();
    for (int i = 0; i < spots.size(); ++i) {
        if (!staked(spots[i]))
            continue;
        // A winning stake stays until the sweep ends; a losing one goes at once, unrefunded.
        if (spots[i].numbers.contains(number))
            m_sliding.append(i);
        else
            m_board.sweepSpot(i);
    }
    if (!m_sliding.isEmpty())
        m_slide = m_scheduler.tween(SweepMs, SweepEasing, [this](double progress) { onSlide(progress); });
    // Scheduled even when no chip slides, so that the swept hook still runs after a round without
    // winners.
    m_sweepEnd = m_scheduler.singleShot(SweepMs, [this] { endSweep(); });
}

void RouletteResultPresenter::onSlide(double progress)
{
    if (!showing()) {
        m_slide.cancel();
        return;
    }
    for (int spot : m_sliding)
        m_view.slideChip(spot, progress);
}

void RouletteResultPresenter::endSweep()
{
    // Cleared before the showing() check, so no slide outlives the sweep even on a hidden screen.
    // In that case the winning stakes stay on the board and swept is not called.
    m_slide.cancel();
    m_sliding.clear();
    if (!showing())
        return;
    const QList<RouletteSpot> &spots = m_board.spots();
    for (int i = 0; i < spots.size(); ++i)
        if (staked(spots[i]))
            m_board.sweepSpot(i);
    if (m_hooks.swept)
        m_hooks.swept();
}

void RouletteResultPresenter::takeIntoHistory(int number)
{
    switch (m_rules.history) {
    case HistoryGrowth::Rolling:
        // Removing one and appending one keeps the length, except that an empty history grows to
        // one entry and stays there. The full strip therefore has to come from setHistory().
        if (!m_history.isEmpty())
            m_history.removeFirst();
        break;
    case HistoryGrowth::FillThenRoll:
        while (m_history.size() >= HistorySize)
            m_history.removeFirst();
        break;
    }
    m_history.append(number);
    m_view.showHistory(m_history);
}

void RouletteResultPresenter::scheduleCallouts(int number)
{
    m_numberCallout = m_scheduler.singleShot(NumberCalloutMs, [this, number] {
        if (showing())
            play(callout(number));
    });
    // Green has no colour call-out; only the number is spoken.
    const rr::Colour colour = rr::colourOf(number);
    if (colour == rr::Colour::Green)
        return;
    const SoundCue cue = colour == rr::Colour::Red ? SoundCue::RedCallout : SoundCue::BlackCallout;
    m_colourCallout = m_scheduler.singleShot(ColourCalloutMs, [this, cue] {
        if (showing())
            play({ cue, 0 });
    });
}
