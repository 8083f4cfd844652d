/*
 * Checks when the art cache hands back a stored picture and when it has the painter draw again,
 * and that a copied picture shows what fresh drawing would. Some tests ask ArtCache::picture()
 * directly under a key of their own; others put elements on a stage and render it, which leads to
 * the cache attached to that scene. The evidence is a counter inside the painter, or the cache's
 * own paints(): if it stands still over another render, the picture was copied. Tests about the
 * budget build their own scene and cache with a small limit, and pixel comparisons cover the rest.
 */
#include "ui/Art.h"
#include "ui/ArtCache.h"
#include "ui/ArtKit.h"
#include "ui/Element.h"
#include "ui/Stage.h"

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// A stage with one element whose painter counts its own calls.
struct CachedStage {
    // `framePeriod` is the length of the painter's loop in frames: 1 for a still picture, 4 for
    // four pictures in turn. The painter captures `this`, so a CachedStage has to stay where it
    // was built.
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
    // The painter's colour depends on the frame, and frame 7 would give hue 70. With a period of 1
    // the frame is no part of the look, so the stored picture must come back unchanged.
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

// Each step adds a state to those before it: armed, then armed and hovered, then armed, hovered
// and down. None of these combinations was drawn before, so the count climbs from 1 to 4. Undoing
// all three leads back to the first combination, whose picture is still held.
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
    // The margins run left, top, right, bottom, so the first case leaves row 0 clear and the
    // second leaves column 0 clear. Both catch a test for opacity that overlooks one edge.
    for (const QMarginsF clear : { QMarginsF(0, 1, 0, 0), QMarginsF(1, 0, 0, 0) }) {
        QGraphicsScene scene;
        ArtCache cache(&scene);
        const QPixmap picture = cache.picture(QStringLiteral("edged"), QSizeF(20, 20), 1,
            [clear](QPainter &p, const QRectF &r) { p.fillRect(r.marginsRemoved(clear), Qt::blue); });
        // The red ground has no alpha of its own. If the picture had been stored as opaque, its
        // clear edge would overwrite the red there instead of letting it through.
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
    // Twelve frames are three rounds of a loop of four: frame 5 shows the picture of frame 1
    // again, and so on, which leaves four paints.
    for (int frame = 1; frame <= 12; ++frame) {
        s.element->setFrame(frame);
        s.show();
    }
    EXPECT_EQ(s.paints, 4);
}

// A loop longer than the cache holds: the element keeps its loop's pictures while only its
// frame changes, and lets them go with a new look.
TEST(ArtCache, AnElementKeepsItsLoopWhileOnlyItsFrameChanges)
{
    constexpr int Period = 6;
    QGraphicsScene scene(0, 0, 100, 100);
    // Room for two pictures of 40 by 40 at four bytes a pixel, 12800 bytes, while the loop of six
    // needs 38400. With the cache alone, leaving oldest first, each picture would be gone before
    // its frame came round again.
    ArtCache cache(&scene, 2 * 40 * 40 * 4);
    int paints = 0;
    auto *element = new Element(QStringLiteral("loop"), QSizeF(40, 40));
    element->setPainter(ElementPainter(
        [&paints](QPainter &p, const Element &e) {
            ++paints;
            p.fillRect(QRectF(QPointF(0, 0), e.size()), QColor::fromHsv(e.frame() * 50 % 360, 200, 200));
        },
        Period));
    scene.addItem(element);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    const auto playLoopTwice = [&] {
        // Frames 1 to 12 go through the loop of six twice, so six paints mean that the second
        // round drew nothing. After the label changes, the same twelve frames add six more.
        for (int frame = 1; frame <= 2 * Period; ++frame) {
            element->setFrame(frame);
            QPainter p(&image);
            scene.render(&p);
        }
    };
    playLoopTwice();
    EXPECT_EQ(paints, Period) << "the second time round is copied";
    element->setLabel(QStringLiteral("new"));
    playLoopTwice();
    EXPECT_EQ(paints, 2 * Period) << "a new look paints its loop again";
}

TEST(ArtCache, AnEveryFrameAnimationIsPaintedEveryFrame)
{
    CachedStage s(ElementPainter::EveryFrame);
    for (int frame = 1; frame <= 5; ++frame) {
        s.element->setFrame(frame);
        s.show();
    }
    EXPECT_EQ(s.paints, 5);
    // Such pictures are never asked for twice, so storing them would only push useful ones out of
    // the budget.
    EXPECT_EQ(s.cache().count(), 0);
}

TEST(ArtCache, KeepsWithinItsBudgetOldestFirst)
{
    QGraphicsScene scene;
    const qint64 picture = 100 * 100 * 4;
    ArtCache cache(&scene, 3 * picture);
    int paints = 0;
    const auto paint = [&paints](QPainter &p, const QRectF &r) {
        ++paints;
        p.fillRect(r, Qt::red);
    };
    // The budget is 120000 bytes, three pictures of 40000 each, so storing "d" makes "a" leave.
    // "d" is asked for first below because asking for "a" paints it again and changes what the
    // cache holds.
    for (const char *key : { "a", "b", "c", "d" })
        cache.picture(QString::fromLatin1(key), QSizeF(100, 100), 1, paint);
    EXPECT_LE(cache.bytes(), 3 * picture);
    cache.picture(QStringLiteral("d"), QSizeF(100, 100), 1, paint);
    EXPECT_EQ(paints, 4) << "the newest is kept";
    cache.picture(QStringLiteral("a"), QSizeF(100, 100), 1, paint);
    EXPECT_EQ(paints, 5) << "the oldest left first";
    // At 4000000 bytes this is far over the whole budget, yet the caller must still get a picture
    // of full width to draw.
    EXPECT_EQ(cache.picture(QStringLiteral("big"), QSizeF(1000, 1000), 1, paint).width(), 1000)
        << "a picture above the budget is handed out all the same";
}

TEST(ArtCache, ThePartsAPictureIsPaintedFromOutlastLargerPictures)
{
    QGraphicsScene scene;
    const qint64 picture = 100 * 100 * 4;
    ArtCache cache(&scene, 3 * picture);
    int partPaints = 0;
    const auto part = [&partPaints](QPainter &p, const QRectF &r) {
        ++partPaints;
        p.fillRect(r, Qt::yellow);
    };
    // Each frame of an animation is a picture drawn from the same part.
    const auto frame = [&](int number) {
        // The paint callback asks the cache for another picture while its own is still being made,
        // so picture() has to allow calls from within itself.
        return cache.picture(
            QStringLiteral("frame %1").arg(number), QSizeF(100, 100), 1, [&](QPainter &p, const QRectF &r) {
                p.fillRect(r, Qt::blue);
                p.drawPixmap(QPointF(10, 10), cache.picture(QStringLiteral("part"), QSizeF(20, 20), 1, part));
            });
    };
    const QImage first = frame(1).toImage();
    // The part is drawn from (10, 10) to (30, 30), so (15, 15) lies on it and shows yellow instead
    // of the blue fill.
    EXPECT_EQ(first.pixel(15, 15), QColor(Qt::yellow).rgb()) << "the part is drawn into the picture";
    // With "frame 1" these make five pictures of 40000 bytes against a budget of three. The part
    // takes only 1600 bytes, and frame 2, which must be painted anew, asks for it again and finds
    // it.
    for (const char *key : { "a", "b", "c", "d" })
        cache.picture(QString::fromLatin1(key), QSizeF(100, 100), 1,
            [](QPainter &p, const QRectF &r) { p.fillRect(r, Qt::red); });
    frame(2);
    EXPECT_EQ(partPaints, 1) << "the screen's larger pictures did not push the part out";
    // The bound is the budget and half of it again, 120000 and 60000 bytes, which leaves room for
    // parts kept beside the larger pictures.
    EXPECT_LE(cache.bytes(), 3 * picture + 3 * picture / 2);
}

// A screen of painters as the art kit makes them: a captureless one, and one with captured
// values that names them.
void buildScreen(Stage &stage, int &paints)
{
    // kind() has to name each captured value that changes the drawing, here the colour, or the
    // cache could not tell when two painters draw the same. The counter is left out because it
    // does not affect the picture. It is captured by reference and must outlive the elements.
    const auto counted = [&paints](QColor colour) {
        return ElementPainter([&paints, colour](QPainter &p, const Element &e) {
            ++paints;
            p.fillRect(QRectF(QPointF(0, 0), e.size()), colour);
            p.drawText(QRectF(QPointF(0, 0), e.size()), e.label());
        }).kind(QStringLiteral("colour %1").arg(colour.rgba()));
    };
    addElement(QStringLiteral("a"), QRectF(10, 10, 60, 30), counted(Qt::red), stage.layer());
    // Same size, label and colour as "a", but at a fractional position: where an element stands is
    // not part of its look.
    addElement(QStringLiteral("b"), QRectF(100.5, 10.25, 60, 30), counted(Qt::red), stage.layer());
    addElement(QStringLiteral("c"), QRectF(10, 60, 60, 30), counted(Qt::blue), stage.layer());
    addElement(QStringLiteral("d"), QRectF(100, 60, 60, 30), art::panel(), stage.layer());
}

TEST(ArtCache, PicturesAreFoundByWhatTheyShow)
{
    Stage stage;
    ArtCache &cache = *ArtCache::of(stage.scene());
    int paints = 0;
    buildScreen(stage, paints);
    stage.render();
    EXPECT_EQ(paints, 2) << "a and b look alike and share one picture";
    // Taken as a baseline because this total also includes what the panel had painted, which
    // `paints` does not see.
    const int pictures = cache.paints();

    // The elements and their painters are destroyed and built again here, so the pictures can be
    // found only by their look and not by the identity of an object.
    stage.clear();
    buildScreen(stage, paints);
    stage.render();
    EXPECT_EQ(cache.paints(), pictures) << "the screen entered again draws no new picture";
    EXPECT_EQ(paints, 2);

    stage.find(QStringLiteral("b"))->setLabel(QStringLiteral("5"));
    stage.render();
    EXPECT_EQ(paints, 3) << "a new label is a look of its own";
    stage.find(QStringLiteral("a"))->setVisualState(2);
    stage.render();
    EXPECT_EQ(paints, 4) << "so is a new state";
    EXPECT_EQ(cache.paints(), pictures + 2);
}

// Painters of the art kit that capture values: two made alike share one picture, two made
// with different values do not, whichever element and screen they belong to.
TEST(ArtCache, KitPaintersMadeAlikeShareTheirPicture)
{
    const art::GameIconLook wheel { .top = Qt::red,
        .bottom = Qt::black,
        .title = QStringLiteral("WHEEL"),
        .glyph = art::GameIconLook::Glyph::NumberWheel,
        .pockets = 10 };
    art::GameIconLook renamed = wheel;
    renamed.title = QStringLiteral("TABLE");
    art::GameIconLook badged = wheel;
    badged.badge = QStringLiteral("NEW");
    const QList<QColor> colours { Qt::red, Qt::green };
    struct Case {
        const char *what;
        ElementPainter a, b;
        QString label;
        int pictures;
    };
    const Case cases[] = {
        { "icons of one look", art::gameIcon(wheel), art::gameIcon(wheel), {}, 1 },
        { "icons of other titles", art::gameIcon(wheel), art::gameIcon(renamed), {}, 2 },
        { "icons with and without a badge", art::gameIcon(wheel), art::gameIcon(badged), {}, 2 },
        { "balls of one palette", kit::historyBall(colours), kit::historyBall(colours), QStringLiteral("1"), 1 },
        { "balls of other palettes", kit::historyBall(colours), kit::historyBall({ Qt::red, Qt::blue }),
            QStringLiteral("1"), 2 },
    };
    // Each case gets a new stage, so its cache starts with no paints. The first element is gone
    // before the second is added at another place, which leaves the painter's values as the only
    // thing that can decide whether a picture is shared.
    for (const Case &c : cases) {
        Stage stage;
        ArtCache &cache = *ArtCache::of(stage.scene());
        addElement(QStringLiteral("a"), QRectF(0, 0, 158, 218), c.a, stage.layer())->setLabel(c.label);
        stage.render();
        stage.clear();
        addElement(QStringLiteral("b"), QRectF(200, 0, 158, 218), c.b, stage.layer())->setLabel(c.label);
        stage.render();
        EXPECT_EQ(cache.paints(), c.pictures) << c.what;
    }
}

// A ball shows its number in that number's colour, and a number without one in grey.
TEST(ArtCache, AHistoryBallTakesItsNumbersColour)
{
    const auto centre = [](const QString &label) {
        Stage stage;
        addElement(QStringLiteral("ball"), QRectF(0, 0, 40, 40), kit::historyBall({ Qt::red, Qt::blue }), stage.layer())
            ->setLabel(label);
        return stage.render().pixelColor(12, 28);
    };
    // The list has colours for 0 and 1 only: red, then blue. The checks compare which channel is
    // stronger rather than an exact colour, which leaves room for shading on the ball, and for 7
    // they allow red and blue to differ by up to 24.
    EXPECT_GT(centre(QStringLiteral("0")).red(), centre(QStringLiteral("0")).blue());
    EXPECT_GT(centre(QStringLiteral("1")).blue(), centre(QStringLiteral("1")).red());
    const QColor grey = centre(QStringLiteral("7"));
    EXPECT_LE(std::abs(grey.red() - grey.blue()), 24) << "no colour for 7: grey";
}

TEST(ArtCache, APainterWithUnnamedValuesSharesWithNoOther)
{
    Stage stage;
    int paints = 0;
    // Both painters come from the same lambda and so have the same type, and their elements agree
    // in size and label. They differ only in a captured colour the cache cannot see. Sharing by
    // type would show the red picture in the blue element's place.
    const auto unnamed = [&paints](QColor colour) {
        return ElementPainter([&paints, colour](QPainter &p, const Element &e) {
            ++paints;
            p.fillRect(QRectF(QPointF(0, 0), e.size()), colour);
        });
    };
    addElement(QStringLiteral("red"), QRectF(0, 0, 50, 50), unnamed(Qt::red), stage.layer());
    addElement(QStringLiteral("blue"), QRectF(60, 0, 50, 50), unnamed(Qt::blue), stage.layer());
    const QImage image = stage.render();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(85, 25), QColor(Qt::blue));
}

