/*
 * Paints the number wheel screen's elements off screen and checks the resulting pixels, along with
 * the angle arithmetic that decides which number a stopped wheel shows. A Look holds the element
 * settings for one picture; render() applies them, runs the painter and returns an image with a
 * transparent border, which the helpers then measure for coverage, spill or hue. The geometry
 * tests tie the start and end angles to numberAtPointer and to the painted segments, so the
 * arithmetic and the picture cannot drift apart unnoticed. Two tables of cases drive the
 * parameterised tests: one checks bounds, coverage and repetition over frames, the other that
 * looks which carry different meaning also differ in pixels.
 */
#include "games/number_wheel/NumberWheelArt.h"
#include "games/number_wheel/NumberWheelGeometry.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace wheelArt = numberwheel::art;
using numberwheel::endAngle;
using numberwheel::foldAngle;
using numberwheel::Numbers;
using numberwheel::startAngle;

namespace {

// Room around every element: a painter must leave it untouched, since the stage only
// repaints an element's own rectangle.
constexpr int Margin = 24;

struct Look {
    // The defaults let the tables write short braces: { 2 } is state 2 at frame 0, armed, with no
    // label, and { 1, 0, {}, true, true } is the hovered look. Table rows depend on the parameter
    // order, and swapping state with frame or armed with hovered would still compile.
    Look(int state = 1, int frame = 0, QString label = {}, bool armed = true, bool hovered = false)
        : state(state), frame(frame), label(std::move(label)), armed(armed), hovered(hovered)
    {
    }
    int state;
    int frame;
    QString label;
    bool armed;
    bool hovered;
};

// Returns the painter's output at one pixel per unit, with the element's top left corner at
// (Margin, Margin) when rotation is 0. Tests therefore add Margin to element coordinates to find a
// pixel. Rotation is in degrees, clockwise for positive values, and turns the picture about the
// element's centre without changing the element itself.
QImage render(const ElementPainter &painter, const QSizeF &size, const Look &look = {}, double rotation = 0)
{
    Element element(QStringLiteral("probe"), size);
    element.setVisualState(look.state);
    element.setFrame(look.frame);
    element.setLabel(look.label);
    element.setArmed(look.armed);
    if (look.hovered)
        element.hoverEnter();
    QImage image(size.toSize() + QSize(2 * Margin, 2 * Margin), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and both measuring helpers read alpha, so the image
    // must start fully transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The calls apply to a point in reverse order: the element's centre moves to the origin, the
    // rotation happens there, and the result moves to the middle of the image. For a 460 by 460
    // wheel that middle is (254, 254).
    p.translate(Margin + size.width() / 2, Margin + size.height() / 2);
    p.rotate(rotation);
    p.translate(-size.width() / 2, -size.height() / 2);
    painter(p, element);
    // Painting has to be finished before the image is handed out, because the painter still refers
    // to it.
    p.end();
    return image;
}

// Gives the share, from 0 to 1, of the element's own pixels that are visibly painted, leaving the
// margin out. Alpha of 16 or less counts as empty, so a faint haze does not raise the share. For a
// 40 by 40 element the base is 1600 pixels, and a share of 0.5 needs 800 of them.
double inkedShare(const QImage &image)
{
    int inked = 0, inside = 0;
    for (int y = Margin; y < image.height() - Margin; ++y) {
        for (int x = Margin; x < image.width() - Margin; ++x) {
            ++inside;
            inked += qAlpha(image.pixel(x, y)) > 16;
        }
    }
    return inside ? double(inked) / inside : 0;
}

// Stricter than inkedShare: a single margin pixel with any alpha above 0 fails, so even the soft
// edge of an antialiased shape counts as spill.
bool marginClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= Margin && y >= Margin && x < image.width() - Margin && y < image.height() - Margin;
            if (!inside && qAlpha(image.pixel(x, y)) > 0)
                return false;
        }
    }
    return true;
}

// The number whose colour is nearest in hue to the pixel: tells segments apart by colour.
int numberByHue(QRgb pixel)
{
    // Grey, black and fully transparent pixels have hue -1 and still get matched to some number,
    // so the sample point must lie on a coloured part of the element for the answer to mean
    // anything.
    const int hue = QColor(pixel).hsvHue();
    int best = -1, bestDistance = 361;
    for (int n = 0; n < Numbers; ++n) {
        const int d = std::abs(wheelArt::numberColour(n).hsvHue() - hue);
        // Hue is a circle, so the shorter way round counts: hues 350 and 10 differ by 340 directly
        // but by 20 across zero. The result is at most 180, so the starting value of 361 is
        // replaced on the first pass.
        const int distance = std::min(d, 360 - d);
        if (distance < bestDistance) {
            best = n;
            bestDistance = distance;
        }
    }
    return best;
}

