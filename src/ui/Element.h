#pragma once

#include <QGraphicsObject>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPixmap>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>

class Element;

// What an element looks like, as a function of its state only. `framePeriod` says how the
// picture depends on the element's frame number: 1, not at all; N, it repeats every N
// frames (frame 0 may differ from the rest); EveryFrame, each frame differs. A painter with
// a period is painted once per look and then blitted from the stage's art cache.
//
// The cache finds a picture by what it shows: the painter's kind, then the element's state.
// A painter that captures nothing is its kind; one that captures values names them with
// `kind()`, and until it does, each such painter is a kind of its own (its pictures are
// shared with no other painter's).
class ElementPainter
{
public:
    using Draw = std::function<void(QPainter &, const Element &)>;
    static constexpr int EveryFrame = 0;

    ElementPainter() = default;
    template<typename F,
        typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>,
                                        ElementPainter> && std::is_invocable_v<const F &, QPainter &, const Element &>>>
    ElementPainter(F draw, int framePeriod = 1)
        : m_draw(std::move(draw)), m_framePeriod(framePeriod), m_kind(kindOf<F>())
    {
    }

    // Names what the captured values make this painter draw, e.g. "style 2"; painters of
    // one factory with the same name share their pictures.
    ElementPainter &&kind(const QString &values) &&
    {
        m_kind = QString::fromLatin1(m_drawType) + QLatin1Char('|') + values;
        return std::move(*this);
    }

    // A painter that draws past the element's edges by these margins (a banner above it,
    // a shadow beside it) claims that area too.
    ElementPainter &&bleeding(const QMarginsF &bleed) &&
    {
        m_bleed = bleed;
        return std::move(*this);
    }

    void operator()(QPainter &painter, const Element &element) const { m_draw(painter, element); }
    explicit operator bool() const { return bool(m_draw); }
    int framePeriod() const { return m_framePeriod; }
    const QMarginsF &bleed() const { return m_bleed; }
    const QString &kind() const { return m_kind; }

private:
    template<typename F> QString kindOf()
    {
        m_drawType = typeid(F).name();
        if constexpr (std::is_empty_v<F>)
            return QString::fromLatin1(m_drawType);
        else
            return uniqueKind();
    }
    static QString uniqueKind();

    Draw m_draw;
    int m_framePeriod = 1;
    QMarginsF m_bleed;
    const char *m_drawType = "";
    QString m_kind;
};

// One named element of the stage: a passive drawn item with a visual state, a label and
// input events. Screens decide what it shows; the painter only draws that state.
class Element : public QGraphicsObject
{
    Q_OBJECT
public:
    Element(const QString &name, const QSizeF &size, QGraphicsItem *parent = nullptr);

    QString name() const { return objectName(); }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size);

    int visualState() const { return m_visualState; }
    void setVisualState(int state);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // The phase of the element's own animation, a frame number; painters draw it as a
    // pure function of this number.
    int frame() const { return m_frame; }
    void setFrame(int frame);
    // The picture turned by `degrees` clockwise about the element's centre, for a round
    // picture. Unlike a rotation of the item, a turn keeps the element's upright rectangle as
    // all it repaints, since no turn takes a round picture out of it.
    qreal turn() const { return m_turn; }
    void setTurn(qreal degrees);

    // An element that is not armed ignores every input event.
    bool isArmed() const { return m_armed; }
    void setArmed(bool armed);
    bool isHovered() const { return m_hovered; }
    bool isDown() const { return m_down; }

    void setPainter(ElementPainter painter);
    // Paints the element's present look at a display scale into its stage's cache, as its
    // first paint upright at that scale would.
    void paintAhead(const QSizeF &scale);

    // Tells that the painter fills the element's rectangle, less `inset` at each edge, with
    // opaque pixels: while the element shows, what lies wholly under that part, beneath the
    // element, is not painted at all, since it could not be seen.
    void setOpaqueInside(const QMarginsF &inset);
    // Whether a shown element of `scene` that says so covers `sceneRect` with a picture last
    // drawn upright and wholly opaque: what lies beneath there cannot be seen.
    static bool opaquelyCovers(const QGraphicsScene *scene, const QRectF &sceneRect);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The same paths a pointer takes, for tests and keyboard shortcuts.
    void press();
    void release(bool inside = true);
    void click();
    void secondaryPress();
    void hoverEnter();
    void hoverLeave();

Q_SIGNALS:
    void visualStateChanged();
    void pressed();
    void released();
    void clicked();
    void secondaryPressed();
    void hoverEntered();
    void hoverLeft();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    QSizeF m_size;
    int m_visualState = 1;
    int m_frame = 0;
    qreal m_turn = 0;
    std::optional<QMarginsF> m_opaqueInset;
    QString m_label;
    bool m_armed = false;
    bool m_hovered = false;
    bool m_down = false;
    // The key of the picture the painter draws for the element's present state.
    QString lookKey() const;
    int framePhase(int frame) const;
    void paintLook(QPainter &painter);
    bool isCovered() const;
    // The opaque part of a covering element in the scene; empty for any other.
    QRectF opaqueInScene() const;
    void paintCached(QPainter &painter, class ArtCache &cache);
    // Every change of what the painter reads: the picture is looked up again. A change of the
    // frame alone keeps the pictures of the loop.
    void lookChanged(bool frameOnly = false);
    QPixmap pictureFor(ArtCache &cache, const QSizeF &scale);
    // Draws the picture through a turned or mirrored transform; see paintCached.
    void paintTurned(QPainter &painter, const QPixmap &picture);

    ElementPainter m_painter;
    // The picture last drawn, with the scale it was painted at: kept while the look stays,
    // so a frame that changed nothing of this element looks nothing up.
    QPixmap m_picture;
    QSizeF m_pictureScale;
    bool m_pictureKnown = false;
    // A looping painter's pictures by frame phase, kept while only the frame changes: the cache
    // may let a long loop's first pictures go before the loop comes round to them again.
    QHash<int, QPixmap> m_loop;
    // A turned picture that stays turned the same is drawn turned once, then copied.
    QTransform m_lastTurn;
    QImage m_turned;
    qint64 m_turnedFrom = 0;
};

// A new element of the given name, place, size and look under `parent`.
Element *addElement(const QString &name, const QRectF &where, ElementPainter painter, QGraphicsItem *parent);
