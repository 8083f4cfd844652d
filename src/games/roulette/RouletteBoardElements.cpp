/*
 * Builds the scene elements of the roulette table and carries traffic both ways between them and
 * the board. Presses and hovers become board calls with the index of a spot, chip or racetrack
 * position, and the board answers through the view methods, which find the element by the same
 * kind of index. build comes first: it stores the setup and places that its steps read and creates
 * what the view methods change. The amount on a spot is kept as that spot's label, and one layer
 * over the felt draws all stakes from those labels.
 */
#include "games/roulette/RouletteBoardElements.h"

#include "games/roulette/RouletteSpotLimits.h"
#include "games/roulette/RouletteTableArt.h"
#include "games/roulette/RouletteTableGeometry.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Looks.h"

#include <QLocale>

namespace rr = arcade::rules::roulette;
namespace table = roulettetable;
namespace tableArt = roulettetable::art;

namespace {

// Above the felt: the spots' highlights, the zones' over the cells', then every stake in one
// layer, the markers over it all.
constexpr qreal CellZ = 1;
constexpr qreal ZoneZ = 2;
constexpr qreal StakesZ = 2.5;
constexpr qreal MarkerZ = 3;
// The popups hang from the layer, not the felt, and z counts among siblings only: 20 lifts them
// over the felt with all its children.
constexpr qreal PopupZ = 20;
constexpr QSizeF TooltipSize { 90, 34 };
constexpr qreal PanelCaption = 40;

QString amountText(double amount)
{
    return QString::number(amount, 'f', QLocale::FloatingPointShortest);
}

QString buttonName(BoardButton button)
{
    switch (button) {
    case BoardButton::Clear:
        return QStringLiteral("roulette.clear");
    case BoardButton::Double:
        return QStringLiteral("roulette.double");
    case BoardButton::Repeat:
        return QStringLiteral("roulette.repeat");
    case BoardButton::RemoveMode:
        return QStringLiteral("roulette.removeMode");
    }
    return {};
}

QString buttonCaption(BoardButton button)
{
    switch (button) {
    case BoardButton::Clear:
        return QStringLiteral("CLEAR");
    case BoardButton::Double:
        return QStringLiteral("DOUBLE");
    case BoardButton::Repeat:
        return QStringLiteral("REPEAT");
    case BoardButton::RemoveMode:
        return QStringLiteral("REMOVE");
    }
    return {};
}

} // namespace

// Connects a signal so that its action runs only while the screen is showing; with no showing test
// set, nothing runs. The element is also the connection's context, so the connection ends with it.
// Actions hold the board by reference, so the board must live as long as the elements can send
// input.
template<typename Signal>
void RouletteBoardElements::onInput(Element *element, Signal signal, std::function<void()> action)
{
    QObject::connect(element, signal, element, [this, action = std::move(action)] {
        if (m_showing && m_showing())
            action();
    });
}

// Betting starts closed, so the submit button has no effect until the board calls
// setBettingEnabled(true). Run this before the board is configured: until the spot elements exist,
// amounts and looks sent to them are lost.
void RouletteBoardElements::build(const BoardSetup &setup, const Places &places, QGraphicsItem *layer,
    RouletteBoard &board, std::function<bool()> showing, const QString &submitCaption, std::function<void()> submit)
{
    m_setup = setup;
    m_places = places;
    m_showing = std::move(showing);
    m_submit = std::move(submit);
    m_betting = false;
    buildFelt(layer, board);
    buildTray(layer, board);
    buildButtons(layer, board, submitCaption);
    buildRacetrack(layer, board);
    buildPopups(layer, board);
}

