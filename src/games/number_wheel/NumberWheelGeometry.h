#pragma once

#include <array>
#include <cmath>

// The number wheel's fixed geometry and spin motion. Angles are in degrees, positive
// clockwise, as the wheel graphic's rotation reports them.
namespace numberwheel {

inline constexpr int Numbers = 10;

// The rotation at which number n rests under the pointer.
inline constexpr std::array<double, Numbers> EndAngles { 36, -1, -36, -73, -110, -146, 179, 142, 107, 72 };
// The rotation a spin onto number n starts from.
inline constexpr std::array<double, Numbers> StartAngles { 290, 253, 215, 178, 145, 110, 74, 37, 0.5, 325 };

// Per display frame: the spin starts at SpinStartSpeed degrees and, once the result is in
// hand, slows by SpinSlowdown until the speed is no longer above SpinStopSpeed.
inline constexpr double SpinStartSpeed = 12.95;
inline constexpr double SpinSlowdown = 0.1;
inline constexpr double SpinStopSpeed = 2.0;

constexpr double endAngle(int number)
{
    return EndAngles.at(static_cast<std::size_t>(number));
}

constexpr double startAngle(int number)
{
    return StartAngles.at(static_cast<std::size_t>(number));
}

// The whole turn of one spin with the result in hand from its first frame.
constexpr double spinTravel()
{
    double travel = 0;
    for (double speed = SpinStartSpeed;;) {
        travel += speed;
        if (speed <= SpinStopSpeed)
            return travel;
        speed -= SpinSlowdown;
    }
}

// Folds any angle into [-180, 180), the range the wheel's rotation is compared in.
inline double foldAngle(double degrees)
{
    const double folded = std::fmod(degrees + 180.0, 360.0);
    return (folded < 0 ? folded + 360.0 : folded) - 180.0;
}

} // namespace numberwheel
