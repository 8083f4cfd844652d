/*
 * Runs the rounds of the number wheel, joining the draw cycle's clock, the betting board, the
 * spinning wheel and the view. preload() stores the start reply; enterScreen() then shows it and
 * resumes a held ticket or a waiting win. In a round a ticket is sent and answered,
 * resultArrived() stores the result, startSpin() turns the wheel to it, and spinStopped() leads
 * after a delay to showResult(). A loss resets the board at once; a win waits for the take, which
 * ends in winBooked(). The board shares this game's state and the cycle's, so the order of writes
 * and board calls matters.
 */
#include "games/number_wheel/NumberWheelGame.h"

#include "audio/SoundBoard.h"
#include "games/common/GameContext.h"
#include "games/common/StartedTicket.h"
#include "games/number_wheel/NumberWheelLog.h"
#include "net/GameEndpoints.h"
#include "session/PlayerState.h"

using namespace numberwheel;
using arcade::rules::numberwheel::isNumber;

Q_LOGGING_CATEGORY(lcNumberWheel, "arcade.numberwheel")

NumberWheelGame::NumberWheelGame(GameContext &context, NumberWheelView &view)
    : m_context(context),
      m_view(view),
      m_cycle(context, Timing, *this),
      m_board(context, m_state, m_cycle.state(), view),
      m_spin(context.scheduler(), view)
{
    m_cycle.setGame(gameid::NumberWheel);
    m_spin.setStopped([this] { spinStopped(); });
    m_board.setActions([this] { buyTicket(); }, [this] { claimWin(); });
}

void NumberWheelGame::reset()
{
    m_cycle.reset();
    m_spin.cancel();
    m_result.cancel();
    m_takeCountUp.cancel();
    // The board holds a reference to this state, so it is overwritten in place. Without the
    // cancels above, a pending task could still run and read the emptied values.
    m_state = NumberWheelState {};
}

void NumberWheelGame::preload(const StartGameAccepted &reply)
{
    PlayerState &player = m_context.player();
    m_state.lastWin = reply.winPosition;
    m_state.numbersHistory = reply.history;
    m_state.lastBet = reply.totalBet;
    m_state.winAmt = reply.winAmount;
    m_state.bonusVar = reply.bonusVariable;
    player.nextDrawTime = nextDrawHoursMinutes(reply.nextDraw);

    const StartedTicket ticket = startedTicket(reply);
    // enterScreen() offers the take when gameEnable is false, so it must be set before the screen
    // is entered.
    m_cycle.state().gameEnable = ticket.gameEnable;
    player.betPlaced = ticket.betPlaced;
    m_state.lastBetArr = ticket.lastBets;
    m_cycle.start(reply.gameTime);
}

// --- The clock -------------------------------------------------------------------------

void NumberWheelGame::showCountdown(int remaining)
{
    if (remaining >= CycleSeconds)
        return;
    m_view.showCountdown(remaining);
    if (remaining < CountdownTickBelow)
        m_context.sounds().play(SoundCue::CountdownTick);
}

void NumberWheelGame::writeCountdown()
{
    const CycleState &cycle = m_cycle.state();
    if (!cycle.waitForWheelRotate && cycle.winTaken)
        showCountdown(cycle.remainingTime);
}

void NumberWheelGame::secondTimeFixReached()
{
    m_view.setBlinkShown(true);
}

void NumberWheelGame::betTimeOver()
{
    m_board.closeBetting();
    m_view.setPointerPlaying(false);
    m_view.setBlinkShown(false);
    writeMessage(QStringLiteral("Bet Time Over."));
}

void NumberWheelGame::drawClosed(bool resultInHand)
{
    // Without a result the wheel cue alone starts and the recorded bet is kept; it is dropped in
    // the other case, when nothing was staked.
    if (!resultInHand) {
        // The wheel sound plays while the screen waits for the result.
        if (showing()) {
            m_context.sounds().stopAllSounds();
            m_context.sounds().play(SoundCue::NumberWheelSpin);
        }
        return;
    }
    if (m_state.betAmt <= 0)
        m_state.rebetArray.clear();
}

// --- Screen entry ----------------------------------------------------------------------

