/*
 * Builds a framed table that shows recent rounds, or one note line in their place, and supplies
 * the round button look that goes with it. Layout turns a size into rectangles; the Panel
 * constructor places its elements by them, and the frame painter works them out again from its
 * element's size. Later calls create nothing: they relabel, relight, show or hide the same
 * elements, and the painters draw whatever state those hold. Opening, filling and failing all
 * start by blanking rows and note, then set the header and show what applies.
 */
#include "ui/RecallPanel.h"

#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Looks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace recall {

namespace {

constexpr qreal Margin = 18;
constexpr qreal Corner = 22;
constexpr qreal TitleHeight = 46;
constexpr qreal HeaderTop = 64;
constexpr qreal HeaderHeight = 28;
// Rows and the note both start here, 6 below the header's bottom edge at 64 + 28 = 92.
constexpr qreal RowsTop = 98;
constexpr qreal RowGap = 2;
constexpr qreal CloseSize = 46;
// The pixel sizes from here on are the sizes the type starts from; the fitting functions may
// shrink it for a long text.
constexpr int CellPixels = 16;
constexpr int TimePixels = 13;
constexpr int HeaderPixels = 13;
constexpr int TitlePixels = 26;
constexpr int NotePixels = 20;
// The small type of the rows casts a shorter shadow than the kit's.
constexpr qreal TextShadow = 1.2;
// The share of the rows' width each column takes, in the column order.
constexpr std::array<qreal, Columns> ColumnShares { 0.16, 0.23, 0.14, 0.12, 0.15, 0.20 };

const QColor Cream(0xfd, 0xf6, 0xe3);
const QColor Dim(0xd8, 0xc0, 0x9a);
const QColor Lit(0x7d, 0xf0, 0x8c);

// Stake, win and balance are right-aligned so that their last digits stand under one another; the
// other columns are centred.
bool isAmount(int column)
{
    return column == 2 || column == 4 || column == 5;
}

// One line of a cell in the type that fits; elided only if a text longer than any the reply
// reader keeps ever reaches it.
void cellLine(QPainter &p, int column, const QRectF &cell, int flags, const QString &text, const QColor &colour)
{
    // The font is fitted to the full cell width because cellFont takes off the padding itself;
    // passing the narrowed area would subtract it twice.
    const QFont font = cellFont(column, text, cell.width());
    p.setFont(font);
    const QRectF area = cell.adjusted(CellPadding, 0, -CellPadding, 0);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, area.width());
    kit::shadowedText(p, area, flags | Qt::TextSingleLine, shown, colour, TextShadow);
}

// Captures nothing, so its type alone names its pictures. The layout therefore has to come from
// the element's size inside the painter, not from outside.
ElementPainter frameLook()
{
    return ElementPainter([](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const Layout layout(e.size());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        // This offset and the bleeding margins below must stay equal, or the shadow is drawn
        // outside the area the painter claims.
        p.drawRoundedRect(r.translated(6, 8), Corner, Corner);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0x3e, 0x16, 0x6a, 248));
        fill.setColorAt(1, QColor(0x12, 0x05, 0x26, 250));
        p.setBrush(fill);
        p.drawRoundedRect(r, Corner, Corner);
        kit::goldRim(p, r, Corner, 4);
        const QFont font = kit::fittedFont(e.label(), TitlePixels, layout.title.width());
        kit::outlinedText(p, layout.title.center(), font, e.label(),
            kit::goldTextFill(layout.title.top() + 8, layout.title.bottom() - 8), kit::Ink, 4);
        p.setPen(QPen(kit::withAlpha(kit::Gold, 150), 1.2));
        // Falls at 64 - 6 = 58, between the title's bottom at 56 and the header's top.
        const qreal line = layout.header.top() - 6;
        p.drawLine(QPointF(Margin, line), QPointF(r.width() - Margin, line));
    })
        // The shadow falls right and below.
        .bleeding(QMarginsF(0, 0, 6, 8));
}

