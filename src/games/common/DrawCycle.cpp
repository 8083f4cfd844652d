/*
 * Runs the repeating countdown of a timed draw game and turns its seconds, the server's replies
 * and a retry timer into calls on the game's view. The remaining time is derived, the seconds the
 * ticker started with minus the ticks done, so timeLeftToSpin has to be set whenever the ticker is
 * replaced. The game shares the state through state() and must call setGame() before starting,
 * since requests and screen checks depend on it. Most handlers do nothing while another screen
 * shows, but the clock itself keeps cycling. A draw counter travels with each draw request, so a
 * late result can be matched to its draw.
 */
#include "games/common/DrawCycle.h"

#include "games/common/GameContext.h"
#include "games/common/GameLog.h"
#include "net/GameEndpoints.h"
#include "net/ReplyReader.h"
#include "rules/GameCatalog.h"
#include "session/PlayerState.h"

Q_LOGGING_CATEGORY(lcGame, "arcade.game")

DrawCycle::DrawCycle(GameContext &context, CycleTiming timing, DrawCycleView &view)
    : m_context(context), m_timing(timing), m_view(view), m_clock(context.scheduler())
{
    m_state.timeLeftToSpin = m_state.remainingTime = m_timing.cycleSeconds;
    m_state.winWaitCount = m_timing.drawAttempts;
}

void DrawCycle::setGame(const QString &gameId)
{
    m_gameId = gameId;
    const auto *game = arcade::rules::findGame(gameId);
    // An id the catalogue lacks falls back to the lobby, and showing() then tests for the lobby
    // screen.
    m_screen = game ? ScreenId(game->screen) : ScreenId::LobbyScreen;
}

bool DrawCycle::showing() const
{
    return m_context.isShowing(m_screen);
}

// --- The clock -------------------------------------------------------------------------

void DrawCycle::start(int gameTime)
{
    // With a 60-second cycle, a gameTime of 20 leaves 40 ticks. A gameTime at or past the cycle
    // length leaves none, and DrawClock then delivers the end on the next turn of the loop.
    m_state.timeLeftToSpin = m_timing.cycleSeconds - gameTime;
    m_state.remainingTime = m_state.timeLeftToSpin;
    replaceTicker(m_state.timeLeftToSpin);
}

// Requests already posted are not cancelled here, so their handlers can still run afterwards. The
// draw counter is kept too.
void DrawCycle::stop()
{
    m_clock.stop();
    m_drawWait.cancel();
    m_takePending = false;
}

void DrawCycle::reset()
{
    stop();
    m_state = CycleState {};
    m_state.timeLeftToSpin = m_state.remainingTime = m_timing.cycleSeconds;
    m_state.winWaitCount = m_timing.drawAttempts;
}

// The ticker is left running, and gameEnable is left alone so that a win still awaiting its take
// survives leaving and re-entering the screen.
void DrawCycle::enterScreen()
{
    m_state.ticketSent = false;
    m_state.winReceived = false;
    m_state.winWaitCount = m_timing.drawAttempts;
    m_drawWait.cancel();
    m_state.winTaken = true;
    m_state.waitForWheelRotate = false;
    m_state.remainingTime = m_state.timeLeftToSpin - m_clock.ticksDone();
}

void DrawCycle::replaceTicker(int ticks)
{
    m_clock.replace(
        ticks, [this] { onTick(); }, [this] { onClockEnd(); });
}

void DrawCycle::onTick()
{
    // Updated before the screen check, so the time stays current while the player is elsewhere.
    m_state.remainingTime = m_state.timeLeftToSpin - m_clock.ticksDone();
    if (!showing())
        return;
    const int remaining = m_state.remainingTime;
    if (!m_state.waitForWheelRotate && m_state.winTaken)
        m_view.showCountdown(remaining);
    // The moments are matched by equality, so one that a correction jumps over does not fire: with
    // the default timing, going from 25 to 9 passes 15, 11 and 10, and only the draw request at 5
    // remains.
    if (remaining == m_timing.firstTimeFixAt)
        timeFix();
    if (remaining == m_timing.secondTimeFixAt) {
        m_view.secondTimeFixReached();
        timeFix();
    }
    if (remaining == m_timing.lastBetsAt) {
        m_view.closeBetting();
        // A board that reaches the minimum is submitted for the player.
        if (canBuyTicket())
            m_view.buyTicket();
    }
    if (remaining == m_timing.betTimeOverAt)
        m_view.betTimeOver();
    if (remaining == m_timing.requestDrawAt)
        requestDraw();
}

