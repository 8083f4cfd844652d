/*
 * Runs one live roulette table from three inputs: messages from the feed, a one-second clock and
 * the account replies. A draw message starts the clock, whose ticks close betting and send the
 * bets; the clock's end and the winning number, in either order, start the spin, and the spin's
 * end hands the number to the presenter and asks for the account again. newBoard has to run before
 * enterScreen, which works on the board it made. Stopping sets a flag that active() reads, so
 * feed, clock and account callbacks that come later leave the table as it is.
 */
#include "games/roulette/LiveRouletteGame.h"

#include "audio/SoundBoard.h"
#include "games/common/GameContext.h"
#include "games/common/GameLog.h"
#include "games/roulette/RouletteWheelGeometry.h"
#include "net/GameEndpoints.h"
#include "protocol/FeedGreeting.h"
#include "session/PlayerState.h"

namespace {

const QString NetworkError = QStringLiteral("NETWORK ERROR!");
const QString ContactAdministrator = QStringLiteral("Please contact your administrator.");
const QString IdleLine1 = QStringLiteral("Game is idle for an hour !");
const QString IdleLine2 = QStringLiteral("click to exit game.");
const QString TimeLeft = QStringLiteral("Time left:");
// The room's look for the live table, and for any other game launched onto this screen.
constexpr int LiveBackground = 1;
constexpr int OtherBackground = 2;
constexpr int FirstClockState = 1;

} // namespace

LiveRouletteGame::LiveRouletteGame(GameContext &context) : m_context(context)
{
}

bool LiveRouletteGame::showing() const
{
    // closeGame clears the view before it changes screen, so both must hold: a view to draw on and
    // this table on show.
    return m_view && m_context.isShowing(ScreenId::LiveRoulette);
}

const QList<int> &LiveRouletteGame::history() const
{
    // Gives the returned reference something to refer to while no presenter exists, as between
    // newBoard and enterScreen.
    static const QList<int> none;
    return m_presenter ? m_presenter->history() : none;
}

RouletteBoard &LiveRouletteGame::newBoard(RouletteBoardView &boardView)
{
    // The presenter was handed the old board, so it goes before emplace destroys that board.
    m_presenter.reset();
    m_boardView = &boardView;
    m_board.emplace(m_context.scheduler(), boardView, m_context.player().balancePoints,
        [this](SoundCue cue) { m_context.sounds().play(cue); });
    return *m_board;
}

// --- Set-up ----------------------------------------------------------------------------

void LiveRouletteGame::enterScreen(LiveRouletteView &view)
{
    const PlayerState &player = m_context.player();
    ++m_entry;
    m_view = &view;
    // Timers and feed of an earlier entry end before the state is replaced, or their callbacks
    // would count against the new one.
    m_clock.cancel();
    m_spinTimer.cancel();
    if (m_feed)
        m_feed->close();
    m_feed.reset();

    m_board->configureBoard(*boardSetup(ScreenId::LiveRoulette));
    m_state = LiveRouletteState {};
    // A launch timer of zero or less keeps the default of 60, so the full timer is positive from
    // here on.
    if (player.roulGameTimer > 0)
        m_state.gameTimer = player.roulGameTimer;
    m_presenter.emplace(*resultRules(ScreenId::LiveRoulette), m_context.scheduler(), *m_board, view,
        m_context.player().balancePoints,
        ResultHooks {
            .showing = [this] { return showing(); },
            .play = [this](SoundId id) { m_context.sounds().play(id); },
            .stopSounds = [this] { m_context.sounds().stopAllSounds(); },
            .swept = [this] { onSwept(); },
        });

    view.hideAlert();
    view.hideBall();
    view.showPocket(roulettewheel::HighlightNone);
    view.showBackground(player.gameID == gameid::LiveRoulette ? LiveBackground : OtherBackground);
    view.setIdleRotation(true);
    view.showPlayer(player.user_name, QStringLiteral(" V ") + player.version_no);
    view.showResultMarker(std::nullopt);
    view.setRulesEnabled(false);
    view.setLobbyButtonVisible(false);
    view.hideTooltip();
    view.showInfoBoxAtRest();
    view.showWinNumber({}, {});
    view.showWin({});
    view.showTimer({});
    showMoney();

    // Both requests come last, so that whatever they report finds the state, the presenter and the
    // view set up. Their answers may come in either order.
    openFeed();
    requestAccount();
}

void LiveRouletteGame::showMoney()
{
    // The board writes balance and total together.
    m_board->setTotalBet(m_board->totalBet());
}

// --- The feed --------------------------------------------------------------------------

