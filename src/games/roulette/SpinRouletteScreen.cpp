/*
 * Builds the elements of the spin roulette screen and draws on them what the controller decides.
 * enter() lays everything out on the stage layer, ties the board and buttons to the game and hands
 * the screen over at the end; from then on the game drives the picture through the view methods.
 * Clicks run the other way, through handlers that do nothing once the screen no longer shows.
 * Elements are held through weak pointers and tested before use, while the panels are created in
 * enter(), which therefore has to run before the view methods that use them.
 */
#include "games/roulette/SpinRouletteScreen.h"

#include "games/common/GameContext.h"
#include "games/roulette/RouletteRoomArt.h"
#include "games/roulette/SpinRouletteGame.h"
#include "ui/ArtKit.h"
#include "ui/Looks.h"
#include "ui/Stage.h"

namespace {

namespace room = roulette::room;

// The wheel sits high in its well so that the racetrack fits below it.
const QPointF WheelCentre(266, 322);
constexpr qreal WheelDiameter = 330;
const QPointF HistoryOrigin(452, 108);

const QRectF CloseButton(1200, 12, 64, 64);
const QRectF RecallButton(1136, 16, recall::ButtonSize, recall::ButtonSize);
const QRectF RulesButton(1010, 20, 116, 48);
const QRectF LobbyButton(1124, 98, 140, 46);
const QRectF WinNumber(24, 98, 150, 46);
const QRectF PlayId(628, 98, 220, 46);
const QRectF InfoBox(856, 98, 260, 46);
const QRectF WinPanel(1030, 636, 170, 70);
const QRectF HistoryPanel(300, 90, 680, 560);
// Over the wheel, the history and the racetrack, clear of the board and the spin controls.
const QRectF RecallPanel(4, 100, 620, 562);

// The spin and auto-spin row under the racetrack.
const QRectF SpinButton(8, 672, 128, 44);
const QRectF AutospinToggle(146, 672, 150, 44);
const QRectF MinusButton(300, 672, 44, 44);
const QRectF CountText(348, 672, 56, 44);
const QRectF PlusButton(408, 672, 44, 44);
const QRectF StopButton(458, 672, 80, 44);
const QRectF HistoryButton(544, 672, 80, 44);

// A winning stake's chip slides from its spot to the balance, shrinking as it goes.
const QPointF CollectionPoint(738, 671);
constexpr qreal SweepChipSize = 40;
constexpr qreal SweepEndScale = 0.5;
constexpr qreal SweepChipZ = 30;

void setShown(Element *element, bool shown)
{
    if (element)
        element->setVisible(shown);
}

} // namespace

SpinRouletteScreen::SpinRouletteScreen(GameContext &context, SpinRouletteGame &game)
    : m_context(context), m_game(game), m_wheel(context.scheduler(), [this] { return showing(); }), m_recall(context)
{
    // Set once for all entries: the wheel object outlives the elements that build() gives it, so
    // enter() need not connect it again.
    m_wheel.setSpinEnded([this] { m_game.spinEnded(); });
}

bool SpinRouletteScreen::showing() const
{
    return m_context.isShowing(ScreenId::SpinRoulette);
}

void SpinRouletteScreen::enter()
{
    // The stage was emptied for this entry, and with it the chips of an earlier sweep.
    m_sliding.clear();
    QGraphicsItem *layer = m_context.stage().layer();
    m_room = addBackdrop(QStringLiteral("roulette.room"), room::backdrop(WheelCentre, WheelDiameter), layer);
    m_wheel.build(*roulettewheel::wheelSetup(ScreenId::SpinRoulette), layer, WheelCentre, WheelDiameter);
    const PanelContext panels { m_context.scheduler(), layer, [this] { return showing(); } };
    // emplace() destroys the strip of the previous visit before making the new one; the panels
    // further down are renewed the same way.
    m_history.emplace(*historyStripStyle(ScreenId::SpinRoulette), layer, HistoryOrigin);
    buildConsole(panels);
    // The game makes its board first, with m_board as the view to draw it, because build() below
    // takes that same board.
    RouletteBoard &board = m_game.newBoard(m_board);
    const BoardSetup setup = *boardSetup(ScreenId::SpinRoulette);
    // The bets go with the spin: the confirm control only shows that chips are down.
    m_board.build(
        setup, room::boardPlaces(QRectF(4, 466, 620, 200)), layer, board, [this] { return showing(); },
        QStringLiteral("CONFIRM"), [] {});
    buildControls(panels);
    m_rules.emplace(panels, setup, RulesButton);
    m_historyPanel.emplace(panels, HistoryPanel);
    m_alert.emplace(panels, [this] { m_game.closeGame(); });
    // Comes last because from here on the game may call the view methods, and these reach through
    // m_rules, m_historyPanel and m_alert without a test.
    m_game.enterScreen(*this);
}