// Drawn upright, a picture lands on whole device pixels and is copied, not filtered: the
// element at a fractional place shows the same pixels as at the nearest whole one.
TEST(ArtCache, AnUprightPictureIsCopiedAtWholeDevicePixels)
{
    const auto shot = [](const QPointF &at) {
        Stage stage;
        addElement(QStringLiteral("panel"), QRectF(at, QSizeF(80, 40)), art::panel(), stage.layer());
        return stage.render();
    };
    // (20.3, 30.4) rounds to (20, 30). The images must be equal to the pixel, which filtering at
    // the fractional offset would spoil by blending the panel's edges.
    EXPECT_EQ(shot(QPointF(20.3, 30.4)), shot(QPointF(20, 30)));
}

// The same look on a larger window is painted again at that window's scale, not stretched.
// A panel in the colour of its state, with a corner marked so its turn shows.
ElementPainter stateColour()
{
    return ElementPainter([](QPainter &p, const Element &e) {
        p.setPen(Qt::NoPen);
        p.setBrush(e.visualState() == 1 ? QColor(Qt::red) : QColor(Qt::blue));
        p.drawRoundedRect(QRectF(QPointF(0, 0), e.size()), 10, 10);
        p.fillRect(QRectF(0, 0, 20, 20), Qt::yellow);
    });
}

