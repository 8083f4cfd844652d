/*
 * Builds the game's screen out of elements and serves as the view that both the board and the
 * controller draw on. Input flows one way: an element's signal checks showing() and calls the
 * board or the game. Changes come back through the show and hide methods, which copy ready texts
 * and look numbers onto the elements. enter() discards what an earlier entry left, builds
 * everything and hands over to the controller last, since those methods use elements such as the
 * clock and the banner without a null check. Cells are found by CellId through cellElement(), and
 * short plays run as scheduled tasks.
 */
#include "games/three_wheel/ThreeWheelScreen.h"

#include "games/common/GameContext.h"
#include "games/three_wheel/ThreeWheelArt.h"
#include "games/three_wheel/ThreeWheelGame.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Stage.h"

namespace threewheel {

namespace {

namespace rules = arcade::rules::threewheel;

// The layout, in design units.
constexpr qreal WheelSize = 150;
// Indexed by Wheel, like m_wheels and m_highlights: hundreds, tens, units from the left.
constexpr std::array<QPointF, WheelCount> WheelCentres { QPointF(100, 186), QPointF(268, 186), QPointF(436, 186) };
constexpr QSizeF HighlightSize(56, 34);
const QRectF CentreNumber(188, 290, 160, 40);
const QRectF Spinner(136, 290, 40, 40);
const QRectF Banner(20, 344, 500, 34);
const QRectF WinDisplay(360, 290, 160, 40);
const QRectF BonusWindow(20, 290, 110, 40);
const QRectF Coins(188, 96, 160, 70);
const QRectF Welcome(20, 8, 420, 28);
const QRectF GameId(20, 40, 420, 26);
const QRectF Clock(600, 6, 150, 66);
const QRectF CloseButton(1204, 6, 64, 64);
const QRectF RecallButton(1140, 10, recall::ButtonSize, recall::ButtonSize);
// The title and the lobby button make room for the recall button.
const QRectF Title(764, 14, 250, 52);
const QRectF LobbyButton(1030, 18, 102, 42);
// Over the whole column of wheels and single-digit bets, clear of the two grids.
const QRectF RecallPanel(10, 80, 520, 540);
const QRectF ErrorBox(400, 240, 480, 200);
const QRectF SlowNetwork(420, 660, 440, 36);
const QRectF Balance(20, 632, 230, 70);
const QRectF Total(260, 632, 130, 70);
const QRectF Win(400, 632, 120, 70);
constexpr QPointF ButtonsAt(20, 392);
constexpr QSizeF ButtonSize(118, 42);
constexpr QPointF SinglesAt(20, 456);
constexpr QSizeF SingleSize(48, 44);
constexpr QPointF ChipsAt(18, 510);
constexpr qreal ChipSize = 56;
constexpr QPointF SelectorsAt(572, 86);
constexpr QSizeF SelectorSize(40, 26);
constexpr QPointF TriplesAt(572, 146);
constexpr QPointF DoublesAt(572, 432);
constexpr QSizeF CellSize(42, 25);
constexpr qreal HeaderSize = 22;
constexpr QPointF TriplePicksAt(1002, 146);
constexpr QPointF DoublePicksAt(1002, 432);
constexpr QSizeF PickSize(54, 30);
constexpr qreal PickPitch = 36;
constexpr QPointF HistoryAt(1080, 144);
constexpr QSizeF HistoryRowSize(184, 38);
constexpr QSizeF TooltipSize(140, 66);
constexpr int HoverMs = 300;
constexpr int HoverFrames = 9;
// A line tooltip starting beyond this would leave the stage: it turns to the left.
constexpr qreal LineTooltipTurnsAt = 750;

const std::array<int, 7> TriplePicks { 5, 10, 15, 20, 25, 50, 100 };
const std::array<int, 7> DoublePicks { 5, 10, 15, 20, 25, 50, 75 };

const QColor SingleStake(0x1f, 0x8a, 0x3a);
const QColor DoubleStake(0x23, 0x5d, 0xc8);
const QColor TripleStake(0xa8, 0x23, 0x23);

// The table is indexed by the kind's value, so its order has to follow CellKind. The double cell
// with index 45 is named "threewheel.double45".
QString cellName(CellId cell)
{
    static const char *kinds[] = { "single", "double", "triple" };
    return QStringLiteral("threewheel.%1%2").arg(QLatin1String(kinds[int(cell.kind)])).arg(cell.index);
}

// Ten cells to a row, with the position counted from the top left: 37 is column 7 of row 3, which
// puts it 294 right of and 75 below the origin. The division is an integer one, so it drops the
// column.
QPointF gridPoint(const QPointF &origin, int position)
{
    return origin + QPointF(position % 10 * CellSize.width(), position / 10 * CellSize.height());
}

Element *text(const QString &name, const QRectF &where, QColor colour, int size, QGraphicsItem *layer,
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    return addElement(name, where, ::art::text(colour, size, align, true), layer);
}

// A tooltip over everything, deaf to the pointer.
Element *addTooltip(const QString &name, QGraphicsItem *layer)
{
    Element *tip = addElement(name, QRectF(QPointF(0, 0), TooltipSize), art::tooltip(), layer);
    tip->setVisible(false);
    // A tooltip that took hover events would take the pointer from the cell beneath it, and the
    // cell's leave handler would hide the tooltip again.
    tip->setAcceptedMouseButtons(Qt::NoButton);
    tip->setAcceptHoverEvents(false);
    tip->setZValue(10);
    return tip;
}

} // namespace

ThreeWheelScreen::ThreeWheelScreen(GameContext &context, ThreeWheelGame &game)
    : m_context(context), m_game(game), m_recall(context), m_infoPopup([this] { return showing(); }, game.state())
{
}

// Handlers and delayed callbacks ask this before they touch the screen's elements. m_built covers
// the time inside enter(), when members can still point to elements of the last entry.
bool ThreeWheelScreen::showing() const
{
    return m_built && m_context.isShowing(ScreenId::ThreeWheel);
}

void ThreeWheelScreen::enter()
{
    m_built = false;
    // The stage let go of the last entry's elements.
    m_hover = nullptr;
    // These plays hold on to elements of the last entry. showing() would not stop them, because it
    // can turn true again at the end of this method, so they have to be cancelled.
    m_hoverPlay.cancel();
    m_bannerPlay.cancel();
    m_centrePlay.cancel();
    m_glows.fill(nullptr);
    m_glowTips.fill(nullptr);
    m_singles.clear();
    m_doubles.clear();
    m_triples.clear();
    // buildWindow() appends to this list, so without the clear it would grow at each entry and
    // keep headers that are gone.
    m_lines.clear();
    QGraphicsItem *layer = m_context.stage().layer();
    addBackdrop(QStringLiteral("threewheel.room"), art::room(), layer);
    // The game owns the board. It has to exist before the popup takes its address and before a
    // handler can use it.
    m_board = &m_game.newBoard(*this);
    buildWheels(layer);
    buildConsole(layer);
    buildBoard(layer);
    buildTray(layer);
    m_tooltip = addTooltip(QStringLiteral("threewheel.tooltip"), layer);
    m_lineTooltip = addTooltip(QStringLiteral("threewheel.lineTooltip"), layer);
    m_errorBox = addElement(QStringLiteral("threewheel.networkError"), ErrorBox, art::errorBox(), layer);
    m_errorBox->setZValue(20);
    m_errorBox->setVisible(false);
    m_errorBox->setArmed(true);
    QObject::connect(m_errorBox, &Element::clicked, m_errorBox, [this] {
        if (showing())
            m_game.closeGame();
    });
    m_infoPopup.build(layer, *m_board);
    // One callback per display frame moves the popup's lists and the two animated pictures, which
    // are left alone while hidden.
    m_animations = m_context.scheduler().everyFrame([this](int frame) {
        if (!showing())
            return;
        m_infoPopup.step();
        if (m_spinner->isVisible())
            m_spinner->setFrame(frame);
        if (m_coins->isVisible())
            m_coins->setFrame(frame);
    });
    // Set before the controller starts, so that plays it sets off while entering already pass this
    // half of the showing() check.
    m_built = true;
    m_game.enterScreen(*this);
}

void ThreeWheelScreen::buildWheels(QGraphicsItem *layer)
{
    static const char *names[] = { "hundreds", "tens", "units" };
    for (int w = 0; w < WheelCount; ++w) {
        const QPointF c = WheelCentres[std::size_t(w)];
        Element *wheel = addElement(QStringLiteral("threewheel.wheel.%1").arg(QLatin1String(names[w])),
            QRectF(c.x() - WheelSize / 2, c.y() - WheelSize / 2, WheelSize, WheelSize), art::wheelDisc(Wheel(w)),
            layer);
        // Qt turns an item about its own origin, here the top left corner, unless told otherwise.
        // The disc has to turn about its middle, 75 in from both edges.
        wheel->setTransformOriginPoint(WheelSize / 2, WheelSize / 2);
        m_wheels[std::size_t(w)] = wheel;
        // A separate element, so it stays at 12 o'clock while the disc turns. For a centre at y
        // 186 the disc begins at 111 and the marker spans 99 to 121, overlapping its edge.
        addElement(QStringLiteral("threewheel.marker.%1").arg(QLatin1String(names[w])),
            QRectF(c.x() - 12, c.y() - WheelSize / 2 - 12, 24, 22), art::marker(), layer);
        Element *high = addElement(QStringLiteral("threewheel.highlight.%1").arg(QLatin1String(names[w])),
            QRectF(QPointF(c.x() - HighlightSize.width() / 2, c.y() - HighlightSize.height() / 2), HighlightSize),
            art::highlight(), layer);
        high->setVisible(false);
        m_highlights[std::size_t(w)] = high;
    }
    m_spinner = addElement(QStringLiteral("threewheel.spinner"), Spinner, art::centreSpinner(), layer);
    m_centre = addElement(QStringLiteral("threewheel.centreNumber"), CentreNumber, art::centreNumber(), layer);
    m_win
        = addElement(QStringLiteral("threewheel.winDisplay"), WinDisplay, kit::infoPanel(QStringLiteral("WIN")), layer);
    m_bonus = addElement(QStringLiteral("threewheel.bonus"), BonusWindow, art::bonusWindow(), layer);
    m_coins = addElement(QStringLiteral("threewheel.coins"), Coins, art::winCoins(), layer);
    m_coins->setAcceptedMouseButtons(Qt::NoButton);
}

void ThreeWheelScreen::buildConsole(QGraphicsItem *layer)
{
    m_welcome = text(QStringLiteral("threewheel.welcome"), Welcome, kit::GoldLight, 20, layer);
    m_gameId = text(QStringLiteral("threewheel.gameId"), GameId, QColor(0xd8, 0xe6, 0xf0), 16, layer);
    addElement(QStringLiteral("threewheel.title"), Title, kit::lineText(kit::Gold, 34), layer)
        ->setLabel(QStringLiteral("TRIPLE WHEEL"));
    m_clock = addElement(QStringLiteral("threewheel.clock"), Clock, art::clockFace(), layer);
    m_banner = addElement(QStringLiteral("threewheel.banner"), Banner, art::banner(), layer);
    m_slowNetwork = addElement(QStringLiteral("threewheel.slowNetwork"), SlowNetwork, art::banner(), layer);
    m_slowNetwork->setLabel(QStringLiteral("Slow network: waiting for the next draw"));
    m_balance
        = addElement(QStringLiteral("threewheel.balance"), Balance, kit::infoPanel(QStringLiteral("BALANCE")), layer);
    m_total = addElement(QStringLiteral("threewheel.totalBet"), Total, kit::infoPanel(QStringLiteral("BET")), layer);
    addElement(QStringLiteral("threewheel.win"), Win, kit::infoPanel(QStringLiteral("LAST WIN")), layer)
        ->setVisible(false);
    for (int row = 0; row < int(m_history.size()); ++row) {
        m_history[std::size_t(row)] = addElement(QStringLiteral("threewheel.history%1").arg(row),
            QRectF(HistoryAt + QPointF(0, row * (HistoryRowSize.height() + 2)), HistoryRowSize), art::historyRow(),
            layer);
    }
    const auto closeGame = [this] {
        if (showing())
            m_game.closeGame();
    };
    Element *close = addElement(QStringLiteral("threewheel.close"), CloseButton, ::art::closeButton(), layer);
    close->setArmed(true);
    QObject::connect(close, &Element::clicked, close, closeGame);
    Element *lobby
        = addElement(QStringLiteral("threewheel.lobby"), LobbyButton, ::art::button(::art::ButtonStyle::Dark), layer);
    lobby->setLabel(QStringLiteral("LOBBY"));
    lobby->setArmed(true);
    QObject::connect(lobby, &Element::clicked, lobby, closeGame);
    m_recall.build(
        { ScreenId::ThreeWheel, gameid::ThreeWheel, QStringLiteral("threewheel.recall"), RecallButton, RecallPanel },
        layer);
}

void ThreeWheelScreen::buildBoard(QGraphicsItem *layer)
{
    for (int n = 0; n < 10; ++n) {
        Element *selector = addElement(QStringLiteral("threewheel.selector%1").arg(n),
            QRectF(SelectorsAt + QPointF(n * (SelectorSize.width() + 2.2), 0), SelectorSize), art::selector(), layer);
        selector->setLabel(QStringLiteral("%1").arg(n * 100, 3, 10, QLatin1Char('0')));
        selector->setArmed(true);
        QObject::connect(selector, &Element::pressed, selector, [this, n] {
            if (showing())
                m_board->selectWindow(n);
        });
        m_selectors[std::size_t(n)] = selector;
    }
    // Sized before the windows are built, because buildWindow() writes each cell into its slot by
    // index. Slots not yet filled are null.
    m_triples.resize(std::size_t(rules::cellRules(CellKind::Triple).count));
    // Ten windows lie on the same spot, and showHundredsWindow() decides which one shows. The
    // doubles' window is built below without being kept, since it stays visible.
    for (int n = 0; n < 10; ++n)
        m_windows[std::size_t(n)] = buildWindow(layer, BetWindow::ofHundreds(n), TriplesAt);
    m_doubles.resize(std::size_t(rules::cellRules(CellKind::Double).count));
    buildWindow(layer, BetWindow::doubles(), DoublesAt);

    m_singles.resize(std::size_t(rules::cellRules(CellKind::Single).count));
    for (int d = 0; d < 10; ++d) {
        Element *cell = addElement(cellName({ CellKind::Single, d }),
            QRectF(SinglesAt + QPointF(d * (SingleSize.width() + 2), 0), SingleSize), art::cell(SingleStake), layer);
        m_singles[std::size_t(d)] = cell;
        wireCell(cell, { CellKind::Single, d });
    }

    // The number on the button is also the count handed to quickPick(), captured by value for each
    // button. The two hover handlers skip showing(), since they touch nothing but the button
    // itself.
    const auto picks = [this, layer](CellKind kind, const std::array<int, 7> &counts, QPointF at) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const int count = counts[i];
            Element *pick
                = addElement(QStringLiteral("threewheel.pick.%1.%2")
                                 .arg(kind == CellKind::Triple ? QLatin1String("triple") : QLatin1String("double"))
                                 .arg(count),
                    QRectF(at + QPointF(0, qreal(i) * PickPitch), PickSize), art::quickPick(), layer);
            pick->setLabel(QString::number(count));
            pick->setArmed(true);
            QObject::connect(pick, &Element::pressed, pick, [this, kind, count] {
                if (showing())
                    m_board->quickPick(kind, count);
            });
            QObject::connect(pick, &Element::hoverEntered, pick, [pick] { pick->setVisualState(2); });
            QObject::connect(pick, &Element::hoverLeft, pick, [pick] { pick->setVisualState(1); });
        }
    };
    picks(CellKind::Triple, TriplePicks, TriplePicksAt);
    picks(CellKind::Double, DoublePicks, DoublePicksAt);
}