void RouletteBoardElements::buildFelt(QGraphicsItem *layer, RouletteBoard &board)
{
    const rr::Layout layout = m_setup.rules.layout;
    Element *felt = addElement(QStringLiteral("roulette.felt"), m_places.felt, tableArt::felt(layout), layer);
    felt->setAcceptedMouseButtons(Qt::NoButton);
    m_spots.clear();
    const QList<rr::Spot> &spots = rr::spots(layout);
    for (int i = 0; i < spots.size(); ++i) {
        const QRectF hit = table::hitRect(layout, i);
        // A zone is a spot of several numbers that is not an outside box. It gets the higher z so
        // that it, and not a cell under it, takes the pointer.
        const bool zone = spots[i].numbers.size() > 1 && !table::outsideBox(layout, i);
        // The hit area is in the felt's coordinates, while the art wants the chip point measured
        // from the spot's own corner: a chip point at 120, 80 in an area starting at 100, 60
        // becomes 20, 20.
        Element *spot = addElement(QStringLiteral("roulette.spot%1").arg(i), hit,
            tableArt::spot(table::chipPoint(layout, i) - hit.topLeft(), zone), felt);
        spot->setZValue(zone ? ZoneZ : CellZ);
        spot->setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
        onInput(spot, &Element::pressed, [&board, i] { board.pressSpot(i); });
        // Not tied to the screen showing: a release that got lost would leave the board's hold
        // placing chips.
        QObject::connect(spot, &Element::released, spot, [&board] { board.releasePointer(); });
        onInput(spot, &Element::secondaryPressed, [&board, i] { board.removeSpot(i); });
        onInput(spot, &Element::hoverEntered, [this, &board, spot, i] {
            // The board gets the spot's centre in scene coordinates, not the pointer's place, so
            // the tooltip keeps still within a spot. A centre at 200, 300 puts it at 210, 360
            // after the board's offset.
            board.pointerOverSpot(i, spot->mapToScene(spot->boundingRect().center()).toPoint());
            m_payoutHint.show(i, spot->mapRectToScene(spot->boundingRect()));
        });
        // Connected directly like the release, so that the hold and the payout hint end even when
        // the screen is not showing.
        QObject::connect(spot, &Element::hoverLeft, spot, [this, &board, i] {
            board.pointerOffSpot(i);
            m_payoutHint.hide();
        });
        m_spots.append(spot);
    }
    spotlimits::addPlacard(layout, RouletteBoard::Floor, RouletteBoard::Cap, felt);
    // One element as large as the felt and at its origin, so chip points need no conversion. It
    // takes neither presses nor hovers, which leaves them to the spots below.
    m_stakes = addElement(
        QStringLiteral("roulette.stakes"), QRectF(QPointF(0, 0), m_places.felt.size()), tableArt::stakes(), felt);
    m_stakes->setZValue(StakesZ);
    m_stakes->setAcceptedMouseButtons(Qt::NoButton);
    m_stakes->setAcceptHoverEvents(false);
    // Table 33 marks the winning number, screens 5 and 9 the result.
    if (m_setup.placementHidesWinningMarkers) {
        m_zeroMarker = addElement(QStringLiteral("roulette.winMarkerZero"), {}, tableArt::winningMarker(true), felt);
        m_numberMarker = addElement(QStringLiteral("roulette.winMarker"), {}, tableArt::winningMarker(false), felt);
    }
    if (m_setup.resultMarker)
        m_resultMarker = addElement(QStringLiteral("roulette.resultMarker"), {}, tableArt::winningMarker(false), felt);
    // The markers lie over the spots, so they must let presses and hovers through. They stay
    // hidden until placeMarker gives them a cell's size and place.
    for (Element *marker : { m_zeroMarker.data(), m_numberMarker.data(), m_resultMarker.data() }) {
        if (!marker)
            continue;
        marker->setZValue(MarkerZ);
        marker->setAcceptedMouseButtons(Qt::NoButton);
        marker->setAcceptHoverEvents(false);
        marker->setVisible(false);
    }
}

// Chips stand in a row with a gap of 4: with a size of 60, chip 2 starts 128 to the right of chip
// 0. The glow is added before them so that, at equal z, they are drawn over it. Its rectangle
// reaches 8 beyond the chip on each side, the same 8 that showSelectedChip subtracts.
void RouletteBoardElements::buildTray(QGraphicsItem *layer, RouletteBoard &board)
{
    const qreal size = m_places.chipSize;
    m_glow = addElement(QStringLiteral("roulette.chipGlow"),
        QRectF(m_places.tray, QSizeF(size, size)).adjusted(-8, -8, 8, 8), tableArt::chipGlow(), layer);
    m_glow->setAcceptedMouseButtons(Qt::NoButton);
    m_glow->setVisible(false);
    for (int i = 0; i < int(m_chips.size()); ++i) {
        Element *chip = addElement(QStringLiteral("roulette.chip%1").arg(i),
            QRectF(m_places.tray + QPointF(i * (size + 4), 0), QSizeF(size, size)), kit::chip(m_setup.chips[i]), layer);
        onInput(chip, &Element::clicked, [&board, i] { board.selectChip(i); });
        m_chips[i] = chip;
    }
}

