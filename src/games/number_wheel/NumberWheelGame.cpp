#include "games/number_wheel/NumberWheelGame.h"

#include "app/Application.h"
#include "audio/SoundBoard.h"
#include "games/StartedTicket.h"
#include "games/number_wheel/NumberWheelLog.h"
#include "net/GameEndpoints.h"
#include "net/ReplyReader.h"
#include "ui/Element.h"

using namespace numberwheel;

Q_LOGGING_CATEGORY(lcNumberWheel, "arcade.numberwheel")

NumberWheelGame::NumberWheelGame(Application &app) : m_app(app), m_board(app, m_state, m_view), m_clock(app.scheduler())
{
    m_board.setActions([this] { buyTicket(); }, [this] { claimWin(); });
}

bool NumberWheelGame::showing() const
{
    return m_app.isShowing(ScreenId::NumberWheel);
}

void NumberWheelGame::reset()
{
    m_clock.stop();
    m_spin.cancel();
    m_drawWait.cancel();
    m_result.cancel();
    m_takeCountUp.cancel();
    m_state = NumberWheelState {};
}

void NumberWheelGame::preload(const StartGameAccepted &reply)
{
    PlayerState &player = m_app.player();
    m_state.lastWin = reply.winPosition;
    m_state.numbersHistory = reply.history;
    m_state.lastBet = reply.totalBet;
    m_state.winAmt = reply.winAmount;
    m_state.bonusVar = reply.bonusVariable;
    player.nextDrawTime = nextDrawHoursMinutes(reply.nextDraw);

    const StartedTicket ticket = startedTicket(reply);
    m_state.gameEnable = ticket.gameEnable;
    player.betPlaced = ticket.betPlaced;
    m_state.lastBetArr = ticket.lastBets;
    startClock(reply.gameTime);
}

// --- The clock -------------------------------------------------------------------------

void NumberWheelGame::startClock(int gameTime)
{
    m_state.timeLeftToSpin = CycleSeconds - gameTime;
    m_state.remainingTime = m_state.timeLeftToSpin;
    replaceTicker(m_state.timeLeftToSpin);
}

void NumberWheelGame::replaceTicker(int ticks)
{
    m_clock.replace(
        ticks, [this] { onTick(); }, [this] { onClockEnd(); });
}

void NumberWheelGame::writeCountdown()
{
    if (!m_state.waitForWheelRotate && m_state.remainingTime < CycleSeconds && m_state.winTaken) {
        if (m_view.countdown)
            m_view.countdown->setLabel(QStringLiteral("0 : ") + QString::number(m_state.remainingTime));
        if (m_state.remainingTime < CountdownTickBelow)
            m_app.sounds().play(SoundCue::CountdownTick);
    }
}

void NumberWheelGame::onTick()
{
    m_state.remainingTime = m_state.timeLeftToSpin - m_clock.ticksDone();
    if (!showing())
        return;
    writeCountdown();
    switch (m_state.remainingTime) {
    case FirstTimeFixAt:
        timeFix();
        break;
    case SecondTimeFixAt:
        if (m_view.blink)
            m_view.blink->setVisible(true);
        timeFix();
        break;
    case LastBetsAt:
        m_board.closeBetting();
        // A board that reaches the minimum is submitted for the player.
        if (!m_state.ticketSent && m_state.betAmt >= MinimumTicket)
            buyTicket();
        break;
    case BetTimeOverAt:
        m_board.closeBetting();
        if (m_view.pointer)
            m_view.pointer->setVisualState(look::Rest);
        if (m_view.blink)
            m_view.blink->setVisible(false);
        writeMessage(QStringLiteral("Bet Time Over."));
        break;
    case RequestDrawAt:
        requestDraw(DrawAttempts);
        break;
    default:
        break;
    }
}

void NumberWheelGame::onClockEnd()
{
    // Runs whatever shows: the cycle goes on while the player is elsewhere.
    if (!m_state.winReceived) {
        m_state.waitForWheelRotate = true;
        if (showing()) {
            m_app.sounds().stopAllSounds();
            m_app.sounds().play(SoundCue::NumberWheelSpin);
        }
    } else {
        if (m_state.betAmt <= 0)
            m_state.rebetArray.clear();
        if (m_state.gameEnable)
            startSpin();
    }
    if (!m_state.gameEnable)
        m_state.winTaken = false;
    m_state.timeLeftToSpin = CycleSeconds;
    replaceTicker(m_state.timeLeftToSpin);
}