// One window: its 100 cells and its ten rows and ten columns, hidden with it.
Element *ThreeWheelScreen::buildWindow(QGraphicsItem *layer, BetWindow window, const QPointF &origin)
{
    const bool triples = window.kind == CellKind::Triple;
    const QString name
        = triples ? QStringLiteral("threewheel.window%1").arg(window.hundreds) : QStringLiteral("threewheel.doubles");
    // The origin is where the cells begin; the headers take a strip of 22 above and to the left.
    // For the triples at (572, 146) the frame starts at (550, 124) and measures 442 by 272.
    const QPointF corner = origin - QPointF(HeaderSize, HeaderSize);
    Element *frame = addElement(name,
        QRectF(corner, QSizeF(10 * CellSize.width() + HeaderSize, 10 * CellSize.height() + HeaderSize)), {}, layer);
    const QColor stake = triples ? TripleStake : DoubleStake;
    for (int p = 0; p < rules::WindowCells; ++p) {
        // The loop's p is only the place in this window. The id's index is the cell's place among
        // all of its kind, and the list slot, the name and the wiring go by that.
        const CellId id = window.cellAt(p);
        Element *cell = addElement(
            cellName(id), QRectF(gridPoint(QPointF(HeaderSize, HeaderSize), p), CellSize), art::cell(stake), frame);
        (triples ? m_triples : m_doubles)[std::size_t(id.index)] = cell;
        wireCell(cell, id);
    }
    // One loop for both kinds of line: the first half makes the rows at the left, the second half
    // the columns on top. The remainder restarts the number at 0 for the columns.
    for (int i = 0; i < 2 * LineCells; ++i) {
        const bool column = i >= LineCells;
        const int number = i % LineCells;
        const Line line { window, column, number };
        const QRectF where = column ? QRectF(HeaderSize + number * CellSize.width(), 0, CellSize.width(), HeaderSize)
                                    : QRectF(0, HeaderSize + number * CellSize.height(), HeaderSize, CellSize.height());
        Element *header = addElement(
            QStringLiteral("%1.%2%3").arg(name, column ? QLatin1String("col") : QLatin1String("row")).arg(number),
            where, art::lineHeader(column), frame);
        header->setArmed(true);
        QObject::connect(header, &Element::pressed, header, [this, line] {
            if (showing())
                m_board->lineBet(line);
        });
        QObject::connect(header, &Element::secondaryPressed, header, [this, line] {
            if (showing())
                m_board->secondaryPressLine(line);
        });
        QObject::connect(header, &Element::hoverEntered, header, [this, line] {
            if (showing())
                m_board->pointerEntersLine(line);
        });
        QObject::connect(header, &Element::hoverLeft, header, [this] {
            if (showing())
                m_lineTooltip->setVisible(false);
        });
        m_lines.emplace_back(line, header);
    }
    // The doubles are visible from the start; of the ten hundreds only the first is, as they share
    // one place.
    frame->setVisible(!triples || window.hundreds == 0);
    return frame;
}