void NumberWheelGame::enterScreen()
{
    PlayerState &player = m_context.player();
    const CycleState &cycle = m_cycle.state();
    m_cycle.enterScreen();
    m_board.setUp();
    m_board.writeBalance();
    m_board.writeWin({});
    m_view.setCoinsPlaying(false);
    m_view.showCentre(m_state.bonusVar, false);

    // This must come before a ticket is resumed: it empties the spots and clears betAmt and
    // ticketSent, which resumeTicket() fills again.
    resetBoard();
    m_view.showHistory(m_state.numbersHistory);
    m_view.setBlinkShown(false);
    m_view.setPointerPlaying(false);
    m_view.showShine(false);
    m_board.buttonsToRest();
    m_view.hideWinMarkers();

    writeCountdown();
    restOnLatestResult();
    m_view.showNextDraw(player.nextDrawTime);

    // Betting opens here with 11 seconds or more left, no win waiting and no ticket held. At 10
    // seconds it stays closed.
    if (cycle.remainingTime >= LastBetsAt && cycle.gameEnable) {
        if (player.betPlaced) {
            resumeTicket();
            m_board.recordRebet();
            m_board.closeBetting();
        } else {
            m_board.loadPreviousBetCopy();
            m_board.openBetting();
        }
    } else {
        m_board.closeBetting();
        if (player.betPlaced) {
            resumeTicket();
            m_board.recordRebet();
        }
        // Entering this late, at 5 seconds or less, asks for the draw from here, since the clock's
        // own moment for it may have passed.
        if (cycle.remainingTime <= RequestDrawAt)
            m_cycle.requestDraw();
        if (!cycle.gameEnable)
            resumeWaitingWin();
        if (cycle.remainingTime > BetTimeOverAt && cycle.remainingTime <= SecondTimeFixAt)
            m_view.setBlinkShown(true);
    }
    m_view.showHistory(m_state.numbersHistory);
    m_view.setCloseEnabled(true);
}

// The ticket the player already holds for this draw goes back on the board.
void NumberWheelGame::resumeTicket()
{
    // With ticketSent set, closeGame() leaves these stakes alone; without it the points of a
    // booked ticket would be given back.
    m_cycle.state().ticketSent = true;
    m_state.betAmt = m_state.lastBet;
    m_board.writeBet();
    m_board.showTicketAmounts(m_state.lastBetArr);
}

// A win of an earlier draw awaits its take: its ticket and number show and the take is offered.
void NumberWheelGame::resumeWaitingWin()
{
    m_view.offerTake(true);
    m_board.attachKeyboard();
    m_board.writeWin(shortestNumber(m_state.winAmt));
    writeMessage(QStringLiteral("Please Take the Winning Points.YOUR MINIMUM BET IS=5"));
    resumeTicket();
    if (isNumber(m_state.lastWin)) {
        // The winning spot keeps its stake on show under the marker.
        m_view.showWinMarker(m_state.lastWin);
        m_spin.restOn(m_state.lastWin);
    }
    m_board.recordRebet();
}

// --- The ticket ------------------------------------------------------------------------

void NumberWheelGame::buyTicket()
{
    if (!m_cycle.canBuyTicket())
        return;
    const PlayerState &player = m_context.player();
    TimedTicket ticket { player.uid, gameid::NumberWheel, player.dev, {}, player.balancePoints };
    for (double stake : m_board.stakes())
        ticket.spots.append(TicketSpot { stake, {}, 0 });
    // An invalid ticket yields no fields, and the game closes instead of sending. That hands the
    // stakes back as long as ticketSent is false.
    const auto fields = timedPlayBetFields(ticket);
    if (!fields) {
        qCWarning(lcNumberWheel) << "the board does not make a valid ticket";
        closeGame();
        return;
    }
    m_context.sounds().play(SoundCue::BetChip);
    writeMessage({});
    m_cycle.sendTicket(*fields);
    // From here the board must match what was sent, so no further chips are taken.
    m_board.closeBetting();
}

void NumberWheelGame::ticketAccepted()
{
    writeMessage(QStringLiteral("Your Bet Has Been Accepted."));
    m_view.setButtonLit(BoardButton::Bet, false);
    m_view.setButtonLit(BoardButton::Clear, false);
    // Recorded on acceptance; a refused ticket does not become the bet to repeat.
    m_board.recordRebet();
}

// The server's credit replaces the balance rather than being added to it, since placing chips had
// already lowered the local figure.
void NumberWheelGame::ticketRefused(double credit)
{
    // The stakes stay on show and no second ticket goes out for this draw.
    m_context.player().balancePoints = credit;
    m_view.showBalance(withoutDecimals(credit));
    m_board.closeBetting();
    writeMessage(QStringLiteral("Your Bet not Accepted "));
}

// --- The result ------------------------------------------------------------------------

void NumberWheelGame::resultArrived(const DrawResult &result)
{
    // Stores the result without showing it, so the texts do not give the outcome away before the
    // wheel stops. startSpin() needs the winNo set here.
    m_context.player().balancePoints = result.userCredit;
    m_state.winNo = result.winNumber;
    m_context.player().nextDrawTime = nextDrawHoursMinutes(result.nextDraw);
    m_state.bonus = result.gameBonus;
    m_state.winAmt = result.winAmount;
    m_state.bonusVar = result.bonusVariable;
    m_state.numbersHistory = result.history;
}

void NumberWheelGame::startSpin()
{
    if (showing()) {
        m_context.sounds().stopAllSounds();
        m_context.sounds().play(SoundCue::NumberWheelSpin);
    }
    m_view.showShine(true);
    m_spin.start(m_state.winNo);
    m_view.showCentre(m_state.bonusVar, true);
    writeMessage(QStringLiteral("FOR AMUSEMENT ONLY NO CASH VALUE."));
}

