/*
 * Checks how often the art cache calls a painter and what it hands back. Most tests render a whole
 * stage holding one element and compare a paint counter before and after a change to that element,
 * so a count that stands still means the picture was reused. The edge and budget tests call the
 * cache directly on a bare scene, where key, size and budget can be chosen freely.
 */
#include "ui/ArtCache.h"
#include "ui/Element.h"
#include "ui/Stage.h"

#include <QGraphicsScene>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A stage with one element whose painter counts its own calls.
struct CachedStage {
    explicit CachedStage(int framePeriod)
    {
        // The painter captures this, so a CachedStage must stay where it was built; a copy would
        // still count into the old object.
        element = addElement(QStringLiteral("counted"), QRectF(10, 10, 100, 50),
            ElementPainter(
                [this](QPainter &p, const Element &e) {
                    ++paints;
                    // The hue follows the frame, so frame 7 would give hue 70 instead of 0 and a
                    // wrongly repainted picture would show up in an image comparison.
                    p.fillRect(QRectF(QPointF(0, 0), e.size()), QColor::fromHsv((e.frame() * 10) % 360, 200, 200));
                },
                framePeriod),
            stage.layer());
    }
    ArtCache &cache() { return *ArtCache::of(stage.scene()); }
    QImage show() { return stage.render(); }

    Stage stage;
    Element *element = nullptr;
    int paints = 0;
};

TEST(ArtCache, AStaticElementIsPaintedOncePerLook)
{
    CachedStage s(1);
    const QImage first = s.show();
    s.show();
    EXPECT_EQ(s.paints, 1) << "the second frame blits the picture";
    s.element->setFrame(7);
    EXPECT_EQ(s.show(), first) << "its frame does not change its picture";
    EXPECT_EQ(s.paints, 1);
    s.element->setLabel(QStringLiteral("new"));
    s.show();
    s.show();
    EXPECT_EQ(s.paints, 2) << "a new look is painted once";
    s.element->setLabel({});
    s.show();
    EXPECT_EQ(s.paints, 2) << "a look seen before is still in the cache";
}

TEST(ArtCache, ArmingHoverAndPressEachMakeANewLook)
{
    CachedStage s(1);
    s.show();
    s.element->setArmed(true);
    s.show();
    EXPECT_EQ(s.paints, 2) << "armed";
    s.element->hoverEnter();
    s.show();
    EXPECT_EQ(s.paints, 3) << "hovered";
    s.element->press();
    s.show();
    EXPECT_EQ(s.paints, 4) << "down";
    // Each state is undone, so the element matches its first look again and that picture must
    // still be found.
    s.element->release(false);
    s.element->hoverLeave();
    s.element->setArmed(false);
    s.show();
    EXPECT_EQ(s.paints, 4) << "back to the first look";
}

// Only a picture that covers every pixel is stored without transparency: one with a clear
// top row or a clear left column still lets what lies below show through there.
TEST(ArtCache, APictureWithAClearEdgeStaysClearThere)
{
    // Margins run left, top, right, bottom: the first case clears the top row, the second the left
    // column.
    for (const QMarginsF clear : { QMarginsF(0, 1, 0, 0), QMarginsF(1, 0, 0, 0) }) {
        QGraphicsScene scene;
        ArtCache cache(&scene);
        // The key is the same in both rounds, which works because each round builds its own cache.
        const QPixmap picture = cache.picture(QStringLiteral("edged"), QSizeF(20, 20), 1,
            [clear](QPainter &p, const QRectF &r) { p.fillRect(r.marginsRemoved(clear), Qt::blue); });
        QImage below(20, 20, QImage::Format_RGB32);
        below.fill(Qt::red);
        {
            QPainter p(&below);
            p.drawPixmap(0, 0, picture);
        }
        const QPoint edge = clear.top() > 0 ? QPoint(10, 0) : QPoint(0, 10);
        EXPECT_EQ(below.pixelColor(edge), QColor(Qt::red)) << "clear edge at " << edge.x() << "," << edge.y();
        EXPECT_EQ(below.pixelColor(10, 10), QColor(Qt::blue));
    }
}

TEST(ArtCache, ALoopingAnimationPaintsEachOfItsFramesOnce)
{
    CachedStage s(4);
    // Twelve frames at a period of 4 make three loops, so the last two must add no paints.
    for (int frame = 1; frame <= 12; ++frame) {
        s.element->setFrame(frame);
        s.show();
    }
    EXPECT_EQ(s.paints, 4);
}

TEST(ArtCache, AnEveryFrameAnimationIsPaintedEveryFrame)
{
    CachedStage s(ElementPainter::EveryFrame);
    for (int frame = 1; frame <= 5; ++frame) {
        s.element->setFrame(frame);
        s.show();
    }
    EXPECT_EQ(s.paints, 5);
    EXPECT_EQ(s.cache().count(), 0);
}

TEST(ArtCache, KeepsWithinItsBudgetOldestFirst)
{
    QGraphicsScene scene;
    // At 4 bytes a pixel this is 40,000 bytes, so the budget is 120,000 and the four pictures
    // below, 160,000 together, cannot all stay.
    const qint64 picture = 100 * 100 * 4;
    ArtCache cache(&scene, 3 * picture);
    int paints = 0;
    const auto paint = [&paints](QPainter &, const QRectF &) { ++paints; };
    for (const char *key : { "a", "b", "c", "d" })
        cache.picture(QString::fromLatin1(key), QSizeF(100, 100), 1, paint);
    EXPECT_LE(cache.bytes(), 3 * picture);
    // Ask for "d" before "a": painting "a" again stores another picture and could push others out.
    cache.picture(QStringLiteral("d"), QSizeF(100, 100), 1, paint);
    EXPECT_EQ(paints, 4) << "the newest is kept";
    cache.picture(QStringLiteral("a"), QSizeF(100, 100), 1, paint);
    EXPECT_EQ(paints, 5) << "the oldest left first";
    EXPECT_EQ(cache.picture(QStringLiteral("big"), QSizeF(1000, 1000), 1, paint).width(), 1000)
        << "a picture above the budget is handed out all the same";
}

} // namespace