void ThreeWheelScreen::wireCell(Element *element, CellId cell)
{
    element->setLabel(ThreeWheelBoard::cellNumber(cell));
    element->setArmed(true);
    QObject::connect(element, &Element::pressed, element, [this, cell] {
        if (showing())
            m_board->pressCell(cell);
    });
    QObject::connect(element, &Element::secondaryPressed, element, [this, cell] {
        if (showing())
            m_board->secondaryPressCell(cell);
    });
    QObject::connect(element, &Element::hoverEntered, element, [this, cell] {
        if (!showing())
            return;
        // Read at the moment of hovering. A cell with a stake gets a tooltip with the stake and
        // the win, which is the stake times the payout of its kind; an empty cell gets the hover
        // animation instead.
        const double stake = m_board->cell(cell).value;
        if (stake > 0)
            showCellTooltip(cell, ThreeWheelBoard::cellNumber(cell), amountText(stake),
                amountText(stake * rules::cellRules(cell.kind).payout));
        else
            playHover(cell, true);
    });
    QObject::connect(element, &Element::hoverLeft, element, [this, cell, element] {
        if (!showing())
            return;
        m_tooltip->setVisible(false);
        // The leaving animation plays only over a cell in look 1; in another look the cell just
        // loses the tooltip.
        if (element->visualState() == 1)
            playHover(cell, false);
    });
}