// Names the header's captured columns for the art cache. Two headers with the same name share
// pictures, so whatever the painter reads from the cells must be in here: left and width, but not
// height. Seventeen significant digits tell any two different doubles apart, so nearly equal
// layouts are not mixed up.
QString cellsKind(const std::array<QRectF, Columns> &cells)
{
    QStringList edges;
    for (const QRectF &cell : cells)
        edges << QString::number(cell.left(), 'g', 17) << QString::number(cell.width(), 'g', 17);
    return edges.join(QLatin1Char(' '));
}

ElementPainter headerLook(const std::array<QRectF, Columns> &cells)
{
    // The cells are captured by value, since the painter is kept by its element long after the
    // Layout it was made from is gone.
    return ElementPainter([cells](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0x7a, 0x2a, 0xa8));
        fill.setColorAt(1, QColor(0x3a, 0x10, 0x5e));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 8, 8);
        for (int c = 0; c < Columns; ++c) {
            const QString title = QString::fromLatin1(ColumnTitles[c]);
            // The cells are as high as a row, so the header puts in its own height to centre the
            // titles.
            const QRectF cell(cells[c].left(), 0, cells[c].width(), r.height());
            p.setFont(headerFont(title, cell.width()));
            kit::shadowedText(p, cell, Qt::AlignCenter | Qt::TextSingleLine, title, kit::GoldLight, TextShadow);
        }
    }).kind(cellsKind(cells));
}

// Every other row is shaded; a round still under way is lit green with a bar at its left.
ElementPainter rowLook(bool shaded)
{
    // A lit row takes no shading as well, and a resting unshaded row draws nothing, leaving the
    // frame's fill to show through. The captured flag must be part of the kind, or odd and even
    // rows would share one picture.
    return ElementPainter([shaded](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        p.setPen(Qt::NoPen);
        if (e.visualState() == look::Active) {
            p.setBrush(QColor(0x1f, 0xa3, 0x45, 70));
            p.drawRoundedRect(r, 6, 6);
            p.setBrush(Lit);
            p.drawRoundedRect(QRectF(r.left(), r.top() + 4, 4, r.height() - 8), 2, 2);
        } else if (shaded) {
            p.setBrush(QColor(255, 255, 255, 16));
            p.drawRoundedRect(r, 6, 6);
        }
    }).kind(QString::number(shaded));
}