void NumberWheelGame::timeFix()
{
    m_app.api().post(endpoint::UpdateTime, updateTimeFields(gameid::NumberWheel), true,
        [this](const ApiOutcome &outcome) { onTimeFix(outcome); });
}

void NumberWheelGame::onTimeFix(const ApiOutcome &outcome)
{
    if (!showing() || !outcome.isReply())
        return;
    if (!reply::parseObject(outcome.text)) {
        qCInfo(lcNumberWheel) << "unreadable time fix";
        closeGame();
        return;
    }
    const auto seconds = readUpdateTimeReply(outcome.text);
    if (!seconds)
        return;
    // The correction only ever shortens the countdown.
    const int serverLeft = CycleSeconds - *seconds;
    if (m_state.remainingTime > serverLeft) {
        m_state.timeLeftToSpin = serverLeft;
        replaceTicker(serverLeft);
    }
}

// --- Screen entry ----------------------------------------------------------------------

void NumberWheelGame::enterScreen()
{
    PlayerState &player = m_app.player();
    m_state.ticketSent = false;
    m_state.winReceived = false;
    m_state.winWaitCount = DrawAttempts;
    m_drawWait.cancel();
    m_state.winTaken = true;
    m_state.waitForWheelRotate = false;
    m_board.setUp();
    m_board.writeBalance();
    m_board.writeWin({});
    if (m_view.coins)
        m_view.coins->setVisualState(look::Rest);
    setCentre(m_state.bonusVar, false);

    resetBoard();
    writeHistory();
    if (m_view.blink)
        m_view.blink->setVisible(false);
    if (m_view.pointer)
        m_view.pointer->setVisualState(look::Rest);
    showShine(false);
    m_board.buttonsToRest();
    showMarkers(-1);

    m_state.remainingTime = m_state.timeLeftToSpin - m_clock.ticksDone();
    writeCountdown();
    if (!m_state.numbersHistory.isEmpty() && m_state.numbersHistory.first() >= 0)
        setWheelAngle(EndAngles[m_state.numbersHistory.first()]);
    if (m_view.nextDraw)
        m_view.nextDraw->setLabel(player.nextDrawTime);

    // The ticket the player already holds for this draw goes back on the board.
    const auto resumeTicket = [this] {
        m_state.ticketSent = true;
        if (m_view.bet)
            m_view.bet->setLabel(withoutDecimals(m_state.lastBet));
        m_state.betAmt = m_state.lastBet;
        m_board.showTicketAmounts(m_state.lastBetArr);
    };
    if (m_state.remainingTime >= LastBetsAt && m_state.gameEnable) {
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
        if (m_state.remainingTime <= RequestDrawAt)
            requestDraw(DrawAttempts);
        if (!m_state.gameEnable) {
            if (m_view.takeButton) {
                m_view.takeButton->setArmed(true);
                m_view.takeButton->setVisualState(look::Active);
            }
            m_board.attachKeyboard();
            m_board.writeWin(shortestNumber(m_state.winAmt));
            writeMessage(QStringLiteral("Please Take the Winning Points.YOUR MINIMUM BET IS=5"));
            resumeTicket();
            if (m_state.lastWin >= 0 && m_state.lastWin < Spots) {
                if (m_view.spots[m_state.lastWin])
                    m_view.spots[m_state.lastWin]->setVisualState(look::Rest);
                showMarkers(m_state.lastWin);
                setWheelAngle(EndAngles[m_state.lastWin]);
            }
            m_board.recordRebet();
        }
        if (m_state.remainingTime > BetTimeOverAt && m_state.remainingTime <= SecondTimeFixAt && m_view.blink)
            m_view.blink->setVisible(true);
    }
    writeHistory();
    if (m_view.closeButton)
        m_view.closeButton->setArmed(true);
}

// --- The ticket ------------------------------------------------------------------------

