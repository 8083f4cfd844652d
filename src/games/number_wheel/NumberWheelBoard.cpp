/*
 * Keeps the stakes on the betting board and moves points between the player's balance and the
 * spots as chips are placed, doubled, repeated or taken back. Mouse or key input ends in
 * placeChip, which updates the spot, the running total in the shared game state and the balance,
 * then pushes the new figures to the view. The total has to equal the sum of the spots while
 * betting, because refunds and the minimum check use the total alone. Buying a ticket and claiming
 * a win are handed to callbacks given through setActions. The cycle state is only read here, to
 * decide which input counts.
 */
#include "games/number_wheel/NumberWheelBoard.h"

#include "audio/SoundBoard.h"
#include "games/common/GameContext.h"
#include "session/PlayerState.h"
#include "ui/Looks.h"

using namespace numberwheel;

NumberWheelBoard::NumberWheelBoard(
    GameContext &context, NumberWheelState &state, const CycleState &cycle, NumberWheelBoardView &view)
    : m_context(context), m_state(state), m_cycle(cycle), m_view(view)
{
}

// Either callback may be left empty, since both are tested before being called.
void NumberWheelBoard::setActions(std::function<void()> buyTicket, std::function<void()> claimWin)
{
    m_buyTicket = std::move(buyTicket);
    m_claimWin = std::move(claimWin);
}

// Also wipes each spot's remembered stake and the previous total, but leaves rebetArray alone, so
// loadPreviousBetCopy can restore them if it runs afterwards.
void NumberWheelBoard::setUp()
{
    selectChip(0);
    for (int i = 0; i < Spots; ++i) {
        m_spots[i] = BetSpot {};
        redrawSpot(i);
    }
    m_state.betAmt = 0;
    m_state.previousBet = 0;
    m_view.showBet({});
    m_keyboardAttached = false;
    m_bettingOpen = false;
    m_heldSpot = -1;
    m_holdRepeat.cancel();
}

// The index goes straight into ChipValues without a range check, so callers must pass a valid one.
void NumberWheelBoard::selectChip(int index)
{
    m_state.betCoinVal = ChipValues[index];
    m_view.showSelectedChip(index);
}

void NumberWheelBoard::clickChip(int index)
{
    selectChip(index);
    m_context.sounds().play(SoundCue::CoinSelect);
}

void NumberWheelBoard::buttonsToRest()
{
    for (BoardButton button : { BoardButton::Double, BoardButton::Clear, BoardButton::PreviousBet, BoardButton::Bet })
        m_view.setButtonLit(button, false);
}

// Places one chip at once, then more on a timer until stopHold. The callback checks the visible
// screen and the held spot each time, so no chip lands once the player has moved to another
// screen.
void NumberWheelBoard::pressSpot(int index)
{
    placeChip(index);
    m_heldSpot = index;
    m_holdRepeat = m_context.scheduler().repeat(HoldRepeatMs, 0, [this](int) {
        if (m_context.isShowing(ScreenId::NumberWheel) && m_heldSpot >= 0)
            placeChip(m_heldSpot);
    });
}

void NumberWheelBoard::stopHold()
{
    m_holdRepeat.cancel();
    m_heldSpot = -1;
}

// Points leave the balance when the chip lands, not when the ticket is bought. A chip that the
// balance can't cover or that would push the spot past SpotLimit is ignored without a sound;
// reaching the limit exactly is allowed.
void NumberWheelBoard::placeChip(int index)
{
    BetSpot &spot = m_spots[index];
    const double chip = m_state.betCoinVal;
    PlayerState &player = m_context.player();
    if (player.balancePoints < chip || spot.value + chip > SpotLimit)
        return;
    player.balancePoints -= chip;
    spot.value += chip;
    m_state.betAmt += chip;
    redrawSpot(index);
    writeBet();
    writeBalance();
    writeWin(QStringLiteral("0"));
    if (m_state.betAmt >= MinimumTicket) {
        lightClearAndBet(true);
        m_view.setButtonShown(BoardButton::Bet, true);
    }
    m_context.sounds().play(SoundCue::BetChip);
}

void NumberWheelBoard::redrawSpot(int index)
{
    m_view.showStake(index, m_spots[index].value);
}