void LiveRouletteGame::openFeed()
{
    const PlayerState &player = m_context.player();
    m_feed = m_context.feeds().create();
    // Kept to tell this feed from a later one: a callback whose pointer is not the current feed
    // does nothing, and the pointer is used only once that test has passed.
    FeedSocket *feed = m_feed.get();
    m_feed->open(player.server_ip, quint16(player.roulettePort),
        {
            .opened =
                [this, feed] {
                    if (active() && feed == m_feed.get())
                        feed->send(feedGreeting(m_context.player().api));
                },
            .message =
                [this, feed](const QByteArray &message) {
                    if (active() && feed == m_feed.get())
                        onFeedMessage(message);
                },
            .ended =
                [this, feed](FeedState, FeedFailure) {
                    if (active() && feed == m_feed.get())
                        onFeedEnded();
                },
        });
}

void LiveRouletteGame::onFeedEnded()
{
    qCInfo(lcGame) << "the live roulette feed ended";
    stopWithAlert(NetworkError, ContactAdministrator);
}

void LiveRouletteGame::onFeedMessage(const QByteArray &message)
{
    const auto read = livefeed::readMessage(message);
    if (!read) {
        qCDebug(lcGame) << "live roulette feed: a message ignored," << message.size() << "bytes";
        return;
    }
    if (const auto *start = std::get_if<livefeed::InitialStart>(&*read))
        onInitialStart(*start);
    else if (const auto *timer = std::get_if<livefeed::StartTimer>(&*read))
        onStartTimer(*timer);
    else if (const auto *win = std::get_if<livefeed::WinNumber>(&*read))
        onWinNumber(*win);
    else
        stopWithAlert(IdleLine1, IdleLine2);
}

void LiveRouletteGame::onInitialStart(const livefeed::InitialStart &start)
{
    m_state.winAmount = 0;
    m_board->setTotalBet(0);
    m_view->showWin({});

    // Seconds already gone when the player joins: with a timer of 60 and 35 left this is 25, and
    // onTick adds it to its own count, so tick 5 shows 30.
    m_state.clockOffset = m_state.gameTimer - start.timeLeft;
    m_state.remaining = start.timeLeft;
    m_state.feedReady = true;
    m_state.resultReceived = false;
    m_state.betSent = false;

    m_presenter->setHistory(start.history);
    m_state.bonusHistory = start.bonusHistory;
    // The last entry is the newest result. Absent there means there is none, and the wheel keeps
    // its idle look.
    const int newest = start.history.last();
    if (newest != livefeed::Absent)
        showRestingResult(newest);
    m_view->showHistory(m_presenter->history());

    m_clock.cancel();
    // A time below the full timer means a draw under way. With 0 left startClock goes straight to
    // onClockEnd, which waits for the number, and tryOpenBetting opens nothing because no clock
    // runs.
    if (start.timeLeft < m_state.gameTimer) {
        startClock(start.timeLeft);
        if (m_state.accountReady)
            m_view->hideInfoBox();
        tryOpenBetting();
        return;
    }
    // The draw is over or not begun: wait for the next one to start.
    m_view->showInfoBoxAtRest();
    m_view->playInfoBoxWait();
}

void LiveRouletteGame::showRestingResult(int number)
{
    m_view->showRestingWheel(number);
    m_view->showPocket(roulettewheel::highlightStateFor(number));
    // Outside a spin the disc always idles; it hides the ball again from its next frame.
    m_view->setIdleRotation(true);
}

void LiveRouletteGame::onStartTimer(const livefeed::StartTimer &start)
{
    // The operator may start the next draw before this client's clock has ended, or while
    // its wheel still turns: the finished draw's result is spun and shown all the same.
    m_clock.cancel();
    // A number that came before the clock's end was waiting for onClockEnd, which the cancel above
    // has ruled out, so the spin starts here. A wheel already turning is left to finish.
    if (m_state.resultReceived && !spinning())
        startSpin();
    m_state.resultReceived = false;
    m_state.waitingToSpin = false;

    m_view->showClockState(FirstClockState);
    m_state.clockOffset = 0;
    m_state.feedReady = true;
    m_state.betSent = false;
    m_view->hideInfoBox();
    m_state.bonusHistory = start.bonusHistory;
    m_state.remaining = m_state.gameTimer;
    startClock(m_state.gameTimer);

    // The new draw's clearing waits for the presentation, whose board and win it would wipe.
    m_startHistory = start.history;
    // Already true if the spin was started a few lines up. Until the sweep's end the clock runs
    // but tryOpenBetting refuses.
    m_state.startAwaitsPresentation = presenting();
    if (!m_state.startAwaitsPresentation)
        clearForNewDraw();
}

bool LiveRouletteGame::presenting() const
{
    return spinning() || (m_presenter && m_presenter->isSweeping());
}