void NumberWheelGame::buyTicket()
{
    if (m_state.ticketSent || m_state.betAmt < MinimumTicket)
        return;
    m_app.sounds().play(SoundCue::BetChip);
    writeMessage({});
    m_state.ticketSent = true;
    m_board.closeBetting();

    const PlayerState &player = m_app.player();
    TimedTicket ticket { player.uid, gameid::NumberWheel, player.dev, {}, player.balancePoints };
    for (double stake : m_board.stakes())
        ticket.spots.append(TicketSpot { stake, {}, 0 });
    const auto fields = timedPlayBetFields(ticket);
    if (!fields) {
        qCWarning(lcNumberWheel) << "the board does not make a valid ticket";
        m_state.ticketSent = false;
        closeGame();
        return;
    }
    m_app.api().post(endpoint::PlayBet, *fields, true, [this](const ApiOutcome &outcome) { onTicketOutcome(outcome); });
}

void NumberWheelGame::onTicketOutcome(const ApiOutcome &outcome)
{
    if (!outcome.isReply()) {
        m_state.ticketSent = false;
        if (showing())
            closeGame();
        return;
    }
    if (!showing())
        return;
    const auto reply = readTimedPlayBetReply(outcome.text);
    if (!reply || std::holds_alternative<TicketStatusUnknown>(*reply)) {
        closeGame();
        return;
    }
    if (std::holds_alternative<TicketAccepted>(*reply)) {
        writeMessage(QStringLiteral("Your Bet Has Been Accepted."));
        if (m_view.betButton)
            m_view.betButton->setVisualState(look::Rest);
        if (m_view.clearButton)
            m_view.clearButton->setVisualState(look::Rest);
        m_board.recordRebet();
    } else if (std::holds_alternative<TicketExpired>(*reply)) {
        m_clock.stop();
        m_board.closeBetting();
        closeGame();
        m_app.showScreen(ScreenId::LoginScreen);
        return;
    } else {
        // The stakes stay on show and no second ticket goes out for this draw.
        m_app.player().balancePoints = std::get<TicketRefused>(*reply).credit;
        if (m_view.balance)
            m_view.balance->setLabel(withoutDecimals(m_app.player().balancePoints));
        m_board.closeBetting();
        writeMessage(QStringLiteral("Your Bet not Accepted "));
    }
    if (m_state.remainingTime <= RequestDrawAt)
        requestDraw(DrawAttempts);
}

// --- The draw --------------------------------------------------------------------------

void NumberWheelGame::requestDraw(int attempts)
{
    m_state.winWaitCount = attempts;
    sendDrawRequest();
}

void NumberWheelGame::sendDrawRequest()
{
    const PlayerState &player = m_app.player();
    m_app.api().post(endpoint::DrawBet, drawBetFields(player.uid, gameid::NumberWheel, player.dev), true,
        [this](const ApiOutcome &outcome) { onDrawOutcome(outcome); });
}

void NumberWheelGame::useDrawAttempt(bool resendAtOnce)
{
    if (--m_state.winWaitCount > 0) {
        if (resendAtOnce)
            sendDrawRequest();
        return;
    }
    closeGame();
}

void NumberWheelGame::onDrawOutcome(const ApiOutcome &outcome)
{
    if (!showing())
        return;
    if (!outcome.isReply()) {
        useDrawAttempt(true);
        return;
    }
    const auto reply = readDrawBetReply(outcome.text, gameid::NumberWheel);
    if (!reply || std::holds_alternative<DrawFailed>(*reply)) {
        closeGame();
        return;
    }
    if (std::holds_alternative<DrawWait>(*reply)) {
        // One pending repeat at a time: a new "wait" replaces the one already waiting.
        m_drawWait = m_app.scheduler().singleShot(DrawWaitMs, [this] {
            if (!showing())
                return;
            if (--m_state.winWaitCount > 0)
                sendDrawRequest();
            else
                closeGame();
        });
        return;
    }
    const auto *result = std::get_if<DrawResult>(&*reply);
    if (!result)
        return; // any other reply is ignored and not retried
    m_state.winReceived = true;
    m_app.player().balancePoints = result->userCredit;
    m_state.winNo = result->winNumber;
    m_app.player().nextDrawTime = nextDrawHoursMinutes(result->nextDraw);
    m_state.bonus = result->gameBonus;
    m_state.winAmt = result->winAmount;
    m_state.bonusVar = result->bonusVariable;
    if (m_state.waitForWheelRotate) {
        m_state.waitForWheelRotate = false;
        if (m_state.gameEnable)
            startSpin();
    }
    m_state.numbersHistory = result->history;
}

