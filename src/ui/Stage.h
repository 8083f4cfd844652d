#pragma once

#include "ui/Element.h"
#include "ui/Looks.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>

#include <functional>
#include <memory>

class QKeyEvent;

// The fixed design size every screen is laid out in; the window stretches it.
constexpr int DesignWidth = 1280;
constexpr int DesignHeight = 720;

// Platform key codes the screens understand: digits 48..57, keypad digits 96..105,
// Enter 13, space 32, letters by their upper-case code. -1 for anything else.
int platformKeyCode(const QKeyEvent &event);

// Qt's raster engine hands each larger fill to the global thread pool in pieces and waits for
// them all. The stage's pictures are small enough that waking and parking a thread per piece
// costs more than the pieces save, so the pool keeps one thread: a turning wheel then paints for
// a third of the processor time. The art cache paints its pictures on that one thread, where
// the fills are not split at all. Called once by the process, before its first paint.
void limitRasterThreads();

class StageView final : public QGraphicsView
{
    Q_OBJECT
public:
    explicit StageView(QGraphicsScene *scene);

Q_SIGNALS:
    void keyDown(int code);
    void keyUp(int code);

protected:
    // Under a screen's opaque backdrop the view paints no background of its own.
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// A screen's backdrop: the whole design, filled opaquely by its painter.
Element *addBackdrop(const QString &name, ElementPainter painter, QGraphicsItem *layer);

// The stage: one scene of the design size shown through one full-window view. A screen
// puts its elements under the stage's layer; showing another screen discards them.
class Stage final : public QObject
{
    Q_OBJECT
public:
    explicit Stage(QObject *parent = nullptr);
    ~Stage() override;

    // Stretches the design to the whole screen, ignoring the aspect ratio.
    void showFullScreen();
    // The secondary button shows no menu at all.
    void setEmptyContextMenu();

    QGraphicsItem *layer() const { return m_layer; }
    // Removes every element of the screen now showing, with its input handlers.
    void clear();

    // Paints the pictures of the elements `build` puts under the layer it is given, at the
    // view's present scale, for a screen about to show: its first frame then only copies them.
    // The elements themselves go at once.
    void paintAhead(const std::function<void(QGraphicsItem *layer)> &build);

    Element *find(const QString &name) const;
    template<typename T> T *find(const QString &name) const { return qobject_cast<T *>(find(name)); }

    StageView *view() const { return m_view; }
    QGraphicsScene *scene() { return &m_scene; }
    QImage render();

Q_SIGNALS:
    void keyDown(int code);
    void keyUp(int code);

private:
    QGraphicsScene m_scene;
    StageView *m_view;
    QGraphicsRectItem *m_layer = nullptr;
    // The layer a screen left behind: an input event of one of its elements may still be
    // on the way out when the next screen shows, so it goes only at the next change.
    std::unique_ptr<QGraphicsRectItem> m_retired;
};
