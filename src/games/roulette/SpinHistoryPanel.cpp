/*
 * Builds a panel listing past spins with their totals, and turns a list-based history record into
 * the rows' text. The constructor lays out the fixed parts once: title, column heads, scroll pane,
 * totals and close button. Each open() discards the old rows and builds new ones from the history
 * passed in, so later spins do not appear until the next opening. Closing only hides the panel.
 */
#include "games/roulette/SpinHistoryPanel.h"

#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"
#include "ui/ScrollPane.h"

#include <QLocale>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

// Above the board and the wheel, below the alert.
constexpr qreal PanelZ = 95;

constexpr qreal Margin = 24;
constexpr qreal TitleHeight = 56;
constexpr qreal HeaderHeight = 30;
constexpr qreal TotalsHeight = 44;
constexpr qreal RowHeight = 40;
constexpr qreal CloseSize = 52;

// The five columns as shares of the row's width, in the row's order.
constexpr std::array<qreal, 5> ColumnShares { 0.12, 0.26, 0.14, 0.24, 0.24 };
constexpr std::array<const char *, 5> ColumnNames { "sno_txt", "handId_txt", "ball_txt", "play_txt", "won_txt" };
constexpr std::array<const char *, 5> ColumnTitles { "NO.", "PLAY ID", "RESULT", "BET", "WIN" };

const QColor RowText(0xfd, 0xf6, 0xe3);
const QColor PanelFill(0x1e, 0x0c, 0x36);

// Nearly opaque, so the board under it does not show through the rows.
ElementPainter panelLook()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setPen(Qt::NoPen);
        p.setBrush(PanelFill);
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 18, 18);
        kit::goldRim(p, r.adjusted(3, 3, -3, -3), 18, 4);
    };
}

bool stillShowing(const std::function<bool()> &showing)
{
    return showing && showing();
}

// Lays five text elements across a row of 'width' under 'parent'.
void addColumns(QGraphicsItem *parent, qreal width, qreal height, const std::array<QString, 5> &texts,
    const QColor &colour, bool bold, const QString &prefix)
{
    // Each cell starts where the previous one ended. With a width of 500 the cells are 60, 130,
    // 70, 120 and 120 wide and start at 0, 60, 190, 260 and 380.
    qreal x = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const qreal w = width * ColumnShares[i];
        Element *cell = addElement(prefix + QLatin1String(ColumnNames[i]), QRectF(x, 0, w, height),
            art::text(colour, 18, Qt::AlignCenter, bold), parent);
        cell->setLabel(texts[i]);
        cell->setAcceptedMouseButtons(Qt::NoButton);
        x += w;
    }
}

} // namespace

// The one place that should grow the lists: it extends all four together, which is what lets an
// index stand for one spin.
void SpinGameHistory::append(const QString &playId, int result, double bet, double win)
{
    playIds.append(playId);
    results.append(result);
    bets.append(bet);
    wins.append(win);
}

void SpinGameHistory::clear()
{
    *this = {};
}

QString historyAmount(double value)
{
    // Rounds to hundredths first, then prints the shortest text that still gives that value:
    // 12.3456 becomes 12.35, 12.5 stays 12.5 and 10 prints without a fraction.
    return QString::number(std::round(value * 100) / 100, 'f', QLocale::FloatingPointShortest);
}

QList<SpinHistoryRow> historyRows(const SpinGameHistory &history)
{
    QList<SpinHistoryRow> rows;
    // The play ids set the number of rows. value() yields a default instead of failing if another
    // list were shorter. Serials start at 1.
    for (qsizetype i = 0; i < history.size(); ++i)
        rows.append({ QString::number(i + 1), history.playIds.value(i), QString::number(history.results.value(i)),
            historyAmount(history.bets.value(i)), historyAmount(history.wins.value(i)) });
    return rows;
}