// Refunds one spot. With stakes of 20 and 50, removing the 20 leaves a total of 50 and returns 20
// to the balance; the buttons change only when the last stake goes.
void NumberWheelBoard::removeSpot(int index)
{
    BetSpot &spot = m_spots[index];
    if (spot.value <= 0)
        return;
    m_state.betAmt -= spot.value;
    m_context.player().balancePoints += spot.value;
    spot.value = 0;
    writeBet();
    writeBalance();
    redrawSpot(index);
    if (m_state.betAmt <= 0) {
        lightClearAndBet(false);
        offerPreviousBet();
    }
}

// The balance must cover the whole current total up front, so the loop can't overdraw it. With 10
// and 40 staked and a balance of 200, the stakes become 20 and 80, the total 100 and the balance
// 150.
void NumberWheelBoard::doubleBets()
{
    PlayerState &player = m_context.player();
    if (m_state.betAmt <= 0 || player.balancePoints < m_state.betAmt)
        return;
    for (int i = 0; i < Spots; ++i) {
        BetSpot &spot = m_spots[i];
        // A spot above DoubleLimit keeps its stake and costs nothing, while the others still
        // double.
        if (spot.value <= 0 || spot.value > DoubleLimit)
            continue;
        player.balancePoints -= spot.value;
        m_state.betAmt += spot.value;
        spot.value *= 2;
        redrawSpot(i);
    }
    writeBet();
    writeBalance();
    m_view.setButtonShown(BoardButton::PreviousBet, false);
    m_view.setButtonLit(BoardButton::PreviousBet, false);
    m_context.sounds().play(SoundCue::BetChip);
}

void NumberWheelBoard::clearBets(bool withCue)
{
    if (m_state.betAmt <= 0)
        return;
    // The refund must come before the total is zeroed, as it is taken from the total and not from
    // the spots.
    m_context.player().balancePoints += m_state.betAmt;
    m_state.betAmt = 0;
    for (int i = 0; i < Spots; ++i) {
        m_spots[i].value = 0;
        redrawSpot(i);
    }
    m_view.showBet(QStringLiteral("0"));
    writeBalance();
    lightClearAndBet(false);
    offerPreviousBet();
    if (withCue)
        m_context.sounds().play(SoundCue::BetChip);
}

// Call this while the stakes are still on the board. It copies them to the spots and to the shared
// state, and restarts the expiry count.
void NumberWheelBoard::recordRebet()
{
    m_state.prevBet_count = 0;
    m_state.previousBet = m_state.betAmt;
    m_state.rebetArray.clear();
    for (BetSpot &spot : m_spots) {
        spot.rebet = spot.value;
        m_state.rebetArray.append(spot.value);
    }
}

// Does nothing when there is no earlier bet or the balance can't cover it. Otherwise the
// previous-bet button is shown and the bet button hidden.
void NumberWheelBoard::offerPreviousBet()
{
    if (m_state.previousBet > 0 && m_state.previousBet <= m_context.player().balancePoints) {
        m_view.setButtonShown(BoardButton::PreviousBet, true);
        m_view.setButtonLit(BoardButton::PreviousBet, true);
        m_view.setButtonShown(BoardButton::Bet, false);
    }
}

// Requires an empty board, because each spot is overwritten without a refund. The single deduction
// is right only while previousBet equals the sum of the rebet values, which recordRebet and
// loadPreviousBetCopy maintain.
void NumberWheelBoard::repeatPreviousBet()
{
    PlayerState &player = m_context.player();
    if (m_state.previousBet <= 0 || m_state.previousBet > player.balancePoints || m_state.betAmt != 0)
        return;
    m_state.betAmt = m_state.previousBet;
    player.balancePoints -= m_state.previousBet;
    for (int i = 0; i < Spots; ++i) {
        m_spots[i].value = m_spots[i].rebet;
        redrawSpot(i);
    }
    m_context.sounds().play(SoundCue::BetChip);
    writeWin(QStringLiteral("0"));
    writeBet();
    writeBalance();
    m_view.setButtonLit(BoardButton::Clear, true);
    m_view.setButtonLit(BoardButton::PreviousBet, false);
    m_view.setButtonShown(BoardButton::Bet, true);
    m_view.setButtonLit(BoardButton::Bet, true);
}

// The first call after recordRebet raises the count to 1 and keeps the offer; the second reaches 2
// and drops it, bringing back the bet button that the offer had hidden.
void NumberWheelBoard::expirePreviousBet()
{
    if (m_state.previousBet > 0) {
        ++m_state.prevBet_count;
        if (m_state.prevBet_count >= 2) {
            m_state.previousBet = 0;
            m_view.setButtonShown(BoardButton::Bet, true);
        }
    }
    offerPreviousBet();
}