// Returns the largest difference in any one colour channel over the whole image, so a single wrong
// pixel is enough to show. Both images must have the same size, since the loops follow `a`; alpha
// is not compared. Callers accept 1, which allows for rounding when a picture is blended.
int worstDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max(
                { worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
        }
    return worst;
}

// A turned element that stands still is copied from a picture drawn turned once: it shows
// what drawing it turned shows, and again the right picture once it turns or changes its look.
TEST(ArtCache, AStillTurnedElementShowsWhatDrawingItTurnedShows)
{
    const auto place = [](Stage &stage, qreal degrees, int look) {
        Element *e = addElement(QStringLiteral("turned"), QRectF(200.3, 100.6, 120, 80), stateColour(), stage.layer());
        // (60, 40) is the middle of the 120 by 80 element, so it turns about its own centre. The
        // fractional position checks that a picture drawn turned keeps the offset within a pixel.
        e->setTransformOriginPoint(60, 40);
        e->setRotation(degrees);
        e->setVisualState(look);
        return e;
    };
    // A new stage has no picture from an earlier turn or look to fall back on, so its first render
    // serves as the reference.
    const auto fresh = [&place](qreal degrees, int look) {
        Stage stage;
        place(stage, degrees, look);
        return stage.render();
    };
    Stage stage;
    Element *e = place(stage, 33, 1);
    const QImage turning = stage.render();
    // Rendering several times without a change covers both the paint that makes the turned picture
    // and those that copy it; each must match.
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_LE(worstDifference(stage.render(), turning), 1) << "standing still, it is copied";
    e->setRotation(71);
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_LE(worstDifference(stage.render(), fresh(71, 1)), 1) << "turned further, it shows the new turn";
    e->setVisualState(2);
    // One render and no loop: the very first one after the change must already show state 2, not
    // the turned picture kept from state 1.
    EXPECT_LE(worstDifference(stage.render(), fresh(71, 2)), 1) << "a new look shows at once";
}

