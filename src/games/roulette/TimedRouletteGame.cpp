/*
 * Plays a timed roulette table, where the clock rather than the player brings on the draw. m_cycle
 * holds the clock and sends the ticket, draw and claim requests, m_board holds the stakes, and
 * this class carries results between them and m_view. For a draw, buyTicket() sends the stakes,
 * resultArrived() stores the outcome, startSpin() turns the wheel to it and spinEnded() shows it,
 * in that order. A win keeps the stakes on the board until winBooked() clears them. newBoard()
 * must come before enterScreen(), which sets the table and view that later methods rely on.
 */
#include "games/roulette/TimedRouletteGame.h"

#include "audio/SoundBoard.h"
#include "games/common/GameContext.h"
#include "games/common/GameLog.h"
#include "games/common/StartedTicket.h"
#include "net/GameEndpoints.h"
#include "session/PlayerState.h"

#include <QLocale>

namespace {

constexpr int NoResult = -1;

// 100.0 gives "100" and 12.5 gives "12.5"; the 'f' form keeps large amounts out of exponent
// notation.
QString shortest(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString withoutDecimals(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

TimedRouletteGame::TimedRouletteGame(GameContext &context)
    : m_context(context), m_cycle(context, TimedRouletteState::Timing, *this)
{
    m_cycle.setGame(gameid::TimedTable32);
}

void TimedRouletteGame::reset()
{
    // Read before m_cycle.reset() and written back at the end, so the reset cannot change whether
    // a win still waits to be taken.
    const bool winTaken = m_cycle.state().winTaken;
    m_cycle.reset();
    m_takeCountUp.cancel();
    // A few values outlive a login: only the next game start rewrites them.
    TimedRouletteState fresh;
    fresh.lastWin = m_state.lastWin;
    fresh.lastBet = m_state.lastBet;
    m_state = fresh;
    m_cycle.state().winTaken = winTaken;
}

// Fills the table's state from the reply to the game start; enterScreen() later shows what is
// stored here. start() comes last, so that the clock begins to run on complete state.
void TimedRouletteGame::preload(const QString &gameId, const StartGameAccepted &reply)
{
    PlayerState &player = m_context.player();
    m_cycle.setGame(gameId);
    m_state.resultHistory = reply.history;
    m_state.lastWin = reply.winPosition;
    m_state.lastBet = reply.totalBet;
    m_state.winAmount = reply.winAmount;
    m_state.bonus = reply.bonus;
    player.nextDrawTime = nextDrawHoursMinutes(reply.nextDraw);

    const StartedTicket ticket = startedTicket(reply);
    m_cycle.state().gameEnable = ticket.gameEnable;
    player.betPlaced = ticket.betPlaced;
    m_state.lastBetArr = ticket.lastBets;
    m_cycle.start(reply.gameTime);
}

// The board writes the balance after every chip in the same form.
QString TimedRouletteGame::balanceText(double balance) const
{
    return m_table->balanceFormat == BalanceFormat::TwoDecimals ? QString::number(balance, 'f', 2) : shortest(balance);
}

// --- Screen entry ----------------------------------------------------------------------

RouletteBoard &TimedRouletteGame::newBoard(RouletteBoardView &boardView)
{
    m_board.emplace(m_context.scheduler(), boardView, m_context.player().balancePoints,
        [this](SoundCue cue) { m_context.sounds().play(cue); });
    return *m_board;
}

// Sets the table up for whatever moment of the cycle the player walks in on: the display is first
// cleared to an empty table, then a held ticket or a waiting win is put back over it. The table
// setup is kept by pointer and must stay alive as long as the game uses it.
void TimedRouletteGame::enterScreen(const TimedTableSetup &table, TimedRouletteView &view)
{
    PlayerState &player = m_context.player();
    CycleState &cycle = m_cycle.state();
    m_table = &table;
    m_view = &view;
    m_takeCountUp.cancel();

    m_board->configureBoard(*boardSetup(table.screen));
    m_board->setClock([this] { return m_cycle.state().remainingTime; });
    restorePreviousTicket();
    m_cycle.enterScreen();
    m_state.prevBetCount = 0;
    view.stopAnimations();
    view.showPlayer(player.user_name, QStringLiteral(" V ") + player.version_no);

    view.hideBall();
    m_board->closeRacetrackPanel();
    view.showBonus(std::nullopt);
    view.showInfo(TableInfo::MinimumBetAtEntry);
    if (cycle.remainingTime >= 0 && !cycle.waitForWheelRotate && cycle.winTaken)
        showCountdown(cycle.remainingTime);

    m_board->setTotalBet(0);
    view.showBalance(balanceText(player.balancePoints));
    view.showBet(QStringLiteral("0"));
    view.showWin(shortest(m_state.winAmount));
    view.hideWinningMarkers();
    view.setWheelCentreSpinning(false);
    view.setTakeEnabled(false);
    showRestingResult(m_state.resultHistory);
    view.showHistory(m_state.resultHistory);

    // Bets open when remainingTime is above betTimeOverAt, no ticket is held and no win waits; a
    // time of exactly betTimeOverAt already counts as closed.
    if (cycle.remainingTime > TimedRouletteState::Timing.betTimeOverAt && cycle.gameEnable) {
        if (player.betPlaced) {
            resumeTicket();
            closeBetting(); // one ticket per draw
        } else {
            openBetting();
        }
    } else {
        closeBetting();
        if (player.betPlaced)
            resumeTicket();
        // A player who enters this late may have missed the moment at which the clock asks for the
        // draw, so the request is made here.
        if (cycle.remainingTime <= TimedRouletteState::Timing.requestDrawAt)
            m_cycle.requestDraw();
        if (!cycle.gameEnable)
            resumeWaitingWin();
    }
    m_board->setChipValue(TimedRouletteState::EntryChip);
    view.setBlinkVisible(false);
}

// The ticket the player already holds for this draw goes back on the board.
void TimedRouletteGame::resumeTicket()
{
    m_cycle.state().ticketSent = true;
    m_view->showBet(shortest(m_state.lastBet));
    m_board->setTotalBet(m_state.lastBet);
    m_board->showTicketAmounts(m_state.lastBetArr);
    // Comes after the amounts are on the board, since the ticket kept for Repeat is read from
    // there.
    recordRebet();
}

// A win of an earlier draw awaits its take: its ticket and number show and Take is offered.
void TimedRouletteGame::resumeWaitingWin()
{
    m_view->setTakeEnabled(true);
    m_view->showWin(shortest(m_state.winAmount));
    m_view->showBet(shortest(m_state.lastBet));
    m_view->showInfo(TableInfo::TakeWin);
    if (m_table->winningMarkers)
        m_view->showWinningMarker(m_state.lastWin);
    if (m_state.bonus > 1)
        m_view->showBonus(m_state.bonus);
    resumeTicket();
}

// The ticket is copied out of the board because newBoard() replaces that at each entry, and it is
// stored with its game id for restorePreviousTicket().
void TimedRouletteGame::recordRebet()
{
    m_board->recordRebet();
    m_state.prevTotalBet = m_board->previousTotal();
    m_state.prevTicket = m_board->previousTicket();
    m_state.prevTicketGame = m_cycle.gameId();
    m_state.prevBetCount = 0;
}

// A fresh board knows no earlier ticket: the kept one goes back only at the table it was
// bought at, so that Repeat stakes what it offers.
void TimedRouletteGame::restorePreviousTicket()
{
    if (m_state.prevTicketGame == m_cycle.gameId())
        m_board->setPreviousTicket(m_state.prevTicket);
    else
        m_board->setPreviousTotal(0);
}

void TimedRouletteGame::showRestingResult(const QList<int> &history)
{
    // The first entry is taken as the number the wheel rests on; with an empty history or no
    // result there, the wheel is left as it is.
    if (!history.isEmpty() && history.first() != NoResult)
        m_view->showRestingWheel(history.first());
}

// --- The clock -------------------------------------------------------------------------

void TimedRouletteGame::showCountdown(int remaining)
{
    if (m_view)
        m_view->showCountdown(remaining);
}

void TimedRouletteGame::secondTimeFixReached()
{
    if (m_table->blinkIndicator)
        m_view->setBlinkVisible(true);
}

void TimedRouletteGame::closeBetting()
{
    if (!m_board)
        return;
    m_board->closeBetting();
    m_view->setBlinkVisible(false);
    if (m_table->winningMarkers)
        m_view->hideWinningMarkers();
}

void TimedRouletteGame::openBetting()
{
    if (m_board)
        m_board->openBetting();
}

void TimedRouletteGame::betTimeOver()
{
    m_view->showMessage(QStringLiteral("NO MORE PLAY"));
    // Nothing may invite bets beside it.
    m_view->showInfo(TableInfo::Empty);
    closeBetting();
}

// --- The ticket ------------------------------------------------------------------------

void TimedRouletteGame::buyTicket()
{
    if (!m_board || !m_cycle.canBuyTicket())
        return;
    const PlayerState &player = m_context.player();
    TimedTicket ticket { player.uid, m_cycle.gameId(), player.dev, {}, player.balancePoints };
    for (const RouletteSpot &spot : m_board->spots())
        ticket.spots.append(TicketSpot { spot.betValue, spot.numbers, spot.payOut });
    // The whole layout goes in, spots without a stake included. If no valid ticket comes of it,
    // the game is closed and nothing is sent.
    const auto fields = timedPlayBetFields(ticket);
    if (!fields) {
        qCWarning(lcGame) << "the board does not make a valid ticket for game" << m_cycle.gameId();
        closeGame();
        return;
    }
    m_cycle.sendTicket(*fields);
}

void TimedRouletteGame::ticketAccepted()
{
    m_view->showInfo(TableInfo::BetAccepted);
    m_board->markSubmitNotReady();
    closeBetting();
    recordRebet();
}

void TimedRouletteGame::ticketRefused(double credit)
{
    // The chips stay on show until the board resets, and no second ticket goes out.
    m_context.player().balancePoints = credit;
    // The reply's credit replaces the balance that the board had lowered chip by chip.
    // recordRebet() is not called, so the ticket kept for Repeat is still the one before this.
    m_view->showBalance(balanceText(credit));
    closeBetting();
}

// --- The spin and the result -----------------------------------------------------------

void TimedRouletteGame::resultArrived(const DrawResult &result)
{
    // Stores the result and shows none of it: the win, balance and history would give the outcome
    // away before the wheel stops. showResult() reads them from here.
    PlayerState &player = m_context.player();
    player.balancePoints = result.userCredit;
    player.nextDrawTime = nextDrawHoursMinutes(result.nextDraw);
    m_state.winNumber = result.winNumber;
    m_state.bonus = result.gameBonus;
    m_state.winAmount = result.winAmount;
    m_state.resultHistory = result.history;
}

void TimedRouletteGame::startSpin()
{
    // The cycle runs on while the player is elsewhere; only a showing table turns its wheel.
    if (!showing() || !m_view)
        return;
    m_view->setWheelCentreSpinning(true);
    m_view->showMessage({});
    m_view->showBonus(std::nullopt);
    m_view->showInfo(m_board->totalBet() > 0 ? TableInfo::RealGame : TableInfo::Amusement);
    m_context.sounds().stopAllSounds();
    m_view->spinWheel(m_state.winNumber);
    m_context.sounds().play(SoundCue::TableSpin);
}

void TimedRouletteGame::spinEnded()
{
    if (!showing())
        return;
    m_context.sounds().stopAllSounds();
    const bool won = m_state.winAmount > 0;
    // With WinOrStop a win plays the win cue in place of the stop cue. With StopThenWinAtResult it
    // plays the stop cue here, and showResult() adds the win cue.
    if (m_table->spinEndCues == SpinEndCues::WinOrStop && won)
        m_context.sounds().play(SoundCue::TableWin);
    else
        m_context.sounds().play(SoundCue::TableStop);
    m_view->setWheelCentreSpinning(false);
    // The ticket's draw is over, so entering again must not treat it as a ticket for the coming
    // one.
    m_context.player().betPlaced = false;
    showResult();
}

void TimedRouletteGame::showResult()
{
    CycleState &cycle = m_cycle.state();
    cycle.waitForWheelRotate = false;
    m_cycle.resultShown();

    m_view->showBalance(balanceText(m_context.player().balancePoints));
    m_view->showWin(shortest(m_state.winAmount));
    if (m_table->winningMarkers)
        m_view->showWinningMarker(m_state.winNumber);
    m_view->showHistory(m_state.resultHistory);
    const bool won = m_state.winAmount > 0;
    if (m_table->spinEndCues == SpinEndCues::StopThenWinAtResult && won)
        m_context.sounds().play(SoundCue::TableWin);

    if (m_state.bonus > 1)
        m_view->showBonus(m_state.bonus);
    countPreviousTicket();
    // With gameEnable off, leaving and coming back leads enterScreen() to resumeWaitingWin(), and
    // it does not open betting.
    if (won) {
        // The stakes stay on the board until the take.
        cycle.gameEnable = false;
        m_view->setTakeEnabled(true);
        m_view->celebrateWin(shortest(m_state.winAmount));
        return;
    }
    // Without a win the board is emptied at once, and bets reopen here if the clock still stands
    // above betTimeOverAt.
    m_board->resetBoard();
    if (cycle.remainingTime > TimedRouletteState::Timing.betTimeOverAt) {
        cycle.ticketSent = false;
        openBetting();
    }
}

// Repeat is offered in the cycle after its ticket's draw, not after a further draw without one.
void TimedRouletteGame::countPreviousTicket()
{
    if (m_state.prevTotalBet <= 0)
        return;
    // recordRebet() sets the count to 0 and each shown result adds one before comparing, so the
    // ticket's own draw already counts. At the limit both copies go, the one here and the board's.
    if (++m_state.prevBetCount >= TimedRouletteState::RepeatOfferedForDraws) {
        m_state.prevTotalBet = 0;
        m_state.prevTicket.clear();
        m_board->setPreviousTotal(0);
    }
}

// --- The take --------------------------------------------------------------------------

void TimedRouletteGame::claimWin()
{
    if (showing())
        m_cycle.claimWin();
}

void TimedRouletteGame::offerTake(bool offered)
{
    if (m_view)
        m_view->setTakeEnabled(offered);
}

void TimedRouletteGame::winBooked(const WinBooked &booked)
{
    PlayerState &player = m_context.player();
    m_context.sounds().play(SoundCue::TableTaken);
    m_view->setTakeEnabled(false);

    // Taken before balancePoints is overwritten below, since the count-up has to start from the
    // old balance while the player already holds the booked credit.
    m_take = TakeCountUp { player.balancePoints, m_state.winAmount };
    m_takeCountUp
        = m_context.scheduler().repeat(TakeCountUp::TickMs, TakeCountUp::Ticks, [this](int tick) { onTakeTick(tick); });
    player.balancePoints = booked.credit;

    // A take after betting closed invites no bets.
    const bool betsOpenAgain = m_cycle.state().remainingTime >= TimedRouletteState::Timing.lastBetsAt;
    m_view->showInfo(betsOpenAgain ? TableInfo::BetTime : TableInfo::Empty);
    m_view->hideWinningMarkers();
    m_state.resultHistory = booked.history;
    m_view->showHistory(m_state.resultHistory);
    showRestingResult(m_state.resultHistory);
    m_view->showBonus(booked.bonus > 1 ? std::optional<double>(booked.bonus) : std::nullopt);
    m_board->resetBoard();
    if (m_cycle.state().remainingTime <= TimedRouletteState::Timing.betTimeOverAt)
        m_board->disableRepeat();
}

void TimedRouletteGame::onTakeTick(int tick)
{
    if (!showing())
        return;
    // Tests the step before this one, so that the step on which the win reaches 0 is still drawn
    // and later ones are skipped: with a win of 5 at step 3 and 0 at step 4, tick 4 draws and tick
    // 5 does not.
    if (m_take.at(tick - 1).win > 0) {
        const TakeCountUp::Shown shown = m_take.at(tick);
        m_view->showBalance(balanceText(shown.balance));
        m_view->showWin(withoutDecimals(shown.win));
    }
    // The last tick shows the player's stored balance, whatever the counted steps came to.
    if (tick == TakeCountUp::Ticks) {
        m_view->showBalance(balanceText(m_context.player().balancePoints));
        m_view->showWin(QStringLiteral("0"));
    }
}

// --- Leaving ---------------------------------------------------------------------------

void TimedRouletteGame::closeGame()
{
    // The board keeps its chips: an unsent board's stakes are not given back to the shown
    // balance, and the next server reply sets it right.
    m_context.sounds().stopAllSounds();
    // Stopping the count-up loses nothing but the display, as winBooked() has already stored the
    // credit.
    m_takeCountUp.cancel();
    if (m_board)
        m_board->closeBetting();
    if (m_view)
        m_view->stopAnimations();
    m_cycle.stop();
    m_context.showScreen(ScreenId::LobbyScreen);
}
