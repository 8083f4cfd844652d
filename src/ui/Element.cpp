#include "ui/Element.h"

#include "ui/ArtCache.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <vector>

namespace {

// The elements that hide what lies under them, on every stage; few, and gone ones drop out.
std::vector<QPointer<Element>> &coveringElements()
{
    static std::vector<QPointer<Element>> covering;
    return covering;
}

// The child of `ancestor` that `item` lies under, or `item` itself.
const QGraphicsItem *branchUnder(const QGraphicsItem *ancestor, const QGraphicsItem *item)
{
    while (item->parentItem() && item->parentItem() != ancestor)
        item = item->parentItem();
    return item;
}

// Whether `upper` is painted over `lower` by its stacking: a higher z where their branches part.
// Equal z leaves it to the order of insertion, which is not told: never over, then.
bool paintedOver(const QGraphicsItem *upper, const QGraphicsItem *lower)
{
    const QGraphicsItem *common = upper->commonAncestorItem(lower);
    if (common == upper || common == lower)
        return false;
    return branchUnder(common, upper)->zValue() > branchUnder(common, lower)->zValue();
}

} // namespace

QString ElementPainter::uniqueKind()
{
    static quint64 next = 0;
    return QStringLiteral("#%1").arg(++next);
}

Element::Element(const QString &name, const QSizeF &size, QGraphicsItem *parent) : QGraphicsObject(parent), m_size(size)
{
    setObjectName(name);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

void Element::setSize(const QSizeF &size)
{
    prepareGeometryChange();
    m_size = size;
    lookChanged();
}

void Element::lookChanged(bool frameOnly)
{
    m_pictureKnown = false;
    if (!frameOnly)
        m_loop.clear();
    update();
}

void Element::setVisualState(int state)
{
    if (m_visualState != state) {
        m_visualState = state;
        lookChanged();
        Q_EMIT visualStateChanged();
    }
}

void Element::setLabel(const QString &label)
{
    if (m_label != label) {
        m_label = label;
        lookChanged();
    }
}

void Element::setFrame(int frame)
{
    // A frame that shows the same picture needs no repaint.
    if (m_painter && framePhase(frame) == framePhase(m_frame)) {
        m_frame = frame;
        return;
    }
    if (m_frame != frame) {
        m_frame = frame;
        lookChanged(true);
    }
}

void Element::setTurn(qreal degrees)
{
    // The same picture, drawn turned: nothing to look up again.
    if (m_turn != degrees) {
        m_turn = degrees;
        update();
    }
}

void Element::setOpaqueInside(const QMarginsF &inset)
{
    if (!m_opaqueInset)
        coveringElements().emplace_back(this);
    m_opaqueInset = inset;
}

QRectF Element::opaqueInScene() const
{
    if (!m_opaqueInset || !isVisible() || effectiveOpacity() < 1)
        return {};
    return mapRectToScene(QRectF(QPointF(0, 0), m_size).marginsRemoved(*m_opaqueInset));
}

bool Element::opaquelyCovers(const QGraphicsScene *scene, const QRectF &sceneRect)
{
    for (const QPointer<Element> &cover : coveringElements()) {
        if (!cover || cover->scene() != scene || !cover->m_pictureKnown || cover->m_picture.isNull()
            || cover->m_picture.hasAlphaChannel() || cover->sceneTransform().type() > QTransform::TxScale)
            continue;
        if (cover->opaqueInScene().contains(sceneRect))
            return true;
    }
    return false;
}

bool Element::isCovered() const
{
    auto &covering = coveringElements();
    std::erase_if(covering, [](const QPointer<Element> &cover) { return cover.isNull(); });
    if (covering.empty())
        return false;
    const QRectF mine = sceneBoundingRect();
    for (const QPointer<Element> &cover : covering) {
        if (cover == this || cover->scene() != scene())
            continue;
        if (cover->opaqueInScene().contains(mine) && paintedOver(cover, this))
            return true;
    }
    return false;
}

void Element::setArmed(bool armed)
{
    m_armed = armed;
    if (!armed)
        m_down = false;
    lookChanged();
}

void Element::setPainter(ElementPainter painter)
{
    prepareGeometryChange();
    m_painter = std::move(painter);
    lookChanged();
}

void Element::paintAhead(const QSizeF &scale)
{
    ArtCache *cache = m_painter.framePeriod() != ElementPainter::EveryFrame ? ArtCache::of(scene()) : nullptr;
    if (cache)
        pictureFor(*cache, scale);
}

QRectF Element::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size).marginsAdded(m_painter.bleed());
}