// Two full-window pictures, together above the cache's budget.
void buildLargeArt(QGraphicsItem *layer)
{
    addElement(
        QStringLiteral("back"), QRectF(0, 0, DesignWidth, DesignHeight), art::background(Qt::red, Qt::black), layer);
    addElement(
        QStringLiteral("front"), QRectF(0, 0, DesignWidth, DesignHeight), art::background(Qt::blue, Qt::black), layer);
}

TEST(ArtCache, ArtPaintedAheadIsCopiedByTheScreensFirstFrame)
{
    Stage stage;
    ArtCache &cache = *ArtCache::of(stage.scene());
    // The builder gets a layer, fills it and has its art painted, and the elements are then
    // dropped while the pictures stay. Running the same builder on the real layer below must ask
    // for the same two looks, or the work done ahead would be of no use.
    stage.paintAhead(buildLargeArt);
    EXPECT_EQ(cache.paints(), 2);
    EXPECT_EQ(stage.find(QStringLiteral("back")), nullptr) << "the elements painted ahead are gone";
    buildLargeArt(stage.layer());
    const QImage first = stage.render();
    EXPECT_EQ(cache.paints(), 2) << "both pictures were kept, above the budget as they are";

    Stage plain;
    buildLargeArt(plain.layer());
    EXPECT_EQ(first, plain.render()) << "and show what painting them then shows";
    // The first real use has moved both pictures into the ordinary budget, which cannot hold the
    // two together. Entering the screen again therefore has to paint at least one of them.
    stage.clear();
    buildLargeArt(stage.layer());
    stage.render();
    EXPECT_GT(cache.paints(), 2) << "asked for once, they are in the cache's budget like any other";
}

