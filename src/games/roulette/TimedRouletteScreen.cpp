/*
 * Builds a timed table's elements at every entry and afterwards passes traffic both ways: clicks
 * and the end of a spin go to the controller, and the controller's decisions become labels, visual
 * states and animations. The setup chosen on entry settles which optional parts exist, and the
 * later show calls test those parts or the setup again to find the right form. The order on entry
 * matters: the elements and the board must stand before the controller is told, because it then
 * resumes the draw under way and shows it through this same object.
 */
#include "games/roulette/TimedRouletteScreen.h"

#include "games/common/GameContext.h"
#include "games/roulette/RouletteRoomArt.h"
#include "games/roulette/TimedRouletteGame.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Stage.h"

namespace {

namespace room = roulette::room;
namespace rart = roulette::art;

// The console along the top.
const QRectF CountdownDial(1040, 4, 80, 80);
// Short of the recall button; its digits need less than half its width.
const QRectF CountdownText(960, 6, 168, 76);
const QRectF BlinkLamp(900, 16, 56, 56);
const QRectF CloseButton(1200, 12, 64, 64);
const QRectF RecallButton(1136, 16, recall::ButtonSize, recall::ButtonSize);
// Over the wheel and the history, clear of the board.
const QRectF RecallPanel(16, 130, 600, recall::PanelHeight);
const QRectF LobbyButton(1124, 98, 140, 46);
// The banner and the text line share this rectangle, so showing one means hiding or clearing the
// other.
const QRectF InfoDisplay(628, 98, 480, 46);
const QPointF HistoryOrigin(494, 150);
const QRectF BonusBox(24, 100, 170, 48);
const QRectF MessageLine(40, 630, 440, 28);
const QRectF Notice(56, 684, 420, 28);
const QRectF TakeButton(1150, 560, 114, 56);
const QRectF WinPanel(1030, 636, 170, 70);
// Between the bonus box and the history strip, above the wheel.
const QRectF RulesButton(356, 100, 116, 44);
// Across the lower half of the wheel, clear of the board and its buttons.
const QRectF WinFigure(56, 430, 420, 150);

} // namespace

// The wheel gets a predicate rather than a fixed answer, so it can ask at any later moment whether
// its table is still in front.
TimedRouletteScreen::TimedRouletteScreen(GameContext &context, TimedRouletteGame &game)
    : m_context(context), m_game(game), m_wheel(context.scheduler(), [this] { return showing(); }), m_recall(context)
{
    m_wheel.setSpinEnded([this] { m_game.spinEnded(); });
}

// False until the first entry, while there is no setup. After that it compares with the screen of
// the latest entry, so one object answers for both tables.
bool TimedRouletteScreen::showing() const
{
    return m_table && m_context.isShowing(m_table->screen);
}

void TimedRouletteScreen::enter(ScreenId screen)
{
    // The lookup gives null for a screen that is not one of the two timed tables, and the pointer
    // is dereferenced just below, so enter() may be called with those two screens only.
    m_table = timedtable::setupFor(screen);
    QGraphicsItem *layer = m_context.stage().layer();
    addBackdrop(QStringLiteral("roulette.room"), room::backdrop(), layer);
    m_wheel.build(*roulettewheel::wheelSetup(screen), layer, room::WheelCentre, room::WheelDiameter);
    const PanelContext panels { m_context.scheduler(), layer, [this] { return showing(); } };
    // emplace() destroys the strip of the previous entry before it makes the new one; the other
    // optional parts are renewed the same way.
    m_history.emplace(*historyStripStyle(screen), layer, HistoryOrigin);
    buildConsole(panels);
    buildButtons(panels);
    // The controller needs a new board before the board's elements are built, because build()
    // takes that board as the target of the player's input.
    RouletteBoard &board = m_game.newBoard(m_board);
    m_board.build(
        *boardSetup(screen), room::boardPlaces(QRectF(310, 220, 660, 256), QRectF(1116, 494, 150, 52)), layer, board,
        [this] { return showing(); }, QStringLiteral("BET OK"), [this] { m_game.pressSubmit(); });
    // The rules open at any moment; the draw goes on beneath them.
    m_rules.emplace(panels, *boardSetup(screen), RulesButton);
    m_winFigure.emplace(panels, WinFigure);
    // This comes last because the controller may show the countdown, the history or a result
    // straight away, and those calls use the parts made above.
    m_game.enterScreen(*m_table, *this);
}

// Leaves exactly one form of the countdown behind, a dial or a text, which is what showCountdown()
// tests to choose its output.
void TimedRouletteScreen::buildConsole(const PanelContext &panels)
{
    QGraphicsItem *layer = panels.layer;
    m_playerLines.build(layer,
        m_table->screen == ScreenId::TimedRoulette32 ? QStringLiteral("ROULETTE 32") : QStringLiteral("ROULETTE 33"),
        480);
    if (m_table->countdown == CountdownStyle::NumberAndDial) {
        m_dial.emplace(panels, CountdownDial);
        m_countdownText = nullptr;
    } else {
        m_dial.reset();
        m_countdownText = addElement(QStringLiteral("roulette.countdown"), CountdownText, kit::countdown(), layer);
    }
    // The lamp outlives an entry unless it is reset, so a visit to a table without one must drop
    // it; setBlinkVisible() takes an empty lamp as nothing to do.
    if (m_table->blinkIndicator)
        m_blink.emplace(panels, BlinkLamp);
    else
        m_blink.reset();
    // The banner is made for both tables, since table 33 needs it during a real game. Only the
    // text line depends on the setup, and it stays null on table 32.
    m_banner.emplace(panels, InfoDisplay);
    m_infoText = m_table->infoBanner ? nullptr : addMessageLine(panels, QStringLiteral("roulette.info"), InfoDisplay);
    m_bonus.emplace(panels, BonusBox);
    m_message = addMessageLine(panels, QStringLiteral("roulette.message"), MessageLine);
    addElement(QStringLiteral("roulette.notice"), Notice, art::amusementNotice(), layer);
}