// The start of a draw once nothing of the last result is still on show.
void LiveRouletteGame::clearForNewDraw()
{
    // Lowered first, because tryOpenBetting at the end refuses while it is set.
    m_state.startAwaitsPresentation = false;
    m_state.winAmount = 0;
    m_board->setTotalBet(0);
    // Clear with no total: the chips of the finished draw go without refund.
    m_board->clearBets();
    m_view->showResultMarker(std::nullopt);
    m_context.sounds().stopAllSounds();

    // The start's history already holds the result just presented.
    m_presenter->setHistory(m_startHistory);
    m_view->showHistory(m_presenter->history());

    if (m_state.accountReady) {
        m_view->showInfoText({});
        tryOpenBetting();
    }
}

void LiveRouletteGame::onSwept()
{
    if (active() && m_state.startAwaitsPresentation)
        clearForNewDraw();
}

void LiveRouletteGame::onWinNumber(const livefeed::WinNumber &win)
{
    m_state.result = win.number;
    m_state.resultReceived = true;
    // The number and the clock's end may come in either order. If the clock was first,
    // waitingToSpin is set and the spin starts here; if not, resultReceived stays set and
    // onClockEnd starts it.
    if (m_state.waitingToSpin) {
        m_state.waitingToSpin = false;
        startSpin();
    }
}

// --- The account -----------------------------------------------------------------------

void LiveRouletteGame::requestAccount()
{
    const quint64 entry = m_entry;
    m_context.api().post(
        endpoint::PreStart, preStartFields(gameid::LiveRoulette), true, [this, entry](const ApiOutcome &outcome) {
            if (entry == m_entry && active())
                onAccount(outcome);
        });
}

void LiveRouletteGame::onAccount(const ApiOutcome &outcome)
{
    const auto reply = outcome.isReply() ? readPreStartReply(outcome.text, gameid::LiveRoulette) : std::nullopt;
    if (!reply) {
        qCInfo(lcGame) << "live roulette prestart failed";
        stopWithAlert(NetworkError, ContactAdministrator);
        return;
    }
    if (const auto *refused = std::get_if<PreStartRefused>(&*reply)) {
        stopWithAlert(refused->message, {});
        return;
    }
    const auto &accepted = std::get<PreStartAccepted>(*reply);
    m_context.player().balancePoints = accepted.credit;
    m_state.playId = accepted.playId;
    showMoney();
    m_view->showPlayId(accepted.playId);
    m_state.accountReady = true;
    // With no clock running the player is still waiting for a draw, so the info box stays.
    if (m_state.feedReady && m_clock.isActive())
        m_view->hideInfoBox();
    tryOpenBetting();
}

// --- The clock -------------------------------------------------------------------------

void LiveRouletteGame::startClock(int ticks)
{
    if (ticks <= 0) {
        onClockEnd();
        return;
    }
    m_clock = m_context.scheduler().repeat(
        LiveTiming::TickMs, ticks, [this](int tick) { onTick(tick); }, [this] { onClockEnd(); });
}

void LiveRouletteGame::onTick(int tick)
{
    if (!active())
        return;
    const int remaining = m_state.gameTimer - (tick + m_state.clockOffset);
    m_state.remaining = remaining;
    if (remaining >= 0 && !m_state.waitingToSpin) {
        m_view->showTimer(TimeLeft + QString::number(remaining));
        // The dial counts up while the text counts down: 20 left of 60 is state 40.
        m_view->showClockState(m_state.gameTimer - remaining);
    } else {
        m_view->showTimer({});
    }
    // The thresholds are met by equality, so a draw joined with 8 seconds left never passes 10;
    // betting is then still shut, as tryOpenBetting wants more than 10.
    if (remaining == LiveTiming::NoMoreBetsAt) {
        m_view->showInfoText({});
        m_view->hideTooltip();
        disableBetting();
        m_context.sounds().play(SoundCue::NoMoreBets);
    }
    if (remaining == LiveTiming::SendBetsAt) {
        // Bets the player has not confirmed go out by themselves; after a confirm that counted,
        // betSent holds this back so they are not sent twice.
        if (!m_state.betSent)
            sendBets();
        disableBetting();
    }
    if (remaining == LiveTiming::TimeCallAt)
        m_context.sounds().play(SoundCue::TimeCall);
    m_view->showInfoText({});
    m_view->showMessage({});
}

void LiveRouletteGame::onClockEnd()
{
    m_clock.cancel();
    if (!active())
        return;
    if (m_state.resultReceived)
        startSpin();
    else
        m_state.waitingToSpin = true;
}

// --- Betting ---------------------------------------------------------------------------

