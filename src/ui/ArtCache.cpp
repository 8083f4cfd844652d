#include "ui/ArtCache.h"

#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

ArtCache::ArtCache(QGraphicsScene *scene, qint64 maxBytes) : QObject(scene)
{
    setObjectName(QStringLiteral("artCache"));
    m_pictures.setMaxCost(maxBytes);
}

ArtCache *ArtCache::of(const QGraphicsScene *scene)
{
    return scene ? scene->findChild<ArtCache *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

qreal ArtCache::displayScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    const qreal scale = qMax(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    return qBound(1.0, std::ceil(scale * 4 - 0.01) / 4, 3.0);
}

QPixmap ArtCache::picture(const QString &key, const QSizeF &size, qreal scale, const Render &render)
{
    const QString scaledKey = key + QLatin1Char('@') + QString::number(scale);
    if (const QPixmap *found = m_pictures.object(scaledKey))
        return *found;
    const QSize pixels = (size * scale).toSize().expandedTo(QSize(1, 1));
    auto *picture = new QPixmap(pixels);
    picture->setDevicePixelRatio(scale);
    picture->fill(Qt::transparent);
    {
        QPainter painter(picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        render(painter, QRectF(QPointF(0, 0), size));
    }
    ++m_paints;
    const QPixmap copy = *picture;
    const qint64 cost = qint64(pixels.width()) * pixels.height() * 4;
    // A picture above the whole budget is handed out but not kept.
    m_pictures.insert(scaledKey, picture, cost);
    return copy;
}