// One hover animation at a time: the newest cell's takes over the element.
void ThreeWheelScreen::playHover(CellId cell, bool in)
{
    Element *target = cellElement(cell);
    if (!target)
        return;
    // Made at the first hover of an entry and moved from cell to cell after that. It ignores the
    // pointer, or it would cover the cell and cause a leave at once.
    if (!m_hover) {
        m_hover = addElement(QStringLiteral("threewheel.cellHover"), QRectF(QPointF(0, 0), target->size()),
            art::cellHover(HoverFrames), target->parentItem());
        m_hover->setAcceptedMouseButtons(Qt::NoButton);
        m_hover->setAcceptHoverEvents(false);
        m_hover->setZValue(3);
    }
    // The parent goes first, because a position counts within the parent: a grid cell's within its
    // window, a single cell's within the layer. As a child of the window the animation also
    // disappears with it.
    m_hover->setParentItem(target->parentItem());
    m_hover->setSize(target->size());
    m_hover->setPos(target->pos());
    m_hover->setVisualState(in ? 2 : 3);
    m_hover->setFrame(0);
    m_hover->setVisible(true);
    // Progress is cut to a whole frame number: halfway, 0.5 * 9 gives frame 4. The second callback
    // hides the element once the play is over.
    m_hoverPlay = m_context.scheduler().tween(
        HoverMs, Easing::Linear,
        [this](double progress) {
            if (showing())
                m_hover->setFrame(int(progress * HoverFrames));
        },
        [this] {
            if (showing())
                m_hover->setVisible(false);
        });
}