void RouletteBoardElements::buildButtons(QGraphicsItem *layer, RouletteBoard &board, const QString &submitCaption)
{
    const QSizeF size = m_places.buttonSize;
    int slot = 0;
    // Each call takes the next slot, so the order of calls is the order on screen: Clear, Double,
    // Repeat, submit, then remove mode where the table has it. With a width of 100, submit starts
    // at 3 * 108 = 324.
    const auto place = [&] { return QRectF(m_places.buttons + QPointF(slot++ * (size.width() + 8), 0), size); };
    for (BoardButton button : { BoardButton::Clear, BoardButton::Double, BoardButton::Repeat }) {
        Element *element = addElement(buttonName(button), place(),
            ::art::button(button == BoardButton::Clear ? ::art::ButtonStyle::Red : ::art::ButtonStyle::Dark), layer);
        element->setLabel(buttonCaption(button));
        onInput(element, &Element::clicked, [&board, button] { board.clickButton(button); });
        m_buttons[std::size_t(button)] = element;
    }
    // Until a stake waits to be sent the button has nothing to do and looks it; a press still
    // reaches the game, which answers it.
    m_submitButton = addElement(QStringLiteral("roulette.submit"), place(),
        kit::fadedAtRest(kit::actionButton(::art::ButtonStyle::Gold)), layer);
    m_submitButton->setLabel(submitCaption);
    // Goes straight to the caller's function and not through the board, so the board's own betting
    // test is not reached; m_betting takes its place.
    onInput(m_submitButton, &Element::clicked, [this] {
        if (m_betting && m_submit)
            m_submit();
    });
    if (m_setup.removeMode) {
        Element *remove
            = addElement(buttonName(BoardButton::RemoveMode), place(), ::art::button(::art::ButtonStyle::Dark), layer);
        remove->setLabel(buttonCaption(BoardButton::RemoveMode));
        onInput(remove, &Element::clicked, [&board] { board.clickButton(BoardButton::RemoveMode); });
        m_buttons[std::size_t(BoardButton::RemoveMode)] = remove;
    } else {
        // Null makes setButtonEnabled and setButtonVisible pass over a button this table does not
        // have.
        m_buttons[std::size_t(BoardButton::RemoveMode)] = nullptr;
    }
    m_balance = addElement(
        QStringLiteral("roulette.balance"), m_places.balance, kit::infoPanel(QStringLiteral("BALANCE")), layer);
    m_total = addElement(QStringLiteral("roulette.bet"), m_places.total, kit::infoPanel(QStringLiteral("BET")), layer);
}

void RouletteBoardElements::buildRacetrack(QGraphicsItem *layer, RouletteBoard &board)
{
    m_trackPositions.clear();
    // Cleared before the early return, so a table without a racetrack keeps no pointers from an
    // earlier build.
    m_neighbour = m_panel = m_panelClose = m_track = nullptr;
    if (m_setup.racetrack == RacetrackPlace::None)
        return;
    QGraphicsItem *parent = layer;
    QPointF trackAt = m_places.racetrack.topLeft();
    if (m_setup.racetrack == RacetrackPlace::InPanel) {
        m_panel = addElement(
            QStringLiteral("roulette.racetrackPanel"), m_places.racetrack, tableArt::racetrackPanel(), layer);
        m_panel->setZValue(PopupZ);
        m_panel->setVisible(false);
        m_panelClose = addElement(QStringLiteral("roulette.racetrackClose"),
            QRectF(m_places.racetrack.width() - 50, 6, 40, 40), ::art::closeButton(), m_panel);
        // Armed once here, because setBettingEnabled leaves the close button alone.
        m_panelClose->setArmed(true);
        onInput(m_panelClose, &Element::clicked, [&board] { board.closeRacetrackPanel(); });
        parent = m_panel;
        // From here on the place is in the panel's coordinates: centred across, and below the
        // strip kept for the caption.
        trackAt = QPointF((m_places.racetrack.width() - table::TrackWidth) / 2, PanelCaption);
        m_neighbour = addElement(QStringLiteral("roulette.neighbour"), m_places.neighbourButton,
            ::art::button(::art::ButtonStyle::Green), layer);
        m_neighbour->setLabel(QStringLiteral("NEIGHBOURS"));
        m_neighbour->setVisible(false);
        onInput(m_neighbour, &Element::clicked, [&board] { board.pressNeighbourButton(); });
    }
    m_track = addElement(QStringLiteral("roulette.racetrack"),
        QRectF(trackAt, QSizeF(table::TrackWidth, table::TrackHeight)), tableArt::racetrack(), parent);
    m_track->setAcceptedMouseButtons(Qt::NoButton);
    // On the board the track fits the width its screen gives it, its cells scaled with it.
    if (m_setup.racetrack == RacetrackPlace::OnBoard && m_places.racetrack.width() > 0)
        m_track->setScale(m_places.racetrack.width() / table::TrackWidth);
    // Elements are appended in racetrack order, so an index in m_trackPositions is the position
    // the board knows. The number cells begin at FirstNumberCell; the positions before it get the
    // other highlight art.
    for (int position = 0; position < rr::racetrack().size(); ++position) {
        const bool cell = position >= rr::FirstNumberCell;
        Element *element = addElement(QStringLiteral("roulette.race%1").arg(position), table::trackRect(position),
            tableArt::trackHighlight(cell), m_track);
        onInput(element, &Element::pressed, [&board, position] { board.pressRacetrack(position); });
        onInput(element, &Element::hoverEntered, [&board, position] { board.pointerOverRacetrack(position); });
        QObject::connect(
            element, &Element::hoverLeft, element, [&board, position] { board.pointerOffRacetrack(position); });
        m_trackPositions.append(element);
    }
}

