#include "ui/ArtCache.h"
#include "ui/Element.h"
#include "ui/Stage.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A stage with one element whose painter counts its own calls.
struct CachedStage {
    explicit CachedStage(int framePeriod)
    {
        element = addElement(QStringLiteral("counted"), QRectF(10, 10, 100, 50),
            ElementPainter(
                [this](QPainter &p, const Element &e) {
                    ++paints;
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

TEST(ArtCache, ALoopingAnimationPaintsEachOfItsFramesOnce)
{
    CachedStage s(4);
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
    const qint64 picture = 100 * 100 * 4;
    ArtCache cache(&scene, 3 * picture);
    int paints = 0;
    const auto paint = [&paints](QPainter &, const QRectF &) { ++paints; };
    for (const char *key : { "a", "b", "c", "d" })
        cache.picture(QString::fromLatin1(key), QSizeF(100, 100), 1, paint);
    EXPECT_LE(cache.bytes(), 3 * picture);
    cache.picture(QStringLiteral("d"), QSizeF(100, 100), 1, paint);
    EXPECT_EQ(paints, 4) << "the newest is kept";
    cache.picture(QStringLiteral("a"), QSizeF(100, 100), 1, paint);
    EXPECT_EQ(paints, 5) << "the oldest left first";
    EXPECT_EQ(cache.picture(QStringLiteral("big"), QSizeF(1000, 1000), 1, paint).width(), 1000)
        << "a picture above the budget is handed out all the same";
}

} // namespace
