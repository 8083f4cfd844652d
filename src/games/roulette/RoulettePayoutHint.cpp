/*
 * Builds and moves a small label that tells what a roulette spot pays. build() must come first,
 * because show() and hide() do nothing without the element it creates. show() asks
 * payoutHintText() for the words, and an empty answer, given for a spot outside the layout, hides
 * the label.
 */
#include "games/roulette/RoulettePayoutHint.h"

#include "games/roulette/RouletteBoard.h"
#include "games/roulette/RoulettePanelsArt.h"
#include "ui/ArtKit.h"
#include "ui/Stage.h"

#include <algorithm>

namespace rr = arcade::rules::roulette;
namespace rart = roulette::art;

namespace {

constexpr qreal HintZ = 21;
constexpr qreal Gap = 4;

} // namespace

QString payoutHintText(const BoardSetup &setup, int spot)
{
    const QList<rr::Spot> &spots = rr::spots(setup.rules.layout);
    if (spot < 0 || spot >= spots.size())
        return {};
    const double factor = rr::payout(setup.rules.payouts, int(spots[spot].numbers.size()));
    return QStringLiteral("Pays %1 x stake, up to %2")
        .arg(rart::pointsText(factor), rart::pointsText(RouletteBoard::Cap));
}

void RoulettePayoutHint::build(const BoardSetup &setup, QGraphicsItem *layer)
{
    m_setup = setup;
    m_hint = addElement(QStringLiteral("roulette.payoutHint"), QRectF(QPointF(), Size), kit::infoPanel({}), layer);
    m_hint->setZValue(HintZ);
    // Clicks and hovers pass through the hint to whatever lies under it.
    m_hint->setAcceptedMouseButtons(Qt::NoButton);
    m_hint->setAcceptHoverEvents(false);
    m_hint->setVisible(false);
}

void RoulettePayoutHint::show(int spot, const QRectF &spotRect)
{
    if (!m_hint)
        return;
    const QString text = payoutHintText(m_setup, spot);
    if (text.isEmpty()) {
        hide();
        return;
    }
    // Above the spot, kept on the stage; below it when the spot is at the top edge.
    qreal x = std::clamp(spotRect.center().x() - Size.width() / 2, 0.0, DesignWidth - Size.width());
    // With a height of 30 and a gap of 4, a spot whose top is 20 gives -14, so the hint goes
    // below.
    qreal y = spotRect.top() - Size.height() - Gap;
    if (y < 0)
        y = spotRect.bottom() + Gap;
    m_hint->setPos(x, y);
    m_hint->setLabel(text);
    m_hint->setVisible(true);
}

void RoulettePayoutHint::hide()
{
    if (m_hint)
        m_hint->setVisible(false);
}
