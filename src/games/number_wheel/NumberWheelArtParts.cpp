#include "games/number_wheel/NumberWheelArtParts.h"

#include "ui/ArtCache.h"

#include <QLinearGradient>
#include <QPixmap>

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

void drawSprite(QPainter &p, const Element &e, const QString &key, qreal reference, const QPointF &c, qreal radius,
    qreal squeeze, qreal opacity, void (*paint)(QPainter &, const QPointF &, qreal))
{
    ArtCache *cache = ArtCache::of(e.scene());
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.translate(c);
    p.scale(squeeze * radius / reference, radius / reference);
    if (!cache) {
        paint(p, QPointF(0, 0), reference);
    } else {
        const QSizeF box(4 * reference, 4 * reference);
        const QPixmap picture = cache->picture(key, box, ArtCache::displayScale(p),
            [paint, reference](QPainter &q, const QRectF &r) { paint(q, r.center(), reference); });
        p.drawPixmap(QRectF(QPointF(-2 * reference, -2 * reference), box), picture, QRectF(picture.rect()));
    }
    p.restore();
}

} // namespace numberwheel::art::parts
