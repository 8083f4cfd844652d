/*
 * Runs the spin roulette from entering the screen to leaving it, as a state machine held in
 * m_phase: Loading, Betting, Spinning, ResultShown, then Betting or the next spin, with Stopped as
 * the end after an error or on leaving. The result is drawn here from the board's bets and the
 * current settings, and the ticket is posted while the wheel turns. The next round needs both the
 * shown result and the server's reply, in whichever order they come. newBoard() must run before
 * enterScreen(), which resets everything a previous visit left behind.
 */
#include "games/roulette/SpinRouletteGame.h"

#include "audio/SoundBoard.h"
#include "games/common/GameContext.h"
#include "games/common/GameLog.h"
#include "games/roulette/RouletteWheelGeometry.h"
#include "net/GameEndpoints.h"
#include "net/ServerApi.h"
#include "session/PlayerState.h"

#include <utility>

namespace rr = arcade::rules::roulette;

namespace {

const QString NetworkError = QStringLiteral("NETWORK ERROR!");
const QString ContactAdministrator = QStringLiteral("Please contact your administrator.");

// The live roulette's game id shows the room's first look; every other screen the second.
constexpr int LiveBackground = 1;
constexpr int SpinBackground = 2;

} // namespace

SpinRouletteGame::SpinRouletteGame(GameContext &context, rr::UniformSource random)
    : m_context(context), m_random(std::move(random))
{
}

bool SpinRouletteGame::showing() const
{
    return m_view && m_context.isShowing(ScreenId::SpinRoulette);
}

// Replaces any earlier board. enterScreen configures this one and hands it to the presenter, so it
// has to exist by then.
RouletteBoard &SpinRouletteGame::newBoard(RouletteBoardView &boardView)
{
    m_board.emplace(m_context.scheduler(), boardView, m_context.player().balancePoints,
        [this](SoundCue cue) { m_context.sounds().play(cue); });
    return *m_board;
}

void SpinRouletteGame::enterScreen(SpinRouletteView &view)
{
    PlayerState &player = m_context.player();
    m_view = &view;
    // Each visit gets its own number. Callbacks carry the number they were posted under, and a
    // reply whose number no longer matches is ignored.
    const int entry = ++m_entry;
    m_pause.cancel();

    m_board->configureBoard(*boardSetup(ScreenId::SpinRoulette));
    m_presenter.emplace(*resultRules(ScreenId::SpinRoulette), m_context.scheduler(), *m_board, view,
        player.balancePoints,
        ResultHooks {
            [this] { return showing(); },
            [this](SoundId id) { m_context.sounds().play(id); },
            [this] { m_context.sounds().stopAllSounds(); },
            [this] { resultSwept(); },
        });
    // Everything below puts the visit back to its starting state, since the same object serves
    // repeated visits. Betting stays closed until the PreStart reply is accepted.
    m_phase = SpinPhase::Loading;
    m_replyPending = false;
    m_continuationDue = false;
    m_result = 0;
    m_winAmount = 0;
    m_history.clear();
    m_autospinOn = false;
    m_autospinCount = 0;
    m_setting = { DefaultSetting, 0 };
    m_autoBonus = 0;
    m_bonus = 1;

    view.hideAlert();
    view.setMinimumBetHidden();
    view.hideHistoryPanel();
    view.showRestingWheel();
    view.setBackgroundState(player.gameID == gameid::LiveRoulette ? LiveBackground : SpinBackground);
    view.setIdleRotation(true);
    view.showPlayer(player.user_name, QStringLiteral(" V ") + player.version_no);

    view.showResultMarker(std::nullopt);
    view.hideRulesPanel();
    view.setAutospinStopShown(false);
    view.showInfoBoxAtRest();
    view.showWinNumber({}, {});
    view.showAutospinOn(false);
    view.showAutospinCount({});
    disableBetting();

    m_context.api().post(endpoint::PreStart, preStartFields(player.gameID), true,
        [this, entry](const ApiOutcome &outcome) { onPreStart(entry, outcome); });
}

// --- Replies ---------------------------------------------------------------------------

void SpinRouletteGame::applySettings(double credit, const QString &playId, const SpinSettings &settings)
{
    PlayerState &player = m_context.player();
    player.balancePoints = credit;
    m_playId = playId;
    m_setting.name = settings.setting;
    // The margin is replaced only by a percentage setting; under any other the previous margin
    // stays. A player setting is resolved to the one that applies to this player's uid.
    if (settings.setting == SpinSettings::Percentage)
        m_setting.margin = settings.margin;
    if (settings.setting == SpinSettings::PlayerSetting)
        m_setting.name = settings.effectiveSetting(player.uid);
    m_autoBonus = settings.autoBonus;
    m_bonus = settings.bonus;
}