void ThreeWheelScreen::buildTray(QGraphicsItem *layer)
{
    for (std::size_t i = 0; i < ChipValues.size(); ++i) {
        Element *chip = addElement(QStringLiteral("threewheel.chip%1").arg(i),
            QRectF(ChipsAt + QPointF(qreal(i) * ChipSize, 0), QSizeF(ChipSize, ChipSize)), kit::chip(ChipValues[i]),
            layer);
        chip->setArmed(true);
        const int index = int(i);
        QObject::connect(chip, &Element::clicked, chip, [this, index] {
            if (showing())
                m_board->clickChip(index);
        });
        QObject::connect(chip, &Element::hoverEntered, chip, [this, index] {
            if (showing())
                m_board->pointerEntersChip(index);
        });
        QObject::connect(chip, &Element::hoverLeft, chip, [this] {
            if (showing())
                m_board->pointerLeavesChip();
        });
        m_chips[i] = chip;
    }
    // Places and wires one button. The action receives the board at the press, and the returned
    // element is kept so that showButtons() can set its look. With a pitch of 126 the four start
    // at 20, 146, 272 and 398.
    const auto button = [this, layer](const char *name, const char *label, int index, auto action) {
        Element *b = addElement(QStringLiteral("threewheel.%1").arg(QLatin1String(name)),
            QRectF(ButtonsAt + QPointF(index * (ButtonSize.width() + 8), 0), ButtonSize), art::bettingButton(), layer);
        b->setLabel(QLatin1String(label));
        b->setVisualState(3);
        b->setArmed(true);
        QObject::connect(b, &Element::pressed, b, [this, action] {
            if (showing())
                action(*m_board);
        });
        return b;
    };
    m_doubleUp = button("doubleUp", "DOUBLE UP", 0, [](ThreeWheelBoard &b) { b.doubleBets(); });
    m_repeat = button("repeat", "REPEAT", 1, [](ThreeWheelBoard &b) { b.repeatPreviousBet(); });
    // The popup is the screen's own, so the betting check is made here; the other three buttons
    // simply pass the press on to the board.
    m_info = button("info", "INFO", 2, [this](ThreeWheelBoard &b) {
        if (b.bettingOpen())
            m_infoPopup.open();
    });
    m_clear = button("clear", "CLEAR", 3, [](ThreeWheelBoard &b) { b.clearBets(); });
}

