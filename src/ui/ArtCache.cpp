#include "ui/ArtCache.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <cmath>
#include <type_traits>

ArtCache::ArtCache(QGraphicsScene *scene, qint64 maxBytes) : QObject(scene)
{
    setObjectName(QStringLiteral("artCache"));
    m_pictures.setMaxCost(maxBytes);
    m_parts.setMaxCost(maxBytes / 2);
}

ArtCache *ArtCache::of(const QGraphicsScene *scene)
{
    // Found by type among the scene's direct children, so the cache must stay parented to the
    // scene itself.
    return scene ? scene->findChild<ArtCache *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

qreal ArtCache::displayScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    // The lengths of the transformed unit axes do not change under rotation; the larger one wins.
    const qreal scale = qMax(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    // Rounds up to a quarter: 1.1 gives 1.25, while the 0.01 lets 1.001 stay at 1.
    return qBound(1.0, std::ceil(scale * 4 - 0.01) / 4, 3.0);
}

namespace {

// Whether every pixel of the picture is of the given alpha.
bool allAlpha(const QImage &image, int alpha)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != alpha)
                return false;
    }
    return true;
}

// Whether a pixmap made on the raster engine's pool thread is a real one: a painter may ask the
// cache for a part of its picture (a sprite, a frame) while it paints. Platforms that cannot
// make pixmaps off the application's thread (Qt warns, once) paint on that thread instead.
bool pixmapsWorkOnPoolThread()
{
    static const bool work = [] {
        bool made = false;
        QSemaphore done;
        QThreadPool::globalInstance()->start([&] {
            made = !QPixmap(1, 1).isNull();
            done.release();
        });
        done.acquire();
        return made;
    }();
    return work;
}

} // namespace

namespace {

QString scaledKey(const QString &key, qreal scaleX, qreal scaleY)
{
    return key + QStringLiteral("@%1x%2").arg(scaleX, 0, 'g', 17).arg(scaleY, 0, 'g', 17);
}

} // namespace

QPixmap ArtCache::find(const QString &key, qreal scale) const
{
    const QPixmap *found = kept(scaledKey(key, scale, scale));
    return found ? *found : QPixmap();
}

const QPixmap *ArtCache::kept(const QString &sizedKey) const
{
    const QPixmap *found = m_pictures.object(sizedKey);
    return found ? found : m_parts.object(sizedKey);
}

QPixmap ArtCache::picture(const QString &key, const QSizeF &size, qreal scale, const Render &render)
{
    return picture(key, size, scale, scale, render);
}

QPixmap ArtCache::picture(const QString &key, const QSizeF &size, qreal scaleX, qreal scaleY, const Render &render)
{
    const QSize pixels = QSizeF(size.width() * scaleX, size.height() * scaleY).toSize().expandedTo(QSize(1, 1));
    return stored(scaledKey(key, scaleX, scaleY), size, pixels, QSizeF(scaleX, scaleY), render);
}

QPixmap ArtCache::stored(
    const QString &sizedKey, const QSizeF &size, const QSize &pixels, const QSizeF &scale, const Render &render)
{
    if (const QPixmap *found = kept(sizedKey))
        return *found;
    if (const auto ahead = m_ahead.constFind(sizedKey); ahead != m_ahead.cend()) {
        const QPixmap picture = *ahead;
        m_ahead.erase(ahead);
        keep(sizedKey, picture);
        return picture;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ++m_painting;
    paintOnRasterThread([&] {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        painter.scale(scale.width(), scale.height());
        render(painter, QRectF(QPointF(0, 0), size));
    });
    --m_painting;
    ++m_paints;
    if (allAlpha(image, 0)) {
        keep(sizedKey, QPixmap());
        return {};
    }
    // An opaque picture is copied onto the screen instead of blended. Its premultiplied
    // pixels are already those of the opaque format: no conversion, no copy.
    if (allAlpha(image, 255))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    const QPixmap picture = QPixmap::fromImage(std::move(image));
    if (m_paintingAhead)
        m_ahead.insert(sizedKey, picture);
    else
        keep(sizedKey, picture);
    return picture;
}

void ArtCache::keep(const QString &sizedKey, const QPixmap &picture)
{
    const qint64 cost = qMax(qint64(1), qint64(picture.width()) * picture.height() * 4);
    // A picture above the whole budget is handed out but not kept. The parts a painter asks for
    // while it paints a picture are kept apart, so that a screen's many larger pictures do not
    // push out the few small parts its animations are painted from, frame after frame.
    (m_painting > 0 ? m_parts : m_pictures).insert(sizedKey, new QPixmap(picture), cost);
}

void ArtCache::startPaintingAhead()
{
    m_ahead.clear();
    m_paintingAhead = true;
}

namespace {

template<typename Picture> void copyUnscaled(QPainter &painter, const QPoint &at, const Picture &picture)
{
    const QTransform world = painter.worldTransform();
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(QTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if constexpr (std::is_same_v<Picture, QImage>)
        painter.drawImage(at, picture);
    else
        painter.drawPixmap(at, picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setWorldTransform(world);
}

} // namespace

void blitAt(QPainter &painter, const QPoint &at, const QPixmap &picture)
{
    copyUnscaled(painter, at, picture);
}

void blitAt(QPainter &painter, const QPoint &at, const QImage &picture)
{
    copyUnscaled(painter, at, picture);
}

void paintOnRasterThread(const std::function<void()> &paint)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread()) || !pixmapsWorkOnPoolThread()) {
        paint();
        return;
    }
    QSemaphore done;
    pool->start([&] {
        paint();
        done.release();
    });
    done.acquire();
}
