#pragma once

#include "rules/RouletteRules.h"
#include "session/ScreenId.h"

#include <array>
#include <optional>
#include <span>

// The roulette wheel's fixed geometry and its motion, shared by the wheel's painters and the
// wheel component. Angles are in degrees clockwise from 12 o'clock, as an element's rotation
// turns in the y-down scene. Radii are fractions of the wheel's radius (the bowl's outer edge).
namespace roulettewheel {

using arcade::rules::roulette::Layout;

// The rotating disc's edge; inside it the number ring, then the pockets, then the cone.
inline constexpr double DiscRadius = 0.745;
inline constexpr double NumberRingInner = 0.615;
inline constexpr double PocketOuterRadius = NumberRingInner;
inline constexpr double PocketInnerRadius = 0.465;
// Where the ball's centre rolls on the bowl's track and where it rests in a pocket.
inline constexpr double BallTrackRadius = 0.865;
inline constexpr double PocketBallRadius = (PocketOuterRadius + PocketInnerRadius) / 2;
inline constexpr double BallRadius = 0.036;
// The turret and the clip that covers it on the timed tables.
inline constexpr double CentreRadius = 0.2;

// A spin in display frames. Disc and ball both start fast and slow evenly; the ball leaves the
// track at SpiralFrom of the spin, lands in its pocket at DropAt, rattles there until SettleAt
// and then rides with the disc to the end.
inline constexpr double DiscLaunchSpeed = 4; // degrees per frame
inline constexpr double BallLaunchSpeed = 20; // degrees per frame, against the disc
inline constexpr double SpiralFrom = 0.55;
inline constexpr double DropAt = 0.78;
inline constexpr double SettleAt = 0.92;
inline constexpr double RattleHeight = 0.035;
inline constexpr int RattleBounces = 3;
// Between rounds the disc turns on its own, the ball out of sight.
inline constexpr double IdleDegreesPerFrame = 1;

// The pocket highlight's states: 1 + n marks pocket n (0..36); the last one marks none.
inline constexpr int HighlightStates = 38;
inline constexpr int HighlightNone = HighlightStates;

// The pockets clockwise from the zero at the disc's top.
std::span<const int> pocketOrder(Layout layout);
int pocketCount(Layout layout);
double pocketPitch(Layout layout);
// The disc-local angle of a number's pocket centre; none for a number the wheel lacks.
std::optional<double> pocketAngle(Layout layout, int number);
// The pocket under a ball at ballAngle when the disc is turned by discAngle (any range).
int pocketAt(Layout layout, double discAngle, double ballAngle);
double wrap360(double degrees);

// A spin's length: base + number % cycle frames.
struct SpinLength {
    int base;
    int cycle;
};

// Everything in which the four roulette screens' wheels differ.
struct WheelSetup {
    ScreenId screen;
    Layout layout;
    // The disc turns while no spin runs, from the moment the wheel is built.
    bool idleRotation;
    // The spin's last frame tells the controller; the live roulette's own timer ends its spin
    // instead, the wheel resting in the pocket until then.
    bool endsBySignal;
    bool centreClip;
    bool pocketHighlight;
    SpinLength spin;
};

// One row per screen, in the order live roulette, table 32, table 33, spin roulette.
const std::array<WheelSetup, 4> &wheelSetups();
// The wheel of a roulette screen; none for a screen without one.
std::optional<WheelSetup> wheelSetup(ScreenId screen);
int spinFrames(const WheelSetup &setup, int number);

struct WheelPose {
    double discAngle = 0;
    double ballAngle = 0;
    double ballRadius = PocketBallRadius;
    bool ballVisible = false;
};

// Spin frame `frame` (1 to spinFrames) onto `number`, the disc starting from startDisc; frame 0
// is the launch, and every frame from the last on holds the ball exactly in the number's
// pocket. None for a number the wheel lacks.
std::optional<WheelPose> spinPose(const WheelSetup &setup, int number, int frame, double startDisc = 0);
// The ball at rest in a number's pocket.
std::optional<WheelPose> restingPose(Layout layout, int number, double discAngle);
// Frame `frame` of the idle rotation from startDisc.
WheelPose idlePose(double startDisc, int frame);
// The highlight state that marks a number; HighlightNone for 00 and anything off the wheel.
int highlightStateFor(int number);

} // namespace roulettewheel