void TimedRouletteScreen::buildButtons(const PanelContext &panels)
{
    QGraphicsItem *layer = panels.layer;
    m_win = addElement(QStringLiteral("roulette.win"), WinPanel, kit::infoPanel(QStringLiteral("WIN")), layer);
    m_take.emplace(panels, TakeButton, [this] { m_game.claimWin(); });
    // Close and lobby share this handler. A click that arrives when the table is no longer showing
    // is dropped, so it can't close a game on another screen.
    const auto closeGame = [this] {
        if (showing())
            m_game.closeGame();
    };
    Element *close = addElement(QStringLiteral("roulette.close"), CloseButton, art::closeButton(), layer);
    close->setArmed(true);
    // The element is also the connection's context object, so the connection ends with the element
    // and none pile up over repeated entries.
    QObject::connect(close, &Element::clicked, close, closeGame);
    Element *lobby
        = addElement(QStringLiteral("roulette.lobby"), LobbyButton, art::button(art::ButtonStyle::Dark), layer);
    lobby->setLabel(QStringLiteral("LOBBY"));
    lobby->setArmed(true);
    QObject::connect(lobby, &Element::clicked, lobby, closeGame);
    m_recall.build(
        { m_table->screen, m_table->gameId, QStringLiteral("roulette.recall"), RecallButton, RecallPanel }, layer);
}

// --- What the controller shows -----------------------------------------------------------

void TimedRouletteScreen::showCountdown(int remaining)
{
    if (m_dial) {
        // The dial counts the seconds gone; the last second leaves it as it is (a dial made at
        // an entry with no second left rests in its first state).
        m_dial->show(remaining > 0 ? std::optional<int>(rart::DialStates - remaining) : std::nullopt,
            QString::number(remaining));
        return;
    }
    // The number is not padded: 9 seconds left reads "0 : 9".
    if (m_countdownText)
        m_countdownText->setLabel(QStringLiteral("0 : ") + QString::number(remaining));
}

// On table 32 every state but Empty becomes a banner state one above its enum value, so BetTime,
// value 3, shows state 4. Table 33 takes its text from the setup by the same enum value, without
// the offset.
void TimedRouletteScreen::showInfo(TableInfo info)
{
    if (m_table->infoBanner) {
        if (info == TableInfo::Empty)
            m_banner->hide();
        else
            m_banner->show(rart::BannerState(timedtable::bannerState(info)));
        return;
    }
    // Table 33 writes its lines; only a spin with a stake shows the banner.
    if (info == TableInfo::RealGame) {
        // The line beneath is cleared too, or its last text would remain in the same place as the
        // banner.
        m_banner->show(rart::BannerState::RealGame);
        if (m_infoText)
            m_infoText->setLabel({});
        return;
    }
    // Any other state ends a real game's banner first. Empty has an empty text in the setup, so it
    // clears the line without a case of its own.
    m_banner->hide();
    if (m_infoText)
        m_infoText->setLabel(m_table->infoTexts[std::size_t(info)]);
}

// The pointer turns null when its element is deleted, so a message that comes after the elements
// are gone is ignored.
void TimedRouletteScreen::showMessage(const QString &text)
{
    if (m_message)
        m_message->setLabel(text);
}

void TimedRouletteScreen::showBonus(std::optional<double> bonus)
{
    if (bonus)
        m_bonus->showBonus(*bonus);
    else
        m_bonus->hide();
}

void TimedRouletteScreen::setTakeEnabled(bool enabled)
{
    m_take->offerTake(enabled);
}

void TimedRouletteScreen::setBlinkVisible(bool visible)
{
    if (!m_blink)
        return;
    if (visible)
        m_blink->show();
    else
        m_blink->hide();
}

void TimedRouletteScreen::showPlayer(const QString &userName, const QString &version)
{
    m_playerLines.show(userName, version);
}

void TimedRouletteScreen::showBalance(const QString &text)
{
    m_board.showBalance(text);
}

void TimedRouletteScreen::showBet(const QString &text)
{
    m_board.showTotal(text);
}

void TimedRouletteScreen::showWin(const QString &text)
{
    if (m_win)
        m_win->setLabel(text);
}

void TimedRouletteScreen::celebrateWin(const QString &amount)
{
    if (m_winFigure)
        m_winFigure->show(amount);
}

void TimedRouletteScreen::showWinningMarker(int number)
{
    m_board.showWinningMarker(number);
}

void TimedRouletteScreen::hideWinningMarkers()
{
    m_board.hideWinningNumberMarkers();
}

void TimedRouletteScreen::showHistory(const QList<int> &history)
{
    m_history->refresh(history);
}

void TimedRouletteScreen::showRestingWheel(int number)
{
    m_wheel.showRestingResult(number);
}

void TimedRouletteScreen::hideBall()
{
    m_wheel.hideBall();
}

void TimedRouletteScreen::spinWheel(int number)
{
    m_wheel.startSpin(number);
}

void TimedRouletteScreen::setWheelCentreSpinning(bool spinning)
{
    m_wheel.setCentreSpinning(spinning);
}

// Hiding the lamp goes through setBlinkVisible() because table 32 has none.
void TimedRouletteScreen::stopAnimations()
{
    m_wheel.stop();
    setBlinkVisible(false);
}
