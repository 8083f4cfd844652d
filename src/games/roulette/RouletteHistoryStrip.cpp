/*
 * Lays out a column of ten result slots inside a frame and repaints them from a list of drawn
 * numbers. A per-screen style row, looked up by screen id, fixes the text colours, the columns and
 * two behaviours. The constructor creates the elements once, all in the missing look, and each
 * refresh only changes their label, look and x.
 */
#include "games/roulette/RouletteHistoryStrip.h"

#include "ui/Element.h"

#include <algorithm>

namespace rr = arcade::rules::roulette;
namespace rart = roulette::art;

namespace {

constexpr qreal SlotWidth = 44;
constexpr qreal SlotHeight = 30;
constexpr qreal RowHeight = 34;
constexpr qreal TopMargin = 10;
constexpr qreal EdgeMargin = 10;
constexpr qreal MarkerSize = 24;
constexpr qreal MarkerGap = 6;

const std::array<HistoryStripStyle, 4> &styles()
{
    // Live and spin roulette sort their slots into a black column and a red-and-green one.
    static const rart::NumberColours Lit { rart::TextGreen, rart::TextRed, rart::TextYellow };
    static const std::array<HistoryStripStyle, 4> table { {
        { ScreenId::LiveRoulette, Lit, 86, 86, 36, false, false },
        { ScreenId::TimedRoulette32, { rart::TextWhite, rart::TextWhite, rart::TextWhite }, 36, 36, 36, true, false },
        { ScreenId::TimedRoulette33, { rart::TextGreen, rart::TextRed, rart::TextWhite }, 36, 36, 36, false, true },
        { ScreenId::SpinRoulette, Lit, 86, 86, 36, false, false },
    } };
    return table;
}

// Rejects the Absent value -1 as well as numbers past the layout's range, so showResult only gets
// numbers within it.
bool isResult(int number)
{
    return number >= 0 && number < rr::NumberCount;
}

qreal rowY(int slot)
{
    return TopMargin + slot * RowHeight;
}

} // namespace

std::optional<HistoryStripStyle> historyStripStyle(ScreenId screen)
{
    for (const HistoryStripStyle &style : styles())
        if (style.screen == screen)
            return style;
    return std::nullopt;
}

RouletteHistoryStrip::RouletteHistoryStrip(const HistoryStripStyle &style, QGraphicsItem *layer, const QPointF &origin)
    : m_style(style)
{
    // The frame must reach past the rightmost column: live roulette gives 86 + 44 + 10 = 140,
    // table 32 with its markers 36 + 44 + 6 + 24 + 10 = 120.
    const qreal widest = std::max({ style.greenX, style.redX, style.blackX }) + SlotWidth;
    const qreal width = widest + (style.marker ? MarkerGap + MarkerSize : 0) + EdgeMargin;
    // rowY(Slots) is the top of a row after the last, so the 4-unit gap between rows is taken off:
    // 350 + 10 - 4 = 356.
    const qreal height = rowY(Slots) + EdgeMargin - (RowHeight - SlotHeight);
    m_frame = addElement(
        QStringLiteral("roulette.history"), QRectF(origin, QSizeF(width, height)), rart::historyFrame(), layer);
    const ElementPainter slotPainter = rart::historySlot(style.text);
    for (int i = 0; i < Slots; ++i) {
        m_slots[i] = addElement(QStringLiteral("roulette.history%1").arg(i),
            QRectF(style.greenX, rowY(i), SlotWidth, SlotHeight), slotPainter, m_frame);
        m_slots[i]->setVisualState(int(rart::SlotLook::Missing));
        if (style.marker) {
            // Centred on the slot's height, 3 units below its top. It is placed from greenX and
            // never moved, so a style with markers needs the same x for all three colours.
            const QRectF beside(
                style.greenX + SlotWidth + MarkerGap, rowY(i) + (SlotHeight - MarkerSize) / 2, MarkerSize, MarkerSize);
            m_markers[i]
                = addElement(QStringLiteral("roulette.historyMarker%1").arg(i), beside, rart::historyMarker(), m_frame);
            m_markers[i]->setVisualState(int(rart::SlotLook::Missing));
        }
    }
}

void RouletteHistoryStrip::refresh(const QList<int> &results)
{
    const int shown = std::min<qsizetype>(Slots, results.size());
    // An absent entry blanks its slot unless the style skips it, in which case the earlier result
    // stays.
    for (int i = 0; i < shown; ++i) {
        if (isResult(results[i]))
            showResult(i, results[i]);
        else if (!m_style.skipsAbsent)
            showMissing(i);
    }
}

void RouletteHistoryStrip::showResult(int slot, int number)
{
    const rr::Colour colour = rr::colourOf(number);
    const int look = int(rart::slotLook(colour));
    if (Element *element = m_slots[slot]) {
        element->setLabel(rr::numberText(number));
        element->setVisualState(look);
        // Slots start at greenX, so a new colour may have to move the slot to another column.
        const qreal x = colour == rr::Colour::Red ? m_style.redX
            : colour == rr::Colour::Black         ? m_style.blackX
                                                  : m_style.greenX;
        element->setX(x);
    }
    // Null when the style has no markers, so the same code serves both kinds of strip.
    if (Element *marker = m_markers[slot])
        marker->setVisualState(look);
}

void RouletteHistoryStrip::showMissing(int slot)
{
    if (Element *element = m_slots[slot]) {
        element->setLabel({});
        element->setVisualState(int(rart::SlotLook::Missing));
    }
    if (Element *marker = m_markers[slot])
        marker->setVisualState(int(rart::SlotLook::Missing));
}
