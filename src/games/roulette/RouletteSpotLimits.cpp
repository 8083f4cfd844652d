/*
 * Shows the smallest and largest stake on a placard in an empty corner of the felt. addPlacard()
 * gets the place from placardRect(), which derives it from the boxes of two outside spots, and
 * then sets a label of alternating captions and figures. The painter relies on that alternation to
 * choose size and colour, so the text and the painter must change together.
 */
#include "games/roulette/RouletteSpotLimits.h"

#include "games/roulette/RoulettePanelsArt.h"
#include "games/roulette/RouletteTableGeometry.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"

#include <QPainter>

namespace rr = arcade::rules::roulette;
namespace rart = roulette::art;

namespace spotlimits {

namespace {

// The outside box of the spot covering exactly `count` numbers with `first` and `last`.
std::optional<QRectF> boxCovering(rr::Layout layout, int count, int first, int last)
{
    // The first match in the spot list wins. For 12 numbers with 1 and 34, the first dozen fails
    // for lack of 34, while the column 1, 4, 7 and on to 34 fits.
    const QList<rr::Spot> &spots = rr::spots(layout);
    for (int i = 0; i < spots.size(); ++i) {
        const QList<int> &numbers = spots[i].numbers;
        if (numbers.size() == count && numbers.contains(first) && numbers.contains(last))
            return roulettetable::outsideBox(layout, i);
    }
    return std::nullopt;
}

// Gold captions over cream figures, one per line, on the felt.
ElementPainter placardLook()
{
    return [](QPainter &p, const Element &e) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(QPointF(0, 0), e.size()).adjusted(4, 6, -4, -6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRoundedRect(r, 6, 6);
        const QStringList lines = e.label().split(QLatin1Char('\n'));
        // Four lines on a placard 92 high leave 80 after the margins, so each row gets 20.
        const qreal row = r.height() / qMax<qsizetype>(1, lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const bool caption = i % 2 == 0;
            const QRectF line(r.left() + 2, r.top() + i * row, r.width() - 4, row);
            p.setFont(kit::fittedFont(lines[i], caption ? 13 : 16, line.width(), true));
            p.setPen(caption ? kit::Gold : QColor(0xfd, 0xf6, 0xe3));
            p.drawText(line, Qt::AlignCenter, lines[i]);
        }
    };
}

} // namespace

std::optional<QRectF> placardRect(rr::Layout layout)
{
    const auto column = boxCovering(layout, 12, 1, 34); // the bottom row's "2 to 1"
    const auto high = boxCovering(layout, 18, 19, 36); // "19 to 36"
    // Without both boxes, or with no room between their bottoms, there is no corner to use. Only
    // the bottom edge of the second box counts; the left edge and width come from the column box.
    if (!column || !high || high->bottom() <= column->bottom())
        return std::nullopt;
    return QRectF(column->left(), column->bottom(), column->width(), high->bottom() - column->bottom());
}

QString placardText(double minimum, double maximum)
{
    return QStringLiteral("MIN\n%1\nMAX\n%2").arg(rart::pointsText(minimum), rart::pointsText(maximum));
}

Element *addPlacard(rr::Layout layout, double minimum, double maximum, QGraphicsItem *felt)
{
    const auto where = placardRect(layout);
    if (!where)
        return nullptr;
    Element *placard = addElement(QStringLiteral("roulette.spotLimits"), *where, placardLook(), felt);
    placard->setLabel(placardText(minimum, maximum));
    // The placard only informs, so it leaves clicks and hovers to the felt.
    placard->setAcceptedMouseButtons(Qt::NoButton);
    placard->setAcceptHoverEvents(false);
    return placard;
}

} // namespace spotlimits