SpinHistoryPanel::SpinHistoryPanel(const PanelContext &context, const QRectF &where) : m_showing(context.showing)
{
    m_panel = addElement(QStringLiteral("spinHistory"), where, panelLook(), context.layer);
    m_panel->setZValue(PanelZ);
    const qreal width = where.width() - 2 * Margin;

    Element *title = addElement(QStringLiteral("spinHistory.title"), QRectF(Margin, 8, width, TitleHeight),
        art::text(kit::Gold, 30, Qt::AlignCenter, true), m_panel);
    title->setLabel(QStringLiteral("GAME HISTORY"));
    title->setAcceptedMouseButtons(Qt::NoButton);

    Element *header = addElement(QStringLiteral("spinHistory.header"),
        QRectF(Margin, TitleHeight + 8, width, HeaderHeight), art::text(kit::Gold, 16, Qt::AlignCenter), m_panel);
    header->setAcceptedMouseButtons(Qt::NoButton);
    std::array<QString, 5> titles;
    for (std::size_t i = 0; i < titles.size(); ++i)
        titles[i] = QLatin1String(ColumnTitles[i]);
    addColumns(header, width, HeaderHeight, titles, kit::Gold, true, QStringLiteral("spinHistory.header."));

    // The title and header heights place the pane at 98, and the totals and a margin are taken off
    // below. In a panel 600 high the pane gets 434 and ends at 532.
    const qreal paneTop = TitleHeight + HeaderHeight + 12;
    const qreal paneHeight = where.height() - paneTop - TotalsHeight - Margin;
    m_pane = new ScrollPane(QStringLiteral("spinHistory.list"), QSizeF(width, paneHeight), m_panel);
    m_pane->setPos(Margin, paneTop);
    m_empty = addElement(QStringLiteral("spinHistory.empty"), QRectF(Margin, paneTop + 12, width, 36),
        art::text(RowText, 20, Qt::AlignCenter), m_panel);
    m_empty->setLabel(QStringLiteral("No spins played yet"));
    m_empty->setAcceptedMouseButtons(Qt::NoButton);

    // Half a margin is left below the totals, so in a panel 600 high they start at 544, 12 below
    // the end of the pane.
    const qreal totalsTop = where.height() - TotalsHeight - Margin / 2;
    m_totalPlayed = addElement(QStringLiteral("totPlay_txt"), QRectF(Margin, totalsTop, width / 2, TotalsHeight),
        kit::infoPanel(QStringLiteral("TOTAL PLAYED")), m_panel);
    m_totalWon = addElement(QStringLiteral("totWon_txt"),
        QRectF(Margin + width / 2 + 8, totalsTop, width / 2 - 8, TotalsHeight),
        kit::infoPanel(QStringLiteral("TOTAL WON")), m_panel);

    Element *closeButton = addElement(QStringLiteral("spinHistory.close"),
        QRectF(where.width() - CloseSize - 12, 12, CloseSize, CloseSize), art::closeButton(), m_panel);
    closeButton->setArmed(true);
    // The button is also the connection's context, so the connection goes when the button does. A
    // click counts only while the screen is showing.
    QObject::connect(closeButton, &Element::clicked, closeButton, [this] {
        if (stillShowing(m_showing))
            close();
    });
    m_panel->setVisible(false);
}

void SpinHistoryPanel::open(const SpinGameHistory &history)
{
    // The scene's items are held through guarded pointers, which turn null if the items are
    // destroyed, so opening then does nothing.
    if (!m_panel || !m_pane)
        return;
    m_panel->setVisible(true);
    // Rows from an earlier opening go first; otherwise the new ones would be laid over them.
    m_pane->clearRows();
    m_pane->attach();
    const qreal width = m_pane->size().width() - 14;
    const QList<SpinHistoryRow> rows = historyRows(history);
    m_empty->setVisible(rows.isEmpty());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SpinHistoryRow &row = rows[i];
        // Rows start 50 apart and are 40 high, which leaves a gap of 10. Row 2 starts at 100.
        Element *line = addElement(QStringLiteral("spinHistory.row%1").arg(i),
            QRectF(0, qreal(i) * RowSpacing, width, RowHeight), art::listRow(), m_pane->container());
        line->setAcceptedMouseButtons(Qt::NoButton);
        addColumns(
            line, width, RowHeight, { row.serial, row.playId, row.result, row.bet, row.won }, RowText, false, {});
    }
    // The sums use the raw amounts and are rounded once for display, so they can differ slightly
    // from the sum of the rounded rows.
    double played = 0;
    double won = 0;
    for (double bet : history.bets)
        played += bet;
    for (double win : history.wins)
        won += win;
    m_totalPlayed->setLabel(historyAmount(played));
    m_totalWon->setLabel(historyAmount(won));
    m_pane->attach();
}

void SpinHistoryPanel::close()
{
    if (m_panel)
        m_panel->setVisible(false);
}

bool SpinHistoryPanel::isOpen() const
{
    return m_panel && m_panel->isVisible();
}