double angleBetween(double a, double b)
{
    // Folding first makes angles on both sides of the wrap compare as near: 179 and -179 differ by
    // 358, which folds to -2 and gives 2.
    return std::abs(foldAngle(a - b));
}

} // namespace

// ---------------------------------------------------------------------------------------
// The wheel's geometry against the angle table

TEST(WheelGeometry, EachEndAngleBringsItsNumberUnderThePointerWithASpinsMargin)
{
    for (int n = 0; n < Numbers; ++n) {
        // The 3 degree offsets match the tolerance the spin test allows for its stopping point.
        // The whole turns check that angles outside one circle give the same number.
        for (double offset : { 0.0, -3.0, 3.0, 360.0, -720.0 }) {
            EXPECT_EQ(wheelArt::numberAtPointer(endAngle(n) + offset), n) << "number " << n << " offset " << offset;
        }
    }
}

TEST(WheelGeometry, SegmentsTileTheCircleOncePerNumber)
{
    // Going once round, the number under the pointer changes exactly ten times and every
    // number shows in one unbroken stretch.
    std::vector<int> seen;
    // Angle 0 lies inside number 1's stretch, not on a border. That number is left and entered
    // again before 360, so it is recorded once, on the way back in, and the count of changes
    // equals the count of numbers. The step of 0.25 is exact in binary, so the loop does reach
    // 360.
    int changes = 0, previous = wheelArt::numberAtPointer(0);
    for (double angle = 0.25; angle <= 360.0; angle += 0.25) {
        const int now = wheelArt::numberAtPointer(angle);
        if (now != previous) {
            ++changes;
            seen.push_back(now);
        }
        previous = now;
    }
    EXPECT_EQ(changes, Numbers);
    std::sort(seen.begin(), seen.end());
    // With the list sorted, std::unique returns the end only if no number was entered twice.
    // Together with the size check this means each number has exactly one stretch.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), std::size_t(Numbers));
}

TEST(WheelGeometry, BordersLieHalfwayBetweenNeighbouringNumbers)
{
    // Numbers 1 and 2 rest at -1 and -36: the border is at -18.5.
    EXPECT_EQ(wheelArt::numberAtPointer(-18.4), 1);
    EXPECT_EQ(wheelArt::numberAtPointer(-18.6), 2);
    // Numbers 0 and 9 rest at 36 and 72: the border is at 54.
    EXPECT_EQ(wheelArt::numberAtPointer(53.9), 0);
    EXPECT_EQ(wheelArt::numberAtPointer(54.1), 9);
    // Numbers 6 and 5 rest at 179 and -146 (214): the border is at 196.5, i.e. -163.5.
    EXPECT_EQ(wheelArt::numberAtPointer(-163.4), 5);
    EXPECT_EQ(wheelArt::numberAtPointer(-163.6), 6);
}

TEST(WheelGeometry, ASpinFromEachStartAngleLandsOnItsNumber)
{
    EXPECT_NEAR(numberwheel::spinTravel(), 826.95, 1e-6);
    for (int n = 0; n < Numbers; ++n) {
        // The travel is two full turns plus 106.95 degrees, so a start angle has to lie about
        // 106.95 before its end angle. For number 0, resting at 36, a start of -70 would give
        // 756.95, which folds to 36.95 and is within the 3 degrees. Changing the travel means
        // changing the start angles with it.
        const double stop = foldAngle(startAngle(n) + numberwheel::spinTravel());
        EXPECT_LE(angleBetween(stop, endAngle(n)), 3.0) << "number " << n;
        EXPECT_EQ(wheelArt::numberAtPointer(stop), n) << "number " << n;
    }
}

TEST(WheelGeometry, FoldAngleKeepsTheHalfOpenRange)
{
    // The range includes -180 but not 180, which is why 180 comes back as -180. The long inputs
    // lose whole turns: 1116.95 less three turns is 36.95, and -541 plus two turns is 179.
    const struct {
        double in, out;
    } cases[]
        = { { 0, 0 }, { 180, -180 }, { -180, -180 }, { 181, -179 }, { 1116.95, 36.95 }, { -541, 179 }, { 0.5, 0.5 } };
    for (const auto &c : cases)
        EXPECT_NEAR(foldAngle(c.in), c.out, 1e-9) << c.in;
}