// Whichever of the draw message and the prestart reply comes second opens betting. A draw
// that has not begun (no clock) opens nothing: its "start_timer" will.
void LiveRouletteGame::tryOpenBetting()
{
    // At exactly 10 seconds this refuses, since the tick at 10 closes betting; 11 is the least
    // that opens it.
    if (m_state.feedReady && m_state.accountReady && !m_state.startAwaitsPresentation && m_clock.isActive()
        && m_state.remaining > LiveTiming::NoMoreBetsAt)
        enableBetting();
}

void LiveRouletteGame::enableBetting()
{
    m_board->openBetting();
    m_view->setRulesEnabled(true);
    m_view->setLobbyButtonVisible(true);
    m_view->hideInfoBox();
}

void LiveRouletteGame::disableBetting()
{
    m_board->closeBetting();
    m_view->setRulesEnabled(false);
    m_view->setLobbyButtonVisible(false);
}

void LiveRouletteGame::pressConfirm()
{
    if (active() && !m_state.betSent)
        sendBets();
}

void LiveRouletteGame::sendBets()
{
    // Betting opens again only with the next draw message and the next prestart reply.
    m_state.feedReady = false;
    m_state.accountReady = false;
    m_board->recordRebet();

    const PlayerState &player = m_context.player();
    const livefeed::Bets bets {
        .uid = player.uid,
        .playId = m_state.playId,
        .dev = player.dev,
        .totalBet = m_board->totalBet(),
        .currentBalance = player.balancePoints,
        .betValues = m_board->betList(),
        .winValues = m_board->winList(arcade::rules::roulette::NumberCount),
        .agentId = player.agent_id,
        .stockId = player.stock_id,
    };
    const bool connected = m_feed && m_feed->state() == FeedState::Open;
    if (connected)
        m_feed->send(livefeed::betsMessage(bets));
    else
        qCInfo(lcGame) << "live roulette bets due while the feed is not connected";
    // An empty bet is still sent but does not count as sent, and neither does one without a
    // connection. betSent then stays false, so the player can confirm again and closeGame can give
    // the stakes back.
    if (!connected || bets.totalBet <= 0)
        return;
    m_state.betSent = true;
    m_boardView->setSubmitReady(true);
    m_board->disableButtons();
    disableBetting();
}

// --- The spin and the result -----------------------------------------------------------

void LiveRouletteGame::startSpin()
{
    m_view->showPocket(roulettewheel::HighlightNone);
    m_view->clearMessages();
    m_view->setIdleRotation(false);
    // Has to come before the spin's cue, which it would otherwise silence.
    m_context.sounds().stopAllSounds();
    m_view->spinWheel(m_state.result);
    m_context.sounds().play(SoundCue::RouletteSpin);
    // spinning() is true for as long as this task is pending, 7 seconds, and that holds back the
    // next draw's clearing.
    m_spinTimer = m_context.scheduler().singleShot(LiveTiming::SpinMs, [this] { onSpinEnd(); });
}

void LiveRouletteGame::onSpinEnd()
{
    if (!active())
        return;
    m_view->setIdleRotation(true);
    m_state.waitingToSpin = false;
    m_state.resultReceived = false;
    // Worked out before the presenter starts, while the stakes are still on the board.
    m_state.winAmount = m_board->winFor(m_state.result);
    m_presenter->present(m_state.result);
    // The reply sets accountReady again, which sendBets cleared; without it the next draw could
    // not open betting.
    requestAccount();
}

// --- Stopping --------------------------------------------------------------------------

void LiveRouletteGame::stopGame()
{
    // Set before anything is closed, so that whatever the calls below report back finds active()
    // false and cannot stop the game again.
    m_state.stopped = true;
    if (m_feed)
        m_feed->close();
    m_clock.cancel();
    m_spinTimer.cancel();
    if (m_presenter)
        m_presenter->stop();
    if (m_board) {
        m_board->closeBetting();
        m_board->disableButtons();
    }
    if (m_view) {
        m_view->setIdleRotation(false);
        m_view->stopAnimations();
        m_view->setRulesEnabled(false);
        m_view->setLobbyButtonVisible(false);
    }
}

void LiveRouletteGame::stopWithAlert(const QString &line1, const QString &line2)
{
    // The view stays after stopGame, so the alert can still be drawn; its button leads to
    // closeGame, which then skips a second stop.
    stopGame();
    m_view->showAlert(line1, line2);
}

void LiveRouletteGame::closeGame()
{
    // Chips that never went out go back to the balance the lobby shows; sent ones are the
    // server's, and a presented result has taken them.
    if (m_board && !m_state.betSent && !presenting())
        m_board->giveBackStakes();
    // Comes after the stakes are settled, because it cancels the spin timer that presenting()
    // reads.
    if (!m_state.stopped)
        stopGame();
    m_feed.reset();
    // From here showing() is false, so a callback that arrives before the lobby is up does
    // nothing.
    m_view = nullptr;
    m_context.showScreen(ScreenId::LobbyScreen);
}