// Draws one cell's label. A time that splits in two is written dim over cream and ignores the lit
// state; one that does not split falls through to the single centred line.
ElementPainter cellLook(int column)
{
    return ElementPainter([column](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const bool lit = e.visualState() == look::Active;
        if (column == TimeColumn) {
            const QStringList lines = timeLines(e.label());
            if (lines.size() == 2) {
                // In a row 33.4 high, the upper line's box runs from 1 to 16.7 and the lower from
                // 17.7 to 33.4. Aligning one to its bottom and the other to its top keeps the
                // lines together about the middle.
                const QRectF upper(r.left(), r.top() + 1, r.width(), r.height() / 2 - 1);
                cellLine(p, column, upper, Qt::AlignHCenter | Qt::AlignBottom, lines[0], Dim);
                cellLine(
                    p, column, upper.translated(0, r.height() / 2), Qt::AlignHCenter | Qt::AlignTop, lines[1], Cream);
                return;
            }
        }
        const int flags = (isAmount(column) ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
        cellLine(p, column, r, flags, e.label(), lit ? Lit : Cream);
    }).kind(QString::number(column));
}

// A counter-clockwise arrow round a clock's hands: back to the rounds played.
void paintRecallIcon(QPainter &p, const QPointF &c, qreal radius, const QColor &colour)
{
    // Qt counts arc angles counter-clockwise from three o'clock, so the negative sweep runs
    // clockwise from 155 to -130 degrees, leaving a 75 degree gap at the left for the arrowhead.
    constexpr qreal StartAngle = 155, Sweep = -285;
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    const qreal width = radius * 0.24;
    QPainterPath arc;
    arc.arcMoveTo(box, StartAngle);
    arc.arcTo(box, StartAngle, Sweep);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arc);
    p.drawLine(c, c + QPointF(0, -radius * 0.55));
    p.drawLine(c, c + QPointF(radius * 0.4, radius * 0.2));
    // The arrowhead at the arc's start, pointing on round the circle the other way.
    const qreal a = qDegreesToRadians(StartAngle);
    // The sine is negated because y grows downwards. `along` is the counter-clockwise tangent at
    // this point and `across` points out from the centre, so the tip reaches into the gap.
    const QPointF end = c + QPointF(std::cos(a), -std::sin(a)) * radius;
    const QPointF along(-std::sin(a), -std::cos(a));
    const QPointF across(std::cos(a), -std::sin(a));
    const qreal head = radius * 0.42;
    QPainterPath arrow;
    arrow.moveTo(end + along * head);
    arrow.lineTo(end + across * head * 0.75);
    arrow.lineTo(end - across * head * 0.75);
    arrow.closeSubpath();
    p.setPen(QPen(colour, width * 0.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(arrow);
}

} // namespace

// Only the height left between the top of the rows and the bottom margin is shared out: at 470
// high, the pitch is (470 - 98 - 18) / 10 = 35.4 and a row is 33.4. The shares add up to 1, so the
// columns fill the inner width exactly.
Layout::Layout(const QSizeF &size)
{
    const qreal inner = size.width() - 2 * Margin;
    // The right edge lies 12 from the panel's, 6 nearer than the margin.
    close = QRectF(size.width() - Margin + 6 - CloseSize, 10, CloseSize, CloseSize);
    // Centred on the panel, clear of the close button on both sides.
    const qreal titleInset = Margin + CloseSize + 8;
    title = QRectF(titleInset, 10, size.width() - 2 * titleInset, TitleHeight);
    header = QRectF(Margin, HeaderTop, inner, HeaderHeight);
    rowsTop = RowsTop;
    rowPitch = (size.height() - RowsTop - Margin) / MaxRows;
    rowHeight = rowPitch - RowGap;
    note = QRectF(Margin, RowsTop, inner, rowPitch * MaxRows);
    qreal x = 0;
    for (int c = 0; c < Columns; ++c) {
        cells[c] = QRectF(x, 0, inner * ColumnShares[c], rowHeight);
        x += cells[c].width();
    }
}

QRectF Layout::row(int index) const
{
    return QRectF(Margin, rowsTop + index * rowPitch, header.width(), rowHeight);
}

QFont cellFont(int column, const QString &text, qreal width)
{
    const qreal room = width - 2 * CellPadding;
    QFont font = kit::fittedFont(text, column == TimeColumn ? TimePixels : CellPixels, room);
    // The font's own size may round up past the width it was scaled to.
    while (font.pixelSize() > MinimumPixels && QFontMetricsF(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    // Fitting may already have gone below the minimum. At the floor the text can still be wider
    // than the room, and cellLine then elides it.
    if (font.pixelSize() < MinimumPixels)
        font.setPixelSize(MinimumPixels);
    return font;
}

QFont headerFont(const QString &title, qreal width)
{
    return kit::fittedFont(title, HeaderPixels, width - 4);
}

// "day 10:45" gives "day" and "10:45". With no space, or with the first one at either end, the
// text comes back whole as a single entry, so callers must check the size before reading a second
// line.
QStringList timeLines(const QString &time)
{
    const qsizetype space = time.indexOf(QLatin1Char(' '));
    if (space <= 0 || space == time.size() - 1)
        return { time };
    return { time.left(space), time.mid(space + 1) };
}

ElementPainter buttonLook()
{
    return [](QPainter &p, const Element &e) {
        // The inset of 3 holds half the pen's width, 1.5, and the 1.5 the button sinks when
        // pressed, so the rim stays inside the element and no bleeding is needed.
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(3, 3, -3, -3).translated(0, e.isDown() ? 1.5 : 0);
        const bool lit = e.isArmed() && e.isHovered();
        QRadialGradient fill(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width());
        fill.setColorAt(0, lit ? QColor(0xa0, 0x6a, 0xe8) : QColor(0x86, 0x4c, 0xd0));
        fill.setColorAt(1, QColor(0x26, 0x0c, 0x4a));
        p.setPen(QPen(kit::Gold, 3));
        p.setBrush(fill);
        p.drawEllipse(r);
        paintRecallIcon(p, r.center(), r.width() * 0.27, QColor(Qt::white));
    };
}

// The close button, header, rows and note are children of the panel element, and the cells
// children of their row, so hiding a parent hides them too. The guarded pointers become null when
// the elements are destroyed with their layer; the public methods test the panel's pointer for
// that.
Panel::Panel(const QString &name, const QRectF &where, QGraphicsItem *layer, std::function<void()> closePressed)
{
    const Layout layout(where.size());
    m_panel = addElement(name, where, frameLook(), layer);
    m_panel->setLabel(Title);
    m_panel->setZValue(PanelZ);
    m_panel->setVisible(false);
    Element *closeButton = addElement(name + QStringLiteral(".close"), layout.close, art::closeButton(), m_panel);
    closeButton->setArmed(true);
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(closeButton, &Element::clicked, closeButton, std::move(closePressed));
    m_header = addElement(name + QStringLiteral(".header"), layout.header, headerLook(layout.cells), m_panel);
    for (int i = 0; i < MaxRows; ++i) {
        const QString rowName = name + QStringLiteral(".row%1").arg(i);
        m_rows[i] = addElement(rowName, layout.row(i), rowLook(i % 2 == 1), m_panel);
        for (int c = 0; c < Columns; ++c)
            m_cells[i][c] = addElement(rowName + QLatin1Char('.') + QString::fromLatin1(ColumnKeys[c]), layout.cells[c],
                cellLook(c), m_rows[i]);
    }
    m_note = addElement(name + QStringLiteral(".note"), layout.note, kit::lineText(Cream, NotePixels), m_panel);
    // Must come last, as it reaches into every row, cell and the note.
    clearRows();
}

void Panel::open()
{
    if (!m_panel)
        return;
    // Clearing also blanks the note, so it has to precede the loading text.
    clearRows();
    m_header->setVisible(true);
    showNote(LoadingText);
    m_panel->setVisible(true);
}

void Panel::close()
{
    if (m_panel)
        m_panel->setVisible(false);
}

bool Panel::isOpen() const
{
    return m_panel && m_panel->isVisible();
}

// Fills the table without opening or closing the panel. Of twelve lines the first ten are shown;
// with three, the other seven rows stay hidden from the clearing.
void Panel::showLines(const QList<Line> &lines)
{
    if (!m_panel)
        return;
    clearRows();
    m_header->setVisible(!lines.isEmpty());
    if (lines.isEmpty()) {
        showNote(NoRoundsText);
        return;
    }
    for (int i = 0; i < MaxRows && i < lines.size(); ++i) {
        const Line &line = lines[i];
        // Rows are reused and clearing leaves their visual state alone, so the resting state is
        // set as explicitly as the lit one, here and for the cells.
        m_rows[i]->setVisualState(line.open ? look::Active : look::Rest);
        for (int c = 0; c < Columns; ++c) {
            m_cells[i][c]->setLabel(line.cells[c]);
            const bool lit = (c == ResultColumn && line.open) || (c == WinColumn && line.won);
            m_cells[i][c]->setVisualState(lit ? look::Active : look::Rest);
        }
        m_rows[i]->setVisible(true);
    }
}

void Panel::showFailure()
{
    if (!m_panel)
        return;
    clearRows();
    m_header->setVisible(false);
    showNote(FailureText);
}

// Tests no pointers: callers make sure that the panel still exists.
void Panel::clearRows()
{
    for (int i = 0; i < MaxRows; ++i) {
        m_rows[i]->setVisible(false);
        for (const QPointer<Element> &cell : m_cells[i])
            cell->setLabel({});
    }
    showNote({});
}

// An empty text hides the note, which is how clearing removes it.
void Panel::showNote(const QString &text)
{
    m_note->setLabel(text);
    m_note->setVisible(!text.isEmpty());
}

} // namespace recall
