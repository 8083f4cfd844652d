#include "ui/Element.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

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
}

void Element::setVisualState(int state)
{
    if (m_visualState != state) {
        m_visualState = state;
        update();
    }
}

void Element::setLabel(const QString &label)
{
    if (m_label != label) {
        m_label = label;
        update();
    }
}

void Element::setFrame(int frame)
{
    if (m_frame != frame) {
        m_frame = frame;
        update();
    }
}

void Element::setArmed(bool armed)
{
    m_armed = armed;
    if (!armed)
        m_down = false;
    update();
}

void Element::setPainter(ElementPainter painter)
{
    m_painter = std::move(painter);
    update();
}

QRectF Element::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void Element::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_painter) {
        painter->save();
        m_painter(*painter, *this);
        painter->restore();
    }
}

void Element::press()
{
    if (!m_armed)
        return;
    m_down = true;
    update();
    Q_EMIT pressed();
}

void Element::release(bool inside)
{
    if (!m_armed)
        return;
    const bool wasDown = std::exchange(m_down, false);
    update();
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
    update();
    if (m_armed)
        Q_EMIT hoverEntered();
}

void Element::hoverLeave()
{
    m_hovered = false;
    update();
    if (m_armed)
        Q_EMIT hoverLeft();
}

void Element::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        secondaryPress();
    else
        press();
    event->accept();
}

void Element::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release(boundingRect().contains(event->pos()));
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
