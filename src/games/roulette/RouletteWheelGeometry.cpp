/*
 * Turns a spin's number and frame into disc and ball positions, and maps between numbers and
 * pockets. The two order tables are the base: pocketCount, pocketPitch, pocketAngle and pocketAt
 * read them through pocketOrder, so poses and lookups agree on where a number lies. spinPose takes
 * its length from spinFrames and its motion from easeOut and ballRadiusAt, while restingPose and
 * idlePose cover the time outside a spin. No state is kept between calls, so a pose depends on its
 * arguments alone and frames may be asked for in any order.
 */
#include "games/roulette/RouletteWheelGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace roulettewheel {

namespace rr = arcade::rules::roulette;

namespace {

// A number's index times the pitch is its angle, so reordering entries moves pockets: 17 at index
// 8 lies at 8 * 360 / 37, about 77.8 degrees.
constexpr std::array<int, 37> SingleZeroOrder { 0, 32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10,
    5, 24, 16, 33, 1, 20, 14, 31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26 };
constexpr std::array<int, 38> DoubleZeroOrder { 0, 28, 9, 26, 30, 11, 7, 20, 32, 17, 5, 22, 34, 15, 3, 24, 36, 13, 1,
    rr::DoubleZero, 27, 10, 25, 29, 12, 8, 19, 31, 18, 6, 21, 33, 16, 4, 23, 35, 14, 2 };

// Speed falls evenly to nothing: the distance covered by progress u of the whole.
double easeOut(double u)
{
    // The slope is 2 at u = 0 and 0 at u = 1, so motion starts at twice its average speed;
    // spinPose therefore halves launch speed times frames to get a distance.
    return 1 - (1 - u) * (1 - u);
}

double smoothStep(double u)
{
    return u * u * (3 - 2 * u);
}

double ballRadiusAt(double f, int frames)
{
    // In a spin of 180 frames the ball leaves the track after frame 99, lands at 140.4 and lies
    // still from 165.6.
    const double spiral = SpiralFrom * frames, drop = DropAt * frames, settle = SettleAt * frames;
    if (f <= spiral)
        return BallTrackRadius;
    if (f < drop)
        return BallTrackRadius + (PocketBallRadius - BallTrackRadius) * smoothStep((f - spiral) / (drop - spiral));
    if (f < settle) {
        // Hops that die away as the pocket's frets catch the ball.
        const double v = (f - drop) / (settle - drop);
        // The sine is zero at v = 0, so the hops join the end of the spiral without a jump; abs
        // turns the negative arch into another outward hop.
        return PocketBallRadius
            + RattleHeight * std::abs(std::sin(std::numbers::pi * RattleBounces * v)) * (1 - v) * (1 - v);
    }
    return PocketBallRadius;
}

} // namespace

std::span<const int> pocketOrder(Layout layout)
{
    if (layout == Layout::DoubleZero)
        return DoubleZeroOrder;
    return SingleZeroOrder;
}

int pocketCount(Layout layout)
{
    return int(pocketOrder(layout).size());
}

double pocketPitch(Layout layout)
{
    return 360.0 / pocketCount(layout);
}

double wrap360(double degrees)
{
    // fmod keeps the sign of its argument: -30 stays -30 and needs the added turn to become 330.
    const double folded = std::fmod(degrees, 360.0);
    return folded < 0 ? folded + 360.0 : folded;
}

std::optional<double> pocketAngle(Layout layout, int number)
{
    const std::span<const int> order = pocketOrder(layout);
    const auto it = std::find(order.begin(), order.end(), number);
    if (it == order.end())
        return std::nullopt;
    return double(it - order.begin()) * pocketPitch(layout);
}

int pocketAt(Layout layout, double discAngle, double ballAngle)
{
    const std::span<const int> order = pocketOrder(layout);
    const double local = wrap360(ballAngle - discAngle);
    // Adding 0.5 makes a pocket reach half a pitch to either side of its centre. The remainder
    // folds the last half pitch back onto zero: with 37 pockets, 356 degrees gives index 37, which
    // becomes 0.
    const int index = int(std::floor(local / pocketPitch(layout) + 0.5)) % int(order.size());
    return order[std::size_t(index)];
}

