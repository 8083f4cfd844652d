#pragma once

#include "rules/ThreeWheelRules.h"

#include <array>
#include <vector>

namespace threewheel {

// The three wheels, in the order their digits read: hundreds, tens, units.
enum class Wheel { Hundreds, Tens, Units };
inline constexpr int WheelCount = arcade::rules::threewheel::DigitCount;

// Three wheel angles in degrees, positive clockwise, in Wheel order.
using WheelAngles = std::array<double, WheelCount>;
using arcade::rules::threewheel::Digits;

Digits digitsOf(int number);

// The angle at which `wheel` shows `digit` under its marker.
double restAngle(Wheel wheel, int digit);
WheelAngles restAngles(const Digits &digits);
// Folds any angle into -180..180, as the display does.
double foldAngle(double degrees);

// What happens on one display frame of a spin besides the wheels' angles.
enum class SpinEvent { None, HundredsLocked, TensLocked, Stopped };

struct SpinFrame {
    WheelAngles angles {};
    SpinEvent event = SpinEvent::None;
};

// The whole spin onto `digits`, one entry per display frame from the first: a fast phase,
// then each wheel slowing down and locking on its rest angle in turn. The spin is computed
// once, so any frame's pose is a lookup and a test can jump to any frame.
std::vector<SpinFrame> planSpin(const Digits &digits);

// The wheels turning while the result is late, `frame` display frames after the wait began.
WheelAngles waitingPose(const WheelAngles &start, int frame);

} // namespace threewheel
