/*
 * Prepares the texts and scroll positions behind the info popup, without touching the screen's
 * elements. A stake panel lists the board's stakes of its kind and copies one page at a time into
 * its fixed rows. The two scrollers move a position by one step a call while a direction is set.
 * The history rows are built afresh from the lists passed in.
 */
#include "games/three_wheel/ThreeWheelInfo.h"

namespace threewheel {

namespace rules = arcade::rules::threewheel;

void StakePanel::fill(const ThreeWheelBoard &board)
{
    m_rows.fill({});
    m_entries.clear();
    const int payout = rules::cellRules(m_kind).payout;
    for (int i = 0; i < rules::cellRules(m_kind).count; ++i) {
        const CellId id { m_kind, i };
        const double stake = board.cell(id).value;
        if (stake > 0)
            m_entries.append({ ThreeWheelBoard::cellNumber(id), amountText(stake), amountText(stake * payout) });
    }
    if (m_entries.isEmpty())
        return;
    m_shownPage = 0;
    // Pages count from 0: 8 stakes give (8 - 1) / 8 = 0, a single page, and 17 stakes give 2, so
    // three pages.
    m_lastPage = int(m_entries.size() - 1) / RowsPerPage;
    showPage();
    m_left = false;
    m_right = m_shownPage < m_lastPage;
}

void StakePanel::showPage()
{
    m_rows.fill({});
    for (int r = 0; r < RowsPerPage; ++r) {
        // Row 3 of page 2 shows entry 2 * 8 + 3 = 19; rows past the last entry stay blank from the
        // fill above.
        const int entry = m_shownPage * RowsPerPage + r;
        if (entry < m_entries.size())
            m_rows[std::size_t(r)] = m_entries.at(entry);
    }
}

void StakePanel::pageRight()
{
    if (m_shownPage >= m_lastPage)
        return;
    ++m_shownPage;
    showPage();
    m_left = true;
    m_right = m_shownPage < m_lastPage;
}

void StakePanel::pageLeft()
{
    if (m_shownPage <= 0)
        return;
    --m_shownPage;
    showPage();
    m_left = m_shownPage > 0;
    m_right = m_shownPage < m_lastPage;
}

// For content 400 high the lower stop is 141 - 160 = -19: 54 steps down from 141 end at -21, and
// the next call clears the direction.
void ListScroller::step()
{
    if (m_direction > 0) {
        if (m_y < Top) {
            m_y += m_direction;
        } else {
            m_y = Top;
            m_direction = 0;
        }
    } else if (m_direction < 0) {
        // It may end up to 3 units past the stop; a movement that reached a stop starts
        // again only when the pointer enters an arrow anew.
        if (m_y > lowerStop())
            m_y += m_direction;
        else
            m_direction = 0;
    }
}

// The direction survives a stop here, so the position is simply held; the 816 units between the
// stops take 272 steps.
void HelpScroller::step()
{
    if (m_direction > 0)
        m_y = m_y < Top ? m_y + Speed : Top;
    else if (m_direction < 0)
        m_y = m_y > Bottom ? m_y - Speed : Bottom;
}

QList<HistoryRow> historyRows(const QList<double> &ids, const QList<double> &bets, const QList<double> &wins)
{
    QList<HistoryRow> rows;
    // The shortest list sets the row count, so an incomplete last draw is left out instead of
    // being read past a list's end.
    const qsizetype count = std::min({ ids.size(), bets.size(), wins.size() });
    for (qsizetype k = 0; k < count; ++k)
        rows.append({ QString::number(k + 1), amountText(ids.at(k)), amountText(bets.at(k)), amountText(wins.at(k)) });
    return rows;
}

QString rulesText()
{
    // These limits and payouts are plain text, not read from the cell rules, so a change of the
    // rules must be repeated here.
    return QStringLiteral("HOW TO PLAY\n\n"
                          "Every 90 seconds three wheels draw a number from 000 to 999: the left wheel gives the "
                          "hundreds digit, the middle wheel the tens and the right wheel the units.\n\n"
                          "Choose a chip, then press a cell to put it there. A right click takes the newest chip "
                          "back. The arrows beside a row or above a column put a chip on all ten of its cells.\n\n"
                          "INNER (single) cells 0 to 9 bet on the units digit and pay 9 times the stake, up to "
                          "10,000 a cell.\n\n"
                          "DOUBLE cells 00 to 99 bet on the last two digits and pay 90 times the stake, up to "
                          "1,000 a cell.\n\n"
                          "OUTER (triple) cells 000 to 999 bet on the whole number and pay 900 times the stake, up "
                          "to 100 a cell. The buttons 000 to 900 show the hundred cells of each hundred.\n\n"
                          "DOUBLE UP doubles every stake that stays within its limit. REPEAT puts back the last "
                          "board you played. CLEAR takes every chip back. The quick-pick buttons spread single "
                          "chips over that many cells of the window beside them, chosen at random.\n\n"
                          "Betting closes at 5 seconds; your board is then sent and the wheels spin at 0. A bonus "
                          "multiplies every win of the draw.\n\n"
                          "For amusement only: no cash value.");
}

} // namespace threewheel