void ThreeWheelScreen::closeInfo()
{
    m_infoPopup.close();
}

void ThreeWheelScreen::removeInfoHistory()
{
    m_infoPopup.removeHistory();
}

// Gives null for an index outside the list, including when the list is still empty early in
// enter(), and for a slot not filled yet. Callers have to check, and do nothing for such a cell.
Element *ThreeWheelScreen::cellElement(CellId cell) const
{
    const auto &cells = cell.kind == CellKind::Single ? m_singles
        : cell.kind == CellKind::Double               ? m_doubles
                                                      : m_triples;
    return cell.index >= 0 && cell.index < int(cells.size()) ? cells[std::size_t(cell.index)] : nullptr;
}

// --- What the controller shows --------------------------------------------------------------

void ThreeWheelScreen::showWelcome(const QString &text)
{
    m_welcome->setLabel(text);
}

void ThreeWheelScreen::showGameId(const QString &text)
{
    m_gameId->setLabel(text);
}

// Without a face the look stays as it is and only the text changes. Faces count from 0 and looks
// from 1, hence the added one.
void ThreeWheelScreen::showClock(const QString &text, std::optional<ClockFace> face)
{
    m_clock->setLabel(text);
    if (face)
        m_clock->setVisualState(int(*face) + 1);
}

// A text starts the attention play from its beginning; an empty text ends it. The cancel comes
// first so that a running play cannot go on setting frames on the resting banner.
void ThreeWheelScreen::showBanner(const QString &text)
{
    m_banner->setLabel(text);
    if (text.isEmpty()) {
        m_bannerPlay.cancel();
        m_banner->setVisualState(1);
    } else {
        playOnce(m_banner, m_bannerPlay);
    }
}

// Switches the element to look 2, runs its frames once and returns it to look 1. The length in
// milliseconds is frames * 1000 / frames per second, so one picture lasts one display frame. Each
// caller passes a task of its own, which lets the banner and the centre number play side by side.
void ThreeWheelScreen::playOnce(Element *element, ScheduledTask &task)
{
    element->setVisualState(2);
    element->setFrame(0);
    task = m_context.scheduler().tween(
        art::AttentionFrames * 1000 / Scheduler::FramesPerSecond, Easing::Linear,
        [this, element](double progress) {
            if (showing())
                element->setFrame(int(progress * art::AttentionFrames));
        },
        [this, element] {
            if (showing())
                element->setVisualState(1);
        });
}