// The painted wheel, turned as the screen turns it, shows the expected number's colour
// under the pointer: the picture and numberAtPointer agree.
TEST(WheelGeometry, PaintedSegmentUnderThePointerHasTheNumbersColour)
{
    const QSizeF size(460, 460);
    const ElementPainter wheel = wheelArt::wheel();
    for (int n = 0; n < Numbers; ++n) {
        for (double offset : { 0.0, -3.0, 3.0 }) {
            // The sampled point stays fixed while the wheel turns beneath it, as under the real
            // pointer. It is 188 pixels above the centre, at (254, 66) in the image.
            const QImage image = render(wheel, size, {}, endAngle(n) + offset);
            // Just inside the rim, straight up from the centre.
            const QRgb pixel = image.pixel(Margin + 230, Margin + 230 - int(230 * 0.82));
            EXPECT_EQ(numberByHue(pixel), n) << "number " << n << " offset " << offset;
        }
    }
}

TEST(NumberColours, SpotsAndHistoryBallsWearTheirSegmentsColour)
{
    for (int n = 0; n < Numbers; ++n) {
        const QImage spot = render(wheelArt::betSpot(n), QSizeF(112, 112));
        EXPECT_EQ(numberByHue(spot.pixel(Margin + 14, Margin + 60)), n) << "spot " << n;
        // A spot gets its number when the painter is made, while a history ball reads it from the
        // element's label, so one ball painter serves all numbers.
        const QImage ball = render(wheelArt::historyBall(), QSizeF(40, 40), { 1, 0, QString::number(n) });
        EXPECT_EQ(numberByHue(ball.pixel(Margin + 8, Margin + 26)), n) << "ball " << n;
    }
}

// ---------------------------------------------------------------------------------------
// Every painter, in every state it knows