void SpinRouletteGame::onPreStart(int entry, const ApiOutcome &outcome)
{
    // Only the first answer of the current visit counts: once it is accepted or refused the phase
    // is no longer Loading.
    if (entry != m_entry || !showing() || m_phase != SpinPhase::Loading)
        return;
    const auto reply = outcome.isReply() ? readPreStartReply(outcome.text, gameid::SpinRoulette) : std::nullopt;
    if (!reply) {
        networkError();
        return;
    }
    if (const auto *refused = std::get_if<PreStartRefused>(&*reply)) {
        refuse(refused->message);
        return;
    }
    const auto &accepted = std::get<PreStartAccepted>(*reply);
    applySettings(accepted.credit, accepted.playId, *accepted.spin);

    m_view->showPlayId(m_playId);
    m_winAmount = 0;
    m_board->setTotalBet(0);
    m_view->showWin({});
    m_presenter->setHistory({});
    m_view->showHistory({});
    m_history.clear();
    m_phase = SpinPhase::Betting;
    enableBetting();
}

void SpinRouletteGame::onPlayBet(int entry, const ApiOutcome &outcome)
{
    // The reply may come while the wheel is still turning or after the result is shown, so only a
    // stopped game turns it away.
    if (entry != m_entry || !showing() || m_phase == SpinPhase::Stopped)
        return;
    const auto reply = outcome.isReply() ? readSpinPlayBetReply(outcome.text) : std::nullopt;
    if (!reply) {
        networkError();
        return;
    }
    if (const auto *refused = std::get_if<SpinBetRefused>(&*reply)) {
        refuse(refused->message);
        return;
    }
    // The balance shows with the result or the next change of the board, and the play id
    // shown stays that of the spin under way until the next spin.
    const auto &accepted = std::get<SpinBetAccepted>(*reply);
    applySettings(accepted.credit, accepted.playId, accepted.settings);
    m_replyPending = false;
    // A due continuation means the result was finished first and has been waiting for this reply.
    // exchange clears the flag before going on, so the continuation runs once. If the wheel is
    // still turning, the flag is false and the round goes on from the result instead.
    if (std::exchange(m_continuationDue, false))
        continueAfterResult();
}

void SpinRouletteGame::refuse(const QString &message)
{
    // The game is stopped before the alert appears, and only a new enterScreen leaves the Stopped
    // phase.
    stopGame();
    m_view->showAlert(message, {});
}

void SpinRouletteGame::networkError()
{
    stopGame();
    m_view->showAlert(NetworkError, ContactAdministrator);
}

// --- Betting ---------------------------------------------------------------------------

void SpinRouletteGame::enableBetting()
{
    m_board->openBetting();
    m_view->setControlsEnabled(true);
    m_view->setLobbyButtonShown(true);
}

void SpinRouletteGame::disableBetting()
{
    m_board->closeBetting();
    m_view->setControlsEnabled(false);
    m_view->hideRulesPanel();
}

// --- The spin --------------------------------------------------------------------------

void SpinRouletteGame::pressSpin()
{
    // Written as a negated comparison, so a total that is not a number is refused along with zero.
    if (!showing() || !m_board || m_phase == SpinPhase::Stopped || !(m_board->totalBet() > 0))
        return;
    spin();
}

void SpinRouletteGame::spin()
{
    // The count drops as each spin starts. With auto-spin on and a count of 3, the player's press
    // leaves 2 and two more spins follow by themselves; the last one brings it to 0 and hides the
    // stop button.
    if (m_autospinOn && m_autospinCount > 0) {
        --m_autospinCount;
        showCount();
        m_view->setAutospinStopShown(true);
    }
    if (m_autospinCount == 0)
        m_view->setAutospinStopShown(false);
    m_view->showResultMarker(std::nullopt);
    m_board->disableButtons();
    disableBetting();
    m_board->recordRebet();

    PlayerState &player = m_context.player();
    const QList<double> bets = m_board->betList();
    const auto draw = rr::choose(bets, m_setting, m_random);
    // Read now for the history entry, ahead of the forgetTotal() further down.
    const double total = m_board->totalBet();
    if (!draw) {
        qCWarning(lcGame) << "the spin roulette's board made no draw";
        networkError();
        return;
    }
    if (draw->nextSetting)
        m_setting.name = *draw->nextSetting;
    m_result = draw->result;
    // The win is known before the wheel moves, because the ticket carries it and spinEnded uses it
    // to choose how the round goes on.
    m_winAmount = m_board->winFor(m_result);

    const auto fields = spinPlayBetFields(
        SpinTicket { player.uid, player.dev, bets, player.balancePoints, m_playId, m_winAmount, m_result });
    if (!fields) {
        qCWarning(lcGame) << "the spin roulette's board makes no valid ticket";
        networkError();
        return;
    }
    // Copied so that the reply is matched against the visit that posted it, not the one current
    // when it arrives.
    const int entry = m_entry;
    m_replyPending = true;
    m_continuationDue = false;
    m_context.api().post(
        endpoint::PlayBet, *fields, true, [this, entry](const ApiOutcome &outcome) { onPlayBet(entry, outcome); });
    // Recorded under the play id this ticket was sent with; the reply will put the next one in
    // m_playId.
    m_history.append(m_playId, m_result, total, m_winAmount);
    m_board->forgetTotal();

    m_phase = SpinPhase::Spinning;
    m_view->showPlayId(m_playId);
    // The highlight's spinning state: the last result's pocket goes dark.
    m_view->showPocket(roulettewheel::HighlightNone);
    m_context.sounds().stopAllSounds();
    m_view->spinWheel(m_result);
    m_context.sounds().play(SoundCue::RouletteSpin);
}