// What a painter draws past the edges is only drawn: the pointer hits the element's own area.
QPainterPath Element::shape() const
{
    QPainterPath area;
    area.addRect(QRectF(QPointF(0, 0), m_size));
    return area;
}

int Element::framePhase(int frame) const
{
    const int period = m_painter.framePeriod();
    if (period == ElementPainter::EveryFrame)
        return frame;
    if (period == 1 || frame <= 0)
        return 0;
    // With a period of 40, frames 1 and 41 both give phase 1 and frame 40 gives 40; phase 0 is
    // left for frames at or below zero.
    return 1 + (frame - 1) % period;
}

QString Element::lookKey() const
{
    const int flags = (m_armed ? 1 : 0) | (m_hovered ? 2 : 0) | (m_down ? 4 : 0);
    return QStringLiteral("%1/%2/%3/%4/%5x%6/")
               .arg(m_painter.kind())
               .arg(m_visualState)
               .arg(framePhase(m_frame))
               .arg(flags)
               .arg(m_size.width())
               .arg(m_size.height())
        + m_label;
}

void Element::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_painter || isCovered())
        return;
    if (m_turn == 0) {
        paintLook(*painter);
        return;
    }
    painter->save();
    const QPointF centre = QRectF(QPointF(0, 0), m_size).center();
    painter->translate(centre);
    painter->rotate(m_turn);
    painter->translate(-centre);
    paintLook(*painter);
    painter->restore();
}

void Element::paintLook(QPainter &painter)
{
    ArtCache *cache = m_painter.framePeriod() != ElementPainter::EveryFrame ? ArtCache::of(scene()) : nullptr;
    if (!cache) {
        painter.save();
        m_painter(painter, *this);
        painter.restore();
        return;
    }
    paintCached(painter, *cache);
}

QPixmap Element::pictureFor(ArtCache &cache, const QSizeF &scale)
{
    if (m_pictureKnown && m_pictureScale == scale)
        return m_picture;
    if (m_pictureScale != scale)
        m_loop.clear();
    const QRectF area = boundingRect();
    const auto render = [this, &area](QPainter &p, const QRectF &) {
        p.translate(-area.topLeft());
        m_painter(p, *this);
    };
    const int phase = framePhase(m_frame);
    const auto held = m_loop.constFind(phase);
    m_picture
        = held != m_loop.cend() ? *held : cache.picture(lookKey(), area.size(), scale.width(), scale.height(), render);
    if (m_painter.framePeriod() > 1)
        m_loop.insert(phase, m_picture);
    m_pictureScale = scale;
    m_pictureKnown = true;
    return m_picture;
}

void Element::paintCached(QPainter &painter, ArtCache &cache)
{
    const QTransform world = painter.worldTransform();
    const bool onDevice = painter.deviceTransform() == world;
    const bool upright = world.type() <= QTransform::TxScale && world.m11() > 0 && world.m22() > 0 && onDevice;
    if (!upright) {
        // Turned or mirrored: the picture is drawn through the transform, filtered. At rest
        // the same element is upright, and asks for the same picture then.
        const qreal scale = ArtCache::displayScale(painter);
        const QPixmap picture = pictureFor(cache, QSizeF(scale, scale));
        if (picture.isNull())
            return;
        if (onDevice)
            paintTurned(painter, picture);
        else
            painter.drawPixmap(boundingRect(), picture, QRectF(picture.rect()));
        return;
    }
    // Upright: the picture is painted at the device's scale and copied at whole device
    // pixels, with no filtering.
    const QPixmap picture = pictureFor(cache, QSizeF(world.m11(), world.m22()));
    if (picture.isNull())
        return;
    const QPointF device = world.map(boundingRect().topLeft());
    blitAt(painter, QPoint(qRound(device.x()), qRound(device.y())), picture);
}

