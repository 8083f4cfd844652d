/*
 * Embeds a nested graphics view in the stage through a proxy widget, with a scene of its own whose
 * container item holds the rows. A refill runs clearRows(), then adds children under container(),
 * then calls attach(), which measures them. Rows added after that do not extend the scroll range
 * until attach() runs again.
 */
#include "ui/ScrollPane.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>

ScrollPane::ScrollPane(const QString &name, const QSizeF &size, QGraphicsItem *parent)
    : Element(name, size, parent),
      m_scene(new QGraphicsScene(this)),
      m_view(new QGraphicsView(m_scene)),
      m_proxy(new QGraphicsProxyWidget(this)),
      m_container(new QGraphicsRectItem)
{
    m_container->setPen(Qt::NoPen);
    m_scene->addItem(m_container);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    m_view->setBackgroundBrush(Qt::NoBrush);
    m_view->setStyleSheet(
        QStringLiteral("QGraphicsView { background: transparent; }"
                       "QScrollBar:vertical { background: rgba(0,0,0,90); width: 12px; border-radius: 6px; }"
                       "QScrollBar::handle:vertical { background: #e0a11b; border-radius: 6px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    // The style sheet, this attribute and the viewport setting work together to let the stage show
    // through behind the rows.
    m_view->setAttribute(Qt::WA_TranslucentBackground);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setContextMenuPolicy(Qt::PreventContextMenu);
    m_view->setFixedSize(size.toSize());
    m_proxy->setWidget(m_view);
    m_container->setVisible(false);
    attach();
}

ScrollPane::~ScrollPane()
{
    // The view belongs to the proxy; the scene (and its rows) to this object.
    m_proxy->setWidget(nullptr);
    // Deleted by hand, since setWidget(nullptr) has just taken it from the proxy; the scene is
    // still alive at this point.
    delete m_view;
}

void ScrollPane::clearRows()
{
    // Rows die at once, so pointers obtained from rows() are invalid afterwards.
    qDeleteAll(m_container->childItems());
    m_container->setVisible(false);
}

void ScrollPane::attach()
{
    const QRectF rows = m_container->childrenBoundingRect();
    // Rows reaching down to y = 300 give a height of 300; an empty container still gets 1.
    const qreal height = qMax(rows.bottom(), 1.0);
    m_container->setRect(0, 0, size().width() - m_view->verticalScrollBar()->sizeHint().width(), height);
    m_scene->setSceneRect(0, 0, size().width() - 14, height);
    m_container->setVisible(true);
    m_view->verticalScrollBar()->setValue(0);
}

QList<Element *> ScrollPane::rows() const
{
    QList<Element *> found;
    for (QGraphicsItem *item : m_container->childItems())
        if (auto *row = qobject_cast<Element *>(item->toGraphicsObject()))
            found.append(row);
    return found;
}
