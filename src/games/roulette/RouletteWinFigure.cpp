/*
 * Paints a plate with the won amount and shows it over the table until a timer or a caller takes
 * it down. The constructor builds one element that stays hidden, show() labels it and starts the
 * countdown, and hide() cancels the countdown and conceals it again. The plate is painted from the
 * element's label, so a new amount needs no new element.
 */
#include "games/roulette/RouletteWinFigure.h"

#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"

#include <QPainter>

namespace {

constexpr qreal FigureZ = 15;

// A dark gold-rimmed plate with "WIN" over the amount in large gold type.
ElementPainter figureLook()
{
    return [](QPainter &p, const Element &e) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(3, 3, -3, -3);
        // Sizes follow the plate's height: an element 106 high leaves 100 after the inset, so the
        // corner is 22, the caption 30 high and the amount's strip 62.
        const qreal corner = r.height() * 0.22;
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0x2a, 0x0c, 0x4a, 235));
        fill.setColorAt(1, QColor(0x0a, 0x02, 0x18, 235));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, corner, corner);
        kit::goldRim(p, r, corner, 3);
        const QRectF caption(r.left(), r.top() + 4, r.width(), r.height() * 0.3);
        kit::outlinedText(p, caption.center(), art::gameFont(int(caption.height() * 0.8), true), QStringLiteral("WIN"),
            kit::GoldLight, kit::Ink, 2);
        const QRectF amount(r.left() + 12, caption.bottom(), r.width() - 24, r.bottom() - caption.bottom() - 4);
        const QFont font = kit::fittedFont(e.label(), int(amount.height() * 0.85), amount.width());
        kit::outlinedText(
            p, amount.center(), font, e.label(), kit::goldTextFill(amount.top(), amount.bottom()), kit::Ink, 3);
    };
}

} // namespace

RouletteWinFigure::RouletteWinFigure(const PanelContext &context, const QRectF &where)
    : m_scheduler(context.scheduler), m_showing(context.showing)
{
    m_figure = addElement(QStringLiteral("roulette.winFigure"), where, figureLook(), context.layer);
    m_figure->setZValue(FigureZ);
    // The plate takes no clicks itself.
    m_figure->setAcceptedMouseButtons(Qt::NoButton);
    m_figure->setVisible(false);
}

void RouletteWinFigure::show(const QString &amount)
{
    if (!m_figure)
        return;
    m_figure->setLabel(amount);
    m_figure->setVisible(true);
    // The timed hide acts only while the showing callback is set and returns true.
    m_hide = m_scheduler.singleShot(ShowMs, [this] {
        if (m_showing && m_showing())
            hide();
    });
}

void RouletteWinFigure::hide()
{
    m_hide.cancel();
    if (m_figure)
        m_figure->setVisible(false);
}

bool RouletteWinFigure::isShown() const
{
    return m_figure && m_figure->isVisible();
}