void DrawCycle::onClockEnd()
{
    // Runs whatever shows: the cycle goes on while the player is elsewhere.
    const bool resultInHand = m_state.winReceived;
    // This flag is what lets onResult() accept a result for the draw that is closing now.
    if (!resultInHand)
        m_state.waitForWheelRotate = true;
    m_view.drawClosed(resultInHand);
    // After a spin starts, winReceived stays set until the game calls resultShown(); a clock end
    // before that would count the old result as in hand.
    if (resultInHand) {
        if (m_state.gameEnable)
            m_view.startSpin();
        else
            m_state.winReceived = false; // a win awaits its take: this draw is not spun
    }
    if (!m_state.gameEnable)
        m_state.winTaken = false;
    // Comes after the view calls: requests sent up to here carry the old number, later ones the
    // new.
    ++m_draw;
    m_state.timeLeftToSpin = m_timing.cycleSeconds;
    replaceTicker(m_state.timeLeftToSpin);
}

void DrawCycle::timeFix()
{
    m_context.api().post(endpoint::UpdateTime, updateTimeFields(m_gameId), true,
        [this](const ApiOutcome &outcome) { onTimeFix(outcome); });
}

void DrawCycle::onTimeFix(const ApiOutcome &outcome)
{
    // A failed request is simply dropped; the countdown goes on with its own time.
    if (!showing() || !outcome.isReply())
        return;
    if (!reply::parseObject(outcome.text)) {
        qCInfo(lcGame) << "unreadable time fix for game" << m_gameId;
        m_view.closeGame();
        return;
    }
    const auto seconds = readUpdateTimeReply(outcome.text);
    if (!seconds)
        return;
    // The correction only ever shortens the countdown.
    const int serverLeft = m_timing.cycleSeconds - *seconds;
    // For a 60-second cycle with 25 left, a reply of 40 means 20 left and restarts the ticker at
    // 20; a reply of 30 means 30 left and changes nothing.
    if (m_state.remainingTime > serverLeft) {
        m_state.timeLeftToSpin = serverLeft;
        replaceTicker(serverLeft);
    }
}

// --- The ticket ------------------------------------------------------------------------

bool DrawCycle::canBuyTicket() const
{
    return !m_state.ticketSent && m_view.boardTotal() >= m_timing.minimumTicket;
}

void DrawCycle::sendTicket(const FormFields &fields)
{
    // Set before posting, so canBuyTicket() refuses a second ticket while this one is under way.
    // Only a failed request, re-entry, a reset or a booked win clears it here.
    m_state.ticketSent = true;
    m_context.api().post(
        endpoint::PlayBet, fields, true, [this](const ApiOutcome &outcome) { onTicketOutcome(outcome); });
}

void DrawCycle::onTicketOutcome(const ApiOutcome &outcome)
{
    if (!outcome.isReply()) {
        m_state.ticketSent = false;
        if (showing())
            m_view.closeGame();
        return;
    }
    if (!showing())
        return;
    const auto reply = readTimedPlayBetReply(outcome.text);
    if (!reply || std::holds_alternative<TicketStatusUnknown>(*reply)) {
        m_view.closeGame();
        return;
    }
    if (std::holds_alternative<TicketExpired>(*reply)) {
        m_clock.stop();
        m_view.closeBetting();
        m_view.closeGame();
        // Last, so that the login screen is what remains whatever closeGame() shows.
        m_context.showScreen(ScreenId::LoginScreen);
        return;
    }
    // The branch after this one assumes TicketRefused, and std::get throws on anything else; a new
    // kind of reply needs its own check above.
    if (std::holds_alternative<TicketAccepted>(*reply))
        m_view.ticketAccepted();
    else
        m_view.ticketRefused(std::get<TicketRefused>(*reply).credit);
    // The draw may have been asked for before the ticket was in.
    if (m_state.remainingTime <= m_timing.requestDrawAt)
        requestDraw();
}

// --- The draw --------------------------------------------------------------------------

void DrawCycle::requestDraw()
{
    // Each fresh request refills the attempts, whether it comes from the tick, a ticket reply or a
    // booked win.
    m_state.winWaitCount = m_timing.drawAttempts;
    sendDrawRequest(m_draw);
}