void NumberWheelGame::spinStopped()
{
    m_context.sounds().stopAllSounds();
    m_context.sounds().play(SoundCue::NumberWheelStop);
    m_view.showShine(false);
    m_view.setPointerPlaying(true);
    m_board.writeWin(withoutDecimals(m_state.winAmt));
    m_view.showNextDraw(m_context.player().nextDrawTime);
    // A bonus above 1 overrides the look: bonus 2 shows look 3, while bonus 1 with bonusVar 4
    // shows look 4.
    m_view.showCentre(m_state.bonus > 1 ? BonusCentreLook : m_state.bonusVar, false);
    m_cycle.resultShown();
    m_context.player().betPlaced = false;
    m_board.expirePreviousBet();
    m_result = m_context.scheduler().singleShot(ResultDelayMs, [this] { showResult(); });
    m_view.showHistory(m_state.numbersHistory);
}

void NumberWheelGame::showResult()
{
    if (!showing())
        return;
    if (m_state.winAmt > 0) {
        m_context.sounds().stopAllSounds();
        m_context.sounds().play(SoundCue::NumberWheelWin);
        // Clearing this marks the win as waiting: resetBoard() then keeps winAmt, and
        // enterScreen() offers the take while it is false.
        m_cycle.state().gameEnable = false;
        m_view.offerTake(true);
        m_board.attachKeyboard();
        m_view.showWinMarker(m_state.winNo);
        writeMessage(QStringLiteral("Congratulations!!! You Win"));
        if (m_state.bonus > 1)
            m_view.setCoinsPlaying(true);
        return;
    }
    m_context.sounds().play(SoundCue::NumberWheelLose);
    resetBoard();
    if (m_cycle.state().remainingTime >= LastBetsAt)
        m_board.openBetting();
}

void NumberWheelGame::resetBoard()
{
    CycleState &cycle = m_cycle.state();
    m_view.setBlinkShown(false);
    // emptySpots() and not clearBets(), because booked stakes must not return to the balance.
    m_board.emptySpots();
    m_view.hideWinMarkers();
    cycle.ticketSent = false;
    // winAmt survives while a win waits, as the take still needs the amount.
    if (cycle.gameEnable)
        m_state.winAmt = 0;
    m_state.betAmt = 0;
    m_view.showBet(QStringLiteral("0"));
    m_board.writeBalance();
    m_board.writeWin(QStringLiteral("0"));
}

// --- The take --------------------------------------------------------------------------

void NumberWheelGame::claimWin()
{
    m_cycle.claimWin();
}

void NumberWheelGame::winBooked(const WinBooked &booked)
{
    PlayerState &player = m_context.player();
    m_view.offerTake(false);
    writeMessage(MinimumBetMessage);

    // Taken before the lines below: balancePoints is about to become the booked credit, and
    // resetBoard() may zero winAmt. With a balance of 100 and a win of 50 the count starts from
    // those two.
    m_take = TakeCountUp { player.balancePoints, m_state.winAmt };
    m_takeCountUp
        = m_context.scheduler().repeat(TakeCountUp::TickMs, TakeCountUp::Ticks, [this](int tick) { onTakeTick(tick); });

    m_view.hideWinMarkers();
    player.balancePoints = booked.credit;
    m_state.numbersHistory = booked.history;
    m_view.showHistory(m_state.numbersHistory);
    restOnLatestResult();
    resetBoard();
}

void NumberWheelGame::onTakeTick(int tick)
{
    if (!showing())
        return;
    // The test looks one tick back, so the tick that brings the win to 0 is still written and
    // later ones leave the texts alone.
    if (m_take.at(tick - 1).win > 0) {
        const TakeCountUp::Shown shown = m_take.at(tick);
        m_view.showBalance(twoDecimals(shown.balance));
        m_board.writeWin(withoutDecimals(shown.win));
    }
    if (tick == TakeCountUp::Ticks) {
        m_board.writeBalance();
        m_board.writeWin(QStringLiteral("0"));
        m_context.sounds().play(SoundCue::NumberWheelTaken);
    }
}

// --- Leaving ---------------------------------------------------------------------------

void NumberWheelGame::pressClose()
{
    m_context.sounds().play(SoundCue::GameExit);
    closeGame();
}

// Serves the close button and a ticket that cannot be built. Pending tasks are cancelled before
// the lobby shows, so no spin, result or count-up acts on a screen that was left.
void NumberWheelGame::closeGame()
{
    // An unsent board goes back to the balance; a sent one is the server's now.
    if (!m_cycle.state().ticketSent)
        m_board.clearBets(false);
    m_board.closeBetting();
    m_spin.cancel();
    m_result.cancel();
    m_takeCountUp.cancel();
    m_cycle.stop();
    m_context.sounds().stopAllSounds();
    m_context.showScreen(ScreenId::LobbyScreen);
}

// --- What shows ------------------------------------------------------------------------

void NumberWheelGame::restOnLatestResult()
{
    // The first entry counts as the latest. With an empty history, or an entry that is no wheel
    // number, the wheel stays where it is.
    if (!m_state.numbersHistory.isEmpty() && isNumber(m_state.numbersHistory.first()))
        m_spin.restOn(m_state.numbersHistory.first());
}

void NumberWheelGame::writeMessage(const QString &text)
{
    m_view.showMessage(text);
}
