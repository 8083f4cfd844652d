/*
 * Builds the live table's graphics at each entry, hands the player's clicks to the controller and
 * draws what the controller and its result presenter ask for. enter() puts the elements on the
 * stage's layer, takes a fresh board from the controller on the way and calls enterScreen last,
 * and from then on control comes back through the view methods. Those working on a panel or
 * element that may be missing test it first and do nothing without it. Winning chips travel as
 * graphics of their own, one per spot, kept in m_sliding until they arrive or are dropped.
 */
#include "games/roulette/LiveRouletteScreen.h"

#include "games/common/GameContext.h"
#include "games/roulette/LiveRouletteGame.h"
#include "games/roulette/RouletteRoomArt.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Stage.h"

namespace {

namespace room = roulette::room;

// The console along the top.
const QRectF CloseButton(1200, 12, 64, 64);
const QRectF RecallButton(1136, 16, recall::ButtonSize, recall::ButtonSize);
// Over the wheel, the history and the racetrack, clear of the board.
const QRectF RecallPanel(16, 102, 600, 586);
const QRectF LobbyButton(1124, 98, 140, 46);
const QRectF ClockDial(1048, 4, 80, 80);
const QRectF TimerText(820, 14, 220, 44);
const QRectF InfoLine(628, 98, 480, 46);
const QPointF HistoryOrigin(494, 150);
const QRectF PlayIdText(120, 46, 200, 24);
const QRectF WinNumberText(300, 8, 110, 74);
const QRectF MessageLine(820, 58, 220, 24);
const QRectF Notice(40, 692, 420, 24);
// A smaller wheel than the timed tables', so the racetrack fits below it.
constexpr QPointF WheelCentre(240, 318);
constexpr qreal WheelDiameter = 372;
// The wheel reaches down to 318 + 372 / 2 = 504, which leaves 36 free above the racetrack.
const QRectF Racetrack(24, 540, 446, 144);
const QRectF RulesButton(1150, 562, 114, 52);
// CollectionPoint is this panel's centre, 1030 + 170 / 2 = 1115 by 636 + 70 / 2 = 671, and has to
// move with it.
const QRectF WinPanel(1030, 636, 170, 70);
const QRectF InfoBoxPlace(768, 236, 360, 150);
// Where winning chips slide to: the win panel.
const QPointF CollectionPoint(1115, 671);
constexpr qreal SlidingChipSize = 40;
// Replaces the size of 72 the text is built with, as soon as a valid colour arrives.
constexpr int WinNumberPixels = 60;

} // namespace

LiveRouletteScreen::LiveRouletteScreen(GameContext &context, LiveRouletteGame &game)
    : m_context(context), m_game(game), m_wheel(context.scheduler(), [this] { return showing(); }), m_recall(context)
{
}

bool LiveRouletteScreen::showing() const
{
    return m_context.isShowing(ScreenId::LiveRoulette);
}

void LiveRouletteScreen::enter()
{
    // Forgets the chips of an earlier entry without deleting them, unlike dropSlidingChips.
    m_sliding.clear();
    QGraphicsItem *layer = m_context.stage().layer();
    m_room = addBackdrop(QStringLiteral("roulette.room"), room::backdrop(WheelCentre, WheelDiameter), layer);
    m_wheel.build(*roulettewheel::wheelSetup(ScreenId::LiveRoulette), layer, WheelCentre, WheelDiameter);
    const PanelContext panels { m_context.scheduler(), layer, [this] { return showing(); } };
    m_history.emplace(*historyStripStyle(ScreenId::LiveRoulette), layer, HistoryOrigin);
    buildConsole(panels);
    // The controller makes the board here because the elements built next need it, and enterScreen
    // configures it.
    RouletteBoard &board = m_game.newBoard(m_board);
    const BoardSetup setup = *boardSetup(ScreenId::LiveRoulette);
    m_board.build(
        setup, room::boardPlaces(Racetrack, QRectF(1116, 494, 150, 52)), layer, board, [this] { return showing(); },
        QStringLiteral("CONFIRM"), [this] { m_game.pressConfirm(); });
    buildButtons(panels);
    m_rules.emplace(panels, setup, RulesButton);
    m_infoBox.emplace(panels, InfoBoxPlace);
    m_alert.emplace(panels, [this] { m_game.closeGame(); });
    // Comes last: it calls the view methods at once to set the opening state, and an element not
    // yet built would miss it.
    m_game.enterScreen(*this);
}