void NumberWheelBoard::loadPreviousBetCopy()
{
    m_state.previousBet = 0;
    // A saved list of any other length is ignored, leaving no previous bet to offer.
    if (m_state.rebetArray.size() != Spots)
        return;
    for (int i = 0; i < Spots; ++i) {
        m_spots[i].rebet = m_state.rebetArray[i];
        m_state.previousBet += m_state.rebetArray[i];
    }
}

// Display only: the total and balance stay unchanged. Zero amounts are skipped, so a spot's old
// stake remains unless emptySpots ran first.
void NumberWheelBoard::showTicketAmounts(const QList<double> &amounts)
{
    for (int i = 0; i < amounts.size() && i < Spots; ++i) {
        if (amounts[i] <= 0)
            continue;
        m_spots[i].value = amounts[i];
        redrawSpot(i);
    }
}

// Unlike clearBets, this refunds nothing and leaves the total as it is.
void NumberWheelBoard::emptySpots()
{
    for (int i = 0; i < Spots; ++i) {
        m_spots[i].value = 0;
        redrawSpot(i);
    }
}

void NumberWheelBoard::openBetting()
{
    if (!m_cycle.gameEnable)
        return;
    m_view.showMessage(MinimumBetMessage);
    m_view.setBettingEnabled(true);
    m_view.hideWinMarkers();
    m_view.setTakeEnabled(true);
    m_keyboardAttached = true;
    m_bettingOpen = true;
    offerPreviousBet();
}

void NumberWheelBoard::closeBetting()
{
    m_bettingOpen = false;
    m_view.setBettingEnabled(false);
    lightClearAndBet(false);
    m_view.setButtonLit(BoardButton::PreviousBet, false);
    if (m_cycle.gameEnable) {
        // While a win awaits its take, the take button and space stay live.
        m_view.setTakeEnabled(false);
        m_keyboardAttached = false;
    }
    // A spot still held would otherwise keep receiving chips from the timer after betting has
    // closed.
    stopHold();
    // With gameEnable false, the win amount is kept so that it can still be claimed.
    if (m_cycle.gameEnable) {
        m_state.winAmt = 0;
        writeWin(QStringLiteral("0"));
    }
}

void NumberWheelBoard::keyDown(int code)
{
    if (!m_keyboardAttached)
        return;
    // While the game is disabled, space claims the win and every other key is swallowed, even if
    // betting was left open.
    if (!m_cycle.gameEnable) {
        if (code == keycode::Space && m_claimWin)
            m_claimWin();
        return;
    }
    if (!m_bettingOpen)
        return;
    // The digit's offset from the zero key is the spot index, so 7 on either the main row or the
    // keypad presses spot 7.
    if (code >= keycode::Digit0 && code < keycode::Digit0 + Spots)
        pressSpot(code - keycode::Digit0);
    else if (code >= keycode::Keypad0 && code < keycode::Keypad0 + Spots)
        pressSpot(code - keycode::Keypad0);
    else if (code == keycode::Enter)
        pressBet();
}

void NumberWheelBoard::keyUp()
{
    stopHold();
}

// Checks the minimum again, since removing a spot can take the total below it while the button is
// still lit. Once a ticket has been sent, a sufficient bet does nothing.
void NumberWheelBoard::pressBet()
{
    if (!m_cycle.ticketSent && m_state.betAmt >= MinimumTicket) {
        if (m_buyTicket)
            m_buyTicket();
    } else if (m_state.betAmt < MinimumTicket) {
        m_view.showMessage(QStringLiteral("Your Bet is Less than Minimum Bet."));
    }
}

QList<double> NumberWheelBoard::stakes() const
{
    QList<double> values;
    for (const BetSpot &spot : m_spots)
        values.append(spot.value);
    return values;
}

void NumberWheelBoard::writeBalance()
{
    m_view.showBalance(twoDecimals(m_context.player().balancePoints));
}

void NumberWheelBoard::writeBet()
{
    m_view.showBet(withoutDecimals(m_state.betAmt));
}

void NumberWheelBoard::writeWin(const QString &text)
{
    m_view.showWin(text);
}

// The clear and bet buttons light together when the board reaches the minimum, and go out together.
void NumberWheelBoard::lightClearAndBet(bool lit)
{
    m_view.setButtonLit(BoardButton::Clear, lit);
    m_view.setButtonLit(BoardButton::Bet, lit);
}