// A turned picture is drawn turned into a picture of its own on the device's pixel grid, the
// transform's fraction of a pixel kept, and that is copied. It is drawn there on the raster
// pool's thread, where Qt fills it whole instead of handing the pool piece after piece, and
// only when the turn or the picture changed: an element standing still is only copied.
// A disc that keeps turning on a screen at rest (`setTurn`) is drawn straight through the
// transform instead: repainted alone, frame after frame, it would pay the buffer's clearing and
// copying in processor time for hand-overs it saves in waiting.
void Element::paintTurned(QPainter &painter, const QPixmap &picture)
{
    const QTransform world = painter.worldTransform();
    const QRectF area = boundingRect();
    if (m_turn != 0 && world != m_lastTurn) {
        m_lastTurn = world;
        m_turnedFrom = 0;
        painter.drawPixmap(area, picture, QRectF(picture.rect()));
        return;
    }
    const QRect bounds = world.mapRect(area).toAlignedRect();
    if (world != m_lastTurn || picture.cacheKey() != m_turnedFrom) {
        if (m_turned.size() != bounds.size())
            m_turned = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        const QPainter::RenderHints hints = painter.renderHints();
        paintOnRasterThread([&] {
            m_turned.fill(Qt::transparent);
            QPainter turned(&m_turned);
            turned.setRenderHints(hints);
            turned.setTransform(world * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
            turned.drawPixmap(area, picture, QRectF(picture.rect()));
        });
        m_lastTurn = world;
        m_turnedFrom = picture.cacheKey();
    }
    blitAt(painter, bounds.topLeft(), m_turned);
}

void Element::press()
{
    if (!m_armed)
        return;
    m_down = true;
    lookChanged();
    Q_EMIT pressed();
}

void Element::release(bool inside)
{
    if (!m_armed)
        return;
    const bool wasDown = std::exchange(m_down, false);
    lookChanged();
    Q_EMIT released();
    if (wasDown && inside)
        Q_EMIT clicked();
}

void Element::click()
{
    press();
    release(true);
}

void Element::secondaryPress()
{
    if (m_armed)
        Q_EMIT secondaryPressed();
}

void Element::hoverEnter()
{
    m_hovered = true;
    lookChanged();
    if (m_armed)
        Q_EMIT hoverEntered();
}

void Element::hoverLeave()
{
    m_hovered = false;
    lookChanged();
    if (m_armed)
        Q_EMIT hoverLeft();
}

QVariant Element::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Off the stage (a screen that has gone), the element lets go of its picture; the cache
    // decides whether to keep it.
    if (change == ItemSceneHasChanged && !scene()) {
        m_picture = QPixmap();
        m_pictureKnown = false;
        m_loop.clear();
        m_turned = QImage();
        m_lastTurn = QTransform();
        m_turnedFrom = 0;
    }
    return QGraphicsObject::itemChange(change, value);
}

void Element::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        secondaryPress();
    else
        press();
    // Accepting even while unarmed keeps the press from reaching items underneath.
    event->accept();
}

void Element::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release(shape().contains(event->pos()));
    event->accept();
}

void Element::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    hoverEnter();
}

void Element::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    hoverLeave();
}

Element *addElement(const QString &name, const QRectF &where, ElementPainter painter, QGraphicsItem *parent)
{
    auto *element = new Element(name, where.size(), parent);
    element->setPos(where.topLeft());
    element->setPainter(std::move(painter));
    return element;
}