// --- The spin and the result -----------------------------------------------------------

void NumberWheelGame::startSpin()
{
    setWheelAngle(StartAngles[m_state.winNo]);
    if (showing()) {
        m_app.sounds().stopAllSounds();
        m_app.sounds().play(SoundCue::NumberWheelSpin);
    }
    showShine(true);
    m_spin = m_app.scheduler().everyFrame([this](int) { onSpinFrame(); });
    setCentre(m_state.bonusVar, true);
    writeMessage(QStringLiteral("FOR AMUSEMENT ONLY NO CASH VALUE."));
}

void NumberWheelGame::onSpinFrame()
{
    setWheelAngle(m_wheelAngle + m_state.wheelRotateCount);
    if (!m_state.winReceived)
        return;
    if (m_state.wheelRotateCount > SpinStopSpeed)
        m_state.wheelRotateCount -= SpinSlowdown;
    else
        stopSpin();
}

void NumberWheelGame::stopSpin()
{
    m_app.sounds().stopAllSounds();
    m_app.sounds().play(SoundCue::NumberWheelStop);
    showShine(false);
    setWheelAngle(EndAngles[m_state.winNo]);
    m_spin.cancel();
    if (m_view.pointer)
        m_view.pointer->setVisualState(look::Active);
    m_board.writeWin(withoutDecimals(m_state.winAmt));
    if (m_view.nextDraw)
        m_view.nextDraw->setLabel(m_app.player().nextDrawTime);
    setCentre(m_state.bonus > 1 ? BonusCentreLook : m_state.bonusVar, false);
    m_state.winReceived = false;
    m_app.player().betPlaced = false;
    m_board.expirePreviousBet();
    m_result = m_app.scheduler().singleShot(ResultDelayMs, [this] { showResult(); });
    writeHistory();
}

void NumberWheelGame::showResult()
{
    if (!showing())
        return;
    if (m_state.winAmt > 0) {
        m_app.sounds().stopAllSounds();
        m_app.sounds().play(SoundCue::NumberWheelWin);
        m_state.gameEnable = false;
        if (m_view.takeButton) {
            m_view.takeButton->setVisualState(look::Active);
            m_view.takeButton->setArmed(true);
        }
        m_board.attachKeyboard();
        showMarkers(m_state.winNo);
        writeMessage(QStringLiteral("Congratulations!!! You Win"));
        if (m_state.bonus > 1 && m_view.coins)
            m_view.coins->setVisualState(look::Active);
        return;
    }
    m_app.sounds().play(SoundCue::NumberWheelLose);
    resetBoard();
    if (m_state.remainingTime >= LastBetsAt)
        m_board.openBetting();
}

void NumberWheelGame::resetBoard()
{
    if (m_view.blink)
        m_view.blink->setVisible(false);
    m_state.wheelRotateCount = SpinStartSpeed;
    m_board.emptySpots();
    showMarkers(-1);
    m_state.ticketSent = false;
    if (m_state.gameEnable)
        m_state.winAmt = 0;
    m_state.betAmt = 0;
    if (m_view.bet)
        m_view.bet->setLabel(QStringLiteral("0"));
    m_board.writeBalance();
    m_board.writeWin(QStringLiteral("0"));
}

// --- The take --------------------------------------------------------------------------

void NumberWheelGame::claimWin()
{
    // Every press sends one; a second press while one is under way sends another.
    const PlayerState &player = m_app.player();
    m_app.api().post(endpoint::ClaimAllBet, claimAllBetFields(player.uid, gameid::NumberWheel, player.dev), true,
        [this](const ApiOutcome &outcome) { onTakeOutcome(outcome); });
}

