#pragma once

#include "games/three_wheel/ThreeWheelSpin.h"

#include <array>

namespace threewheel::geometry {

// Every wheel carries the ten digits in this order clockwise, 36 degrees apart; the wheels
// differ only in where the ring starts on their disc.
inline constexpr std::array<int, 10> DigitRing { 4, 7, 3, 8, 2, 9, 1, 5, 0, 6 };
inline constexpr double SectorDegrees = 36;

// The angle on the unturned disc, clockwise from 12 o'clock, of the ring's first digit.
double ringStart(Wheel wheel);
// Where `digit` is painted on the unturned disc.
double digitAngle(Wheel wheel, int digit);
// The digit under the marker at 12 o'clock when the disc is turned by `rotation` degrees.
int digitUnderMarker(Wheel wheel, double rotation);

} // namespace threewheel::geometry