void RouletteBoardElements::buildPopups(QGraphicsItem *layer, RouletteBoard &board)
{
    m_payoutHint.build(m_setup, layer);
    m_tooltip
        = addElement(QStringLiteral("roulette.tooltip"), QRectF(QPointF(), TooltipSize), tableArt::tooltip(), layer);
    m_tooltip->setZValue(PopupZ);
    m_tooltip->setAcceptedMouseButtons(Qt::NoButton);
    m_tooltip->setAcceptHoverEvents(false);
    m_tooltip->setVisible(false);
    const QRectF popup(m_places.felt.center() - QPointF(200, 90), QSizeF(400, 180));
    m_popup = addElement(QStringLiteral("roulette.minBetPopup"), popup, tableArt::popup(), layer);
    // The text is fixed, while the limit placeChip tests is the setup's outsideSpotMinimum: change
    // the two together.
    m_popup->setLabel(QStringLiteral("The minimum bet on this spot is 10"));
    m_popup->setZValue(PopupZ);
    m_popup->setVisible(false);
    m_popupOk = addElement(QStringLiteral("roulette.minBetOk"), QRectF(140, 116, 120, 48),
        ::art::button(::art::ButtonStyle::Gold), m_popup);
    m_popupOk->setLabel(QStringLiteral("OK"));
    m_popupOk->setArmed(true);
    onInput(m_popupOk, &Element::clicked, [&board] { board.dismissMinimumBetPopup(); });
}

Element *RouletteBoardElements::spotElement(int spot) const
{
    return spot >= 0 && spot < m_spots.size() ? m_spots[spot].data() : nullptr;
}

// Puts a marker over a number's cell, or hides it when the number has no straight-up spot at its
// own index, as with -1. A null marker is ignored, so callers need not know whether this table has
// one.
void RouletteBoardElements::placeMarker(Element *marker, int number)
{
    if (!marker)
        return;
    const rr::Layout layout = m_setup.rules.layout;
    if (number < 0 || number >= rr::spotCount(layout) || rr::spots(layout)[number].numbers != QList<int> { number }) {
        marker->setVisible(false);
        return;
    }
    const QRectF cell = table::numberCell(layout, number);
    marker->setSize(cell.size());
    marker->setPos(cell.topLeft());
    marker->setVisible(true);
}

// Hides both first because the two markers are separate elements: after a 0, a 17 would otherwise
// leave the zero marker up. 0 and double zero share one marker.
void RouletteBoardElements::showWinningMarker(int number)
{
    hideWinningNumberMarkers();
    const bool zero = number == 0 || number == rr::DoubleZero;
    placeMarker(zero ? m_zeroMarker : m_numberMarker, number);
}

void RouletteBoardElements::showResultMarker(int number)
{
    placeMarker(m_resultMarker, number);
}

// --- RouletteBoardView -------------------------------------------------------------------

void RouletteBoardElements::showSpotAmount(int spot, std::optional<double> amount)
{
    // The label is the record that showStakes reads: no amount means an empty label, and the spot
    // drops out of the layer.
    if (Element *element = spotElement(spot))
        element->setLabel(amount ? amountText(*amount) : QString());
    showStakes();
}

// The cells' stakes first, then the zones' over them, each kind in the spots' order.
void RouletteBoardElements::showStakes()
{
    if (!m_stakes)
        return;
    const rr::Layout layout = m_setup.rules.layout;
    QList<tableArt::Stake> cells, zones;
    // The whole layer is rewritten on each change, from the labels alone. Cells and zones are told
    // apart by the z that buildFelt gave them.
    for (int i = 0; i < m_spots.size(); ++i) {
        if (!m_spots[i] || m_spots[i]->label().isEmpty())
            continue;
        const tableArt::Stake stake { table::chipPoint(layout, i), m_spots[i]->label() };
        (m_spots[i]->zValue() == ZoneZ ? zones : cells).append(stake);
    }
    m_stakes->setLabel(tableArt::stakesLabel(cells + zones));
}

