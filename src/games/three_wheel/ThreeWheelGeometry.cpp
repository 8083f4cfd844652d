/*
 * Maps digits to angles on each wheel's disc, and a disc's rotation back to the digit under the
 * marker.
 */
#include "games/three_wheel/ThreeWheelGeometry.h"

#include <cmath>

namespace threewheel::geometry {

namespace {
constexpr std::array<double, WheelCount> RingStarts { 1, 324.5, 252 };
}

double ringStart(Wheel wheel)
{
    return RingStarts.at(std::size_t(wheel));
}

double digitAngle(Wheel wheel, int digit)
{
    for (std::size_t k = 0; k < DigitRing.size(); ++k)
        if (DigitRing[k] == digit)
            return std::fmod(ringStart(wheel) + SectorDegrees * double(k), 360.0);
    return 0;
}

int digitUnderMarker(Wheel wheel, double rotation)
{
    // The disc point under the marker, on the unturned disc.
    double under = std::fmod(-rotation - ringStart(wheel) + SectorDegrees / 2, 360.0);
    // fmod keeps the sign of its input, so a negative remainder is lifted by a full turn before it
    // picks an index.
    if (under < 0)
        under += 360;
    return DigitRing.at(std::size_t(under / SectorDegrees) % DigitRing.size());
}

} // namespace threewheel::geometry