TEST(ArtCache, ANewDisplayScalePaintsTheLookAgain)
{
    CachedStage s(1);
    s.show();
    // 1920 by 1080 is one and a half times the design size, a scale at which the look has not been
    // painted yet.
    QImage large(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::black);
    {
        QPainter p(&large);
        s.stage.scene()->render(&p, QRectF(large.rect()), QRectF(0, 0, DesignWidth, DesignHeight));
    }
    EXPECT_EQ(s.paints, 2);
    // The element covers design (10, 10) to (110, 60): device (15, 15) to (165, 90).
    EXPECT_NE(large.pixelColor(160, 85), QColor(Qt::black)) << "the picture reaches the scaled corner";
    EXPECT_EQ(large.pixelColor(168, 93), QColor(Qt::black)) << "and stops there";
    s.show();
    EXPECT_EQ(s.paints, 2) << "each scale's picture is kept";
}

// A turn shows the picture as turning the item about its centre would, from the same picture,
// and repaints only the element's upright rectangle, not the larger one the turned square spans.
TEST(ArtCache, ATurnedPictureRepaintsOnlyItsOwnRectangle)
{
    int paints = 0;
    const auto halves = [&paints](QPainter &p, const Element &e) {
        ++paints;
        p.fillRect(QRectF(0, 0, e.size().width() / 2, e.size().height()), Qt::red);
        p.fillRect(QRectF(e.size().width() / 2, 0, e.size().width() / 2, e.size().height()), Qt::blue);
    };
    const QRectF where(200, 200, 100, 100);
    // setTurn() is held against Qt's own rotation about the centre (50, 50), and the two renders
    // must agree in every pixel.
    const auto shot = [&](bool turned) {
        Stage stage;
        Element *element = addElement(QStringLiteral("disc"), where, ElementPainter(halves), stage.layer());
        if (turned) {
            element->setTurn(30);
        } else {
            element->setTransformOriginPoint(50, 50);
            element->setRotation(30);
        }
        return stage.render();
    };
    EXPECT_EQ(shot(true), shot(false));

    Stage stage;
    Element *element = addElement(QStringLiteral("disc"), where, ElementPainter(halves), stage.layer());
    QList<QRectF> changed;
    QObject::connect(
        stage.scene(), &QGraphicsScene::changed, [&changed](const QList<QRectF> &rects) { changed += rects; });
    stage.render();
    paints = 0;
    // The scene reports changes from the event loop. Turning it here delivers those left from
    // building the stage, and clearing the list afterwards leaves only what setTurn() causes.
    QCoreApplication::processEvents();
    changed.clear();
    element->setTurn(45);
    QCoreApplication::processEvents();
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(changed.isEmpty());
    // Turned by 45 degrees, the square of 100 would span about 141, from 179 to 321. The changed
    // area has to stay within 199 to 301, the upright rectangle and one unit around it.
    for (const QRectF &rect : changed)
        EXPECT_TRUE(where.adjusted(-1, -1, 1, 1).contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width();
    element->setTurn(180);
    const QImage turned = stage.render();
    EXPECT_EQ(paints, 0) << "a turn reuses the picture";
    // (230, 250) lies in the left half, which is red before the turn. Blue there shows that the
    // picture was really turned and not just left alone.
    EXPECT_EQ(turned.pixelColor(230, 250), QColor(Qt::blue)) << "half a turn on, blue stands left of the centre";
}

// What lies wholly under the opaque part of a panel above it is not painted while the panel
// shows; what reaches out of that part, or may stand above the panel, or on it, is.
TEST(ArtCache, AnOpaquePanelHidesWhatLiesWhollyUnderIt)
{
    Stage stage;
    std::map<QString, int> paints;
    // The painter captures the map and has no kind(), so elements of equal size do not share a
    // picture and each name gets a count of its own.
    const auto counted = [&paints](QPainter &p, const Element &e) {
        ++paints[e.name()];
        p.fillRect(QRectF(QPointF(0, 0), e.size()), Qt::red);
    };
    const auto add = [&](const char *name, const QRectF &where, qreal z, QGraphicsItem *parent) {
        Element *element = addElement(QString::fromLatin1(name), where, ElementPainter(counted), parent);
        element->setZValue(z);
        return element;
    };
    Element *panel = addElement(QStringLiteral("panel"), QRectF(100, 100, 400, 300),
        ElementPainter([](QPainter &p, const Element &e) { p.fillRect(QRectF(QPointF(0, 0), e.size()), Qt::blue); }),
        stage.layer());
    panel->setZValue(10);
    // The panel spans (100, 100) to (500, 400), so its opaque part runs from (110, 110) to (490,
    // 390). "under" lies wholly inside that, while "outOfTheOpaquePart" starts at x = 105 and
    // shows through the edge, so it must be painted.
    panel->setOpaqueInside(QMarginsF(10, 10, 10, 10));
    QGraphicsRectItem *group = new QGraphicsRectItem(0, 0, 1280, 720, stage.layer());
    group->setPen(Qt::NoPen);
    add("under", QRectF(200, 200, 50, 50), 0, stage.layer());
    // Its z counts only within the group; what puts it below the panel is the group's own z of 0
    // against the panel's 10.
    add("underInAGroup", QRectF(300, 200, 50, 50), 0, group);
    add("outOfTheOpaquePart", QRectF(105, 200, 50, 50), 0, stage.layer());
    add("above", QRectF(200, 300, 50, 50), 20, stage.layer());
    // A child is drawn over its parent whatever its z.
    add("onThePanel", QRectF(50, 50, 50, 50), -1, panel);
    // Level with the panel, it may come after it.
    add("levelWithThePanel", QRectF(380, 150, 50, 50), 10, stage.layer());
    const QImage covered = stage.render();
    EXPECT_EQ(paints["under"], 0);
    EXPECT_EQ(paints["underInAGroup"], 0);
    EXPECT_EQ(paints["outOfTheOpaquePart"], 1);
    EXPECT_EQ(paints["above"], 1);
    EXPECT_EQ(paints["onThePanel"], 1);
    EXPECT_EQ(paints["levelWithThePanel"], 1);
    EXPECT_EQ(covered.pixelColor(225, 225), QColor(Qt::blue));
    panel->setVisible(false);
    const QImage open = stage.render();
    EXPECT_EQ(paints["under"], 1) << "shown again once the panel goes";
    EXPECT_EQ(open.pixelColor(225, 225), QColor(Qt::red));
    panel->setVisible(true);
    panel->setOpacity(0.5);
    stage.render();
    EXPECT_EQ(paints["underInAGroup"], 1) << "a panel seen through hides nothing";
}

TEST(ArtCache, AnEmptyPictureIsKeptButNeverDrawn)
{
    Stage stage;
    int paints = 0;
    addElement(QStringLiteral("empty"), QRectF(0, 0, 50, 50),
        ElementPainter([&paints](QPainter &, const Element &) { ++paints; }), stage.layer());
    stage.render();
    stage.render();
    // The first paint finds nothing to show, and that result has to be remembered or the painter
    // would run on every render. It is kept almost for free, where a full 50 by 50 picture would
    // take 10000 bytes.
    EXPECT_EQ(paints, 1);
    EXPECT_LE(ArtCache::of(stage.scene())->bytes(), 1);
}

// The view paints no background under a backdrop only while the backdrop's picture, last
// drawn upright, is wholly opaque and shows: anywhere else the background must show through.
TEST(ArtCache, OnlyAShownWhollyOpaqueBackdropSparesTheViewsBackground)
{
    const QRectF whole(0, 0, DesignWidth, DesignHeight);
    const auto solid = [](QPainter &p, const Element &e) { p.fillRect(QRectF(QPointF(0, 0), e.size()), Qt::darkBlue); };
    // Clears a hole of only 2 by 2 away from the edges, so looking at the corners or borders alone
    // would take this picture for opaque.
    const auto holed = [](QPainter &p, const Element &e) {
        p.fillRect(QRectF(QPointF(0, 0), e.size()), Qt::darkBlue);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRectF(5, 5, 2, 2), Qt::transparent);
    };
    struct Case {
        const char *what;
        bool hasHole;
        std::function<void(Element &)> change;
        bool covers;
    };
    const Case cases[] = {
        { "opaque and shown", false, [](Element &) {}, true },
        { "a hole in its picture", true, [](Element &) {}, false },
        { "hidden", false, [](Element &e) { e.setVisible(false); }, false },
        { "half transparent", false, [](Element &e) { e.setOpacity(0.5); }, false },
        { "turned", false, [](Element &e) { e.setRotation(10); }, false },
        { "a new look not yet drawn", false, [](Element &e) { e.setLabel(QStringLiteral("new")); }, false },
    };
    for (const Case &c : cases) {
        Stage stage;
        Element *backdrop = addBackdrop(
            QStringLiteral("backdrop"), c.hasHole ? ElementPainter(holed) : ElementPainter(solid), stage.layer());
        EXPECT_FALSE(Element::opaquelyCovers(stage.scene(), whole)) << c.what << ": nothing is known before a paint";
        stage.render();
        // Applied after the render, so the answer has to follow the backdrop's present state and
        // not just the picture it last drew. With a new label, the picture for that look does not
        // exist yet and nothing can be said of it.
        c.change(*backdrop);
        EXPECT_EQ(Element::opaquelyCovers(stage.scene(), whole), c.covers) << c.what;
    }
}

// An opaque picture is copied onto the screen rather than blended: it is kept without alpha.
TEST(ArtCache, OnlyAWhollyOpaquePictureIsKeptWithoutAlpha)
{
    QGraphicsScene scene;
    ArtCache cache(&scene);
    const auto filled = [](int alpha) {
        return [alpha](QPainter &p, const QRectF &r) { p.fillRect(r, QColor(200, 40, 40, alpha)); };
    };
    EXPECT_FALSE(cache.picture(QStringLiteral("opaque"), QSizeF(30, 20), 1, filled(255)).hasAlphaChannel());
    // 254 is one step below full alpha: even a veil too faint to see must keep the alpha channel.
    EXPECT_TRUE(cache.picture(QStringLiteral("veiled"), QSizeF(30, 20), 1, filled(254)).hasAlphaChannel());
}

} // namespace