void LiveRouletteScreen::buildConsole(const PanelContext &panels)
{
    QGraphicsItem *layer = panels.layer;
    m_playerLines.build(layer, QStringLiteral("LIVE ROULETTE"), 440);
    m_playId = addElement(QStringLiteral("roulette.playId"), PlayIdText,
        art::text(QColor(0xd8, 0xc0, 0x9a), 16, Qt::AlignLeft | Qt::AlignVCenter), layer);
    m_timer = addElement(QStringLiteral("roulette.timer"), TimerText, kit::lineText(kit::GoldLight, 30), layer);
    m_dial.emplace(panels, ClockDial);
    m_infoText = addMessageLine(panels, QStringLiteral("roulette.info"), InfoLine);
    m_message = addMessageLine(panels, QStringLiteral("roulette.message"), MessageLine);
    m_winNumber = addElement(
        QStringLiteral("roulette.winNumber"), WinNumberText, art::text(Qt::green, 72, Qt::AlignCenter, true), layer);
    // Lets clicks in the number's box through to whatever lies beneath it.
    m_winNumber->setAcceptedMouseButtons(Qt::NoButton);
    addElement(QStringLiteral("roulette.notice"), Notice, art::amusementNotice(), layer);
}

void LiveRouletteScreen::buildButtons(const PanelContext &panels)
{
    QGraphicsItem *layer = panels.layer;
    // The amount carries its own "Win :" label, so the box has no title of its own.
    m_win = addElement(QStringLiteral("roulette.win"), WinPanel, kit::infoPanel({}), layer);
    // Serves both the close and the lobby button, and ignores a click that arrives when another
    // screen is up.
    const auto closeGame = [this] {
        if (showing())
            m_game.closeGame();
    };
    Element *close = addElement(QStringLiteral("rouletteClose"), CloseButton, art::closeButton(), layer);
    close->setArmed(true);
    QObject::connect(close, &Element::clicked, close, closeGame);
    m_lobby = addElement(QStringLiteral("roul_BackToLobby"), LobbyButton, art::button(art::ButtonStyle::Dark), layer);
    m_lobby->setLabel(QStringLiteral("LOBBY"));
    m_lobby->setArmed(true);
    // Hidden until enableBetting shows it, and hidden again when betting closes; the close button
    // is not tied to betting.
    m_lobby->setVisible(false);
    QObject::connect(m_lobby, &Element::clicked, m_lobby, closeGame);
    m_recall.build(
        { ScreenId::LiveRoulette, gameid::LiveRoulette, QStringLiteral("rouletteRecall"), RecallButton, RecallPanel },
        layer);
}

// --- What a result shows -----------------------------------------------------------------

void LiveRouletteScreen::clearMessages()
{
    showMessage({});
    showInfoText({});
}

void LiveRouletteScreen::showResultMarker(std::optional<int> spot)
{
    // A straight-up spot's index is its number.
    if (spot)
        m_board.showResultMarker(*spot);
    else
        m_board.hideResultMarker();
}

void LiveRouletteScreen::slideChip(int spot, double progress)
{
    // Looking up a spot for the first time adds a null pointer, which is how the first step of a
    // slide knows to make the chip.
    QPointer<Element> &chip = m_sliding[spot];
    Element *from = m_board.spotElement(spot);
    if (!chip) {
        const RouletteBoard *board = m_game.board();
        // Without the spot's element, the board or an entry for the spot there is no start point
        // or stake to draw, so this step shows nothing.
        if (!from || !board || spot >= board->spots().size())
            return;
        chip = addElement(QStringLiteral("roulette.slidingChip%1").arg(spot),
            QRectF(QPointF(0, 0), QSizeF(SlidingChipSize, SlidingChipSize)), kit::chip(board->spots()[spot].betValue),
            m_context.stage().layer());
        chip->setAcceptedMouseButtons(Qt::NoButton);
        chip->setZValue(from->zValue() + 100);
        // The graphic leaves its spot; the stake stays there until the sweep ends.
        m_board.showSpotAmount(spot, std::nullopt);
    }
    // If the spot's element has gone in mid-slide, start and end coincide and the chip sits at the
    // collection point.
    const QPointF start = from ? from->mapToScene(QRectF(QPointF(0, 0), from->size()).center()) : CollectionPoint;
    // Straight line from start to end: from (700, 300) at progress 0.5 the centre is (907.5,
    // 485.5), and the chip's corner lies 20 up and left of it.
    const QPointF centre = start + (CollectionPoint - start) * progress;
    chip->setPos(centre - QPointF(SlidingChipSize / 2, SlidingChipSize / 2));
    if (progress >= 1) {
        // chip refers to the entry in the hash, so the graphic is deleted before remove ends the
        // entry. Another call for this spot would begin a new chip.
        delete chip.data();
        m_sliding.remove(spot);
    }
}

