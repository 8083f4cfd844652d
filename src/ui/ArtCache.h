#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

class QGraphicsScene;
class QPainter;

// The one store of painted pictures: static art is painted once per look and display
// size, then only blitted. It belongs to the stage's scene, so it goes before the
// application does, and holds at most a fixed number of bytes, the oldest pictures leaving
// first. A picture with nothing in it is kept as a null pixmap, so it is never drawn.
class ArtCache final : public QObject
{
    Q_OBJECT
public:
    // The pictures an element shows stay with it while it shows them, whatever leaves the
    // cache, so the cache only needs room for the looks a screen returns to (a pressed
    // button, a lit spot, a chip's stake) and the smaller art of a screen entered again: the
    // client's whole memory stays under 80 MB.
    static constexpr qint64 DefaultMaxBytes = 4ll << 20;

    explicit ArtCache(QGraphicsScene *scene, qint64 maxBytes = DefaultMaxBytes);

    // The cache of the scene an item belongs to; null for an item outside a stage.
    static ArtCache *of(const QGraphicsScene *scene);

    using Render = std::function<void(QPainter &, const QRectF &)>;
    // The picture stored under `key` for a `size` in design units at display `scale`,
    // painted by `render` on first use.
    QPixmap picture(const QString &key, const QSizeF &size, qreal scale, const Render &render);
    // The same with a scale of its own for each axis, as a stretched window shows it.
    QPixmap picture(const QString &key, const QSizeF &size, qreal scaleX, qreal scaleY, const Render &render);
    // The picture stored under `key` at `scale`, or a null pixmap.
    QPixmap find(const QString &key, qreal scale) const;

    // Pictures painted ahead for a screen about to show stay outside the budget until the
    // screen first asks for them; starting to paint ahead again lets go of any not asked for.
    void startPaintingAhead();
    void stopPaintingAhead() { m_paintingAhead = false; }

    qint64 bytes() const { return m_pictures.totalCost() + m_parts.totalCost(); }
    int count() const { return m_pictures.count() + m_parts.count(); }
    // Pictures painted: each one a look asked for that the cache did not hold.
    int paints() const { return m_paints; }

    // The display scale a painter draws at: its device transform's scale, in quarter
    // steps so a rotating element keeps its picture, between 1 and 3.
    static qreal displayScale(const QPainter &painter);

private:
    const QPixmap *kept(const QString &sizedKey) const;
    void keep(const QString &sizedKey, const QPixmap &picture);
    QPixmap stored(
        const QString &sizedKey, const QSizeF &size, const QSize &pixels, const QSizeF &scale, const Render &render);

    QCache<QString, QPixmap> m_pictures;
    // The parts of pictures: asked for by a painter while it paints a picture; half the
    // pictures' budget, room for a 1920x1080 screen's parts.
    QCache<QString, QPixmap> m_parts;
    int m_painting = 0;
    QHash<QString, QPixmap> m_ahead;
    bool m_paintingAhead = false;
    int m_paints = 0;
};

// Copies a picture unscaled at a whole device pixel, `at` in device coordinates. Smoothing has
// nothing to filter there, and with it on, Qt's raster engine takes its general path for every
// picture, which hands each taller one to its thread pool in pieces and waits for them: off, the
// picture is blended in one call on this thread, to the same pixels.
void blitAt(QPainter &painter, const QPoint &at, const QPixmap &picture);
void blitAt(QPainter &painter, const QPoint &at, const QImage &picture);

// Paints on the thread of Qt's raster pool while this thread waits, as the raster engine itself
// does with pieces of every larger fill: on the pool's own thread it fills whole, with no hand
// over per piece, which made painting a picture three to four times slower. The application's
// state is only read there, and only while its own thread waits. A painting that must see
// pictures of the cache runs on this thread where the platform cannot make pixmaps elsewhere.
void paintOnRasterThread(const std::function<void()> &paint);