void NumberWheelGame::onTakeOutcome(const ApiOutcome &outcome)
{
    if (!showing())
        return;
    if (!outcome.isReply()) {
        closeGame();
        return;
    }
    const auto reply = readClaimAllBetReply(outcome.text, gameid::NumberWheel);
    if (!reply) {
        closeGame();
        return;
    }
    const auto *booked = std::get_if<WinBooked>(&*reply);
    if (!booked)
        return; // the take button stays live for another press
    PlayerState &player = m_app.player();
    m_state.gameEnable = true;
    m_state.winTaken = true;
    if (m_view.takeButton)
        m_view.takeButton->setVisualState(look::Rest);
    writeMessage(MinimumBetMessage);

    m_takeFactor = m_state.winAmt / TakeTicks;
    m_shownBalance = player.balancePoints;
    m_shownWin = m_state.winAmt;
    m_takeCountUp = m_app.scheduler().repeat(TakeTickMs, TakeTicks, [this](int tick) { onTakeTick(tick); });

    showMarkers(-1);
    player.balancePoints = booked->credit;
    m_state.numbersHistory = booked->history;
    writeHistory();
    if (!m_state.numbersHistory.isEmpty() && m_state.numbersHistory.first() >= 0)
        setWheelAngle(EndAngles[m_state.numbersHistory.first()]);
    resetBoard();
    if (m_state.remainingTime >= LastBetsAt) {
        m_state.ticketSent = false;
        m_board.openBetting();
    } else if (m_state.remainingTime <= RequestDrawAt) {
        requestDraw(DrawAttempts);
    }
}

void NumberWheelGame::onTakeTick(int tick)
{
    if (!showing())
        return;
    if (m_shownWin > 0) {
        m_shownBalance += m_takeFactor;
        m_shownWin -= m_takeFactor;
        if (m_shownWin < 0.1)
            m_shownWin = 0;
        if (m_view.balance)
            m_view.balance->setLabel(twoDecimals(m_shownBalance));
        m_board.writeWin(withoutDecimals(m_shownWin));
    }
    if (tick == TakeTicks) {
        m_board.writeBalance();
        m_board.writeWin(QStringLiteral("0"));
        m_app.sounds().play(SoundCue::NumberWheelTaken);
    }
}

// --- Leaving ---------------------------------------------------------------------------

void NumberWheelGame::pressClose()
{
    m_app.sounds().play(SoundCue::GameExit);
    closeGame();
}

void NumberWheelGame::closeGame()
{
    // An unsent board goes back to the balance; a sent one is the server's now.
    if (!m_state.ticketSent)
        m_board.clearBets(false);
    m_board.closeBetting();
    m_spin.cancel();
    m_drawWait.cancel();
    m_result.cancel();
    m_takeCountUp.cancel();
    m_clock.stop();
    m_app.sounds().stopAllSounds();
    m_app.showScreen(ScreenId::LobbyScreen);
}

// --- Elements --------------------------------------------------------------------------

void NumberWheelGame::setWheelAngle(double degrees)
{
    m_wheelAngle = foldAngle(degrees);
    if (m_view.wheel)
        m_view.wheel->setRotation(m_wheelAngle);
}

void NumberWheelGame::writeHistory()
{
    for (int k = 0; k < Spots; ++k) {
        if (!m_view.history[k])
            continue;
        const int number = m_state.numbersHistory.value(k, -1);
        m_view.history[k]->setLabel(number >= 0 ? QString::number(number) : QString());
    }
}

void NumberWheelGame::writeMessage(const QString &text)
{
    if (m_view.message)
        m_view.message->setLabel(text);
}

void NumberWheelGame::setCentre(int centreLook, bool playing)
{
    if (!m_view.centre)
        return;
    m_view.centre->setVisible(true);
    m_view.centre->setVisualState(centreLook);
    m_view.centre->setFrame(playing ? 1 : 0);
}

void NumberWheelGame::showMarkers(int winner)
{
    for (int i = 0; i < Spots; ++i)
        if (m_view.winMarkers[i])
            m_view.winMarkers[i]->setVisible(i == winner);
}

void NumberWheelGame::showShine(bool spinning)
{
    if (m_view.glow)
        m_view.glow->setVisible(!spinning);
    if (m_view.stars)
        m_view.stars->setVisible(spinning);
}