void ThreeWheelScreen::setSlowNetworkShown(bool shown)
{
    m_slowNetwork->setVisible(shown);
}

// Nothing in this class hides the box again: a click on it closes the game, and the next entry
// builds a new one, hidden.
void ThreeWheelScreen::showNetworkError(const QString &text)
{
    m_errorBox->setLabel(text);
    m_errorBox->setVisible(true);
}

void ThreeWheelScreen::showWheels(const WheelAngles &angles)
{
    for (std::size_t w = 0; w < m_wheels.size(); ++w)
        m_wheels[w]->setRotation(foldAngle(angles[w]));
}

void ThreeWheelScreen::setCentreSpinning(bool spinning)
{
    m_spinner->setVisible(spinning);
    m_spinner->setFrame(0);
}

void ThreeWheelScreen::showHighlight(Wheel wheel, const QString &digit)
{
    Element *high = m_highlights[std::size_t(wheel)];
    high->setLabel(digit);
    high->setVisible(true);
}

void ThreeWheelScreen::hideHighlights()
{
    for (Element *high : m_highlights)
        high->setVisible(false);
}

void ThreeWheelScreen::showResult(const QString &centreNumber)
{
    m_centre->setLabel(centreNumber);
    m_centre->setVisible(true);
    playOnce(m_centre, m_centrePlay);
}

void ThreeWheelScreen::hideResult()
{
    m_centre->setVisible(false);
}

void ThreeWheelScreen::showWinDisplay(const QString &text)
{
    m_win->setLabel(text);
    m_win->setVisible(true);
}

void ThreeWheelScreen::hideWinDisplay()
{
    m_win->setVisible(false);
}

// No bonus hides the window and leaves its look alone. A bonus is used as the look number
// directly, without the shift that showClock() makes, so 2 selects look 2.
void ThreeWheelScreen::showBonusWindow(std::optional<int> bonus)
{
    m_bonus->setVisible(bonus.has_value());
    if (bonus)
        m_bonus->setVisualState(*bonus);
}

void ThreeWheelScreen::setWinCoinsShown(bool shown)
{
    m_coins->setVisible(shown);
}

// Lights one cell and puts a tooltip beside it. There is one glow per kind of cell, so a single, a
// double and a triple can shine together, while a second cell of the same kind takes over the glow
// of the first.
void ThreeWheelScreen::showWinningCell(const WinningCell &cell)
{
    Element *target = cellElement(cell.cell);
    if (!target)
        return;
    const int kind = int(cell.cell.kind);
    Element *&glow = m_glows[std::size_t(kind)];
    if (!glow) {
        glow = addElement(QStringLiteral("threewheel.glow.%1").arg(kind), QRectF(QPointF(0, 0), target->size()),
            art::winGlow(), target->parentItem());
        glow->setAcceptedMouseButtons(Qt::NoButton);
        glow->setAcceptHoverEvents(false);
    }
    // Cells of one kind are all the same size, so only parent and position change; the parent has
    // to be set first. A glow in a hundreds window shows and hides with that window.
    glow->setParentItem(target->parentItem());
    glow->setPos(target->pos());
    glow->setZValue(2);
    glow->setVisible(true);
    // Each glow has a tooltip of its own: several cells may win at once.
    Element *&tip = m_glowTips[std::size_t(kind)];
    if (!tip)
        tip = addTooltip(QStringLiteral("threewheel.glowTooltip.%1").arg(kind), m_context.stage().layer());
    placeCellTooltip(tip, cell.cell, cell.number, cell.stake, cell.win);
}

// Glows and tooltips are kept for the next win. Kinds that have not won in this entry have none,
// hence the null check.
void ThreeWheelScreen::hideWinningCells()
{
    for (auto *elements : { &m_glows, &m_glowTips })
        for (Element *element : *elements)
            if (element)
                element->setVisible(false);
}

// A row outside the list is ignored. The tabs split the label into three columns.
void ThreeWheelScreen::showHistoryRow(int row, const QString &single, const QString &twoDigits, const QString &number)
{
    if (row >= 0 && row < int(m_history.size()))
        m_history[std::size_t(row)]->setLabel(single + QLatin1Char('\t') + twoDigits + QLatin1Char('\t') + number);
}

void ThreeWheelScreen::clearHistoryRows()
{
    for (Element *row : m_history)
        row->setLabel({});
}

// --- What the board shows ---------------------------------------------------------------------

