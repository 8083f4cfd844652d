/*
 * Runs the three-wheel draw cycle for one screen, from entry to the return to the lobby. A
 * prestart reply brings the balance and play id, a feed message brings the clock, and betting
 * opens once both are in. The clock then closes betting and submits the board, and at its end the
 * wheels spin if the result has come or turn in a waiting pose until it does. The stop shows the
 * result and asks for the next prestart. newBoard has to come before enterScreen, which uses the
 * board at once. m_visit and showing() keep callbacks of an earlier visit from acting on the
 * present one.
 */
#include "games/three_wheel/ThreeWheelGame.h"

#include "audio/SoundBoard.h"
#include "games/common/GameContext.h"
#include "net/GameEndpoints.h"
#include "net/ReplyReader.h"
#include "protocol/FeedGreeting.h"
#include "rules/GameCatalog.h"
#include "session/PlayerState.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace threewheel {

namespace {

constexpr int HistoryRows = 6;
constexpr int NoResult = -1;
const QString BetPath = QStringLiteral("/index");
const QString BetField = QStringLiteral("test1");

// Pads with zeros to three places, so 7 reads 007 and 42 reads 042.
QString threeDigits(int value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

} // namespace

ThreeWheelPorts catalogPorts()
{
    const auto *game = arcade::rules::findGame(gameid::ThreeWheel);
    // A game absent from the catalogue yields default ports instead of a null dereference.
    return game ? ThreeWheelPorts { game->port, game->betPort } : ThreeWheelPorts {};
}

// Works out the win from the stakes still on the board, so it has to run before they are cleared.
// Digits 4, 2, 7 look up triple 427, double 27 and single 7; each stake is multiplied by the
// payout of its kind, and the sum by the bonus.
double expectedWin(const ThreeWheelBoard &board, const Digits &digits, double bonus)
{
    const int lastTwo = digits[1] * 10 + digits[2];
    const auto stake = [&](CellKind kind, int index) {
        return board.cell({ kind, index }).value * arcade::rules::threewheel::cellRules(kind).payout;
    };
    return bonus
        * (stake(CellKind::Triple, digits[0] * 100 + lastTwo) + stake(CellKind::Double, lastTwo)
            + stake(CellKind::Single, digits[2]));
}

// The digits are joined as text rather than summed to a number, so 0, 4, 2 stays 042.
QString numberText(const Digits &digits)
{
    return QString::number(digits[0]) + QString::number(digits[1]) + QString::number(digits[2]);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

ThreeWheelGame::ThreeWheelGame(GameContext &context, ThreeWheelState &state, RandomSource &random)
    : m_context(context), m_state(state), m_random(random), m_ports(catalogPorts())
{
}

ThreeWheelGame::~ThreeWheelGame() = default;

// Timer, reply and feed callbacks ask this before touching m_view or m_board. It turns false as
// soon as closeGame drops the view, even if the screen has not changed yet.
bool ThreeWheelGame::showing() const
{
    return m_view && m_board && m_context.isShowing(ScreenId::ThreeWheel);
}

// Everything returns to its defaults except the three summary lists, which are carried over
// together because their entries belong to each other by index.
void ThreeWheelGame::resetAtLogin()
{
    ThreeWheelState fresh;
    fresh.gameSummaryId = m_state.gameSummaryId;
    fresh.gameSummaryBet = m_state.gameSummaryBet;
    fresh.gameSummaryWon = m_state.gameSummaryWon;
    m_state = fresh;
}

ThreeWheelBoard &ThreeWheelGame::newBoard(ThreeWheelBoardView &boardView)
{
    // Emplacing destroys the previous board, so references to it end here. The new one works
    // directly on the player's balancePoints, which means chips and prestart replies change the
    // same number.
    m_board.emplace(
        boardView, m_context.player().balancePoints, m_random, [this](SoundCue cue) { m_context.sounds().play(cue); });
    return *m_board;
}

// --- Screen entry and the prestart ------------------------------------------------------

void ThreeWheelGame::enterScreen(ThreeWheelView &view)
{
    // Raised before anything else, so a reply still on its way from the last visit no longer
    // matches and is dropped.
    ++m_visit;
    m_view = &view;
    stopActivity();
    closeFeed();

    view.showWelcome(QStringLiteral("Welcome, ") + m_context.player().user_name);
    view.setWinCoinsShown(false);
    view.hideHighlights();
    view.hideResult();
    view.showBanner({});
    view.setCentreSpinning(false);

    // m_state can still hold values from an earlier visit. With both flags down, betting waits for
    // a new prestart reply and a new feed message.
    m_state.server_value_recieved = false;
    m_state.socket_value_recieved = false;
    m_state.winReceived = false;
    m_state.bonus = 1;
    m_state.clearSummary();
    m_boardSent = false;
    m_startAwaitsStop = false;

    m_board->setUp();
    // This is the time left over from the state; the first cycle message from the feed replaces
    // it.
    m_board->setRemainingTime(m_state.remainingTime);
    view.clearHistoryRows();
    view.hideWinningCells();
    view.showBonusWindow(std::nullopt);
    showWheels(restAngles(m_state.lastDigits));

    requestPrestart();
    connectFeed();
    view.setSlowNetworkShown(false);
}

void ThreeWheelGame::requestPrestart()
{
    // Copied into the callback, because m_visit itself may have moved on by the time the reply
    // arrives.
    const int visit = m_visit;
    m_context.api().post(
        endpoint::PreStart, preStartFields(gameid::ThreeWheel), true, [this, visit](const ApiOutcome &outcome) {
            if (visit == m_visit && showing())
                onPrestart(outcome);
        });
}

void ThreeWheelGame::onPrestart(const ApiOutcome &outcome)
{
    if (!outcome.isReply()) {
        showNetworkError(QStringLiteral("Network Error!"));
        return;
    }
    // A "status" that is neither true nor false asks for nothing.
    const auto object = reply::parseObject(outcome.text);
    if (object && !object->value(QStringLiteral("status")).isBool())
        return;
    const auto read = readPreStartReply(outcome.text, gameid::ThreeWheel);
    if (!read) {
        showNetworkError(QStringLiteral("Network Error!"));
        return;
    }
    if (const auto *refused = std::get_if<PreStartRefused>(&*read)) {
        showNetworkError(refused->message);
        return;
    }
    const auto &accepted = std::get<PreStartAccepted>(*read);
    // The server's credit replaces the local balance. The board refers to the same variable, so
    // writeTexts has to follow for the screen to show it.
    m_context.player().balancePoints = accepted.credit;
    // The play id goes out with the bet and later tells whether a remembered board still belongs
    // to the draw now due.
    m_state.uniqid = accepted.playId.toDouble();
    m_board->writeTexts();
    m_state.server_value_recieved = true;
    m_state.drawGameId = accepted.tripleGameId;
    m_view->showGameId(QStringLiteral("Game ID: ") + m_state.drawGameId);
    // Comes before the opening check, because openBetting forgets the submitted board.
    showSubmittedBoard();
    openBettingIfReady();
}

// Back in the cycle whose board went out on an earlier visit, before its draw: the board
// shows again. Any other play id means that draw is over.
void ThreeWheelGame::showSubmittedBoard()
{
    if (!m_state.submitted)
        return;
    if (m_state.submitted->playId != m_state.uniqid) {
        m_state.submitted.reset();
        return;
    }
    // A board already sent in this visit, or one that holds chips, is left as it stands; the
    // remembered stakes go only onto an empty one.
    if (m_boardSent || m_board->totalBet() > 0)
        return;
    m_board->showSubmitted(m_state.submitted->stakes);
    // Marks the stakes as the server's, so the clock does not submit them a second time and
    // closeGame does not pay them back.
    m_boardSent = true;
}

// A spin still running keeps betting shut: its stop shows the finished draw's board.
void ThreeWheelGame::openBettingIfReady()
{
    // The prestart reply and the cycle message can come in either order. Each sets its flag and
    // then calls this, so the later one opens betting. remainingTime must be up to date before the
    // call.
    if (m_state.server_value_recieved && m_state.socket_value_recieved
        && m_state.remainingTime > CycleTiming::OpensAbove && !spinning())
        openBetting();
}

void ThreeWheelGame::openBetting()
{
    m_view->showBanner(QStringLiteral("Place Your Bets! "));
    m_board->openBetting();
    // From here on the board is unsent, and leaving the game returns its chips to the balance.
    m_boardSent = false;
    m_state.submitted.reset();
    m_view->hideWinningCells();
    m_view->setSlowNetworkShown(false);
    // Both flags are used up by this opening. The next one needs another prestart reply and
    // another cycle message.
    m_state.server_value_recieved = false;
    m_state.socket_value_recieved = false;
}

// --- The feed ------------------------------------------------------------------------------

void ThreeWheelGame::connectFeed()
{
    m_feed = m_context.feeds().create();
    const int visit = m_visit;
    FeedSocket::Handlers handlers;
    handlers.opened = [this, visit] {
        // The feed is checked as well as the visit, since closeFeed resets m_feed without raising
        // m_visit.
        if (visit == m_visit && m_feed)
            m_feed->send(feedGreeting(m_context.player().api));
    };
    handlers.message = [this, visit](const QByteArray &message) {
        if (visit == m_visit && showing())
            onFeedMessage(message);
    };
    handlers.ended = [this, visit](FeedState, FeedFailure) {
        if (visit == m_visit && showing())
            onFeedEnded();
    };
    m_feed->open(m_context.player().server_ip, quint16(m_ports.feed), std::move(handlers));
}

void ThreeWheelGame::closeFeed()
{
    if (m_feed)
        m_feed->close();
    m_feed.reset();
}

// No reconnect is tried: the error also stops the clock and shuts betting, and a new feed is
// opened by enterScreen alone.
void ThreeWheelGame::onFeedEnded()
{
    showNetworkError(QStringLiteral("Network Error!"));
}

void ThreeWheelGame::onFeedMessage(const QByteArray &message)
{
    const auto read = threewheelfeed::readMessage(message);
    // Unreadable text is dropped here, and a readable message of another type falls through the
    // chain below without effect.
    if (!read)
        return;
    if (const auto *underWay = std::get_if<threewheelfeed::CycleUnderWay>(&*read))
        onCycleUnderWay(*underWay);
    else if (const auto *started = std::get_if<threewheelfeed::CycleStarted>(&*read))
        onCycleStarted(*started);
    else if (const auto *result = std::get_if<threewheelfeed::DrawResult>(&*read))
        onResult(*result);
}

void ThreeWheelGame::takeFeedValues(const Digits &last, const threewheelfeed::FeedHistory &history)
{
    m_state.lastDigits = last;
    m_state.history = history;
}

void ThreeWheelGame::onCycleUnderWay(const threewheelfeed::CycleUnderWay &message)
{
    m_state.winAmount = 0;
    m_state.winReceived = false;
    m_view->showGameId(QStringLiteral("Game Id: ") + m_state.drawGameId);
    // Cancelled up front, because the branch for a finished countdown starts no new clock and the
    // old one would otherwise run on.
    m_clock.cancel();
    m_state.socket_value_recieved = true;
    m_state.lastDigits = message.last;
    if (message.secondsGone < CycleTiming::CycleSeconds) {
        // With a cycle of 60 seconds, say, and 45 gone, the clock gets 15 ticks.
        startClock(CycleTiming::CycleSeconds - message.secondsGone);
    } else {
        // The countdown is over: no seconds of an earlier visit's clock may show or count.
        m_state.remainingTime = 0;
        m_board->setRemainingTime(0);
    }
    m_view->showClock(QString::number(m_state.remainingTime), ClockFace::Yellow);
    // A cycle already past its end leaves betting shut and waits for the next start message.
    if (message.secondsGone < CycleTiming::CycleSeconds)
        openBettingIfReady();
    m_state.history = message.history;
    // This also rests the wheels on lastDigits, which is why that was stored first.
    showHistory();
}

void ThreeWheelGame::onCycleStarted(const threewheelfeed::CycleStarted &message)
{
    // The operator may start the next cycle before this client's clock has run out, or while
    // the wheels still turn: the result in hand is spun and shown in full all the same. One
    // that came after the wait gave up stays unshown.
    if (m_state.winReceived && m_clock.isActive() && !spinning())
        startSpin();
    // Asked after the possible startSpin above, so a spin begun a moment ago counts too. While it
    // runs, winAmount and winReceived must survive, because stopSpin still shows the amount.
    m_startAwaitsStop = spinning();
    if (!m_startAwaitsStop) {
        m_state.winAmount = 0;
        m_state.winReceived = false;
    }
    m_view->showGameId(QStringLiteral("Game Id: ") + m_state.drawGameId);
    takeFeedValues(message.last, message.history);
    // The new cycle's clock runs alongside a spin that has not finished; the betting time is not
    // extended for it.
    startClock(CycleTiming::CycleSeconds);
    m_view->showClock(QString::number(m_state.remainingTime), ClockFace::Yellow);
    // The stop writes the rows and rests the wheels itself; now they would give the result away.
    if (!m_startAwaitsStop)
        showHistory();
    // Set even during a spin, when the check below refuses to open. The stop then requests a
    // prestart, and its reply finds this flag already up.
    m_state.socket_value_recieved = true;
    openBettingIfReady();
}

void ThreeWheelGame::onResult(const threewheelfeed::DrawResult &message)
{
    m_state.winAmount = message.winAmount.value_or(0);
    m_state.winReceived = true;
    m_state.winDigits = message.digits;
    // The drawn digits become the last digits now, but nothing is shown yet; showHistory puts them
    // on screen at the stop.
    m_state.lastDigits = message.digits;
    m_state.history = message.history;
    m_state.bonus = message.bonus;

    const double total = m_board->totalBet();
    // The three lists grow together, one entry for each result that meets a staked board, so an
    // index means the same draw in all of them.
    if (total > 0) {
        m_state.gameSummaryId.append(m_state.uniqid);
        m_state.gameSummaryBet.append(total);
        m_state.gameSummaryWon.append(m_state.winAmount);
    }
    // The feed's win is checked against the stakes on the board with an exact comparison. A win
    // the feed leaves out counts as 0 and so agrees with a losing or empty board. A mismatch ends
    // in the error state and no spin starts.
    if (m_state.winAmount != expectedWin(*m_board, message.digits, message.bonus)) {
        showNetworkError(QStringLiteral("Network Error!"));
        return;
    }
    // True only when the clock ran out first. Otherwise the result is kept and onClockEnd starts
    // the spin.
    if (m_state.waitForWheelRotate) {
        // Both waiting tasks end before the spin begins: the frames would fight it over the
        // wheels, and the timeout would stop it halfway.
        m_waitingTimer.cancel();
        m_waitFrames.cancel();
        m_state.waitForWheelRotate = false;
        startSpin();
    }
}

// --- The clock -------------------------------------------------------------------------------

void ThreeWheelGame::startClock(int ticks)
{
    // Set at once rather than on the first tick, because callers show the time and test it for
    // opening right after this. Tick 1 of 15 then leaves 14.
    m_state.remainingTime = ticks;
    m_board->setRemainingTime(ticks);
    m_clock = m_context.scheduler().repeat(
        CycleTiming::TickMs, ticks, [this, ticks](int tick) { onTick(ticks - tick); }, [this] { onClockEnd(); });
}

void ThreeWheelGame::onTick(int remaining)
{
    if (!showing())
        return;
    m_state.remainingTime = remaining;
    m_board->setRemainingTime(remaining);
    const QString plain = QString::number(remaining);
    // The bands run from the most time left to the least, so each test relies on the ones above it
    // having failed.
    if (remaining > CycleTiming::BlueFrom) {
        m_view->showClock(plain, std::nullopt);
    } else if (remaining > CycleTiming::TwoDigitsBelow) {
        m_view->showClock(plain, ClockFace::Blue);
    } else if (remaining == CycleTiming::TwoDigitsBelow) {
        m_view->showClock(plain, std::nullopt);
    } else if (remaining > CycleTiming::BetsCloseAt) {
        m_view->showClock(twoDigits(remaining), ClockFace::Blue);
    } else {
        m_view->showClock(twoDigits(remaining), ClockFace::Red);
        // Equality makes the submission happen once per countdown. A clock started at or below
        // this value never meets it, so a late entry submits nothing.
        if (remaining == CycleTiming::BetsCloseAt)
            closeBettingAndSubmit();
    }
}

void ThreeWheelGame::closeBettingAndSubmit()
{
    m_view->closeInfo();
    m_view->showBanner(QStringLiteral("No more chips."));
    m_context.sounds().play(SoundCue::NoMoreChips);
    m_board->closeBetting();
    // With nothing staked the board is cleared, so stakes a past draw took and its drawn-number
    // marks do not stay on show.
    if (!(m_board->totalBet() > 0)) {
        m_board->clearBoard();
        m_board->writeTexts();
    }
    // A board shown again from an earlier visit is already the server's.
    if (!(m_boardSent && m_board->totalBet() > 0))
        submitBets();
}

// The chips left the balance when they were placed, so current_balance is what remains after the
// bet: 500 points with 30 staked go out as total_bet 30 and current_balance 470.
void ThreeWheelGame::submitBets()
{
    const PlayerState &player = m_context.player();
    QJsonObject bet { { QStringLiteral("hello"), QStringLiteral("values") },
        { QStringLiteral("api_token"), player.api }, { QStringLiteral("uid"), player.uid },
        { QStringLiteral("total_bet"), m_board->totalBet() }, { QStringLiteral("uniqid"), m_state.uniqid },
        { QStringLiteral("current_balance"), player.balancePoints } };
    m_board->writeStakes(bet);
    FormFields fields;
    fields.add(BetField, QString::fromUtf8(QJsonDocument(bet).toJson(QJsonDocument::Compact)));
    // The reply is not read: a refused or lost bet shows in the result's check.
    m_context.api().postToPort(m_ports.bet, BetPath, fields, [](const ApiOutcome &) {});
    // Set without waiting for the reply, so from this moment closeGame no longer returns the
    // stakes.
    m_boardSent = true;
    // An empty board keeps the earlier repeat stakes. A staked one is remembered with its play id,
    // so that a re-entry before the draw can show it again.
    if (m_board->totalBet() > 0) {
        m_board->recordRebet();
        m_state.submitted = SubmittedBoard { m_state.uniqid, m_board->stakes() };
    }
}

void ThreeWheelGame::onClockEnd()
{
    if (!showing())
        return;
    m_state.remainingTime = 0;
    m_board->setRemainingTime(0);
    m_view->showClock(QStringLiteral("00"), ClockFace::Red);
    if (m_state.winReceived)
        startSpin();
    else
        beginWait();
}

// --- The wait for a late result ----------------------------------------------------------------

void ThreeWheelGame::beginWait()
{
    // Tells onResult to start the spin itself, since the clock that would have done so has run
    // out.
    m_state.waitForWheelRotate = true;
    m_view->setCentreSpinning(true);
    m_view->showBonusWindow(std::nullopt);
    m_view->hideHighlights();
    m_view->hideResult();
    m_view->hideWinDisplay();
    m_view->hideWinningCells();
    m_context.sounds().play(SoundCue::DrumRoll);
    m_view->showBanner(QStringLiteral("For Amusement Only No Cash Value"));
    m_waitingTimer = m_context.scheduler().singleShot(CycleTiming::WaitingMs, [this] { onWaitingTimeout(); });
    // A copy is needed because showWheels overwrites m_angles on each frame; reading the member
    // there would add every pose onto the one before.
    const WheelAngles from = m_angles;
    m_waitFrames = m_context.scheduler().everyFrame([this, from](int frame) {
        if (showing())
            showWheels(waitingPose(from, frame));
    });
}

void ThreeWheelGame::onWaitingTimeout()
{
    if (!showing())
        return;
    m_view->setSlowNetworkShown(true);
    m_view->setCentreSpinning(false);
    stopActivity();
    // The wait is over: a result still coming for this draw, or the next draw's result
    // before its clock ends, must not start a spin.
    m_state.waitForWheelRotate = false;
    m_board->closeBetting();
    m_context.sounds().stopAllSounds();
    // The feed stays open, so the next start message together with this reply can open betting
    // again.
    requestPrestart();
}

// --- The spin and the result -------------------------------------------------------------------

void ThreeWheelGame::startSpin()
{
    if (!m_state.winReceived)
        return;
    // The whole spin is computed in advance from the drawn digits, and the frames merely play it
    // back.
    m_plan = planSpin(m_state.winDigits);
    // Counts the plan steps already played. It must return to 0 before frames arrive, or the new
    // plan would begin in the middle.
    m_spinFrameDone = 0;
    showWheels({ 15, 15, 25 });
    m_view->setCentreSpinning(true);
    m_view->showBonusWindow(std::nullopt);
    m_spin = m_context.scheduler().everyFrame([this](int frame) { onSpinFrame(frame); });
    m_view->hideHighlights();
    m_view->hideResult();
    m_view->hideWinDisplay();
    m_view->hideWinningCells();
    m_board->writeTexts();
    m_context.sounds().stopAllSounds();
    m_context.sounds().play(SoundCue::DrumRoll);
    m_view->showBanner(QStringLiteral("For Amusement Only No Cash Value"));
}

// A late display frame still passes through every frame it skipped, so no lock is missed.
void ThreeWheelGame::onSpinFrame(int frame)
{
    if (!showing())
        return;
    // Limited to the plan's length, so a frame number past the end reads nothing beyond it. If 10
    // steps are done and frame 13 comes, steps 10, 11 and 12 are played and the pose of step 12 is
    // shown.
    const int last = std::min(frame, int(m_plan.size()));
    while (m_spinFrameDone < last) {
        const SpinFrame &step = m_plan[std::size_t(m_spinFrameDone++)];
        switch (step.event) {
        case SpinEvent::HundredsLocked:
            m_context.sounds().play(SoundCue::WheelCling);
            lock(Wheel::Hundreds, m_hundredsHighlight, CycleTiming::UpperHighlightMs);
            break;
        case SpinEvent::TensLocked:
            m_context.sounds().play(SoundCue::WheelCling);
            lock(Wheel::Tens, m_tensHighlight, CycleTiming::UpperHighlightMs);
            break;
        case SpinEvent::Stopped:
            showWheels(step.angles);
            stopSpin();
            // Returning skips the drawing below, which would replace the rest pose set by
            // stopSpin.
            return;
        case SpinEvent::None:
            break;
        }
    }
    // Skipped steps give their events but not their poses; one pose is drawn for each display
    // frame.
    if (last > 0)
        showWheels(m_plan[std::size_t(last - 1)].angles);
}

void ThreeWheelGame::lock(Wheel wheel, ScheduledTask &timer, int delayMs)
{
    // The digit is fixed when the wheel locks, so the delayed highlight does not depend on later
    // changes to winDigits. The caller's timer keeps the task, which lets stopActivity cancel it.
    const QString digit = QString::number(m_state.winDigits[std::size_t(wheel)]);
    timer = m_context.scheduler().singleShot(delayMs, [this, wheel, digit] {
        if (showing())
            m_view->showHighlight(wheel, digit);
    });
}

void ThreeWheelGame::stopSpin()
{
    m_spin.cancel();
    m_view->setCentreSpinning(false);
    m_context.sounds().stopAllSounds();
    m_context.sounds().play(SoundCue::WheelCling);
    showWheels(restAngles(m_state.winDigits));
    lock(Wheel::Units, m_unitsHighlight, CycleTiming::UnitsHighlightMs);
    m_view->showResult(numberText(m_state.winDigits));
    showHistory();
    // The total-bet text keeps this draw's total; the stakes stay on show until betting opens.
    m_board->settleTotal();
    m_view->showWinDisplay(amountText(m_state.winAmount));
    // Lowered once the amount is on show, so the next clock end does not spin this result again.
    m_state.winReceived = false;
    // The draw is over, and a re-entry must not put its board back.
    m_state.submitted.reset();
    showWinEffects();
    // Holds when the next cycle's clock is already running with enough time left; after a spin
    // from a finished clock the time is 0 until a new cycle starts.
    if (m_state.remainingTime >= CycleTiming::PlaceYourBetsFrom) {
        m_view->showBanner(QStringLiteral("Place your bets."));
        m_context.sounds().play(SoundCue::PlaceYourBets);
    }
    showWinningCells();
    // Does the reset that onCycleStarted put off, now that the display and the effects have used
    // the amount.
    if (m_startAwaitsStop) {
        m_startAwaitsStop = false;
        m_state.winAmount = 0;
    }
    // Fetches the balance after the draw and the next play id. Betting can open from this reply,
    // as the spin no longer blocks it.
    requestPrestart();
}

void ThreeWheelGame::showWinEffects()
{
    const double win = m_state.winAmount;
    if (m_state.bonus > 1)
        m_view->showBonusWindow(int(m_state.bonus));
    if (win >= CycleTiming::BigWinFrom) {
        m_context.sounds().play(SoundCue::BigWin);
        m_view->setWinCoinsShown(true);
    } else if (win > 0) {
        m_context.sounds().play(SoundCue::SmallWin);
    }
}

// Digits 3, 0, 5 mark single 5, double 5 and triple 305. A staked cell shows its stake and its
// stake times payout, without the bonus; an empty one gets the drawn look. The stakes are read
// from the board, so they must still be there after settleTotal.
void ThreeWheelGame::showWinningCells()
{
    const Digits &d = m_state.winDigits;
    const int lastTwo = d[1] * 10 + d[2];
    const auto mark = [this](CellId id) {
        const double stake = m_board->cell(id).value;
        if (stake > 0) {
            const int payout = arcade::rules::threewheel::cellRules(id.kind).payout;
            m_view->showWinningCell(
                { id, ThreeWheelBoard::cellNumber(id), amountText(stake), amountText(stake * payout) });
        } else {
            m_board->markDrawn(id);
        }
    };
    mark({ CellKind::Single, d[2] });
    mark({ CellKind::Double, lastTwo });
    m_board->showDrawnWindow(d[0]);
    mark({ CellKind::Triple, d[0] * 100 + lastTwo });
}

void ThreeWheelGame::showHistory()
{
    const threewheelfeed::FeedHistory &h = m_state.history;
    for (int row = 0; row < HistoryRows && row < h.singles.size(); ++row) {
        // A slot without a result is passed over, and its row keeps what it showed before.
        if (h.singles[row] == NoResult)
            continue;
        m_view->showHistoryRow(row, QString::number(h.singles[row]),
            row < h.doubles.size() ? twoDigits(h.doubles[row]) : QString(),
            row < h.triples.size() ? threeDigits(h.triples[row]) : QString());
    }
    showWheels(restAngles(m_state.lastDigits));
}

// Poses go through here so that m_angles matches the screen, which is where beginWait picks up the
// movement.
void ThreeWheelGame::showWheels(const WheelAngles &angles)
{
    m_angles = angles;
    m_view->showWheels(angles);
}

// --- Errors and the close ------------------------------------------------------------------------

void ThreeWheelGame::stopActivity()
{
    m_waitingTimer.cancel();
    m_waitFrames.cancel();
    m_clock.cancel();
    m_spin.cancel();
    m_hundredsHighlight.cancel();
    m_tensHighlight.cancel();
    m_unitsHighlight.cancel();
}

// Brings the round to a halt while the screen stays up. Chips not yet submitted remain on the
// board, and closeGame returns them.
void ThreeWheelGame::showNetworkError(const QString &text)
{
    if (!showing())
        return;
    closeFeed();
    m_view->showNetworkError(text);
    stopActivity();
    m_board->closeBetting();
    m_context.sounds().stopAllSounds();
}

void ThreeWheelGame::closeGame()
{
    if (!showing())
        return;
    // Invalidates replies and feed callbacks still under way before the feed and the timers are
    // taken down.
    ++m_visit;
    // Chips the bet endpoint never saw go back to the balance the lobby shows.
    if (!m_boardSent)
        m_context.player().balancePoints += m_board->totalBet();
    closeFeed();
    stopActivity();
    // A wait left behind would start the next visit's spin as soon as its result came.
    m_state.waitForWheelRotate = false;
    m_view->removeInfoHistory();
    m_board->closeBetting();
    m_context.sounds().stopAllSounds();
    // Cleared before the screen changes, so showing() is already false for anything the change
    // sets off.
    m_view = nullptr;
    m_context.showScreen(ScreenId::LobbyScreen);
}

} // namespace threewheel
