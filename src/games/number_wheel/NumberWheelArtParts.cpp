#include "games/number_wheel/NumberWheelArtParts.h"

#include "ui/ArtCache.h"

#include <QLinearGradient>
#include <QPixmap>

#include <bit>

namespace numberwheel::art::parts {

void paintGloss(QPainter &p, const QPointF &c, qreal radius)
{
    QLinearGradient gloss(c.x(), c.y() - radius, c.x(), c.y());
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QRectF(c.x() - radius * 0.62, c.y() - radius * 0.8, radius * 1.24, radius * 0.8));
}

namespace {

// Whole device pixels across, and past 16 pixels in steps of a sixteenth or less of the side:
// a twinkling sprite then takes a few dozen sizes, each painted once, and each within 3% of
// the size asked for.
int spriteSide(qreal pixels)
{
    const int side = qMax(1, qRound(pixels));
    if (side <= 16)
        return side;
    const int step = 1 << (std::bit_width(unsigned(side)) - 5);
    return (side + step / 2) / step * step;
}

} // namespace

// A small picture drawn centred on `c`, `radius` across and `radius * squeeze` wide, with
// `opacity`. Drawn upright, it is painted into the stage's cache once for each size it takes
// on the device, in whole pixels, and copied there unscaled; turned, the picture painted at
// `reference` radius is stretched to it. Outside a stage it is painted in place.
void drawSprite(QPainter &p, const Element &e, const QString &key, qreal reference, const QPointF &c, qreal radius,
    qreal squeeze, qreal opacity, void (*paint)(QPainter &, const QPointF &, qreal))
{
    ArtCache *cache = ArtCache::of(e.scene());
    const QSizeF box(4 * reference, 4 * reference);
    const auto render = [paint, reference](QPainter &q, const QRectF &r) { paint(q, r.center(), reference); };
    const QTransform device = p.deviceTransform();
    p.save();
    p.setOpacity(p.opacity() * opacity);
    if (cache && device.type() <= QTransform::TxScale && device == p.worldTransform()) {
        const int width = spriteSide(box.width() * squeeze * radius / reference * device.m11());
        const int height = spriteSide(box.height() * radius / reference * device.m22());
        const qreal scaleX = width / box.width(), scaleY = height / box.height();
        const QPixmap picture = cache->picture(key, box, scaleX, scaleY, render);
        const QPointF at = device.map(c) - QPointF(picture.width(), picture.height()) / 2;
        blitAt(p, QPoint(qRound(at.x()), qRound(at.y())), picture);
        p.restore();
        return;
    }
    p.translate(c);
    p.scale(squeeze * radius / reference, radius / reference);
    if (!cache) {
        paint(p, QPointF(0, 0), reference);
    } else {
        const QPixmap picture = cache->picture(key, box, ArtCache::displayScale(p), render);
        p.drawPixmap(QRectF(QPointF(-2 * reference, -2 * reference), box), picture, QRectF(picture.rect()));
    }
    p.restore();
}

} // namespace numberwheel::art::parts