void ThreeWheelScreen::showCell(CellId cell, int look, const QString &number, const QString &amount)
{
    if (Element *e = cellElement(cell)) {
        e->setVisualState(look);
        e->setLabel(amount.isEmpty() ? number : number + QLatin1Char('\t') + amount);
    }
}

void ThreeWheelScreen::showSelector(int hundreds, int look, const QString &label)
{
    if (hundreds < 0 || hundreds >= int(m_selectors.size()))
        return;
    m_selectors[std::size_t(hundreds)]->setVisualState(look);
    m_selectors[std::size_t(hundreds)]->setLabel(label);
}

// A value outside 0 to 9 would hide all ten windows.
void ThreeWheelScreen::showHundredsWindow(int hundreds)
{
    for (std::size_t n = 0; n < m_windows.size(); ++n)
        m_windows[n]->setVisible(int(n) == hundreds);
}

// One tooltip serves the lines of all windows, so which window rests makes no difference.
void ThreeWheelScreen::restLines(BetWindow)
{
    m_lineTooltip->setVisible(false);
}

void ThreeWheelScreen::showChip(int index, int look)
{
    if (index >= 0 && index < int(m_chips.size()))
        m_chips[std::size_t(index)]->setVisualState(look);
}

void ThreeWheelScreen::showButtons(const BoardButtons &looks)
{
    m_doubleUp->setVisualState(looks.doubleUp);
    m_repeat->setVisualState(looks.repeat);
    m_info->setVisualState(looks.info);
    m_clear->setVisualState(looks.clear);
}

void ThreeWheelScreen::showBalance(const QString &text)
{
    m_balance->setLabel(text);
}

void ThreeWheelScreen::showTotalBet(const QString &text)
{
    m_total->setLabel(text);
}

void ThreeWheelScreen::restBanner()
{
    showBanner({});
}

void ThreeWheelScreen::showCellTooltip(CellId cell, const QString &number, const QString &stake, const QString &win)
{
    placeCellTooltip(m_tooltip, cell, number, stake, win);
}

void ThreeWheelScreen::placeCellTooltip(
    Element *tip, CellId cell, const QString &number, const QString &stake, const QString &win)
{
    Element *target = cellElement(cell);
    if (!target)
        return;
    // A grid cell's position counts within its window, while the tooltip lies on the layer, so the
    // point is mapped to the scene first. The tooltip stands to the right of the cell, or to the
    // left where it would cross the stage's right edge: to the right of a cell at x 950 it takes
    // 992 to 1132.
    const QPointF at = target->mapToScene(QPointF(0, 0));
    const qreal x = at.x() + target->size().width() + TooltipSize.width() > DesignWidth
        ? at.x() - TooltipSize.width()
        : at.x() + target->size().width();
    // Centred on the cell's top edge, then held inside the stage: a cell at y 146 gives 146 - 33 =
    // 113.
    tip->setPos(x, qBound(0.0, at.y() - TooltipSize.height() / 2, DesignHeight - TooltipSize.height()));
    tip->setLabel(number + QLatin1Char('\t') + QStringLiteral("Bet: ") + stake + QLatin1Char('\t')
        + QStringLiteral("Win: ") + win);
    tip->setVisible(true);
}

void ThreeWheelScreen::hideCellTooltip()
{
    m_tooltip->setVisible(false);
}

void ThreeWheelScreen::showLineTooltip(const Line &line, const QString &total)
{
    const Element *header = nullptr;
    for (const auto &[known, element] : m_lines)
        if (known == line)
            header = element;
    if (!header)
        return;
    // The turning point is compared with the header's left edge. In the grids column 4 starts at
    // 740 and gets the tooltip on its right, at 782; column 5 starts at 782 and gets it on its
    // left, at 642.
    const QPointF at = header->mapToScene(QPointF(0, 0));
    // Its second look turns it to the left of the line, so it stays on the stage.
    const bool turned = at.x() > LineTooltipTurnsAt;
    m_lineTooltip->setVisualState(turned ? 2 : 1);
    m_lineTooltip->setPos(turned ? at.x() - TooltipSize.width() : at.x() + header->size().width(),
        qBound(0.0, at.y() - TooltipSize.height(), DesignHeight - TooltipSize.height()));
    m_lineTooltip->setLabel((line.column ? QStringLiteral("Column %1") : QStringLiteral("Row %1")).arg(line.number)
        + QLatin1Char('\t') + QStringLiteral("Total: ") + total);
    m_lineTooltip->setVisible(true);
}

} // namespace threewheel