struct PainterCase {
    const char *name;
    // Holds a factory, not a painter, so the painter is made inside the running test and not while
    // the table is initialised before main().
    std::function<ElementPainter()> make;
    QSizeF size;
    std::vector<Look> looks;
    double minInk; // share of the element's pixels that must be drawn; 0 means none at all
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the type.
// Without it, a failure would print the struct as raw bytes.
void PrintTo(const PainterCase &c, std::ostream *os)
{
    *os << c.name;
}

// Both TEST_P bodies on this fixture run for each row of PainterCases, so a new row is checked for
// bounds, coverage and repetition at once.
class Painters : public ::testing::TestWithParam<PainterCase>
{
};

TEST_P(Painters, DrawInsideTheirBoundsAndCoverTheirArea)
{
    const PainterCase &c = GetParam();
    const ElementPainter painter = c.make();
    for (const Look &look : c.looks) {
        const QImage image = render(painter, c.size, look);
        // Adds the look to any failure reported in this pass of the loop, since the test name
        // identifies just the table row.
        SCOPED_TRACE(testing::Message() << "state " << look.state << " frame " << look.frame << " label "
                                        << look.label.toStdString());
        EXPECT_TRUE(marginClear(image));
        if (c.minInk > 0)
            EXPECT_GE(inkedShare(image), c.minInk);
        else
            EXPECT_EQ(inkedShare(image), 0.0);
    }
}

std::vector<Look> framesOf(int state, std::initializer_list<int> frames, bool armed = true)
{
    std::vector<Look> looks;
    for (int frame : frames)
        looks.push_back({ state, frame, QString(), armed });
    return looks;
}

std::vector<Look> labelled(std::initializer_list<const char *> labels, int state = 1)
{
    std::vector<Look> looks;
    for (const char *label : labels)
        looks.push_back({ state, 0, QString::fromUtf8(label) });
    return looks;
}

// Minimum shares have to allow for the shape: a disc that touches all four sides of its square
// covers about 0.785 of it, so 0.75 for the wheel permits only a slightly smaller disc. The
// resting coins have 0, which demands that nothing visible is drawn. Looks also include odd labels
// and large or negative states, which must still paint within bounds.
const PainterCase PainterCases[] = {
    { "table", wheelArt::table, { 1280, 720 }, { Look {} }, 0.99 },
    { "wheel", wheelArt::wheel, { 460, 460 }, { Look {} }, 0.75 },
    { "pointerRest", wheelArt::pointer, { 70, 90 }, framesOf(1, { 0, 7 }), 0.3 },
    { "pointerWin", wheelArt::pointer, { 70, 90 }, framesOf(2, { 0, 3, 4, 8, 13, 100 }), 0.3 },
    { "glow", wheelArt::glow, { 520, 520 }, { Look {} }, 0.5 },
    { "stars", wheelArt::stars, { 520, 520 }, framesOf(1, { 0, 1, 17, 250 }), 0.005 },
    { "centrePlaying", wheelArt::centre, { 160, 160 }, framesOf(1, { 1, 2, 45, 300 }), 0.7 },
    { "centreStill", wheelArt::centre, { 160, 160 },
        { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 6, 0 }, { 11, 0 }, { -1, 0 }, { -7, 0 },
            { 1000, 0 } },
        0.7 },
    { "coinsRest", wheelArt::coins, { 600, 400 }, framesOf(1, { 0, 30, 200 }), 0 },
    { "coinsPlaying", wheelArt::coins, { 600, 400 }, framesOf(2, { 40, 90, 500 }), 0.01 },
    { "winMarker", wheelArt::winMarker, { 112, 112 }, framesOf(1, { 0, 5, 10 }), 0.9 },
    { "blink", wheelArt::blink, { 60, 60 }, framesOf(1, { 0, 8, 9, 16 }), 0.3 },
    { "chip1", [] { return wheelArt::chip(1); }, { 74, 74 },
        { { 1 }, { 2 }, { 1, 0, {}, false }, { 2, 0, {}, true, true } }, 0.5 },
    { "chip5000", [] { return wheelArt::chip(5000); }, { 74, 74 }, { { 1 }, { 2 }, { 1, 0, {}, false } }, 0.5 },
    { "chipOdd", [] { return wheelArt::chip(2.5); }, { 74, 74 }, { { 1 }, { 2 } }, 0.5 },
    { "spot", [] { return wheelArt::betSpot(7); }, { 112, 112 },
        { { 1 }, { 2, 0, QStringLiteral("250") }, { 2, 0, QStringLiteral("50000") }, { 1, 0, {}, true, true } }, 0.85 },
    { "button", [] { return wheelArt::actionButton(art::ButtonStyle::Gold); }, { 150, 60 },
        { { 1, 0, QStringLiteral("BET") }, { 2, 0, QStringLiteral("BET") }, { 2, 33, QStringLiteral("BET") },
            { 2, 5, QStringLiteral("TAKE"), false } },
        0.8 },
    { "countdown", wheelArt::countdown, { 220, 80 }, labelled({ "0 : 45", "0 : 0", "", "12:34:56", "--" }), 0.9 },
    { "historyBall", wheelArt::historyBall, { 40, 40 }, labelled({ "0", "9", "", "x" }), 0.5 },
    { "infoPanel", [] { return wheelArt::infoPanel(QStringLiteral("BALANCE")); }, { 220, 70 },
        labelled({ "12500.75", "", "99999999999.99" }), 0.9 },
    { "infoPanelNoCaption", [] { return wheelArt::infoPanel(QString()); }, { 170, 80 }, labelled({ "12:05" }), 0.9 },
};

// A painter is cached by its declared frame period, so what it draws must repeat exactly
// as declared: not at all for a still painter, every N frames for a looping one.
TEST_P(Painters, RepeatAsTheirFramePeriodSays)
{
    const PainterCase &c = GetParam();
    const ElementPainter painter = c.make();
    const int period = painter.framePeriod();
    if (period == ElementPainter::EveryFrame)
        GTEST_SKIP() << "painted every frame, never cached";
    // Taken by value because the frame is changed below for the second picture.
    for (Look look : c.looks) {
        const int frame = look.frame;
        if (frame == 0 && period != 1)
            continue; // a looping painter may show a still look at frame 0
        const QImage now = render(painter, c.size, look);
        // A still painter must ignore the frame, so frame 0 is compared with frame 17. A looping
        // one is compared one full period later: with a period of 60, frame 40 would be held
        // against frame 100. The images must match in every pixel.
        look.frame = frame + (period == 1 ? 17 : period);
        EXPECT_EQ(render(painter, c.size, look), now) << "frame " << frame << " state " << look.state;
    }
}

// The row's name becomes the end of the test's name, so names must be unique within the table and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NumberWheelArt, Painters, ::testing::ValuesIn(PainterCases),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// States that must look different from one another

struct DistinctCase {
    const char *name;
    std::function<ElementPainter()> make;
    QSizeF size;
    std::vector<Look> looks; // every pair must differ
};

void PrintTo(const DistinctCase &c, std::ostream *os)
{
    *os << c.name;
}

class DistinctLooks : public ::testing::TestWithParam<DistinctCase>
{
};