void RouletteBoardElements::setSpotLook(int spot, SpotLook look)
{
    if (Element *element = spotElement(spot))
        element->setVisualState(look == SpotLook::Highlighted ? look::Active : look::Rest);
}

// Number 17 is the position 17 places after FirstNumberCell. Without a racetrack the list is empty
// and the call does nothing.
void RouletteBoardElements::setRacetrackCellLook(int number, SpotLook look)
{
    const int position = rr::FirstNumberCell + number;
    if (position >= 0 && position < m_trackPositions.size() && m_trackPositions[position])
        m_trackPositions[position]->setVisualState(look == SpotLook::Highlighted ? look::Active : look::Rest);
}

// An index outside the tray, such as the -1 that setChipValue sends for a value no chip has,
// leaves every chip at rest and hides the glow.
void RouletteBoardElements::showSelectedChip(int trayIndex, bool glow)
{
    for (int i = 0; i < int(m_chips.size()); ++i)
        if (m_chips[i])
            m_chips[i]->setVisualState(i == trayIndex ? look::Active : look::Rest);
    if (!m_glow)
        return;
    const bool shown = glow && trayIndex >= 0 && trayIndex < int(m_chips.size()) && m_chips[trayIndex];
    m_glow->setVisible(shown);
    if (shown)
        m_glow->setPos(m_chips[trayIndex]->pos() - QPointF(8, 8));
}

void RouletteBoardElements::showBalance(const QString &text)
{
    if (m_balance)
        m_balance->setLabel(text);
}

void RouletteBoardElements::showTotal(const QString &text)
{
    if (m_total)
        m_total->setLabel(text);
}

void RouletteBoardElements::setButtonEnabled(BoardButton button, bool enabled)
{
    if (Element *element = m_buttons[std::size_t(button)])
        element->setArmed(enabled);
}

void RouletteBoardElements::setButtonVisible(BoardButton button, bool visible)
{
    if (Element *element = m_buttons[std::size_t(button)])
        element->setVisible(visible);
}

void RouletteBoardElements::setSubmitShown(bool shown)
{
    if (m_submitButton)
        m_submitButton->setVisible(shown);
}

void RouletteBoardElements::setSubmitReady(bool ready)
{
    if (m_submitButton)
        m_submitButton->setVisualState(ready ? look::Active : look::Rest);
}

// Arms what stakes or submits. Clear, Double, Repeat and remove mode are left out, since the board
// switches each of them through setButtonEnabled.
void RouletteBoardElements::setBettingEnabled(bool enabled)
{
    m_betting = enabled;
    for (Element *spot : m_spots)
        if (spot)
            spot->setArmed(enabled);
    for (Element *position : m_trackPositions)
        if (position)
            position->setArmed(enabled);
    for (Element *chip : m_chips)
        if (chip)
            chip->setArmed(enabled);
    if (m_submitButton)
        m_submitButton->setArmed(enabled);
    if (m_neighbour)
        m_neighbour->setArmed(enabled);
}

void RouletteBoardElements::showTooltip(double amount, QPoint at)
{
    if (!m_tooltip)
        return;
    m_tooltip->setLabel(amountText(amount));
    m_tooltip->setPos(at);
    m_tooltip->setVisible(true);
}

void RouletteBoardElements::hideTooltip()
{
    if (m_tooltip)
        m_tooltip->setVisible(false);
}

void RouletteBoardElements::setMinimumBetPopupVisible(bool visible)
{
    if (m_popup)
        m_popup->setVisible(visible);
}

void RouletteBoardElements::hideWinningNumberMarkers()
{
    // Either may be null, as buildFelt creates them only for setups with
    // placementHidesWinningMarkers.
    for (Element *marker : { m_zeroMarker.data(), m_numberMarker.data() })
        if (marker)
            marker->setVisible(false);
}

void RouletteBoardElements::hideResultMarker()
{
    if (m_resultMarker)
        m_resultMarker->setVisible(false);
}

void RouletteBoardElements::setNeighbourButtonVisible(bool visible)
{
    if (m_neighbour)
        m_neighbour->setVisible(visible);
}

void RouletteBoardElements::setRacetrackPanelVisible(bool visible)
{
    if (m_panel)
        m_panel->setVisible(visible);
}