void LiveRouletteScreen::dropSlidingChips()
{
    // A chip already deleted elsewhere reads as null here, and deleting null does nothing.
    for (const QPointer<Element> &chip : std::as_const(m_sliding))
        delete chip.data();
    m_sliding.clear();
}

void LiveRouletteScreen::showWin(const QString &text)
{
    if (m_win)
        m_win->setLabel(text);
}

void LiveRouletteScreen::showBalance(const QString &text)
{
    m_board.showBalance(text);
}

void LiveRouletteScreen::showWinNumber(const QString &text, const QColor &colour)
{
    if (!m_winNumber)
        return;
    // An invalid colour, such as the default one enterScreen passes, keeps the last painter and
    // changes just the text.
    if (colour.isValid())
        m_winNumber->setPainter(art::text(colour, WinNumberPixels, Qt::AlignCenter, true));
    m_winNumber->setLabel(text);
}

void LiveRouletteScreen::showPocket(int state)
{
    // Takes a highlight state, not a winning number; the controller converts one with
    // highlightStateFor.
    m_wheel.setPocketHighlight(state);
}

void LiveRouletteScreen::showHistory(const QList<int> &results)
{
    if (m_history)
        m_history->refresh(results);
}

// --- What the controller shows -----------------------------------------------------------

void LiveRouletteScreen::showBackground(int state)
{
    if (m_room)
        m_room->setVisualState(state);
}

void LiveRouletteScreen::showPlayer(const QString &userName, const QString &version)
{
    m_playerLines.show(userName, version);
}

void LiveRouletteScreen::showPlayId(const QString &text)
{
    if (m_playId)
        m_playId->setLabel(QStringLiteral("Play ID: ") + text);
}

void LiveRouletteScreen::showTimer(const QString &text)
{
    if (m_timer)
        m_timer->setLabel(text);
}

void LiveRouletteScreen::showClockState(int state)
{
    // The state is the seconds gone in the draw, not those left.
    if (m_dial)
        m_dial->show(state, {});
}

void LiveRouletteScreen::showInfoText(const QString &text)
{
    if (m_infoText)
        m_infoText->setLabel(text);
}

void LiveRouletteScreen::showMessage(const QString &text)
{
    if (m_message)
        m_message->setLabel(text);
}

void LiveRouletteScreen::hideTooltip()
{
    m_board.hideTooltip();
}

void LiveRouletteScreen::showInfoBoxAtRest()
{
    if (m_infoBox)
        m_infoBox->showInfoBox();
}

void LiveRouletteScreen::playInfoBoxWait()
{
    if (!m_infoBox)
        return;
    m_infoBox->setMessage(QStringLiteral("wait"));
    m_infoBox->playInfoBox();
}

void LiveRouletteScreen::hideInfoBox()
{
    if (m_infoBox)
        m_infoBox->hideInfoBox();
}

void LiveRouletteScreen::showAlert(const QString &line1, const QString &line2)
{
    if (m_alert)
        m_alert->showAlert(line1, line2);
}

void LiveRouletteScreen::hideAlert()
{
    if (m_alert)
        m_alert->hideAlert();
}

void LiveRouletteScreen::setRulesEnabled(bool enabled)
{
    if (m_rules)
        m_rules->setEnabled(enabled);
}

void LiveRouletteScreen::setLobbyButtonVisible(bool visible)
{
    if (m_lobby)
        m_lobby->setVisible(visible);
}

void LiveRouletteScreen::showRestingWheel(int number)
{
    m_wheel.showRestingResult(number);
}

void LiveRouletteScreen::hideBall()
{
    m_wheel.hideBall();
}

void LiveRouletteScreen::setIdleRotation(bool on)
{
    m_wheel.setIdleRotation(on);
}

void LiveRouletteScreen::spinWheel(int number)
{
    m_wheel.startSpin(number);
}

void LiveRouletteScreen::stopAnimations()
{
    // The chips are dropped along with the wheel because a stopped sweep makes no further steps,
    // and those still under way would stay on the table.
    m_wheel.stop();
    dropSlidingChips();
}
