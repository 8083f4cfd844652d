/*
 * Builds the rules button and the panel it opens, and composes the panel's text from the shared
 * rule constants, so the figures shown follow the rules themselves. The text travels as one label:
 * the lines are joined with newlines, and the painter splits them again to size the rows. Opening
 * and closing only switch the panel's visibility, and clicks count only while the owner's callback
 * says the screen is showing.
 */
#include "games/number_wheel/NumberWheelRulesPanel.h"

#include "rules/NumberWheelRules.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

namespace nw = arcade::rules::numberwheel;

namespace {

constexpr qreal PanelZ = 30;
constexpr qreal CloseSize = 52;
constexpr qreal TitleHeight = 50;

QString points(double value)
{
    // The shortest form that reads back as the same value: 9.0 becomes "9" and 2.5 stays "2.5",
    // with no trailing zeros.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Green felt in a gold rim with a red title bar, as the roulette tables' rules.
ElementPainter panelLook()
{
    return [](QPainter &p, const Element &e) {
        p.setRenderHint(QPainter::Antialiasing);
        // The wider margin at the right and bottom holds the shadow: shifted by 3 and 5, it ends
        // one unit inside the element on both sides.
        const QRectF box = QRectF(QPointF(0, 0), e.size()).adjusted(2, 2, -4, -6);
        QLinearGradient felt(box.topLeft(), box.bottomLeft());
        felt.setColorAt(0, QColor(0x1c, 0x6a, 0x3a));
        felt.setColorAt(1, QColor(0x0a, 0x36, 0x1c));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawRoundedRect(box.translated(3, 5), 24, 24);
        p.setBrush(felt);
        p.drawRoundedRect(box, 24, 24);
        kit::goldRim(p, box, 24, 4);
        const QRectF title(box.left() + 70, box.top() + 14, box.width() - 140, TitleHeight);
        QLinearGradient bar(title.topLeft(), title.bottomLeft());
        bar.setColorAt(0, QColor(0xff, 0x6b, 0x6b));
        bar.setColorAt(1, QColor(0x8a, 0x0c, 0x1c));
        p.setBrush(bar);
        p.drawRoundedRect(title, 24, 24);
        kit::goldRim(p, title, 24, 3);
        kit::outlinedText(p, title.center(), kit::fittedFont(e.label(), 26, title.width() - 30), e.label(),
            kit::goldTextFill(title.top(), title.bottom()), kit::Ink, 2);
    };
}

// Bet kinds on the left with their return on the right; notes centred.
ElementPainter textLook()
{
    return [](QPainter &p, const Element &e) {
        const QRectF r(QPointF(0, 0), e.size());
        const QStringList lines = e.label().split(QLatin1Char('\n'));
        // Rows are at most 32 high and shrink when the lines would not fit: in a height of 350, 8
        // lines keep 32 while 14 lines get 25. The font size follows the row.
        const qreal row = qMin<qreal>(32, r.height() / qMax<qsizetype>(1, lines.size()));
        kit::payoutLines(p, r, lines, row, art::gameFont(int(row * 0.58), true));
    };
}

} // namespace

QStringList numberWheelRulesLines()
{
    return {
        QStringLiteral("The drawn number\t") + points(nw::PayoutFactor) + QStringLiteral(" x stake"),
        QStringLiteral("Any other number\t0"),
        QString(),
        QStringLiteral("A winning stake returns its points times its factor."),
        QStringLiteral("A bonus in the wheel's centre multiplies the win."),
        QStringLiteral("Each number holds up to %1 points.").arg(points(nw::SpotLimit)),
        QStringLiteral("A ticket needs at least %1 points in all.").arg(points(nw::MinimumTicket)),
        QStringLiteral("For Amusement Only No Cash Value"),
    };
}

NumberWheelRulesPanel::NumberWheelRulesPanel(
    QGraphicsItem *layer, const QRectF &button, const QRectF &panel, std::function<bool()> showing)
    : m_showing(std::move(showing))
{
    Element *opener
        = addElement(QStringLiteral("wheel.rulesButton"), button, kit::actionButton(art::ButtonStyle::Dark), layer);
    opener->setLabel(QStringLiteral("RULES"));
    opener->setArmed(true);
    m_panel = addElement(QStringLiteral("wheel.rules"), panel, panelLook(), layer);
    m_panel->setZValue(PanelZ);
    m_panel->setLabel(QStringLiteral("NUMBER WHEEL RULES"));
    // Measured from the panel's own corner, below the title bar: a panel of 620 by 470 leaves a
    // text area of 540 by 350.
    const QRectF textArea(40, TitleHeight + 40, panel.width() - 80, panel.height() - TitleHeight - 70);
    Element *text = addElement(QStringLiteral("wheel.rulesText"), textArea, textLook(), m_panel);
    text->setLabel(numberWheelRulesLines().join(QLatin1Char('\n')));
    // The text takes no mouse presses itself; they fall through to what lies beneath it.
    text->setAcceptedMouseButtons(Qt::NoButton);
    Element *closer = addElement(QStringLiteral("wheel.rulesClose"),
        QRectF(panel.width() - CloseSize - 10, 12, CloseSize, CloseSize), art::closeButton(), m_panel);
    closer->setArmed(true);
    // The button is also the connection's context, so the handler goes when the button does. An
    // empty callback counts as not showing.
    QObject::connect(opener, &Element::clicked, opener, [this] {
        if (m_showing && m_showing())
            open();
    });
    QObject::connect(closer, &Element::clicked, closer, [this] {
        if (m_showing && m_showing())
            close();
    });
    m_panel->setVisible(false);
}

void NumberWheelRulesPanel::open()
{
    // The pointer turns null once the panel element is destroyed, so a late call does nothing.
    if (m_panel)
        m_panel->setVisible(true);
}

void NumberWheelRulesPanel::close()
{
    if (m_panel)
        m_panel->setVisible(false);
}

bool NumberWheelRulesPanel::isOpen() const
{
    return m_panel && m_panel->isVisible();
}