// Makes a captioned, armed button; a click that arrives after a change of screen is dropped. The
// button is also the connection's context object, so deleting it ends the connection and with it
// the stored action.
Element *SpinRouletteScreen::addButton(const QString &name, const QRectF &where, const QString &caption,
    art::ButtonStyle style, std::function<void()> action)
{
    Element *button = addElement(name, where, kit::actionButton(style), m_context.stage().layer());
    button->setLabel(caption);
    button->setArmed(true);
    QObject::connect(button, &Element::clicked, button, [this, action = std::move(action)] {
        if (showing())
            action();
    });
    return button;
}

void SpinRouletteScreen::buildConsole(const PanelContext &panels)
{
    QGraphicsItem *layer = panels.layer;
    m_playerLines.build(layer, QStringLiteral("SPIN ROULETTE"), 480);
    m_playId = addElement(QStringLiteral("spin.playId"), PlayId, kit::infoPanel(QStringLiteral("PLAY ID")), layer);
    m_winNumber = addElement(
        QStringLiteral("spin.winNumber"), WinNumber, art::text(kit::Gold, 34, Qt::AlignCenter, true), layer);
    // The amount carries its own "Win :" label, so the box has no title of its own.
    m_win = addElement(QStringLiteral("roulette.win"), WinPanel, kit::infoPanel({}), layer);
    m_infoBox.emplace(panels, InfoBox);
    m_infoBox->setMessage(QStringLiteral("bets"));
}

void SpinRouletteScreen::buildControls(const PanelContext &)
{
    using art::ButtonStyle;
    addButton(QStringLiteral("spin.spin"), SpinButton, QStringLiteral("SPIN"), ButtonStyle::Gold,
        [this] { m_game.pressSpin(); });
    m_autospin = addButton(QStringLiteral("spin.autospin"), AutospinToggle, QStringLiteral("AUTO"), ButtonStyle::Dark,
        [this] { m_game.toggleAutospin(); });
    // Replaces the painter from addButton(), since this button shows a lasting on or off state,
    // which showAutospinOn() sets as its visual state.
    m_autospin->setPainter(art::toggle());
    m_minus = addButton(QStringLiteral("spin.autoMinus"), MinusButton, QStringLiteral("-"), ButtonStyle::Dark,
        [this] { m_game.autospinMinus(); });
    m_count = addElement(QStringLiteral("spin.autoCount"), CountText,
        art::text(kit::GoldLight, 24, Qt::AlignCenter, true), m_context.stage().layer());
    m_plus = addButton(QStringLiteral("spin.autoPlus"), PlusButton, QStringLiteral("+"), ButtonStyle::Dark,
        [this] { m_game.autospinPlus(); });
    // Left out of setControlsEnabled(): the game shows or hides it through setAutospinStopShown(),
    // so it can be pressed while the other auto-spin controls are disarmed.
    m_stop = addButton(QStringLiteral("spin.autoStop"), StopButton, QStringLiteral("STOP"), ButtonStyle::Red,
        [this] { m_game.autospinStop(); });
    // Always active: the panel is a snapshot, also during a spin.
    addButton(QStringLiteral("spin.historyButton"), HistoryButton, QStringLiteral("LIST"), ButtonStyle::Green,
        [this] { m_historyPanel->open(m_game.gameHistory()); });
    const auto close = [this] { m_game.closeGame(); };
    // Made without addButton() because it takes its own painter and no caption; arming it and
    // testing for a showing screen therefore have to be repeated here.
    Element *closeButton
        = addElement(QStringLiteral("rouletteClose"), CloseButton, art::closeButton(), m_context.stage().layer());
    closeButton->setArmed(true);
    QObject::connect(closeButton, &Element::clicked, closeButton, [this, close] {
        if (showing())
            close();
    });
    m_lobby
        = addButton(QStringLiteral("roul_BackToLobby"), LobbyButton, QStringLiteral("LOBBY"), ButtonStyle::Dark, close);
    m_lobby->setPainter(art::button(ButtonStyle::Dark));
    m_recall.build(
        { ScreenId::SpinRoulette, gameid::SpinRoulette, QStringLiteral("rouletteRecall"), RecallButton, RecallPanel },
        m_context.stage().layer());
}

// --- What the controller shows -----------------------------------------------------------

void SpinRouletteScreen::showPlayer(const QString &userName, const QString &version)
{
    m_playerLines.show(userName, version);
}

void SpinRouletteScreen::setBackgroundState(int state)
{
    if (m_room)
        m_room->setVisualState(state);
}

void SpinRouletteScreen::showPlayId(const QString &text)
{
    if (m_playId)
        m_playId->setLabel(text);
}

// The spin button stays armed, so pressSpin() is also called while these controls are off, and
// whether to spin has to be decided there.
void SpinRouletteScreen::setControlsEnabled(bool enabled)
{
    for (Element *control : { m_autospin.data(), m_plus.data(), m_minus.data() })
        if (control)
            control->setArmed(enabled);
    m_rules->setButtonEnabled(enabled);
}

void SpinRouletteScreen::hideRulesPanel()
{
    m_rules->close();
}

void SpinRouletteScreen::setLobbyButtonShown(bool shown)
{
    setShown(m_lobby, shown);
}

