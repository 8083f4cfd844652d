/*
 * Checks the roulette wheel from its data up to its pixels. Pocket orders and angles come first,
 * then the poses of a spin as a function of the frame, then the live wheel on a virtual clock, and
 * last the painted pictures. Each level leans on the first: elements and pictures are read back
 * through pocketAt and pocketAngle, which the early tests pin down with fixed cases. In the live
 * tests one scheduler drives both the wheel and the fixture's frame counter, and that counter must
 * be started before frames can be run.
 */
#include "games/roulette/RouletteWheel.h"
#include "games/roulette/RouletteWheelArt.h"
#include "games/roulette/RouletteWheelGeometry.h"
#include "platform/VirtualScheduler.h"
#include "rules/RouletteRules.h"
#include "ui/ArtCache.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

namespace rr = arcade::rules::roulette;
namespace geo = roulettewheel;
namespace wheelArt = roulettewheel::art;
using rr::Layout;

namespace {

// These names also become the suffixes of the parameterised tests, where googletest wants letters,
// digits or underscores and no duplicates. A further screen used as a parameter therefore needs
// its own case here, since Other could serve only one.
const char *screenName(ScreenId screen)
{
    switch (screen) {
    case ScreenId::LiveRoulette:
        return "LiveRoulette";
    case ScreenId::TimedRoulette32:
        return "Table32";
    case ScreenId::TimedRoulette33:
        return "Table33";
    case ScreenId::SpinRoulette:
        return "SpinRoulette";
    default:
        return "Other";
    }
}

const char *layoutName(Layout layout)
{
    return layout == Layout::SingleZero ? "single zero" : "double zero";
}

// Lists the numbers in ascending order, 0 to 36 or 0 to 37, where 37 is the double zero. A sorted
// pocket order can be compared with it directly.
std::vector<int> numbersOf(Layout layout)
{
    std::vector<int> numbers;
    for (int n = 0; n < (layout == Layout::SingleZero ? 37 : 38); ++n)
        numbers.push_back(n);
    return numbers;
}

// Folds an angle difference into [-180, 180).
double fold(double degrees)
{
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by a full turn
    // before the 180 is taken off again. For 350 the remainder of 530 is 170 and the result -10;
    // for -190 the remainder is -10, lifted to 350, and the result 170.
    const double folded = std::fmod(degrees + 180.0, 360.0);
    return (folded < 0 ? folded + 360.0 : folded) - 180.0;
}

// Angles run clockwise from the top of the wheel while y grows downward on the screen, hence the
// negated y. A point straight to the right, (1, 0), gives 90 and one straight above, (0, -1),
// gives 0.
double angleOf(QPointF fromCentre)
{
    return std::atan2(fromCentre.x(), -fromCentre.y()) * 180 / std::numbers::pi;
}

// The inverse of angleOf: 90 degrees with a radius of 10 lands 10 to the right of the centre.
QPointF pointAt(QPointF centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return centre + QPointF(std::sin(a), -std::cos(a)) * radius;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The pocket orders, checked against facts that do not come from the order tables

TEST(PocketOrder, HoldsEveryNumberOfItsLayoutOnce)
{
    for (Layout layout : { Layout::SingleZero, Layout::DoubleZero }) {
        const auto order = geo::pocketOrder(layout);
        // A sorted copy equal to the full list shows in one comparison that no number is missing,
        // doubled or foreign. The zero must stand first because pocket angles are counted from it.
        std::vector<int> sorted(order.begin(), order.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, numbersOf(layout)) << layoutName(layout);
        EXPECT_EQ(order[0], 0) << layoutName(layout);
    }
}

TEST(PocketOrder, RedAndBlackAlternateBetweenTheGreens)
{
    for (Layout layout : { Layout::SingleZero, Layout::DoubleZero }) {
        const auto order = geo::pocketOrder(layout);
        int greens = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const rr::Colour here = rr::colourOf(order[i]);
            // The modulo pairs the last pocket with the first, so the ring is checked all the way
            // round. A pair with a green in it is passed over, as a zero has no colour to
            // alternate with.
            const rr::Colour next = rr::colourOf(order[(i + 1) % order.size()]);
            greens += here == rr::Colour::Green;
            if (here != rr::Colour::Green && next != rr::Colour::Green) {
                EXPECT_NE(here, next) << layoutName(layout) << " at " << order[i];
            }
        }
        EXPECT_EQ(greens, layout == Layout::SingleZero ? 1 : 2) << layoutName(layout);
    }
}

TEST(PocketOrder, SingleZeroNeighboursAreTheRacetrackCells)
{
    // The racetrack's cell of n holds n with two neighbours either side, in either direction.
    const auto order = geo::pocketOrder(Layout::SingleZero);
    const int count = int(order.size());
    for (int n = 0; n < count; ++n) {
        const QList<int> cell = rr::racetrack()[rr::FirstNumberCell + n].numbers;
        const int at = int(std::find(order.begin(), order.end(), n) - order.begin());
        QList<int> forward, backward;
        // Adding count before the modulo keeps the index from going negative: for the zero at
        // place 0 and k = -2 it is (0 - 2 + 37) % 37 = 35. Prepending the same pockets builds the
        // mirrored list, since the racetrack may run either way round the wheel.
        for (int k = -2; k <= 2; ++k) {
            forward.append(order[std::size_t((at + k + count) % count)]);
            backward.prepend(order[std::size_t((at + k + count) % count)]);
        }
        EXPECT_TRUE(cell == forward || cell == backward) << "number " << n;
    }
}

TEST(PocketOrder, DoubleZeroFacesEachOddNumberWithTheNextOne)
{
    // Two pockets face each other when they lie 19 of the 38 pitches apart, which is 180 degrees.
    // fold can return -180 for that, so the absolute value is taken.
    const auto opposite = [](int a, int b) {
        return std::abs(fold(*geo::pocketAngle(Layout::DoubleZero, a) - *geo::pocketAngle(Layout::DoubleZero, b)));
    };
    for (int n = 1; n < 36; n += 2)
        EXPECT_NEAR(opposite(n, n + 1), 180, 1e-9) << n;
    EXPECT_NEAR(opposite(0, rr::DoubleZero), 180, 1e-9);
}

// An angle is the pocket's place in the order times the pitch, so on the 37-pocket wheel the 10 at
// place 18 stands at 18 * 360 / 37, about 175.1 degrees. A number the layout lacks has no angle:
// the double zero on a single-zero wheel, -1, or 38.
TEST(PocketAngle, CountsPitchesClockwiseFromTheZero)
{
    const struct {
        Layout layout;
        int number;
        std::optional<double> angle;
    } cases[] = {
        { Layout::SingleZero, 0, 0.0 },
        { Layout::SingleZero, 32, 360.0 / 37 },
        { Layout::SingleZero, 10, 18 * 360.0 / 37 },
        { Layout::SingleZero, 26, 36 * 360.0 / 37 },
        { Layout::DoubleZero, 28, 360.0 / 38 },
        { Layout::DoubleZero, rr::DoubleZero, 180.0 },
        { Layout::DoubleZero, 2, 37 * 360.0 / 38 },
        { Layout::SingleZero, rr::DoubleZero, std::nullopt },
        { Layout::SingleZero, -1, std::nullopt },
        { Layout::DoubleZero, 38, std::nullopt },
    };
    for (const auto &c : cases) {
        const std::optional<double> angle = geo::pocketAngle(c.layout, c.number);
        // Both sides must agree on having a value before either is read. The assertion ends the
        // test otherwise, so the comparison below can dereference the expected angle too.
        ASSERT_EQ(angle.has_value(), c.angle.has_value()) << layoutName(c.layout) << " " << c.number;
        if (angle) {
            EXPECT_NEAR(*angle, *c.angle, 1e-9) << layoutName(c.layout) << " " << c.number;
        }
    }
}

// What counts is the ball's angle less the disc's, brought into one turn and read to the nearest
// pocket centre. With the disc at 730 and the ball at 10 the difference is -720, two whole turns,
// which is the zero. With the disc at -350 and the ball one pitch past 10 it is a turn and a
// pitch, which is the 32.
TEST(PocketAt, ReadsThePocketUnderTheBallForAnyTurnOfTheDisc)
{
    // One pitch is about 9.73 degrees on the single-zero wheel and 9.47 on the double-zero one.
    // The cases at half a pitch keep 0.01 away from the border, so rounding cannot decide them.
    const double single = 360.0 / 37, dz = 360.0 / 38;
    const struct {
        Layout layout;
        double disc, ball;
        int pocket;
    } cases[] = {
        { Layout::SingleZero, 0, 0, 0 },
        // The borders lie halfway between pocket centres.
        { Layout::SingleZero, 0, single / 2 - 0.01, 0 },
        { Layout::SingleZero, 0, single / 2 + 0.01, 32 },
        { Layout::SingleZero, 0, -single / 2 - 0.01, 26 },
        { Layout::SingleZero, 0, 360 - single / 2 + 0.01, 0 },
        { Layout::SingleZero, 0, 175, 10 },
        // The ball is read against the turned disc, in any range of angles.
        { Layout::SingleZero, 90, 90, 0 },
        { Layout::SingleZero, 90, 90 + single, 32 },
        { Layout::SingleZero, 730, 10, 0 },
        { Layout::SingleZero, -350, 10 + single, 32 },
        { Layout::SingleZero, 45, 45 - 2 * single, 3 },
        { Layout::DoubleZero, 0, 180, rr::DoubleZero },
        { Layout::DoubleZero, 100, 100 - dz, 2 },
        { Layout::DoubleZero, -20, -20 + dz / 2 - 0.01, 0 },
        { Layout::DoubleZero, -20, -20 + dz / 2 + 0.01, 28 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(geo::pocketAt(c.layout, c.disc, c.ball), c.pocket)
            << layoutName(c.layout) << " disc " << c.disc << " ball " << c.ball;
}

// ---------------------------------------------------------------------------------------
// The four screens' wheels as data

TEST(WheelSetups, DescribeEachRouletteScreen)
{
    // The flags say whether the wheel turns while it waits, whether it reports the end of a spin,
    // and whether it carries a centre clip or a pocket highlight. The live tests further down show
    // each of them at work.
    const struct {
        ScreenId screen;
        Layout layout;
        bool idle, signal, clip, highlight;
    } cases[] = {
        { ScreenId::LiveRoulette, Layout::SingleZero, true, false, false, true },
        { ScreenId::TimedRoulette32, Layout::SingleZero, false, true, true, false },
        { ScreenId::TimedRoulette33, Layout::DoubleZero, false, true, true, false },
        { ScreenId::SpinRoulette, Layout::SingleZero, true, true, false, true },
    };
    for (const auto &c : cases) {
        const std::optional<geo::WheelSetup> setup = geo::wheelSetup(c.screen);
        ASSERT_TRUE(setup) << screenName(c.screen);
        EXPECT_EQ(setup->layout, c.layout) << screenName(c.screen);
        EXPECT_EQ(setup->idleRotation, c.idle) << screenName(c.screen);
        EXPECT_EQ(setup->endsBySignal, c.signal) << screenName(c.screen);
        EXPECT_EQ(setup->centreClip, c.clip) << screenName(c.screen);
        EXPECT_EQ(setup->pocketHighlight, c.highlight) << screenName(c.screen);
    }
    // A screen without a roulette wheel yields no setup, so callers have to check before they
    // dereference.
    EXPECT_FALSE(geo::wheelSetup(ScreenId::NumberWheel));
    EXPECT_FALSE(geo::wheelSetup(ScreenId::LobbyScreen));
}

// Two screens have one length for all the numbers tested, the other two derive it from the number.
// TimedRoulette33 takes 149 frames for an even number and 150 for an odd one, the double zero
// being 37. SpinRoulette takes 145 plus the remainder by five, so 33 gives 145 + 3 = 148.
TEST(WheelSetups, SpinLengthsPerScreenAndNumber)
{
    const struct {
        ScreenId screen;
        int number, frames;
    } cases[] = {
        { ScreenId::TimedRoulette32, 0, 120 },
        { ScreenId::TimedRoulette32, 17, 120 },
        { ScreenId::TimedRoulette32, 36, 120 },
        { ScreenId::TimedRoulette33, 0, 149 },
        { ScreenId::TimedRoulette33, 1, 150 },
        { ScreenId::TimedRoulette33, 36, 149 },
        { ScreenId::TimedRoulette33, rr::DoubleZero, 150 },
        { ScreenId::SpinRoulette, 0, 145 },
        { ScreenId::SpinRoulette, 4, 149 },
        { ScreenId::SpinRoulette, 5, 145 },
        { ScreenId::SpinRoulette, 33, 148 },
        { ScreenId::SpinRoulette, 36, 146 },
        { ScreenId::LiveRoulette, 0, 180 },
        { ScreenId::LiveRoulette, 29, 180 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(geo::spinFrames(*geo::wheelSetup(c.screen), c.number), c.frames)
            << screenName(c.screen) << " number " << c.number;
}

// ---------------------------------------------------------------------------------------
// The spin as a function of the frame

class SpinPose : public ::testing::TestWithParam<ScreenId>
{
protected:
    // The parameter is in place before googletest constructs the fixture, so a member initialiser
    // may read it. The dereference needs every parameter to be a screen with a wheel.
    const geo::WheelSetup setup = *geo::wheelSetup(GetParam());
    // Collects the poses so that the index is the frame number, and goes three frames past the end
    // so that a test can look at the wheel after it has stopped. The number must be one the layout
    // has, or there is no pose to dereference.
    std::vector<geo::WheelPose> framesOf(int number, double startDisc) const
    {
        std::vector<geo::WheelPose> poses;
        for (int frame = 0; frame <= geo::spinFrames(setup, number) + 3; ++frame)
            poses.push_back(*geo::spinPose(setup, number, frame, startDisc));
        return poses;
    }
};

// The starting angles include one below zero and one of almost three turns, neither of which may
// shift the final pocket. Frames past the last one are asked for as well, because the pose has to
// hold there and not run on.
TEST_P(SpinPose, EveryNumberEndsInItsPocketWhereverTheDiscStarts)
{
    for (int number : numbersOf(setup.layout)) {
        for (double start : { 0.0, 123.4, -77.0, 1000.0 }) {
            const int last = geo::spinFrames(setup, number);
            for (int frame : { last, last + 1, last + 50 }) {
                const geo::WheelPose pose = *geo::spinPose(setup, number, frame, start);
                SCOPED_TRACE(testing::Message() << "number " << number << " start " << start << " frame " << frame);
                EXPECT_EQ(geo::pocketAt(setup.layout, pose.discAngle, pose.ballAngle), number);
                EXPECT_DOUBLE_EQ(pose.ballRadius, geo::PocketBallRadius);
                EXPECT_TRUE(pose.ballVisible);
            }
        }
    }
}

TEST_P(SpinPose, BallRunsAgainstTheDiscOnTheTrackThenDropsIntoItsPocket)
{
    for (int number : { 0, 13, 26, 36 }) {
        const std::vector<geo::WheelPose> poses = framesOf(number, 40);
        const int last = geo::spinFrames(setup, number);
        SCOPED_TRACE(testing::Message() << "number " << number);
        // The launch: on the track where the disc stood.
        EXPECT_DOUBLE_EQ(poses[0].ballRadius, geo::BallTrackRadius);
        EXPECT_NEAR(poses[0].discAngle, 40, 1e-9);
        // A whole turn as the first value lets the first step through; after that each step may be
        // at most as large as the one before it.
        double previousStep = 360;
        for (int f = 1; f <= last; ++f) {
            // The steps are folded, so a move from 359 to 1 degree reads as 2 and not as -358.
            const double disc = fold(poses[f].discAngle - poses[f - 1].discAngle);
            const double ball = fold(poses[f].ballAngle - poses[f - 1].ballAngle);
            SCOPED_TRACE(testing::Message() << "frame " << f);
            // The disc turns forward, ever slower; nothing jumps.
            EXPECT_GT(disc, 0);
            EXPECT_LE(disc, previousStep + 1e-9);
            previousStep = disc;
            EXPECT_LE(std::abs(ball), 25);
            // The radius is a fraction of the wheel's, so 0.03 on a wheel 600 across is 9 units in
            // one frame.
            EXPECT_LE(std::abs(poses[f].ballRadius - poses[f - 1].ballRadius), 0.03);
            EXPECT_LE(poses[f].ballRadius, geo::BallTrackRadius);
            EXPECT_GE(poses[f].ballRadius, geo::PocketBallRadius);
            // Half the spin on the track against the disc.
            if (f <= last / 2) {
                EXPECT_LT(ball, 0);
                EXPECT_DOUBLE_EQ(poses[f].ballRadius, geo::BallTrackRadius);
            }
            // Near the end the ball sits in its pocket and rides with the disc.
            if (f >= last * 85 / 100) {
                // The bound is multiplied before it is divided and rounds down: in a spin of 149
                // frames the ball must be in its pocket from frame 126 on, in one of 120 frames
                // from 102.
                EXPECT_EQ(geo::pocketAt(setup.layout, poses[f].discAngle, poses[f].ballAngle), number);
            }
        }
        // It comes to rest: the disc stops at the last frame.
        EXPECT_DOUBLE_EQ(poses[last + 1].discAngle, poses[last].discAngle);
    }
}

TEST_P(SpinPose, RefusesNumbersTheWheelLacks)
{
    // The middle value is the first number past the layout's own: 37 on a single-zero wheel, where
    // the rules know a double zero but the disc has none, and 38 on the other. Both pose functions
    // answer with an empty optional and do not fall back on a nearby pocket.
    for (int number : { -1, setup.layout == Layout::SingleZero ? rr::DoubleZero : 38, 99 }) {
        EXPECT_FALSE(geo::spinPose(setup, number, 10)) << number;
        EXPECT_FALSE(geo::restingPose(setup.layout, number, 0)) << number;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SpinPose,
    ::testing::Values(
        ScreenId::LiveRoulette, ScreenId::TimedRoulette32, ScreenId::TimedRoulette33, ScreenId::SpinRoulette),
    [](const auto &info) { return std::string(screenName(info.param)); });

// The disc's angle is compared without folding, so its range is part of the check: 359.5 plus one
// frame must read 0.5, 0 plus 360 frames must read 0, and -5 plus two frames must read 357.
TEST(IdlePose, TurnsOneDegreePerFrameWithTheBallHidden)
{
    const struct {
        double start;
        int frame;
        double disc;
    } cases[] = { { 0, 0, 0 }, { 0, 1, 1 }, { 10, 30, 40 }, { 359.5, 1, 0.5 }, { 0, 360, 0 }, { -5, 2, 357 } };
    for (const auto &c : cases) {
        const geo::WheelPose pose = geo::idlePose(c.start, c.frame);
        EXPECT_NEAR(pose.discAngle, c.disc, 1e-9) << c.start << " + " << c.frame;
        EXPECT_FALSE(pose.ballVisible);
    }
}

TEST(RestingPose, PutsTheBallInThePocketOfTheTurnedDisc)
{
    for (Layout layout : { Layout::SingleZero, Layout::DoubleZero }) {
        for (int number : numbersOf(layout)) {
            for (double disc : { 0.0, 200.5, -33.0 }) {
                const geo::WheelPose pose = *geo::restingPose(layout, number, disc);
                EXPECT_EQ(geo::pocketAt(layout, pose.discAngle, pose.ballAngle), number) << number << " at " << disc;
                // The disc must stand where it was asked to, but only up to whole turns, so -33
                // and 327 would both do.
                EXPECT_NEAR(fold(pose.discAngle - disc), 0, 1e-9);
                EXPECT_TRUE(pose.ballVisible);
                EXPECT_DOUBLE_EQ(pose.ballRadius, geo::PocketBallRadius);
            }
        }
    }
}

// A lit pocket's state is its number plus one, so 36 gives 37. State 38 is the dark one, and the
// double zero gets it along with numbers no wheel has, so no pocket lights for it.
TEST(HighlightState, MarksZeroToThirtySixAndNothingElse)
{
    const struct {
        int number, state;
    } cases[] = { { 0, 1 }, { 1, 2 }, { 36, 37 }, { rr::DoubleZero, 38 }, { -1, 38 }, { 99, 38 } };
    for (const auto &c : cases)
        EXPECT_EQ(geo::highlightStateFor(c.number), c.state) << c.number;
}

// ---------------------------------------------------------------------------------------
// The wheel component in virtual time, read through its elements

namespace {

// In scene units the wheel spans 100 to 700 across and 60 to 660 down, which fits inside the
// fixture's scene of 1280 by 720.
constexpr QPointF Centre { 400, 360 };
constexpr qreal Diameter = 600;

// The spin lengths as each screen is meant to play them, written out apart from the setups.
int framesOfSpin(ScreenId screen, int number)
{
    switch (screen) {
    case ScreenId::TimedRoulette32:
        return 120;
    case ScreenId::TimedRoulette33:
        return number % 2 ? 150 : 149;
    case ScreenId::SpinRoulette:
        return 145 + number % 5;
    default:
        return 180;
    }
}

Element *findElement(QGraphicsItem *root, const QString &name)
{
    // Walks the tree breadth first from the root's children, leaving out the root itself. A plain
    // item gives a null cast and cannot match, but its children are still queued. The children of
    // elements are queued too, which is how the highlight inside the disc is found.
    QList<QGraphicsItem *> pending = root->childItems();
    while (!pending.isEmpty()) {
        QGraphicsItem *item = pending.takeFirst();
        auto *element = qobject_cast<Element *>(item->toGraphicsObject());
        if (element && element->name() == name)
            return element;
        pending += item->childItems();
    }
    return nullptr;
}

// Holds a wheel on a virtual clock together with the scene it draws on. A test builds the wheel
// for a screen, starts the frame counter through spin or countFrames, steps with runFrames and
// then reads disc and ball from the elements, so it checks what a player would see. The ended and
// endedAt fields record the wheel's signal.
class WheelTest : public ::testing::Test
{
protected:
    WheelTest() { scene.addItem(layer); }

    // A fresh set of elements, as entering the screen again gives.
    void build(ScreenId screen)
    {
        // childItems returns a copy of the list, so the items can be deleted while each one
        // removes itself from the layer. Items nested in them, such as the highlight in the disc,
        // go with their parents.
        qDeleteAll(layer->childItems());
        setup = *geo::wheelSetup(screen);
        wheel.build(setup, layer, Centre, Diameter);
        wheel.setSpinEnded([this] {
            ++ended;
            endedAt = frames;
        });
    }
    // A frame counter that runs just ahead of the wheel on the same frames, then the spin.
    bool spin(int number)
    {
        // The counter has to be registered before the spin. On the last frame it has then already
        // moved on when the wheel signals, so endedAt equals the spin's length; the other way
        // round it would be one short.
        countFrames();
        return wheel.startSpin(number);
    }
    void countFrames()
    {
        frames = 0;
        counter = scheduler.everyFrame([this](int frame) { frames = frame; });
    }
    // Steps shorter than a frame: each fires at most one.
    void runFrames(int count)
    {
        // The target is counted from the current frame. The limit, 500 for ten frames, makes the
        // assertion fail when no counter is running and frames stands still.
        const int until = frames + count;
        ASSERT_TRUE(scheduler.advanceUntil([&] { return frames >= until; }, count * 40 + 100));
    }
    // Tasks besides the test's own counter.
    int wheelTasks() const { return scheduler.activeCount() - (counter.isActive() ? 1 : 0); }

    Element *element(const char *name) const { return findElement(layer, QString::fromLatin1(name)); }
    Element *disc() const { return element("roulette.wheel"); }
    Element *ball() const { return element("roulette.ball"); }
    QPointF ballOffset() const
    {
        return ball()->pos() + QPointF(ball()->size().width(), ball()->size().height()) / 2 - Centre;
    }
    // The ball's centre in the turned disc's own picture, from the picture's centre: what the
    // player sees the ball over.
    QPointF ballOnDisc() const
    {
        const QPointF ballCentre = ball()->pos() + QPointF(ball()->size().width(), ball()->size().height()) / 2;
        const QPointF discCentre = disc()->pos() + QPointF(disc()->size().width(), disc()->size().height()) / 2;
        // Undoing the disc's turn moves the ball into the picture's own frame. With the disc
        // turned by 90 and the ball straight to the right, the result points straight up, at the
        // zero. That is why pocketShown can pass a disc angle of 0.
        return QTransform().rotate(-disc()->turn()).map(ballCentre - discCentre);
    }
    // The pocket under the ball as the elements show it.
    int pocketShown() const { return geo::pocketAt(setup.layout, 0, angleOf(ballOnDisc())); }
    // Gives the distance as a fraction of the wheel's radius, the unit the geometry uses, so 150
    // units from the centre is 0.5 on this wheel.
    double ballRadiusShown() const
    {
        const double onBowl = std::hypot(ballOffset().x(), ballOffset().y());
        // The disc turns about the bowl's centre, so the ball is as far from both.
        EXPECT_NEAR(std::hypot(ballOnDisc().x(), ballOnDisc().y()), onBowl, 1e-6);
        return onBowl / (Diameter / 2);
    }

    VirtualScheduler scheduler;
    QGraphicsScene scene { 0, 0, 1280, 720 };
    QGraphicsRectItem *layer = new QGraphicsRectItem(0, 0, 1280, 720);
    bool showing = true;
    // The wheel is declared after the scheduler, the scene and showing, so it is destroyed before
    // them. It asks for showing through the callback, which lets a test leave the screen in the
    // middle of a spin.
    RouletteWheel wheel { scheduler, [this] { return showing; } };
    geo::WheelSetup setup {};
    ScheduledTask counter;
    int frames = 0;
    int ended = 0;
    int endedAt = -1;
};

class WheelSpins : public WheelTest, public ::testing::WithParamInterface<ScreenId>
{
};

} // namespace

TEST_P(WheelSpins, EveryNumberLandsInItsPocketAfterExactlyItsFrames)
{
    build(GetParam());
    // The wheel is not rebuilt between numbers, so each spin after the first sets off from
    // wherever the last one left the disc.
    for (int number : numbersOf(setup.layout)) {
        SCOPED_TRACE(testing::Message() << "number " << number);
        const int length = framesOfSpin(GetParam(), number);
        const int endedBefore = ended;
        ASSERT_TRUE(spin(number));
        // One frame short of the end the wheel must still be spinning and silent, which rules out
        // a spin that is a frame too quick.
        runFrames(length - 1);
        EXPECT_TRUE(wheel.isSpinning());
        EXPECT_EQ(ended, endedBefore);
        runFrames(1);
        EXPECT_FALSE(wheel.isSpinning());
        EXPECT_EQ(wheel.spinFrame(), length);
        if (setup.endsBySignal) {
            EXPECT_EQ(ended, endedBefore + 1);
            EXPECT_EQ(endedAt, length);
        }
        EXPECT_EQ(pocketShown(), number);
        EXPECT_EQ(wheel.pocketUnderBall(), number);
        EXPECT_NEAR(ballRadiusShown(), geo::PocketBallRadius, 1e-9);
        EXPECT_TRUE(ball()->isVisible());
        // At rest: no frames of its own, and nothing moves any more.
        const double rotation = disc()->turn();
        const QPointF at = ball()->pos();
        // The counter keeps running for these 40 frames while the wheel should have no task left,
        // so a late movement or a second signal would show up.
        runFrames(40);
        EXPECT_EQ(wheelTasks(), 0);
        EXPECT_EQ(disc()->turn(), rotation);
        EXPECT_EQ(ball()->pos(), at);
        EXPECT_EQ(ended, endedBefore + (setup.endsBySignal ? 1 : 0));
    }
}

// A repeated result must not be taken for no change: the second spin begins again at frame 1 with
// the ball back on the track. endedAt is the length once more, not twice that, because spin
// restarts the counter.
TEST_P(WheelSpins, TheSameNumberTwiceMakesTwoWholeSpins)
{
    build(GetParam());
    const int length = framesOfSpin(GetParam(), 7);
    ASSERT_TRUE(spin(7));
    runFrames(length);
    ASSERT_TRUE(spin(7));
    runFrames(1);
    EXPECT_TRUE(wheel.isSpinning());
    EXPECT_EQ(wheel.spinFrame(), 1);
    EXPECT_NEAR(ballRadiusShown(), geo::BallTrackRadius, 1e-9);
    runFrames(length - 1);
    EXPECT_FALSE(wheel.isSpinning());
    EXPECT_EQ(pocketShown(), 7);
    if (setup.endsBySignal) {
        EXPECT_EQ(ended, 2);
        EXPECT_EQ(endedAt, length);
    } else {
        EXPECT_EQ(ended, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WheelSpins,
    ::testing::Values(
        ScreenId::LiveRoulette, ScreenId::TimedRoulette32, ScreenId::TimedRoulette33, ScreenId::SpinRoulette),
    [](const auto &info) { return std::string(screenName(info.param)); });

TEST_F(WheelTest, ASpinStartedOverARunningOneEndsOnceAfterItsOwnFrames)
{
    build(ScreenId::TimedRoulette33);
    ASSERT_TRUE(spin(8));
    runFrames(60);
    ASSERT_TRUE(spin(rr::DoubleZero));
    // The first spin, 149 frames for the even 8, had 89 left when the second began, so a leftover
    // end from it would fall within these frames and raise ended. The double zero needs 150, so
    // the wheel is still turning here.
    runFrames(149);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(wheel.isSpinning());
    runFrames(1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(pocketShown(), rr::DoubleZero);
}

TEST_F(WheelTest, ASpinCutShortNeverSignalsAndStopsItsFrames)
{
    // Each case breaks off the spin by some route, twice with only one frame to go. The two screen
    // cases do not call the wheel at all: it has to notice through its callback that the screen
    // has gone.
    const struct {
        const char *name;
        int cutAt; // frames into the 120-frame spin
        std::function<void()> cut;
    } cases[] = {
        { "stop", 60, [this] { wheel.stop(); } },
        { "stop before the last frame", 119, [this] { wheel.stop(); } },
        { "screen left", 60, [this] { showing = false; } },
        { "screen left before the last frame", 119, [this] { showing = false; } },
        { "ball hidden", 60, [this] { wheel.hideBall(); } },
        { "result shown", 60, [this] { wheel.showRestingResult(5); } },
        { "idle rotation", 60, [this] { wheel.setIdleRotation(true); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The screen cases leave showing false, so it is put back before the next wheel is built.
        showing = true;
        ended = 0;
        build(ScreenId::TimedRoulette32);
        ASSERT_TRUE(spin(31));
        runFrames(c.cutAt);
        c.cut();
        // These 200 frames take the clock well beyond frame 120, where the spin would have ended.
        runFrames(200);
        EXPECT_EQ(ended, 0);
        EXPECT_FALSE(wheel.isSpinning());
        EXPECT_NE(wheel.spinFrame(), 120);
        // The idle rotation needs a task of its own, so only the other cases must be left without
        // one.
        if (!wheel.isIdling()) {
            EXPECT_EQ(wheelTasks(), 0);
        }
    }
}

TEST_F(WheelTest, IdleRotationTurnsTheDiscOneDegreeAFrameWithTheBallHidden)
{
    build(ScreenId::LiveRoulette);
    EXPECT_TRUE(wheel.isIdling());
    EXPECT_FALSE(ball()->isVisible());
    EXPECT_EQ(wheel.pocketUnderBall(), -1);
    countFrames();
    double previous = disc()->turn();
    // At one degree a frame, the 400 frames take the disc through more than a full turn, and fold
    // keeps the step at 1 where the angle wraps. The assertions stop at the first bad frame, which
    // spares hundreds of repeated failures.
    for (int frame = 0; frame < 400; ++frame) {
        runFrames(1);
        ASSERT_NEAR(fold(disc()->turn() - previous), 1, 1e-9) << "frame " << frame;
        previous = disc()->turn();
        ASSERT_FALSE(ball()->isVisible());
    }
    wheel.setIdleRotation(false);
    runFrames(10);
    EXPECT_EQ(disc()->turn(), previous);
    EXPECT_EQ(wheelTasks(), 0);
}

TEST_F(WheelTest, ASpinStartsWhereTheIdleDiscStands)
{
    build(ScreenId::SpinRoulette);
    countFrames();
    runFrames(77);
    // The angle after 77 idle frames is the reference. A spin that set off from the angle the
    // wheel was built with would be some 77 degrees behind and miss the bounds below.
    const double idleAngle = disc()->turn();
    ASSERT_TRUE(spin(22));
    runFrames(1);
    // One frame of the spin turns the disc a few degrees on from where it idled.
    EXPECT_GT(fold(disc()->turn() - idleAngle), 0);
    EXPECT_LT(fold(disc()->turn() - idleAngle), 5);
    EXPECT_TRUE(ball()->isVisible());
    runFrames(framesOfSpin(ScreenId::SpinRoulette, 22) - 1);
    EXPECT_EQ(pocketShown(), 22);
    // After the spin the wheel rests with the ball in its pocket until told to idle.
    EXPECT_FALSE(wheel.isIdling());
    EXPECT_EQ(wheelTasks(), 0);
    wheel.setIdleRotation(true);
    EXPECT_FALSE(ball()->isVisible());
    EXPECT_EQ(wheelTasks(), 1);
}

TEST_F(WheelTest, ARestingWheelRunsNoFrames)
{
    build(ScreenId::TimedRoulette32);
    // No counter is started in this test, so the scheduler's count is the wheel's alone. None of
    // the three calls below may leave a task behind, not even the one that sets the centre clip
    // spinning.
    EXPECT_EQ(scheduler.activeCount(), 0);
    EXPECT_FALSE(ball()->isVisible());
    wheel.showRestingResult(3);
    wheel.setCentreSpinning(true);
    wheel.hideBall();
    EXPECT_EQ(scheduler.activeCount(), 0);
}

TEST_F(WheelTest, RestingResultPutsTheBallInThePocketOrLeavesIt)
{
    const struct {
        ScreenId screen;
        int before; // shown first; -1 for none
        int number;
        int pocket; // -1: the ball out of sight
    } cases[] = {
        { ScreenId::TimedRoulette32, -1, 0, 0 },
        { ScreenId::TimedRoulette32, -1, 36, 36 },
        { ScreenId::TimedRoulette33, -1, rr::DoubleZero, rr::DoubleZero },
        { ScreenId::TimedRoulette33, 14, 2, 2 },
        // Nothing, or a number the wheel lacks, leaves the ball as it was.
        { ScreenId::TimedRoulette32, 14, -1, 14 },
        { ScreenId::TimedRoulette32, -1, -1, -1 },
        { ScreenId::TimedRoulette32, 14, rr::DoubleZero, 14 },
        { ScreenId::TimedRoulette33, 9, 38, 9 },
        // The idle rotation stops under a result.
        { ScreenId::LiveRoulette, -1, 17, 17 },
        { ScreenId::SpinRoulette, -1, -1, -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << screenName(c.screen) << " " << c.before << " then " << c.number);
        build(c.screen);
        // A before of -1 leaves the wheel as it was built, with the ball hidden and, on the idling
        // screens, the disc turning. The last row shows that even a result of -1 ends the idle
        // rotation, though it brings out no ball.
        if (c.before >= 0)
            wheel.showRestingResult(c.before);
        wheel.showRestingResult(c.number);
        EXPECT_FALSE(wheel.isIdling());
        EXPECT_EQ(scheduler.activeCount(), 0);
        EXPECT_EQ(wheel.pocketUnderBall(), c.pocket);
        EXPECT_EQ(ball()->isVisible(), c.pocket >= 0);
        if (c.pocket >= 0) {
            EXPECT_EQ(pocketShown(), c.pocket);
            EXPECT_NEAR(ballRadiusShown(), geo::PocketBallRadius, 1e-9);
        }
        wheel.hideBall();
        EXPECT_FALSE(ball()->isVisible());
        EXPECT_EQ(wheel.pocketUnderBall(), -1);
    }
}

TEST_F(WheelTest, RefusesNumbersTheWheelLacksAndSpinsNothingUnbuilt)
{
    // Before the first build the wheel has no elements, so it must refuse the spin and the idle
    // rotation alike and leave no task behind.
    EXPECT_FALSE(wheel.startSpin(5));
    wheel.setIdleRotation(true);
    EXPECT_FALSE(wheel.isIdling());
    EXPECT_EQ(scheduler.activeCount(), 0);
    const struct {
        ScreenId screen;
        int number;
    } cases[] = { { ScreenId::TimedRoulette32, rr::DoubleZero }, { ScreenId::SpinRoulette, -1 },
        { ScreenId::TimedRoulette33, 38 }, { ScreenId::TimedRoulette33, 1000 } };
    for (const auto &c : cases) {
        build(c.screen);
        // Resting on 4 first gives a refused spin something to disturb: the ball must still lie in
        // 4 afterwards. It also ends the idle rotation that SpinRoulette begins with, so the count
        // of tasks can be 0.
        wheel.showRestingResult(4);
        EXPECT_FALSE(wheel.startSpin(c.number)) << screenName(c.screen) << " " << c.number;
        EXPECT_FALSE(wheel.isSpinning());
        EXPECT_EQ(wheel.pocketUnderBall(), 4);
        EXPECT_EQ(scheduler.activeCount(), 0);
    }
}

TEST_F(WheelTest, ElementsFollowTheSetup)
{
    const struct {
        ScreenId screen;
        bool clip, highlight;
    } cases[] = { { ScreenId::LiveRoulette, false, true }, { ScreenId::TimedRoulette32, true, false },
        { ScreenId::TimedRoulette33, true, false }, { ScreenId::SpinRoulette, false, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(screenName(c.screen));
        build(c.screen);
        EXPECT_TRUE(element("roulette.wheelBowl"));
        EXPECT_TRUE(disc());
        EXPECT_TRUE(ball());
        Element *clip = element("roulette.wheelCentre");
        Element *highlight = element("roulette.pocketHighlight");
        // The clip and the highlight exist only where the setup asks for them, and on these four
        // screens it is one or the other. The loop over the parts below therefore has to skip a
        // null.
        EXPECT_EQ(clip != nullptr, c.clip);
        EXPECT_EQ(highlight != nullptr, c.highlight);
        if (highlight) {
            // It turns with the disc, and starts dark.
            EXPECT_EQ(highlight->parentItem(), disc());
            EXPECT_EQ(highlight->visualState(), geo::HighlightNone);
            EXPECT_FALSE(highlight->isVisible());
        }
        if (clip) {
            EXPECT_EQ(clip->visualState(), 1);
        }
        // The wheel leaves the pointer to what lies under it.
        for (Element *part : { element("roulette.wheelBowl"), disc(), ball(), clip, highlight }) {
            if (part) {
                EXPECT_EQ(part->acceptedMouseButtons(), Qt::NoButton) << part->name().toStdString();
            }
        }
        // Harmless on the screens without them.
        wheel.setPocketHighlight(5);
        wheel.setCentreSpinning(true);
        wheel.stop();
    }
}

TEST_F(WheelTest, PocketHighlightTakesItsStatesAndDarkensForAnyOther)
{
    build(ScreenId::SpinRoulette);
    Element *highlight = element("roulette.pocketHighlight");
    ASSERT_TRUE(highlight);
    const struct {
        int state, shown;
    } cases[] = { { 1, 1 }, { 18, 18 }, { 37, 37 }, { 38, 38 }, { 0, 38 }, { 39, 38 }, { -5, 38 } };
    for (const auto &c : cases) {
        // States 1 to 37 light a pocket and 38 is dark. Values outside that range, 0 and 39 being
        // the nearest, are turned into 38, which also hides the element.
        wheel.setPocketHighlight(c.state);
        EXPECT_EQ(highlight->visualState(), c.shown) << c.state;
        EXPECT_EQ(highlight->isVisible(), c.shown != geo::HighlightNone) << c.state;
    }
}

// The lit pocket shows over its own pocket of the turned disc, as the screen paints it.
TEST_F(WheelTest, TheLitPocketTurnsWithTheDisc)
{
    new ArtCache(&scene);
    build(ScreenId::LiveRoulette);
    // The image has the size of the scene, so scene units are pixels and a place on the wheel can
    // be looked up directly.
    const auto render = [&] {
        QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        scene.render(&p);
        return image;
    };
    countFrames();
    for (int number : { 0, 17, 32 }) {
        runFrames(40);
        wheel.setPocketHighlight(geo::highlightStateFor(number));
        const QImage lit = render();
        // No frame runs between the two pictures, so the disc stands at the same angle in both and
        // the highlight is the only difference.
        wheel.setPocketHighlight(geo::HighlightNone);
        const QImage dark = render();
        const double at = disc()->turn() + *geo::pocketAngle(setup.layout, number);
        const auto pixel = [&](const QImage &image, double degrees) {
            return image.pixel(pointAt(Centre, geo::PocketBallRadius * Diameter / 2, degrees).toPoint());
        };
        SCOPED_TRACE(testing::Message() << "number " << number);
        // The lit pocket must be more than 20 grey levels brighter, and the point straight across
        // the wheel must be the very same pixel, so the light is neither missing nor spread over
        // the disc.
        EXPECT_GT(qGray(pixel(lit, at)), qGray(pixel(dark, at)) + 20);
        EXPECT_EQ(pixel(lit, at + 180), pixel(dark, at + 180));
    }
}

TEST_F(WheelTest, CentreClipShowsSpinningOrResting)
{
    build(ScreenId::TimedRoulette32);
    Element *clip = element("roulette.wheelCentre");
    ASSERT_TRUE(clip);
    wheel.setCentreSpinning(true);
    EXPECT_EQ(clip->visualState(), 2);
    wheel.setCentreSpinning(false);
    EXPECT_EQ(clip->visualState(), 1);
}

TEST_F(WheelTest, AWheelWhoseElementsAreGoneStopsAtTheNextFrame)
{
    build(ScreenId::TimedRoulette32);
    ASSERT_TRUE(spin(9));
    runFrames(10);
    // The elements go while the spin is under way. The wheel must find that out on its own next
    // frame, drop its task and send no signal; the fixture's counter does not depend on them and
    // runs on.
    qDeleteAll(layer->childItems());
    runFrames(200);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(wheelTasks(), 0);
}

// A spin frame moves and turns pictures the cache already holds: nothing is painted again.
TEST_F(WheelTest, SpinFramesOnlyBlitCachedPictures)
{
    auto *cache = new ArtCache(&scene);
    build(ScreenId::SpinRoulette);
    // The highlight is lit and the ball laid in a pocket before the first rendering, so that the
    // pictures the spin needs are painted then. A ball still hidden here would first be painted
    // during the spin and raise the count.
    wheel.setPocketHighlight(geo::highlightStateFor(0));
    wheel.showRestingResult(0);
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const auto render = [&] {
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        scene.render(&p);
    };
    render();
    const int painted = cache->paints();
    // These are at least the bowl, the disc, the ball and the highlight. If nothing went through
    // the cache, the unchanged count below would prove nothing.
    EXPECT_GE(painted, 4);
    ASSERT_TRUE(spin(30));
    for (int frame : { 1, 40, 60, 90, 120, 147 }) {
        // spin set frames back to 0, so the difference runs up to the named frame. The spin to 30
        // lasts 145 + 30 % 5 = 145 frames, so at 147 the wheel is already at rest.
        runFrames(frame - frames);
        render();
        EXPECT_EQ(cache->paints(), painted) << "frame " << frame;
    }
}

// ---------------------------------------------------------------------------------------
// The painted wheel, read back through the geometry

namespace {

// Room around every picture: a painter must leave it untouched, since the stage repaints
// only an element's own rectangle.
constexpr int Margin = 16;
// The wheel the pictures are painted for, large enough to sample between the numbers' ink.
constexpr qreal ArtDiameter = 800;
// Radii in the geometry are fractions of this one, so 0.5 lies 200 pixels from the centre.
constexpr qreal ArtRadius = ArtDiameter / 2;

// `only`, when given, limits the painting to that part of the image, to save time.
QImage render(const ElementPainter &painter, qreal size, int state = 1, double rotation = 0, QRect only = {})
{
    Element element(QStringLiteral("probe"), QSizeF(size, size));
    element.setVisualState(state);
    const int pixels = int(std::ceil(size)) + 2 * Margin;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The clip is set before the transforms, so it is in image pixels and does not turn with the
    // picture.
    if (!only.isNull())
        p.setClipRect(only);
    // Painters draw from their top left corner, so the origin goes to the picture's middle, is
    // turned there, and goes back by half the size. Without the last step the picture would turn
    // about its corner.
    p.translate(Margin + size / 2, Margin + size / 2);
    p.rotate(rotation);
    p.translate(-size / 2, -size / 2);
    painter(p, element);
    return image;
}

QImage renderDisc(Layout layout, double rotation, QRect only = {})
{
    // The disc is painted at the size it has in a wheel of ArtDiameter, so pixelAt can use the
    // whole wheel's radii on it.
    return render(wheelArt::disc(layout), geo::DiscRadius * ArtDiameter, 1, rotation, only);
}

// A pixel at a wheel angle and a radius (a fraction of the wheel's), about the image's centre.
QRgb pixelAt(const QImage &image, double radius, double degrees)
{
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    const QPoint at = pointAt(centre, radius * ArtRadius, degrees).toPoint();
    return image.pixel(at);
}

std::optional<rr::Colour> colourByEye(QRgb pixel)
{
    // QColor built from a QRgb ignores the alpha, so that is read from the pixel itself.
    const QColor colour(pixel);
    if (qAlpha(pixel) < 250)
        return std::nullopt;
    // Dark pixels are settled first, because their hue means little. Pale ones such as metal or
    // ink then drop out through their low saturation, and red needs two ranges since its hues lie
    // on both sides of 0.
    if (colour.value() < 70)
        return rr::Colour::Black;
    const int hue = colour.hsvHue();
    if (colour.hsvSaturation() < 120)
        return std::nullopt;
    if (hue >= 90 && hue <= 170)
        return rr::Colour::Green;
    if (hue <= 15 || hue >= 340)
        return rr::Colour::Red;
    return std::nullopt;
}

const char *colourName(std::optional<rr::Colour> colour)
{
    if (!colour)
        return "none";
    switch (*colour) {
    case rr::Colour::Red:
        return "red";
    case rr::Colour::Black:
        return "black";
    case rr::Colour::Green:
        break;
    }
    return "green";
}

bool marginClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= Margin && y >= Margin && x < image.width() - Margin && y < image.height() - Margin;
            if (!inside && qAlpha(image.pixel(x, y)) > 0)
                return false;
        }
    return true;
}

double inkedShare(const QImage &image)
{
    int inked = 0, inside = 0;
    for (int y = Margin; y < image.height() - Margin; ++y)
        for (int x = Margin; x < image.width() - Margin; ++x) {
            ++inside;
            // An alpha of 16 or less does not count, so a faint haze cannot pass for paint.
            inked += qAlpha(image.pixel(x, y)) > 16;
        }
    return inside ? double(inked) / inside : 0;
}

} // namespace

// The disc turned as the wheel turns it shows, at each number's pocket angle, the number's
// colour on the pocket floor where the ball rests and on the number ring.
TEST(WheelArt, EachPocketWearsItsNumbersColour)
{
    for (Layout layout : { Layout::SingleZero, Layout::DoubleZero }) {
        for (double rotation : { 0.0, 31.7, -140.0 }) {
            const QImage image = renderDisc(layout, rotation);
            for (int number : numbersOf(layout)) {
                const double at = rotation + *geo::pocketAngle(layout, number);
                SCOPED_TRACE(
                    testing::Message() << layoutName(layout) << " rotation " << rotation << " number " << number);
                const std::optional<rr::Colour> expected = rr::colourOf(number);
                const auto floor = colourByEye(pixelAt(image, geo::PocketBallRadius, at));
                // The radius 0.718 lies just beyond the 0.71 where inkInCell stops looking for
                // figures, so the sample reads the ring's colour and not the ink.
                const auto ring = colourByEye(pixelAt(image, 0.718, at));
                EXPECT_EQ(floor, expected) << "floor " << colourName(floor);
                EXPECT_EQ(ring, expected) << "ring " << colourName(ring);
            }
        }
    }
}

namespace {

// Half the width of the grid that reads a number ring cell, in pixels: inside the narrower
// double-zero cell.
constexpr int CellHalfWidth = 18;

// The figure in a number's cell, read upright in the cell's own frame: which points of a grid
// hold light ink.
struct CellInk {
    // Filled column by column from the left, with the radius growing inside each column. The grid
    // is the same for every cell, so equal indexes in two of these mean the same point of the
    // cell.
    std::vector<bool> lit;
    int count = 0;
    int columns = 0; // columns with any ink: the figure's width
};

CellInk inkInCell(Layout layout, int number)
{
    // Turned so that the cell stands at the top, its figure upright.
    const int middle = int(std::ceil(geo::DiscRadius * ArtDiameter)) / 2 + Margin;
    // Only a strip at the top is painted: 40 pixels wide, two to spare on either side of the grid,
    // and covering the radii from 0.55 to 0.75.
    const QRect top(
        middle - CellHalfWidth - 2, middle - int(0.75 * ArtRadius), 2 * CellHalfWidth + 4, int(0.2 * ArtRadius));
    const QImage disc = renderDisc(layout, -*geo::pocketAngle(layout, number), top);
    const QPointF centre(disc.width() / 2.0, disc.height() / 2.0);
    CellInk ink;
    for (int u = -CellHalfWidth; u <= CellHalfWidth; ++u) {
        bool inked = false;
        // One step is one pixel, 1 / 400 of the wheel's radius.
        for (double radius = geo::NumberRingInner + 0.02; radius <= 0.71; radius += 1 / ArtRadius) {
            const QColor pixel(disc.pixel((centre + QPointF(u, -radius * ArtRadius)).toPoint()));
            // The figures are bright and almost without colour; the limit on saturation keeps out
            // bright parts of a red or green cell.
            const bool light = pixel.value() > 200 && pixel.hsvSaturation() < 80;
            ink.lit.push_back(light);
            ink.count += light;
            inked |= light;
        }
        ink.columns += inked;
    }
    return ink;
}

double mismatch(const CellInk &a, const CellInk &b)
{
    int differ = 0;
    for (std::size_t i = 0; i < a.lit.size() && i < b.lit.size(); ++i)
        differ += a.lit[i] != b.lit[i];
    // The differences are set against the ink of the fuller figure, not against the whole grid,
    // whose many empty points would hide them: 15 differing points with 200 and 190 lit give
    // 0.075. The 1 avoids a division by zero when both cells are empty.
    return double(differ) / std::max({ a.count, b.count, 1 });
}

} // namespace

// Each cell of the ring holds a figure, one digit narrower than two; the two layouts place the
// numbers differently, so the same figure in a number's cell on both discs shows that each
// number is written where its pocket is.
TEST(WheelArt, EachNumberIsWrittenInItsOwnCell)
{
    std::map<int, CellInk> single;
    // The single-zero layout must come first: its figures are stored in that pass and compared
    // with in the next.
    for (Layout layout : { Layout::SingleZero, Layout::DoubleZero }) {
        int widestDigit = 0, narrowestPair = 1000;
        for (int number : numbersOf(layout)) {
            const CellInk ink = inkInCell(layout, number);
            EXPECT_GE(ink.count, 40) << layoutName(layout) << " number " << number;
            // The double zero, 37 here, counts among the numbers of two figures. Even the widest
            // digit has to be narrower than the slimmest pair.
            if (number < 10)
                widestDigit = std::max(widestDigit, ink.columns);
            else
                narrowestPair = std::min(narrowestPair, ink.columns);
            if (layout == Layout::SingleZero) {
                single[number] = ink;
            } else if (number <= 36) {
                EXPECT_LE(mismatch(single[number], ink), 0.1) << "number " << number;
            }
        }
        EXPECT_LT(widestDigit, narrowestPair) << layoutName(layout);
    }
}

namespace {

// The highlight of `state` as the wheel places it: an element of its own area, painted where
// that area lies on a picture of the whole disc, unclipped, so light beyond it shows too.
QImage renderHighlight(Layout layout, int state)
{
    const qreal disc = geo::DiscRadius * ArtDiameter;
    const QRectF area = wheelArt::highlightArea(layout, disc, state);
    Element element(QStringLiteral("probe"), area.size());
    element.setVisualState(state);
    const int pixels = int(std::ceil(disc)) + 2 * Margin;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The area is in the disc's own coordinates, but the painter draws from the element's corner.
    // Shifting by the area's corner as well as the margin puts the light where the wheel would
    // show it.
    p.translate(QPointF(Margin, Margin) + area.topLeft());
    wheelArt::pocketHighlight(layout, disc)(p, element);
    return image;
}

// Whether every inked pixel lies inside `area`, disc-local.
bool inkedOnlyIn(const QImage &image, const QRectF &area)
{
    const QRectF inside = area.translated(Margin, Margin);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0 && !inside.contains(QPointF(x + 0.5, y + 0.5)))
                return false;
    return true;
}

} // namespace

// The element covers only the lit pocket's area; what it draws there lights that pocket and no
// other, and nothing of it falls outside the area, where its picture would cut it off.
TEST(WheelArt, HighlightLightsOnlyItsPocketInsideItsArea)
{
    const qreal disc = geo::DiscRadius * ArtDiameter;
    for (Layout layout : { Layout::SingleZero, Layout::DoubleZero }) {
        for (int number = 0; number <= 36; ++number) {
            // The loop over numbers ends at 36 on both layouts because the double zero has no lit
            // state.
            const QImage image = renderHighlight(layout, number + 1);
            const QRectF area = wheelArt::highlightArea(layout, disc, number + 1);
            const double at = *geo::pocketAngle(layout, number);
            SCOPED_TRACE(testing::Message() << layoutName(layout) << " number " << number);
            // Light must show both where the ball rests and further out at 0.69, so the pocket is
            // lit along its length and not just under the ball.
            EXPECT_GT(qAlpha(pixelAt(image, geo::PocketBallRadius, at)), 40);
            EXPECT_GT(qAlpha(pixelAt(image, 0.69, at)), 40);
            for (double away : { 2.0, 10.0, 19.0 })
                EXPECT_EQ(qAlpha(pixelAt(image, geo::PocketBallRadius, at + away * geo::pocketPitch(layout))), 0);
            EXPECT_TRUE(inkedOnlyIn(image, area));
            // A pocket's few pixels, not the disc's.
            EXPECT_LT(area.width() * area.height(), disc * disc / 20);
        }
        // The dark state and values that belong to no pocket give an empty area, so there is
        // nothing to place for them.
        for (int state : { geo::HighlightNone, 0, 39, -1 })
            EXPECT_TRUE(wheelArt::highlightArea(layout, disc, state).isEmpty())
                << layoutName(layout) << " state " << state;
    }
}

TEST(WheelArt, PaintersDrawInsideTheirBounds)
{
    const struct {
        const char *name;
        ElementPainter painter;
        qreal size;
        std::vector<int> states;
        // The least share of the picture's square that must be painted. A circle fills pi / 4,
        // about 0.785, of its square, so 0.77 asks for a disc that is solid nearly to its edge,
        // while the hollow bowl gets by with 0.35.
        double minInk;
    } cases[] = {
        // Hollow where the disc covers it.
        { "bowl", wheelArt::bowl(), ArtDiameter, { 1 }, 0.35 },
        { "disc single zero", wheelArt::disc(Layout::SingleZero), geo::DiscRadius * ArtDiameter, { 1 }, 0.77 },
        { "disc double zero", wheelArt::disc(Layout::DoubleZero), geo::DiscRadius * ArtDiameter, { 1 }, 0.77 },
        { "centre", wheelArt::wheelCentre(), 2 * geo::CentreRadius * ArtRadius, { 1, 2 }, 0.7 },
        { "ball", wheelArt::ball(), 2 * geo::BallRadius * ArtRadius, { 1 }, 0.6 },
    };
    for (const auto &c : cases) {
        for (int state : c.states) {
            const QImage image = render(c.painter, c.size, state);
            EXPECT_TRUE(marginClear(image)) << c.name << " state " << state;
            EXPECT_GE(inkedShare(image), c.minInk) << c.name << " state " << state;
        }
    }
}

// A metal fret parts every two neighbouring pockets, on the border halfway between their centres.
TEST(WheelArt, FretsStandBetweenEveryTwoPockets)
{
    for (Layout layout : { Layout::SingleZero, Layout::DoubleZero }) {
        const QImage image = renderDisc(layout, 12.5);
        const double pitch = geo::pocketPitch(layout);
        for (int number : numbersOf(layout)) {
            // Each number is asked for the border on its clockwise side, half a pitch on, so the
            // loop reaches every border of the ring once. The 12.5 is the turn the disc was
            // painted with.
            const double border = 12.5 + *geo::pocketAngle(layout, number) + pitch / 2;
            const QColor fret(pixelAt(image, geo::PocketBallRadius, border));
            SCOPED_TRACE(testing::Message() << layoutName(layout) << " after " << number);
            // Metal is bright and nearly grey at once, which sets it apart from a black pocket as
            // well as from a red or green one.
            EXPECT_GT(fret.value(), 150);
            EXPECT_LT(fret.hsvSaturation(), 40);
        }
    }
}

TEST(WheelArt, CentreClipShowsItsArmsOnlyAtRest)
{
    // Halfway along an arm: chrome at rest, the gold dome under the blur while spinning.
    const qreal size = 2 * geo::CentreRadius * ArtRadius;
    const QImage rest = render(wheelArt::wheelCentre(), size, 1);
    const QImage spinning = render(wheelArt::wheelCentre(), size, 2);
    EXPECT_LT(QColor(pixelAt(rest, 0.09, 45)).hsvSaturation(), 30);
    EXPECT_GT(QColor(pixelAt(spinning, 0.09, 45)).hsvSaturation(), 60);
}