void SpinRouletteGame::spinEnded()
{
    // Accepts the wheel's end once per spin, and not at all after a stop.
    if (!showing() || m_phase != SpinPhase::Spinning)
        return;
    m_phase = SpinPhase::ResultShown;
    m_view->setIdleRotation(true);
    m_presenter->present(m_result);
    // A win goes on once the sweep has emptied the board; anything else after a plain pause.
    if (!(m_winAmount > 0))
        m_pause = m_context.scheduler().singleShot(ContinueAfterMs, [this] { continueAfterResult(); });
}

void SpinRouletteGame::resultSwept()
{
    // Without a win the pause set in spinEnded does the continuing, so a sweep then is left alone.
    if (m_winAmount > 0)
        continueAfterResult();
}

void SpinRouletteGame::continueAfterResult()
{
    // Going on changes the phase to Betting or Spinning, so a second call for the same result does
    // nothing.
    if (!showing() || m_phase != SpinPhase::ResultShown)
        return;
    // The reply brings the play id, balance and settings the next spin needs, so the round waits
    // in ResultShown and onPlayBet resumes it.
    if (m_replyPending) {
        m_continuationDue = true;
        return;
    }
    if (m_autospinOn && m_autospinCount > 0) {
        // The previous stakes go back on the board first, because spin() draws, totals and tickets
        // whatever lies there.
        m_board->restakePrevious();
        spin();
        return;
    }
    m_phase = SpinPhase::Betting;
    enableBetting();
    m_board->setIdleButtons();
    // After a win the marker stays until the next spin clears it.
    if (!(m_winAmount > 0))
        m_view->showResultMarker(std::nullopt);
}

// --- Auto-spin -------------------------------------------------------------------------

bool SpinRouletteGame::controlsActive() const
{
    // Open betting is the test, so the auto-spin switch and count cannot be changed while a spin
    // runs.
    return showing() && m_board && m_board->bettingOpen();
}

void SpinRouletteGame::showCount()
{
    m_view->showAutospinCount(QString::number(m_autospinCount));
}

void SpinRouletteGame::toggleAutospin()
{
    if (!controlsActive())
        return;
    // Switching off keeps the count, so switching on again resumes with the same number.
    // autospinStop() is what resets it.
    m_autospinOn = !m_autospinOn;
    m_view->showAutospinOn(m_autospinOn);
    if (m_autospinOn)
        showCount();
    else
        m_view->setAutospinStopShown(false);
}

void SpinRouletteGame::autospinPlus()
{
    if (!controlsActive())
        return;
    ++m_autospinCount;
    showCount();
}

void SpinRouletteGame::autospinMinus()
{
    // Stops at zero, so the count cannot turn negative.
    if (!controlsActive() || m_autospinCount <= 0)
        return;
    --m_autospinCount;
    showCount();
}

void SpinRouletteGame::autospinStop()
{
    // Checks only that the screen is showing, because it has to work during a spin, when betting
    // is closed. The spin under way still finishes; continueAfterResult then finds auto-spin off
    // and reopens betting.
    if (!showing())
        return;
    m_view->setAutospinStopShown(false);
    m_view->showAutospinOn(false);
    m_autospinOn = false;
    m_autospinCount = 0;
    m_view->showAutospinCount({});
}

// --- Stopping and leaving --------------------------------------------------------------

void SpinRouletteGame::stopGame()
{
    // The phase is set first, so a wheel end or bet reply that still arrives is ignored. The
    // checks on presenter, view and board let this run before a screen was ever entered.
    m_phase = SpinPhase::Stopped;
    m_pause.cancel();
    if (m_presenter)
        m_presenter->stop();
    m_context.sounds().stopAllSounds();
    if (m_view) {
        m_view->setIdleRotation(false);
        m_view->stopAnimations();
    }
    if (m_board)
        disableBetting();
}

void SpinRouletteGame::closeGame()
{
    // Chips placed since the last spin never went to the server: they go back to the balance
    // the lobby shows. A spin's own chips are the server's.
    if (m_board && m_phase == SpinPhase::Betting)
        m_board->giveBackStakes();
    stopGame();
    // Whatever this visit still awaits finds a later entry and is dropped.
    ++m_entry;
    m_context.showScreen(ScreenId::LobbyScreen);
}
