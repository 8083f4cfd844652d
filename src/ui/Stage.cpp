#include "ui/Stage.h"

#include "ui/ArtCache.h"
#include "ui/ScrollPane.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>

int platformKeyCode(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        // The digit 5 gives 48 + 5 = 53 from the main row and 96 + 5 = 101 from the keypad.
        return event.modifiers().testFlag(Qt::KeypadModifier) ? keycode::Keypad0 + digit : keycode::Digit0 + digit;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return keycode::LetterA + (key - Qt::Key_A);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keycode::Enter;
    case Qt::Key_Space:
        return keycode::Space;
    case Qt::Key_Escape:
        return keycode::Escape;
    default:
        return keycode::Unknown;
    }
}

void limitRasterThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    // The cache paints its pictures on that thread: kept, it keeps its fonts loaded.
    pool->setExpiryTimeout(-1);
}

StageView::StageView(QGraphicsScene *scene) : QGraphicsView(scene)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Every element leaves the painter as it found it (a painter of its own, or a save around
    // one drawing in place), so the view need not save and restore it around each.
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setBackgroundBrush(Qt::black);
    // The view fills its own background black: the window system need not clear it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The view shows the design rect and nothing else, whatever items stick out of it.
    setSceneRect(0, 0, DesignWidth, DesignHeight);
    resize(DesignWidth, DesignHeight);
}

void StageView::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (!Element::opaquelyCovers(scene(), rect.intersected(sceneRect())))
        QGraphicsView::drawBackground(painter, rect);
}

void StageView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // fitInView keeps a margin of a few pixels around the scene; the stage scales the
    // design onto every pixel of the viewport instead.
    const QSize size = viewport()->size();
    // The axes scale independently: a viewport twice the design width and 1.5 times its height
    // gets factors 2 and 1.5, so proportions may change.
    setTransform(QTransform::fromScale(qreal(size.width()) / DesignWidth, qreal(size.height()) / DesignHeight));
}

void StageView::keyPressEvent(QKeyEvent *event)
{
    QGraphicsView::keyPressEvent(event);
    // A held key repeats its event; skipping the repeats leaves one keyDown per press. Unmapped
    // keys are still reported, as Unknown.
    if (!event->isAutoRepeat())
        Q_EMIT keyDown(platformKeyCode(*event));
}

void StageView::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsView::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        Q_EMIT keyUp(platformKeyCode(*event));
}

Element *addBackdrop(const QString &name, ElementPainter painter, QGraphicsItem *layer)
{
    Element *backdrop = addElement(name, QRectF(0, 0, DesignWidth, DesignHeight), std::move(painter), layer);
    backdrop->setOpaqueInside(QMarginsF());
    return backdrop;
}

Stage::Stage(QObject *parent) : QObject(parent), m_view(new StageView(&m_scene))
{
    m_scene.setSceneRect(0, 0, DesignWidth, DesignHeight);
    m_scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    // No pointer is kept here: Element::paint() looks the cache up through its scene.
    new ArtCache(&m_scene);
    connect(m_view, &StageView::keyDown, this, &Stage::keyDown);
    connect(m_view, &StageView::keyUp, this, &Stage::keyUp);
    clear();
}

Stage::~Stage()
{
    delete m_view;
    delete m_layer;
}

void Stage::showFullScreen()
{
    // A window manager gives a full-screen window its screen's size; without one (a kiosk's
    // bare X display) nobody would, so the view takes it itself.
    if (const QScreen *screen = m_view->screen())
        m_view->setGeometry(screen->geometry());
    m_view->showFullScreen();
    m_view->setFocus();
}

void Stage::setEmptyContextMenu()
{
    m_view->setContextMenuPolicy(Qt::PreventContextMenu);
}

void Stage::clear()
{
    if (m_layer) {
        m_layer->setVisible(false);
        m_scene.removeItem(m_layer);
        // The old layer is held until the next clear(), so a slot of one of its elements can clear
        // the stage and return into an object that still exists.
        m_retired.reset(m_layer);
    }
    m_layer = new QGraphicsRectItem(0, 0, DesignWidth, DesignHeight);
    m_layer->setPen(Qt::NoPen);
    m_scene.addItem(m_layer);
}

void Stage::paintAhead(const std::function<void(QGraphicsItem *layer)> &build)
{
    ArtCache &cache = *ArtCache::of(&m_scene);
    // Hidden, the elements show nothing; their pictures are painted all the same.
    auto *layer = new QGraphicsRectItem(0, 0, DesignWidth, DesignHeight);
    layer->setVisible(false);
    m_scene.addItem(layer);
    build(layer);
    const QTransform scale = m_view->transform();
    cache.startPaintingAhead();
    for (QGraphicsItem *item : layer->childItems())
        if (auto *element = qobject_cast<Element *>(item->toGraphicsObject()))
            element->paintAhead(QSizeF(scale.m11(), scale.m22()));
    cache.stopPaintingAhead();
    delete layer;
}

Element *Stage::find(const QString &name) const
{
    QList<QGraphicsItem *> pending = m_layer->childItems();
    while (!pending.isEmpty()) {
        QGraphicsItem *item = pending.takeFirst();
        auto *element = qobject_cast<Element *>(item->toGraphicsObject());
        if (element && element->name() == name)
            return element;
        pending += item->childItems();
        // A pane's rows live in its own nested scene, where childItems() does not reach them, so
        // the container is queued separately.
        if (auto *pane = qobject_cast<ScrollPane *>(element))
            pending.append(pane->container());
    }
    return nullptr;
}

QImage Stage::render()
{
    QImage image(DesignWidth, DesignHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Draws from the scene, not the view, so the window's size and scaling do not affect the
    // image.
    m_scene.render(&painter, QRectF(0, 0, DesignWidth, DesignHeight), m_scene.sceneRect());
    return image;
}
