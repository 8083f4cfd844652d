/*
 * Keeps the stakes on a board of single, double and triple cells and pushes each visible change to
 * the view. Presses pass the betting gate, then placeChip and removeChip move one chip's worth
 * between m_balance and m_totalBet along with the cell's value and coin stack. Window switching,
 * doubling, repeating and quick picks work on the same cells. setUp or openBetting gives a fresh
 * board. At the end of betting, recordRebet and writeStakes need m_totalBet, so they must run
 * before settleTotal moves it into m_settledTotal.
 */
#include "games/three_wheel/ThreeWheelBoard.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <utility>

namespace threewheel {

namespace rules = arcade::rules::threewheel;

namespace {

constexpr CellKind Kinds[] = { CellKind::Single, CellKind::Double, CellKind::Triple };

// Appends two zeros to the window number, so 0 gives "000" and 3 gives "300".
QString selectorLabel(int hundreds)
{
    return QString::number(hundreds) + QStringLiteral("00");
}

// An index below `bound` from a uniform real in [0, 1). A faulty source outside that range
// is held to the ends instead of indexing past the candidates.
int indexBelow(int bound, RandomSource &random)
{
    const double u = random.uniform();
    // Written as a negation so that NaN also lands on index 0.
    if (!(u > 0))
        return 0;
    // Truncation gives each index an equal share of the range: with bound 100, 0.37 gives 37.
    const int index = static_cast<int>(u * bound);
    return index < bound ? index : bound - 1;
}

// Writes the stakes of `count` cells starting at `first`. The range must lie inside the vector, as
// nothing checks it.
QJsonArray toJson(const std::vector<BoardCell> &cells, int first, int count)
{
    QJsonArray list;
    for (int i = first; i < first + count; ++i)
        list.append(cells[i].value);
    return list;
}

} // namespace

// A shuffle that stops after `count` places, so no index comes out twice. With from 5 and two
// draws of 0.5, the first swaps places 0 and 2, the second places 1 and 3, and the result is 2, 3.
// `from` must not be negative; a larger `count` is cut to `from`.
std::vector<int> drawDistinct(int from, int count, RandomSource &random)
{
    std::vector<int> candidates(from);
    std::iota(candidates.begin(), candidates.end(), 0);
    const int draws = std::clamp(count, 0, from);
    for (int i = 0; i < draws; ++i)
        std::swap(candidates[i], candidates[i + indexBelow(from - i, random)]);
    candidates.resize(draws);
    return candidates;
}

QString balanceText(double balance)
{
    return QString::number(balance, 'f', 2);
}

// Writes only the decimals the amount needs: 10 gives "10" and 2.5 gives "2.5", where balanceText
// gives "10.00" and "2.50".
QString amountText(double amount)
{
    return QString::number(amount, 'f', QLocale::FloatingPointShortest);
}

ThreeWheelBoard::ThreeWheelBoard(ThreeWheelBoardView &view, double &balance, RandomSource &random, PlayCue playCue)
    : m_view(view), m_balance(balance), m_random(random), m_playCue(std::move(playCue))
{
    // The vectors get their full size here and keep it, which lets the other methods use a cell's
    // number directly as its index.
    for (CellKind kind : Kinds)
        cellsOf(kind).resize(rules::cellRules(kind).count);
    m_selectorLooks.fill(1);
}

const std::vector<BoardCell> &ThreeWheelBoard::cellsOf(CellKind kind) const
{
    switch (kind) {
    case CellKind::Single:
        return m_singles;
    case CellKind::Double:
        return m_doubles;
    case CellKind::Triple:
        break;
    }
    return m_triples;
}

std::vector<BoardCell> &ThreeWheelBoard::cellsOf(CellKind kind)
{
    // The const_cast is sound because this overload runs only on a non-const board, so the vector
    // behind the reference is not const either.
    return const_cast<std::vector<BoardCell> &>(std::as_const(*this).cellsOf(kind));
}

bool ThreeWheelBoard::isCell(CellId cell)
{
    return cell.index >= 0 && cell.index < rules::cellRules(cell.kind).count;
}

// Does no range check. Callers either test isCell first or take the index from a loop over the
// cells.
BoardCell &ThreeWheelBoard::at(CellId id)
{
    return cellsOf(id.kind)[id.index];
}

const BoardCell &ThreeWheelBoard::cell(CellId id) const
{
    // An id off the board reads as a default cell shared by all such calls, so reading never
    // indexes past a vector.
    static const BoardCell none;
    if (!isCell(id))
        return none;
    return cellsOf(id.kind)[id.index];
}

double ThreeWheelBoard::limit(CellId cell) const
{
    return rules::cellRules(cell.kind).limit;
}

// Pads with zeros to the width of the kind: index 7 reads "7" as a single, "07" as a double and
// "007" as a triple.
QString ThreeWheelBoard::cellNumber(CellId cell)
{
    const int digits = cell.kind == CellKind::Single ? 1 : cell.kind == CellKind::Double ? 2 : 3;
    return QStringLiteral("%1").arg(cell.index, digits, 10, QLatin1Char('0'));
}

double ThreeWheelBoard::lineTotal(const Line &line) const
{
    double total = 0;
    for (int i = 0; i < LineCells; ++i)
        total += cell(line.cellAt(i)).value;
    return total;
}

void ThreeWheelBoard::redraw(CellId id)
{
    const BoardCell &c = at(id);
    // Only look 2 carries a stake text; an empty cell or a marked drawn number gets an empty
    // string.
    m_view.showCell(id, c.look, cellNumber(id), c.look == 2 ? amountText(c.value) : QString());
}

// The stake leaves the cell; whoever calls decides where it goes.
void ThreeWheelBoard::empty(CellId id)
{
    BoardCell &c = at(id);
    // Both parts matter: a drawn number marked by markDrawn has value 0 but look 3, and must still
    // be reset.
    if (c.value == 0 && c.look == 1)
        return; // already empty: no redraw, so a clear costs only the staked cells
    c.value = 0;
    c.look = 1;
    redraw(id);
}

void ThreeWheelBoard::showCellTooltip(CellId id)
{
    const BoardCell &c = at(id);
    m_view.showCellTooltip(
        id, cellNumber(id), amountText(c.value), amountText(c.value * rules::cellRules(id.kind).payout));
}

void ThreeWheelBoard::setSelector(int hundreds, int look)
{
    m_selectorLooks[hundreds] = look;
    m_view.showSelector(hundreds, look, selectorLabel(hundreds));
}

void ThreeWheelBoard::restChips()
{
    for (int i = 0; i < int(ChipValues.size()); ++i)
        m_view.showChip(i, 1);
}

void ThreeWheelBoard::writeTexts()
{
    m_view.showBalance(balanceText(m_balance));
    // The sum keeps the displayed total steady across settleTotal: 30 open and 0 settled reads the
    // same as 0 open and 30 settled.
    m_view.showTotalBet(amountText(m_totalBet + m_settledTotal));
}

// Once the open total is 0, clearBets refunds nothing and writeStakes writes nothing, while the
// cells keep their values for winFor.
void ThreeWheelBoard::settleTotal()
{
    m_settledTotal += m_totalBet;
    m_totalBet = 0;
}

// Puts already submitted stakes back on the board without charging m_balance. Values are added to
// m_totalBet, so the board should be empty beforehand. Entries beyond the cell count and those not
// above 0 are skipped.
void ThreeWheelBoard::showSubmitted(const rules::Board &stakes)
{
    const auto restore = [this](CellKind kind, const QList<double> &values) {
        std::vector<BoardCell> &cells = cellsOf(kind);
        for (int i = 0; i < int(cells.size()) && i < values.size(); ++i) {
            if (!(values[i] > 0))
                continue;
            BoardCell &c = cells[std::size_t(i)];
            c.value = values[i];
            // The stake comes back as a single coin, whatever chips built it, so one removal would
            // lift all of it.
            c.coins = { values[i] };
            c.look = 2;
            m_totalBet += values[i];
            redraw({ kind, i });
        }
    };
    restore(CellKind::Single, stakes.singles);
    restore(CellKind::Double, stakes.doubles);
    restore(CellKind::Triple, stakes.triples);
    // Runs after the cells are filled, because switchWindow reads the triples to mark the windows
    // that hold stakes.
    switchWindow(m_selectedWindow);
    writeTexts();
}

// A repeat needs a recorded total that the balance covers, at least 6 of remaining time and no
// open stake, so it never adds to bets already placed.
bool ThreeWheelBoard::mayRepeat() const
{
    return m_previousTotal > 0 && m_previousTotal <= m_balance && m_remainingTime >= 6 && m_totalBet == 0;
}

void ThreeWheelBoard::updateButtons()
{
    m_buttons.repeat = mayRepeat() ? 1 : 3;
    m_buttons.clear = m_totalBet > 0 ? 1 : 3;
    m_buttons.doubleUp = m_buttons.clear;
    m_view.showButtons(m_buttons);
}

// Moves the amount from balance to open total, leaving their sum unchanged. It does not test the
// balance; callers do that first.
void ThreeWheelBoard::spend(double amount)
{
    m_totalBet += amount;
    m_balance -= amount;
}

void ThreeWheelBoard::setUp()
{
    for (CellKind kind : Kinds) {
        std::vector<BoardCell> &cells = cellsOf(kind);
        for (int i = 0; i < int(cells.size()); ++i) {
            // A fresh cell also drops the coin stack and the rebet value, which clearBoard leaves
            // in place.
            cells[i] = BoardCell {};
            redraw({ kind, i });
        }
    }
    m_view.restLines(BetWindow::doubles());
    for (int n = 0; n < Windows; ++n)
        m_view.restLines(BetWindow::ofHundreds(n));
    m_totalBet = 0;
    m_settledTotal = 0;
    m_previousTotal = 0;
    m_view.showBalance(balanceText(m_balance));
    m_view.showTotalBet(QString());
    m_view.hideWinDisplay();
    m_bettingOpen = false;
    // Chips can be chosen before betting opens; the cells stay shut because they test
    // m_bettingOpen instead.
    m_chipsOpen = true;
    m_coinValue = ChipValues[0];
    restChips();
    m_view.showChip(0, 2);
    m_buttons = BoardButtons {};
    m_view.showButtons(m_buttons);
    m_selectedWindow = 0;
    for (int n = 0; n < Windows; ++n)
        setSelector(n, n == 0 ? 2 : 1);
    m_view.showHundredsWindow(0);
}

void ThreeWheelBoard::openBetting()
{
    // Drops whatever is still staked without refunding it, and zeroes the open total, which
    // updateButtons needs to offer a repeat.
    clearBoard();
    m_bettingOpen = true;
    m_chipsOpen = true;
    // Redraws the chosen chip as selected. It returns early while chips are closed, so m_chipsOpen
    // has to be set first.
    pointerLeavesChip();
    m_buttons.info = 1;
    updateButtons();
}

void ThreeWheelBoard::closeBetting()
{
    m_bettingOpen = false;
    m_chipsOpen = false;
    restChips();
    m_buttons = BoardButtons {};
    m_view.showButtons(m_buttons);
    m_view.hideCellTooltip();
}

void ThreeWheelBoard::clickChip(int index)
{
    if (!m_chipsOpen || index < 0 || index >= int(ChipValues.size()))
        return;
    restChips();
    m_coinValue = ChipValues[index];
    if (m_playCue)
        m_playCue(SoundCue::TrayClick);
    m_view.showChip(index, 2);
}

void ThreeWheelBoard::pointerEntersChip(int index)
{
    if (!m_chipsOpen || index < 0 || index >= int(ChipValues.size()))
        return;
    // Restores the chosen chip's mark first, so both it and the chip under the pointer appear lit.
    // The coin value changes only on a click.
    pointerLeavesChip();
    m_view.showChip(index, 2);
}

void ThreeWheelBoard::pointerLeavesChip()
{
    if (!m_chipsOpen)
        return;
    restChips();
    for (int i = 0; i < int(ChipValues.size()); ++i)
        if (ChipValues[i] == m_coinValue)
            m_view.showChip(i, 2);
}

void ThreeWheelBoard::pressCell(CellId cell)
{
    if (!m_bettingOpen || !isCell(cell))
        return;
    if (m_playCue)
        m_playCue(SoundCue::ChipDrop);
    placeChip(cell);
    showCellTooltip(cell);
}

void ThreeWheelBoard::secondaryPressCell(CellId cell)
{
    if (!m_bettingOpen || !isCell(cell))
        return;
    if (at(cell).value <= 0) {
        m_view.hideCellTooltip();
        return;
    }
    if (m_playCue)
        m_playCue(SoundCue::ChipLift);
    removeChip(cell);
    showCellTooltip(cell);
}

// Adds one chip of the current value, or silently does nothing when the balance or the cell's
// limit falls short. Reaching the limit exactly is allowed: with limit 50 and chip 10, a stake of
// 40 takes it and 45 does not. Line bets and quick picks rely on this test for each cell.
void ThreeWheelBoard::placeChip(CellId id)
{
    if (!isCell(id))
        return;
    BoardCell &c = at(id);
    if (m_coinValue > m_balance || c.value + m_coinValue > limit(id))
        return;
    c.look = 2;
    c.value += m_coinValue;
    c.coins.append(m_coinValue);
    redraw(id);
    spend(m_coinValue);
    writeTexts();
    m_view.hideWinDisplay();
    updateButtons();
    m_view.restBanner();
    // The shown window's selector marks a stake even for a single or double cell.
    setSelector(m_selectedWindow, 3);
}

void ThreeWheelBoard::removeChip(CellId id)
{
    if (!isCell(id))
        return;
    BoardCell &c = at(id);
    if (c.look != 2 || c.value <= 0 || c.coins.isEmpty())
        return;
    // Lifts the newest coin, which may be more than one chip. A 10 doubled twice has the stack 10,
    // 10, 20, so removals bring 40 down to 20, 10 and 0.
    const double amount = c.coins.takeLast();
    m_totalBet -= amount;
    c.value -= amount;
    m_balance += amount;
    writeTexts();
    if (c.value == 0) {
        c.look = 1;
        redraw(id);
        m_view.hideCellTooltip();
    } else {
        redraw(id);
        showCellTooltip(id);
    }
}

void ThreeWheelBoard::lineBet(const Line &line)
{
    if (!m_bettingOpen)
        return;
    // The chip must leave something of the balance; an exact balance places nothing.
    if (!(m_balance - m_coinValue > 0))
        return;
    if (m_playCue)
        m_playCue(SoundCue::ChipDrop);
    // Each cell is tested afresh against the shrinking balance. With chip 10 and balance 35, three
    // cells can take a chip and the remaining 5 pays for no more.
    for (int i = 0; i < LineCells; ++i)
        placeChip(line.cellAt(i));
    m_view.showLineTooltip(line, amountText(lineTotal(line)));
}

void ThreeWheelBoard::secondaryPressLine(const Line &line)
{
    if (!m_bettingOpen)
        return;
    if (m_playCue)
        m_playCue(SoundCue::ChipLift);
    for (int i = 0; i < LineCells; ++i)
        removeChip(line.cellAt(i));
    // Comes after the loop, since the total must reflect the removals and removeChip shows or
    // hides cell tooltips on its way.
    m_view.showLineTooltip(line, amountText(lineTotal(line)));
}

void ThreeWheelBoard::pointerEntersLine(const Line &line)
{
    if (m_bettingOpen)
        m_view.showLineTooltip(line, amountText(lineTotal(line)));
}

void ThreeWheelBoard::selectWindow(int hundreds)
{
    if (!m_bettingOpen || hundreds < 0 || hundreds >= Windows)
        return;
    if (m_playCue)
        m_playCue(SoundCue::WindowSelect);
    switchWindow(hundreds);
}

// Shows a window with no sound and no betting gate, so showSubmitted can use it too; selectWindow
// adds both for the player.
void ThreeWheelBoard::switchWindow(int hundreds)
{
    if (hundreds < 0 || hundreds >= Windows)
        return;
    for (int n = 0; n < Windows; ++n) {
        bool staked = false;
        for (int p = 0; p < rules::WindowCells && !staked; ++p)
            staked = m_triples[n * rules::WindowCells + p].value > 0;
        int look = staked ? 3 : 1;
        // Stakes take precedence: the shown window gets look 2 only when it holds none, otherwise
        // it keeps 3.
        if (n == hundreds && look == 1)
            look = 2;
        setSelector(n, look);
    }
    m_selectedWindow = hundreds;
    m_view.showHundredsWindow(hundreds);
}

// Unlike switchWindow, ignores stakes when marking the selectors, so the drawn window alone stands
// out.
void ThreeWheelBoard::showDrawnWindow(int hundreds)
{
    if (hundreds < 0 || hundreds >= Windows)
        return;
    for (int n = 0; n < Windows; ++n)
        setSelector(n, n == hundreds ? 2 : 1);
    m_selectedWindow = hundreds;
    m_view.showHundredsWindow(hundreds);
}

void ThreeWheelBoard::doubleBets()
{
    if (!m_bettingOpen)
        return;
    const auto visit = [this](CellId id) {
        BoardCell &c = at(id);
        const double value = c.value;
        // Each cell is judged alone, so some may double while others stay. With balance 25 and
        // stakes 10, 20 and 10 visited in turn, the first leaves 15, the 20 is skipped, and the
        // last leaves 5.
        if (value <= 0 || 2 * value > limit(id) || value > m_balance)
            return;
        spend(value);
        // The added half becomes its own coin, so one removal undoes the doubling.
        c.coins.append(value);
        c.value = 2 * value;
        redraw(id);
    };
    for (int i = 0; i < rules::cellRules(CellKind::Single).count; ++i)
        visit({ CellKind::Single, i });
    // The visiting order decides who gets the money when it runs short: singles first, then for
    // each position the double followed by that position in every triple window.
    for (int p = 0; p < rules::WindowCells; ++p) {
        visit({ CellKind::Double, p });
        for (int n = 0; n < Windows; ++n)
            visit({ CellKind::Triple, n * rules::WindowCells + p });
    }
    if (m_playCue)
        m_playCue(SoundCue::TableClick);
    writeTexts();
}

// Empties every cell and both totals but returns nothing to the balance; a caller that owes a
// refund must pay it first. Rebet values and the selected window survive.
void ThreeWheelBoard::clearBoard()
{
    // The stacks keep their old entries under any new ones; a removal never reaches them
    // because it stops once the cell's value is 0.
    for (CellKind kind : Kinds)
        for (int i = 0; i < rules::cellRules(kind).count; ++i)
            empty({ kind, i });
    m_view.restLines(BetWindow::doubles());
    for (int n = 0; n < Windows; ++n) {
        m_view.restLines(BetWindow::ofHundreds(n));
        setSelector(n, n == m_selectedWindow ? 2 : 1);
    }
    m_totalBet = 0;
    m_settledTotal = 0;
    m_view.showHundredsWindow(m_selectedWindow);
}

void ThreeWheelBoard::clearBets()
{
    if (!m_bettingOpen || !(m_totalBet > 0))
        return;
    if (m_playCue)
        m_playCue(SoundCue::ClearChips);
    // The refund must precede clearBoard, which sets m_totalBet to 0.
    m_balance += m_totalBet;
    clearBoard();
    writeTexts();
    updateButtons();
}

void ThreeWheelBoard::repeatPreviousBet()
{
    if (!m_bettingOpen || !mayRepeat())
        return;
    if (m_playCue)
        m_playCue(SoundCue::TableClick);
    // The whole recorded total is charged at once, so the restore below only fills cells and must
    // not call spend again.
    spend(m_previousTotal);
    writeTexts();
    m_view.hideWinDisplay();
    // The recorded stakes were within their limits when placed; none is tested again.
    const auto restore = [this](CellId id) {
        BoardCell &c = at(id);
        if (!(c.rebetValue > 0))
            return false;
        c.value = c.rebetValue;
        c.look = 2;
        // The stake returns as one coin on top of the stack, so a single removal takes it all
        // back.
        c.coins.append(c.rebetValue);
        redraw(id);
        return true;
    };
    for (int p = 0; p < rules::WindowCells; ++p) {
        restore({ CellKind::Double, p });
        for (int n = 0; n < Windows; ++n)
            if (restore({ CellKind::Triple, n * rules::WindowCells + p }))
                setSelector(n, 3);
    }
    for (int i = 0; i < rules::cellRules(CellKind::Single).count; ++i)
        restore({ CellKind::Single, i });
    setSelector(m_selectedWindow, 2);
    updateButtons();
}

// Replaces the stakes of the double cells or of the shown triple window with one chip on each of
// `count` randomly drawn cells. Stakes elsewhere stay.
void ThreeWheelBoard::quickPick(CellKind window, int count)
{
    if (!m_bettingOpen || window == CellKind::Single || count < 1 || count > rules::WindowCells)
        return;
    const BetWindow shown = window == CellKind::Triple ? BetWindow::ofHundreds(m_selectedWindow) : BetWindow::doubles();
    m_view.restLines(shown);
    for (int p = 0; p < rules::WindowCells; ++p) {
        const CellId id = shown.cellAt(p);
        const double stake = at(id).value;
        // Old stakes are refunded before the draw so they can pay for the new chips. With balance
        // 5, 20 staked here and chip 10, the balance becomes 25 and two chips fit, even if `count`
        // is 5.
        m_balance += stake;
        m_totalBet -= stake;
        empty(id);
    }
    writeTexts();
    for (int p : drawDistinct(rules::WindowCells, count, m_random))
        placeChip(shown.cellAt(p));
    if (m_playCue)
        m_playCue(SoundCue::ChipDrop);
}

// Remembers the open stakes for repeatPreviousBet. Empty cells are recorded as 0 as well, which
// wipes older rebet values. Call it before settleTotal, or the remembered total is 0 and no repeat
// is offered.
void ThreeWheelBoard::recordRebet()
{
    m_previousTotal = m_totalBet;
    for (CellKind kind : Kinds)
        for (BoardCell &c : cellsOf(kind))
            c.rebetValue = c.value;
}

void ThreeWheelBoard::markDrawn(CellId id)
{
    // A staked cell keeps look 2, since look 3 would hide its amount.
    if (!isCell(id) || at(id).value > 0)
        return;
    at(id).look = 3;
    redraw(id);
}

// Copies the values in index order, so a position in each list is the cell's number; showSubmitted
// reads the same layout back.
rules::Board ThreeWheelBoard::stakes() const
{
    rules::Board board;
    const auto values = [](const std::vector<BoardCell> &cells) {
        QList<double> list;
        list.reserve(int(cells.size()));
        for (const BoardCell &c : cells)
            list.append(c.value);
        return list;
    };
    board.singles = values(m_singles);
    board.doubles = values(m_doubles);
    board.triples = values(m_triples);
    return board;
}

// Works from the cell values, not the totals, so it still holds after settleTotal but must come
// before the board is cleared.
double ThreeWheelBoard::winFor(int number, double bonus) const
{
    return rules::winFor(stakes(), number, bonus);
}

// Adds nothing to `bet` when no stake is open. Otherwise it writes every cell, zeros included, so
// a position in an array identifies its number.
void ThreeWheelBoard::writeStakes(QJsonObject &bet) const
{
    if (!(m_totalBet > 0))
        return;
    bet.insert(QStringLiteral("single_betvalues"), toJson(m_singles, 0, int(m_singles.size())));
    bet.insert(QStringLiteral("double_betvalues"), toJson(m_doubles, 0, int(m_doubles.size())));
    // The triples are split into one array per window: window 4 starts at index 4 * WindowCells
    // and goes under "tripple_betvalues_4".
    for (int n = 0; n < Windows; ++n)
        bet.insert(QStringLiteral("tripple_betvalues_%1").arg(n),
            toJson(m_triples, n * rules::WindowCells, rules::WindowCells));
}

} // namespace threewheel