TEST_P(DistinctLooks, EveryStateHasItsOwnPicture)
{
    const DistinctCase &c = GetParam();
    const ElementPainter painter = c.make();
    std::vector<QImage> images;
    for (const Look &look : c.looks)
        images.push_back(render(painter, c.size, look));
    // Compares each pair once; the eleven looks of the centre make 55 comparisons. A single
    // differing pixel is enough to pass, so this shows that a state reaches the picture, not that
    // a player could easily tell the two apart.
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << "looks " << i << " and " << j;
    }
}

// Rows list looks that differ in one setting where possible, such as the same button with another
// state, frame or armed flag, so a failing pair points to the setting the painter ignored. Two
// looks meant to appear identical must not share a row.
const DistinctCase DistinctCases[] = {
    { "centre", wheelArt::centre, { 160, 160 },
        { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 6, 0 }, { 12, 0 }, { -1, 0 }, { 3, 1 },
            { 3, 2 } } },
    { "pointer", wheelArt::pointer, { 70, 90 }, { { 1, 0 }, { 2, 2 }, { 2, 4 } } },
    { "stars", wheelArt::stars, { 520, 520 }, { { 1, 0 }, { 1, 5 }, { 1, 10 } } },
    { "coins", wheelArt::coins, { 600, 400 }, { { 2, 40 }, { 2, 41 }, { 2, 80 } } },
    { "blink", wheelArt::blink, { 60, 60 }, { { 1, 0 }, { 1, 8 } } },
    { "chip", [] { return wheelArt::chip(50); }, { 74, 74 },
        { { 1 }, { 2 }, { 1, 0, {}, false }, { 1, 0, {}, true, true } } },
    { "spot", [] { return wheelArt::betSpot(3); }, { 112, 112 },
        { { 1 }, { 2, 0, QStringLiteral("10") }, { 2, 0, QStringLiteral("20") }, { 1, 0, {}, true, true } } },
    { "button", [] { return wheelArt::actionButton(art::ButtonStyle::Green); }, { 140, 60 },
        { { 1, 0, QStringLiteral("TAKE") }, { 2, 0, QStringLiteral("TAKE") }, { 2, 10, QStringLiteral("TAKE") },
            { 1, 0, QStringLiteral("TAKE"), false } } },
    { "countdown", wheelArt::countdown, { 220, 80 }, labelled({ "0 : 45", "0 : 44", "0 : 8" }) },
    { "historyBall", wheelArt::historyBall, { 40, 40 },
        labelled({ "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "" }) },
};

INSTANTIATE_TEST_SUITE_P(NumberWheelArt, DistinctLooks, ::testing::ValuesIn(DistinctCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Chips, ShowDistinctColoursAndShortCaptions)
{
    const double values[] = { 1, 5, 10, 50, 100, 500, 1000, 5000 };
    std::vector<QRgb> rims;
    for (double value : values) {
        const QImage image = render(wheelArt::chip(value), QSizeF(74, 74));
        // Samples the chip 24 pixels left of its centre and 2 below. The colours are compared
        // exactly, so any change of shade between two values counts as distinct.
        rims.push_back(image.pixel(Margin + 37 - 24, Margin + 39));
    }
    for (std::size_t i = 0; i < rims.size(); ++i) {
        for (std::size_t j = i + 1; j < rims.size(); ++j)
            EXPECT_NE(rims[i], rims[j]) << values[i] << " and " << values[j];
    }
    // Whole thousands shorten to K, while 1500 is written out in full and 2.5 keeps its fraction.
    const struct {
        double value;
        const char *caption;
    } captions[] = { { 1, "1" }, { 500, "500" }, { 1000, "1K" }, { 5000, "5K" }, { 2.5, "2.5" }, { 1500, "1500" } };
    for (const auto &c : captions)
        EXPECT_EQ(wheelArt::chipCaption(c.value), QString::fromLatin1(c.caption));
}

TEST(CachedArt, FollowsTheElementsSize)
{
    // The face is cached; a wheel of another size must not get the old picture.
    const QImage big = render(wheelArt::wheel(), QSizeF(460, 460));
    // The order matters: the small wheel is drawn after the big one, so a reused big picture would
    // spill into the margin or miss the coverage. Drawing the big one again then shows that the
    // small wheel did not replace its picture.
    const QImage small = render(wheelArt::wheel(), QSizeF(230, 230));
    EXPECT_TRUE(marginClear(small));
    EXPECT_GE(inkedShare(small), 0.75);
    EXPECT_EQ(render(wheelArt::wheel(), QSizeF(460, 460)), big);
}