void DrawCycle::sendDrawRequest(int draw)
{
    const PlayerState &player = m_context.player();
    m_context.api().post(endpoint::DrawBet, drawBetFields(player.uid, m_gameId, player.dev), true,
        [this, draw](const ApiOutcome &outcome) { onDrawOutcome(draw, outcome); });
}

void DrawCycle::onDrawOutcome(int draw, const ApiOutcome &outcome)
{
    if (!showing())
        return;
    if (!outcome.isReply()) {
        // Failures and "wait" replies draw on the same count. With 8 attempts the first request
        // and up to 7 repeats go out, and the eighth miss closes the game. A failure repeats at
        // once, a "wait" after drawWaitMs.
        if (--m_state.winWaitCount > 0)
            sendDrawRequest(draw);
        else
            m_view.closeGame();
        return;
    }
    const auto reply = readDrawBetReply(outcome.text, m_gameId);
    if (!reply || std::holds_alternative<DrawFailed>(*reply)) {
        m_view.closeGame();
        return;
    }
    if (std::holds_alternative<DrawWait>(*reply)) {
        // One pending repeat at a time: a new "wait" replaces the one already waiting.
        m_drawWait = m_context.scheduler().singleShot(m_timing.drawWaitMs, [this, draw] {
            // Checked again because the player may have left the screen during the delay.
            if (!showing())
                return;
            if (--m_state.winWaitCount > 0)
                sendDrawRequest(draw);
            else
                m_view.closeGame();
        });
        return;
    }
    if (const auto *result = std::get_if<DrawResult>(&*reply))
        onResult(draw, *result);
    // any other reply is ignored and not retried
}

void DrawCycle::onResult(int draw, const DrawResult &result)
{
    if (draw == m_draw) {
        // The draw now due: its clock end spins onto it.
        m_state.winReceived = true;
        m_view.resultArrived(result);
        return;
    }
    // For example, a request for draw 3 is answered after the clock end has moved m_draw to 4.
    if (draw == m_draw - 1 && m_state.waitForWheelRotate) {
        // The draw that just closed without its result: the wheel starts now.
        m_state.winReceived = true;
        m_view.resultArrived(result);
        // Cleared so that a repeated reply for the same draw no longer matches and cannot start a
        // second spin.
        m_state.waitForWheelRotate = false;
        if (!m_timing.lateSpinNeedsGameEnable || m_state.gameEnable)
            m_view.startSpin();
        else
            m_state.winReceived = false;
        return;
    }
    qCInfo(lcGame) << "result of an earlier draw of game" << m_gameId << "ignored";
}

// --- The take --------------------------------------------------------------------------

void DrawCycle::claimWin()
{
    // A second take would book the win while the first one's time-out still closes the game.
    if (m_takePending)
        return;
    m_takePending = true;
    m_view.offerTake(false);
    const PlayerState &player = m_context.player();
    m_context.api().post(endpoint::ClaimAllBet, claimAllBetFields(player.uid, m_gameId, player.dev), true,
        [this](const ApiOutcome &outcome) { onTakeOutcome(outcome); });
}

void DrawCycle::onTakeOutcome(const ApiOutcome &outcome)
{
    // Cleared before the screen check; otherwise a reply arriving on another screen would block
    // every later take until stop().
    m_takePending = false;
    if (!showing())
        return;
    if (!outcome.isReply()) {
        m_view.closeGame();
        return;
    }
    const auto reply = readClaimAllBetReply(outcome.text, m_gameId);
    if (!reply) {
        m_view.closeGame();
        return;
    }
    const auto *booked = std::get_if<WinBooked>(&*reply);
    if (!booked) {
        m_view.offerTake(true); // the take stays live for another press
        return;
    }
    m_state.gameEnable = true;
    m_state.winTaken = true;
    m_view.winBooked(*booked);
    // With the default timing, 11 or more seconds left reopens betting for a new ticket, and 5 or
    // fewer asks for the draw now. From 10 down to 6 nothing is needed, as the tick at 5 will ask.
    if (m_state.remainingTime >= m_timing.lastBetsAt) {
        m_state.ticketSent = false;
        m_view.openBetting();
    } else if (m_state.remainingTime <= m_timing.requestDrawAt) {
        requestDraw();
    }
}