void SpinRouletteScreen::showAutospinOn(bool on)
{
    if (m_autospin)
        m_autospin->setVisualState(on ? look::Active : look::Rest);
}

void SpinRouletteScreen::showAutospinCount(const QString &text)
{
    if (m_count)
        m_count->setLabel(text);
}

void SpinRouletteScreen::setAutospinStopShown(bool shown)
{
    setShown(m_stop, shown);
}

void SpinRouletteScreen::showAlert(const QString &line1, const QString &line2)
{
    m_alert->showAlert(line1, line2);
}

void SpinRouletteScreen::hideAlert()
{
    m_alert->hideAlert();
}

void SpinRouletteScreen::showInfoBoxAtRest()
{
    m_infoBox->showInfoBox();
}

void SpinRouletteScreen::hideHistoryPanel()
{
    m_historyPanel->close();
}

void SpinRouletteScreen::setMinimumBetHidden()
{
    m_board.setMinimumBetPopupVisible(false);
}

void SpinRouletteScreen::showRestingWheel()
{
    m_wheel.hideBall();
    m_wheel.setPocketHighlight(roulettewheel::HighlightNone);
}

void SpinRouletteScreen::setIdleRotation(bool on)
{
    m_wheel.setIdleRotation(on);
}

void SpinRouletteScreen::spinWheel(int number)
{
    dropSlidingChips();
    m_wheel.startSpin(number);
}

void SpinRouletteScreen::stopAnimations()
{
    m_wheel.stop();
    dropSlidingChips();
}

// --- The result --------------------------------------------------------------------------

void SpinRouletteScreen::clearMessages()
{
}

void SpinRouletteScreen::showResultMarker(std::optional<int> spot)
{
    if (spot)
        m_board.showResultMarker(*spot);
    else
        m_board.hideResultMarker();
}

// Moves one spot's chip towards the balance, for repeated calls with progress rising to 1. The
// first call for a spot creates the chip, the calls between move it and a call at 1 or more
// deletes it; a spot without an element or board entry gets no chip.
void SpinRouletteScreen::slideChip(int spot, double progress)
{
    // operator[] adds an empty entry for a new spot, and the reference points into the hash:
    // nothing may insert into or clear m_sliding while it is in use. After the remove() below it
    // must not be touched again.
    QPointer<Element> &chip = m_sliding[spot];
    if (!chip) {
        Element *from = m_board.spotElement(spot);
        const RouletteBoard *board = m_game.board();
        if (!from || !board || spot >= board->spots().size())
            return;
        const QPointF centre = from->mapToScene(from->boundingRect().center());
        chip = addElement(QStringLiteral("spin.sweepChip%1").arg(spot),
            QRectF(centre - QPointF(SweepChipSize, SweepChipSize) / 2, QSizeF(SweepChipSize, SweepChipSize)),
            kit::chip(board->spots()[spot].betValue), m_context.stage().layer());
        chip->setAcceptedMouseButtons(Qt::NoButton);
        chip->setZValue(SweepChipZ);
        // The starting point is kept with the chip because setPos() moves it and each step is
        // computed from the start, not from the last position.
        chip->setData(0, centre);
        // The spot's own chip has left it.
        m_board.showSpotAmount(spot, std::nullopt);
    }
    if (progress >= 1) {
        delete chip.data();
        m_sliding.remove(spot);
        return;
    }
    const QPointF start = chip->data(0).toPointF();
    const QPointF at = start + (CollectionPoint - start) * progress;
    // A chip that starts centred at (300, 500) has at progress 0.5 its centre at (519, 585.5) and
    // a scale of 1 - 0.5 * 0.5 = 0.75. Its position is that centre less 40 * 0.75 / 2 = 15 each
    // way, (504, 570.5), so it shrinks about its middle and not towards a corner.
    chip->setScale(1 - (1 - SweepEndScale) * progress);
    chip->setPos(at - QPointF(SweepChipSize, SweepChipSize) * chip->scale() / 2);
}

void SpinRouletteScreen::dropSlidingChips()
{
    // An entry may hold a null pointer, which delete ignores, so chips that were never made or are
    // already gone need no separate case.
    for (const QPointer<Element> &chip : std::as_const(m_sliding))
        delete chip.data();
    m_sliding.clear();
}

void SpinRouletteScreen::showWin(const QString &text)
{
    if (m_win)
        m_win->setLabel(text);
}

void SpinRouletteScreen::showBalance(const QString &text)
{
    m_board.showBalance(text);
}

void SpinRouletteScreen::showWinNumber(const QString &text, const QColor &colour)
{
    if (!m_winNumber)
        return;
    m_winNumber->setLabel(text);
    // An invalid colour, such as a default-made QColor, gives the gold that the element started
    // with.
    m_winNumber->setPainter(art::text(colour.isValid() ? colour : kit::Gold, 34, Qt::AlignCenter, true));
}

void SpinRouletteScreen::showPocket(int state)
{
    m_wheel.setPocketHighlight(state);
}

void SpinRouletteScreen::showHistory(const QList<int> &results)
{
    m_history->refresh(results);
}