const std::array<WheelSetup, 4> &wheelSetups()
{
    static const std::array<WheelSetup, 4> table { {
        {
            .screen = ScreenId::LiveRoulette,
            .layout = Layout::SingleZero,
            .idleRotation = true,
            .endsBySignal = false,
            .centreClip = false,
            .pocketHighlight = true,
            .spin = { .base = 180, .cycle = 1 },
        },
        {
            .screen = ScreenId::TimedRoulette32,
            .layout = Layout::SingleZero,
            .idleRotation = false,
            .endsBySignal = true,
            .centreClip = true,
            .pocketHighlight = false,
            .spin = { .base = 120, .cycle = 1 },
        },
        {
            .screen = ScreenId::TimedRoulette33,
            .layout = Layout::DoubleZero,
            .idleRotation = false,
            .endsBySignal = true,
            .centreClip = true,
            .pocketHighlight = false,
            .spin = { .base = 149, .cycle = 2 },
        },
        {
            .screen = ScreenId::SpinRoulette,
            .layout = Layout::SingleZero,
            .idleRotation = true,
            .endsBySignal = true,
            .centreClip = false,
            .pocketHighlight = true,
            .spin = { .base = 145, .cycle = 5 },
        },
    } };
    return table;
}

std::optional<WheelSetup> wheelSetup(ScreenId screen)
{
    for (const WheelSetup &setup : wheelSetups())
        if (setup.screen == screen)
            return setup;
    return std::nullopt;
}

int spinFrames(const WheelSetup &setup, int number)
{
    // For the spin roulette, 17 gives 145 + 17 % 5 = 147 frames; a cycle of 1 leaves the base for
    // every number.
    return setup.spin.base + std::abs(number) % std::max(1, setup.spin.cycle);
}

std::optional<WheelPose> spinPose(const WheelSetup &setup, int number, int frame, double startDisc)
{
    const std::optional<double> pocket = pocketAngle(setup.layout, number);
    if (!pocket)
        return std::nullopt;
    const int frames = spinFrames(setup, number);
    // Held as a double so that f / frames below is not an integer division.
    const double f = std::clamp(frame, 0, frames);
    const double disc = startDisc + DiscLaunchSpeed * frames / 2 * easeOut(f / frames);
    // The ball's lead over its pocket shrinks to nothing at the drop; launched so that it runs
    // at BallLaunchSpeed against the disc.
    const double drop = DropAt * frames;
    // Half of launch speed times duration, as for the disc: with 180 frames the lead is 24 * 140.4
    // / 2 = 1684.8 degrees.
    const double lead = (BallLaunchSpeed + DiscLaunchSpeed) * drop / 2;
    // Without the limit at 1, easeOut would fall again after the drop and carry the ball back out
    // of its pocket.
    const double ahead = lead * (1 - easeOut(std::min(f / drop, 1.0)));
    WheelPose pose;
    pose.discAngle = wrap360(disc);
    pose.ballAngle = wrap360(disc + *pocket + ahead);
    pose.ballRadius = ballRadiusAt(f, frames);
    pose.ballVisible = true;
    return pose;
}

std::optional<WheelPose> restingPose(Layout layout, int number, double discAngle)
{
    const std::optional<double> pocket = pocketAngle(layout, number);
    if (!pocket)
        return std::nullopt;
    WheelPose pose;
    pose.discAngle = wrap360(discAngle);
    pose.ballAngle = wrap360(discAngle + *pocket);
    pose.ballRadius = PocketBallRadius;
    pose.ballVisible = true;
    return pose;
}

WheelPose idlePose(double startDisc, int frame)
{
    WheelPose pose;
    pose.discAngle = wrap360(startDisc + IdleDegreesPerFrame * frame);
    return pose;
}

int highlightStateFor(int number)
{
    return number >= 0 && number < rr::DoubleZero ? number + 1 : HighlightNone;
}

} // namespace roulettewheel
