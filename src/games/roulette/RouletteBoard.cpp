/*
 * Keeps the stakes on a roulette table and moves points between them and a balance that the
 * controller owns. Input passes a betting-open test and reaches placeChip or removeSpot, which
 * change the spot, the balance and the total together and report to the view by spot index. While
 * bets are being placed the total equals the sum of the spots' stakes, and clearBets relies on
 * that for its refund. configureBoard has to run first, since the other methods read its setup and
 * spots; openBetting then lets the player in. recordRebet saves the stakes that Repeat later puts
 * back.
 */
#include "games/roulette/RouletteBoard.h"

#include <QLocale>

#include <cmath>

namespace rr = arcade::rules::roulette;

namespace {

// Where the amount tooltip sits relative to the pointer.
const QPoint TooltipOffset { 10, 60 };
// The neighbour-bet button opens the racetrack panel only with more than this left.
constexpr int PanelNeedsSecondsAbove = 10;
// The racetrack has a cell for each number of the single-zero wheel.
constexpr int RacetrackNumbers = 37;

QString plain(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// The balance stays the caller's variable and is written in place, so it, the scheduler and the
// view must outlive the board.
RouletteBoard::RouletteBoard(
    Scheduler &scheduler, RouletteBoardView &view, double &balance, std::function<void(SoundCue)> cue)
    : m_scheduler(scheduler), m_view(view), m_balance(balance), m_cue(std::move(cue))
{
}

void RouletteBoard::configureBoard(const BoardSetup &setup)
{
    // A hold left from an earlier layout would go on placing chips by an index that may mean
    // another spot in the new one.
    stopHold();
    m_setup = setup;
    m_spots.clear();
    for (const rr::Spot &spot : rr::spots(setup.rules.layout)) {
        RouletteSpot made;
        made.numbers = spot.numbers;
        made.payOut = rr::payout(setup.rules.payouts, int(spot.numbers.size()));
        // A spot of one number takes any stake from Floor up; one covering several has the setup's
        // own minimum, which placeChip enforces.
        made.minVal = spot.numbers.size() == 1 ? Floor : setup.outsideSpotMinimum;
        m_spots.append(made);
    }
    for (int i = 0; i < m_spots.size(); ++i) {
        m_view.showSpotAmount(i, std::nullopt);
        m_view.setSpotLook(i, SpotLook::Normal);
    }
    if (setup.racetrack != RacetrackPlace::None)
        for (int n = 0; n < RacetrackNumbers; ++n)
            m_view.setRacetrackCellLook(n, SpotLook::Normal);
    m_total = 0;
    m_previousTotal = 0;
    m_bettingOpen = false;
    m_removeMode = false;
    m_view.setBettingEnabled(false);
    // A screen whose Clear hides the submit control starts without it: no chips, nothing to confirm.
    if (setup.submitHiding == SubmitHiding::OnClear)
        m_view.setSubmitShown(false);
    setIdleButtons();
    setChipValue(setup.defaultChip);
    refreshTexts();
}

void RouletteBoard::selectChip(int trayIndex)
{
    if (!m_bettingOpen || trayIndex < 0 || trayIndex >= int(m_setup.chips.size()))
        return;
    m_chip = m_setup.chips[trayIndex];
    m_view.showSelectedChip(trayIndex, m_setup.glowOnSelectedChip);
}

// Works while betting is closed too. The value need not be on the tray: it can still be staked,
// and the view then gets index -1, no chip selected.
void RouletteBoard::setChipValue(double value)
{
    m_chip = value;
    int shown = -1;
    for (int i = 0; i < int(m_setup.chips.size()); ++i)
        if (m_setup.chips[i] == value)
            shown = i;
    m_view.showSelectedChip(shown, m_setup.glowOnSelectedChip);
}

// In remove mode a press takes the spot's whole stake off. Otherwise it places one chip at once
// and starts a repeat that places another every 150 ms, until the pointer is released or leaves
// the spot, or betting closes.
void RouletteBoard::pressSpot(int spot)
{
    if (!m_bettingOpen || !isSpot(spot))
        return;
    if (m_removeMode) {
        // A press on an empty spot only leaves the mode, so a stray press never stakes.
        if (m_spots[spot].betValue > 0)
            removeSpot(spot);
        else
            m_removeMode = false;
        m_view.showTooltip(m_spots[spot].betValue, m_pointer + TooltipOffset);
        return;
    }
    // The result is not looked at: the hold starts even when this chip is refused, and each repeat
    // goes through the same tests again.
    placeChip(spot);
    m_heldSpot = spot;
    m_hold = m_scheduler.repeat(HoldRepeatMs, 0, [this](int) {
        if (m_heldSpot >= 0)
            placeChip(m_heldSpot);
    });
}

void RouletteBoard::releasePointer()
{
    stopHold();
}

void RouletteBoard::stopHold()
{
    m_hold.cancel();
    m_heldSpot = -1;
}

// Tests the selected chip against the balance and the limits in a fixed order and returns the
// first failure; no points move unless all tests pass. Whether betting is open is not tested here,
// so that is the caller's part.
Placement RouletteBoard::placeChip(int spot)
{
    if (!isSpot(spot))
        return Placement::NotASpot;
    RouletteSpot &s = m_spots[spot];
    // Above 0 rather than "not 0": a negative chip would take points off a spot unrefunded.
    if (!(m_chip > 0) || !std::isfinite(m_chip))
        return Placement::NoChip;
    if (m_balance - m_chip < 0)
        return Placement::ShortBalance;
    // The limit is on the spot's new amount, not on the chip: 4950 plus 50 reaches 5000 and
    // passes, 4950 plus 100 makes 5050 and is refused.
    if (s.betValue + m_chip > Cap)
        return Placement::OverCap;
    if (s.betValue + m_chip < Floor)
        return Placement::BelowFloor;
    // With a minimum of 10, a chip of 5 on an empty spot opens the popup, while the same chip on a
    // spot holding 10 makes 15 and goes down.
    if (s.betValue + m_chip < s.minVal) {
        m_view.setMinimumBetPopupVisible(true);
        return Placement::BelowSpotMinimum;
    }
    play(m_setup.placeCue);
    stake(spot, m_chip);
    refreshTexts();
    setButton(BoardButton::Repeat, false);
    afterStaking();
    m_view.setSubmitShown(true);
    m_view.setSubmitReady(true);
    if (m_setup.placementHidesWinningMarkers)
        m_view.hideWinningNumberMarkers();
    if (m_setup.placementHidesResultMarker)
        m_view.hideResultMarker();
    return Placement::Placed;
}

// Moves the amount from the balance to the spot and the total in one step, with no tests of its
// own. The amount is passed by value, which doubleBets needs: it hands in the spot's own betValue,
// and that changes here.
void RouletteBoard::stake(int spot, double amount)
{
    RouletteSpot &s = m_spots[spot];
    s.hasChip = true;
    s.coinArray.append(amount);
    s.betValue += amount;
    m_balance -= amount;
    m_total += amount;
    m_view.showSpotAmount(spot, s.betValue);
}

// Run after the balance and the total have changed, because canDouble reads both.
void RouletteBoard::afterStaking()
{
    setButton(BoardButton::Clear, true);
    if (m_setup.removeMode) {
        m_view.setButtonVisible(BoardButton::Clear, true);
        setButton(BoardButton::RemoveMode, true);
    }
    setButton(BoardButton::Double, canDouble());
}

void RouletteBoard::removeSpot(int spot)
{
    if (!m_bettingOpen || !isSpot(spot))
        return;
    RouletteSpot &s = m_spots[spot];
    if (!(s.betValue > 0) || !s.hasChip)
        return;
    const double refund = s.betValue;
    emptySpot(spot);
    m_balance += refund;
    m_total -= refund;
    refreshTexts();
    play(m_setup.removeCue);
    // With the last stake gone the buttons return to their idle state, which also ends remove mode
    // and can offer Repeat again.
    if (m_total <= 0) {
        setIdleButtons();
        if (m_setup.timedTable)
            markSubmitNotReady();
    }
}

// Leaves the balance and the total alone; the caller decides whether the stake is refunded, as in
// removeSpot, or gone, as in sweepSpot.
void RouletteBoard::emptySpot(int spot)
{
    RouletteSpot &s = m_spots[spot];
    s.hasChip = false;
    s.betValue = 0;
    s.coinArray.clear();
    m_view.showSpotAmount(spot, std::nullopt);
}

void RouletteBoard::pressRacetrack(int position)
{
    const auto &positions = rr::racetrack();
    if (!m_bettingOpen || m_setup.racetrack == RacetrackPlace::None || position < 0 || position >= positions.size())
        return;
    // Each chip is tested on its own: a balance that runs out leaves the later numbers bare.
    for (int number : positions[position].numbers)
        placeChip(number);
}

void RouletteBoard::pointerOverSpot(int spot, QPoint at)
{
    if (!m_bettingOpen || !isSpot(spot))
        return;
    m_pointer = at;
    setHighlight(spot, SpotLook::Highlighted);
    if (m_setup.tooltip && m_spots[spot].betValue > 0)
        m_view.showTooltip(m_spots[spot].betValue, at + TooltipOffset);
}

void RouletteBoard::pointerOffSpot(int spot)
{
    // Comes before the betting test, so leaving the held spot ends the hold whatever the state of
    // the table.
    if (spot == m_heldSpot)
        stopHold();
    if (!m_bettingOpen || !isSpot(spot))
        return;
    setHighlight(spot, SpotLook::Normal);
    if (m_setup.tooltip)
        m_view.hideTooltip();
}

void RouletteBoard::setHighlight(int spot, SpotLook look)
{
    m_spots[spot].look = look;
    m_view.setSpotLook(spot, look);
    // Straight-up spots sit at the index of their number on both layouts.
    for (int number : m_spots[spot].numbers) {
        if (number != spot && isSpot(number)) {
            m_spots[number].look = look;
            m_view.setSpotLook(number, look);
        }
    }
}

void RouletteBoard::pointerOverRacetrack(int position)
{
    setRacetrackHighlight(position, SpotLook::Highlighted);
}

void RouletteBoard::pointerOffRacetrack(int position)
{
    setRacetrackHighlight(position, SpotLook::Normal);
}

void RouletteBoard::setRacetrackHighlight(int position, SpotLook look)
{
    const auto &positions = rr::racetrack();
    if (!m_bettingOpen || m_setup.racetrack == RacetrackPlace::None || position < 0 || position >= positions.size())
        return;
    for (int number : positions[position].numbers)
        m_view.setRacetrackCellLook(number, look);
}

void RouletteBoard::clickButton(BoardButton button)
{
    if (!m_bettingOpen || !isEnabled(button))
        return;
    switch (button) {
    case BoardButton::Clear:
        clearBets();
        break;
    case BoardButton::Double:
        doubleBets();
        break;
    case BoardButton::Repeat:
        repeatPreviousBet();
        break;
    case BoardButton::RemoveMode:
        m_removeMode = !m_removeMode;
        break;
    }
}

void RouletteBoard::dismissMinimumBetPopup()
{
    m_view.setMinimumBetPopupVisible(false);
}

void RouletteBoard::pressNeighbourButton()
{
    if (!m_bettingOpen || m_setup.racetrack != RacetrackPlace::InPanel)
        return;
    // Strictly more: at 10 seconds left the panel stays shut, at 11 it opens. Without a clock it
    // does not open.
    if (m_secondsLeft && m_secondsLeft() > PanelNeedsSecondsAbove)
        m_view.setRacetrackPanelVisible(true);
}

void RouletteBoard::closeRacetrackPanel()
{
    m_view.setRacetrackPanelVisible(false);
}

// Refunds the total in one sum, so the total must still match the stakes on the board. resetBoard
// empties the same spots but refunds nothing.
void RouletteBoard::clearBets()
{
    for (int i = 0; i < m_spots.size(); ++i)
        if (m_spots[i].hasChip || m_spots[i].betValue > 0)
            emptySpot(i);
    m_balance += m_total;
    m_total = 0;
    refreshTexts();
    play(m_setup.clearCue);
    markSubmitNotReady();
    if (m_setup.submitHiding == SubmitHiding::OnClear)
        m_view.setSubmitShown(false);
    setIdleButtons();
}

// The balance is already net of the stakes, so this compares what is left with what doubling
// costs. The balance must exceed the total: 60 left with 50 staked allows it, 50 left with 50
// staked does not.
bool RouletteBoard::canDouble() const
{
    return m_balance - m_total > 0 && m_total > 0;
}

void RouletteBoard::doubleBets()
{
    if (!canDouble())
        return;
    // Not capped: a spot of 5000 becomes 10000 when the balance allows it.
    for (int i = 0; i < m_spots.size(); ++i)
        if (m_spots[i].betValue > 0)
            stake(i, m_spots[i].betValue);
    play(SoundCue::TableClick);
    refreshTexts();
    afterStaking();
}

// A balance above 0 follows from covering a total above 0.
bool RouletteBoard::previousTicketCovered() const
{
    return m_previousTotal > 0 && m_balance >= m_previousTotal;
}

bool RouletteBoard::repeatAllowed() const
{
    if (!previousTicketCovered())
        return false;
    if (m_setup.repeatNeedsSecondsAbove && !(m_secondsLeft && m_secondsLeft() > *m_setup.repeatNeedsSecondsAbove))
        return false;
    // Repeat writes each spot's stake outright: on a staked board it would drop stakes already
    // paid for, and spots whose amounts outgrew the recorded total must not overdraw.
    double rebets = 0;
    for (const RouletteSpot &s : m_spots)
        rebets += s.rebet;
    // With a recorded total of 50, rebets that add up to 80 and a balance of 60, the first test
    // passes and this one refuses.
    return m_total == 0 && m_balance >= rebets;
}

void RouletteBoard::repeatPreviousBet()
{
    if (!repeatAllowed())
        return;
    putBackRebets();
    play(m_setup.repeatCue);
    refreshTexts();
    m_view.setSubmitShown(true);
    m_view.setSubmitReady(true);
    setButton(BoardButton::Repeat, false);
    afterStaking();
}

void RouletteBoard::restakePrevious()
{
    putBackRebets();
    refreshTexts();
}

// Sets each stake to its rebet instead of adding to it, while the total grows by it, so the sums
// come out right only on spots without stakes. repeatAllowed checks that for Repeat;
// restakePrevious leaves it to its caller.
void RouletteBoard::putBackRebets()
{
    for (int i = 0; i < m_spots.size(); ++i) {
        RouletteSpot &s = m_spots[i];
        if (!(s.rebet > 0))
            continue;
        s.hasChip = true;
        s.betValue = s.rebet;
        s.coinArray.append(s.rebet);
        m_balance -= s.rebet;
        m_total += s.rebet;
        m_view.showSpotAmount(i, s.betValue);
    }
}

// Copies zeros too, so a spot left bare on this ticket is not staked by a later Repeat. Has to run
// before the stakes are swept or reset.
void RouletteBoard::recordRebet()
{
    for (RouletteSpot &s : m_spots)
        s.rebet = s.betValue;
    m_previousTotal = m_total;
}

// Missing and negative entries count as 0 and surplus ones are ignored: with three spots, the list
// 5, -3 gives rebets of 5, 0 and 0 and a previous total of 5.
void RouletteBoard::setPreviousTicket(const QList<double> &stakes)
{
    m_previousTotal = 0;
    for (int i = 0; i < m_spots.size(); ++i) {
        const double stake = i < stakes.size() && stakes[i] > 0 ? stakes[i] : 0;
        m_spots[i].rebet = stake;
        m_previousTotal += stake;
    }
}

QList<double> RouletteBoard::previousTicket() const
{
    QList<double> stakes;
    stakes.reserve(m_spots.size());
    for (const RouletteSpot &s : m_spots)
        stakes.append(s.rebet);
    return stakes;
}

// Shows amounts without moving points: balance and total stay as they are. An entry that is zero,
// negative or not finite leaves its spot as it was, not emptied.
void RouletteBoard::showTicketAmounts(const QList<double> &amounts)
{
    for (int i = 0; i < amounts.size() && i < m_spots.size(); ++i) {
        const double amount = amounts[i];
        if (!(amount > 0) || !std::isfinite(amount))
            continue;
        RouletteSpot &s = m_spots[i];
        s.hasChip = true;
        s.betValue = amount;
        s.coinArray = { amount };
        m_view.showSpotAmount(i, amount);
    }
}

void RouletteBoard::resetBoard()
{
    for (int i = 0; i < m_spots.size(); ++i)
        if (m_spots[i].hasChip || m_spots[i].betValue > 0)
            emptySpot(i);
    m_total = 0;
    refreshTexts();
    markSubmitNotReady();
    setIdleButtons();
}

void RouletteBoard::setIdleButtons()
{
    const bool repeat = previousTicketCovered();
    setButton(BoardButton::Repeat, repeat);
    setButton(BoardButton::Clear, false);
    setButton(BoardButton::Double, false);
    if (m_setup.removeMode) {
        setButton(BoardButton::RemoveMode, false);
        // A mode left on behind a disabled button would eat the next press.
        m_removeMode = false;
        m_view.setButtonVisible(BoardButton::Clear, false);
    }
    if (repeat && m_setup.submitHiding == SubmitHiding::WhenIdleOffersRepeat)
        m_view.setSubmitShown(false);
}

void RouletteBoard::sweepSpot(int spot)
{
    if (isSpot(spot))
        emptySpot(spot);
}

// Refunds spot by spot from betValue, unlike clearBets, which refunds the total.
void RouletteBoard::giveBackStakes()
{
    for (int i = 0; i < m_spots.size(); ++i) {
        const double stake = m_spots[i].betValue;
        if (!(stake > 0))
            continue;
        emptySpot(i);
        m_balance += stake;
        m_total -= stake;
    }
    refreshTexts();
}

void RouletteBoard::disableButtons()
{
    for (BoardButton button : { BoardButton::Clear, BoardButton::Double, BoardButton::Repeat, BoardButton::RemoveMode })
        setButton(button, false);
}

void RouletteBoard::disableRepeat()
{
    setButton(BoardButton::Repeat, false);
}

void RouletteBoard::markSubmitNotReady()
{
    m_view.setSubmitReady(false);
}

void RouletteBoard::openBetting()
{
    m_bettingOpen = true;
    m_view.setBettingEnabled(true);
    // A spot highlighted when betting closed kept its look, since pointerOffSpot changes no looks
    // on a closed table; every spot is put back here.
    for (int i = 0; i < m_spots.size(); ++i) {
        m_spots[i].look = SpotLook::Normal;
        m_view.setSpotLook(i, SpotLook::Normal);
    }
    if (m_setup.racetrack == RacetrackPlace::InPanel)
        m_view.setNeighbourButtonVisible(true);
}

void RouletteBoard::closeBetting()
{
    m_bettingOpen = false;
    // A running hold would otherwise go on staking, because its callback calls placeChip, which
    // has no betting test.
    stopHold();
    m_view.setBettingEnabled(false);
    if (m_setup.timedTable)
        disableButtons();
    if (m_setup.racetrack == RacetrackPlace::InPanel) {
        m_view.setRacetrackPanelVisible(false);
        m_view.setNeighbourButtonVisible(false);
    }
    // Once betting is closed pointerOffSpot no longer hides it.
    if (m_setup.tooltip)
        m_view.hideTooltip();
}

QList<double> RouletteBoard::betList() const
{
    QList<double> list;
    list.reserve(m_spots.size());
    for (const RouletteSpot &s : m_spots)
        list.append(s.betValue);
    return list;
}

double RouletteBoard::winFor(int number) const
{
    return rr::winFor(m_setup.rules, betList(), number);
}

QList<double> RouletteBoard::winList(int count) const
{
    return rr::winList(m_setup.rules, betList(), count);
}

bool RouletteBoard::isFullHouse() const
{
    return rr::isFullHouse(m_setup.rules.layout, betList());
}

void RouletteBoard::setTotalBet(double total)
{
    m_total = total;
    refreshTexts();
}

bool RouletteBoard::isEnabled(BoardButton button) const
{
    return m_enabled[std::size_t(button)];
}

void RouletteBoard::setButton(BoardButton button, bool enabled)
{
    // Tables without remove mode drop the call here, so disableButtons can name all four buttons
    // for any table.
    if (button == BoardButton::RemoveMode && !m_setup.removeMode)
        return;
    m_enabled[std::size_t(button)] = enabled;
    m_view.setButtonEnabled(button, enabled);
}

void RouletteBoard::refreshTexts()
{
    m_view.showBalance(
        m_setup.balanceFormat == BalanceFormat::TwoDecimals ? QString::number(m_balance, 'f', 2) : plain(m_balance));
    m_view.showTotal(plain(m_total));
}

void RouletteBoard::play(const std::optional<SoundCue> &cue)
{
    if (cue && m_cue)
        m_cue(*cue);
}
