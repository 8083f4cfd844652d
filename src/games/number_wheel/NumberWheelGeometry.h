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

// Per display frame, in hundredths of a degree: the spin starts at SpinStartCenti and slows
// by SpinSlowdownCenti every frame; the first frame no faster than SpinStopCenti is its
// last. Whole numbers keep the frame count exact where adding 0.1 again and again drifts.
inline constexpr int SpinStartCenti = 1295;
inline constexpr int SpinSlowdownCenti = 10;
inline constexpr int SpinStopCenti = 200;
inline constexpr double SpinStartSpeed = SpinStartCenti / 100.0;

constexpr double endAngle(int number)
{
    return EndAngles.at(static_cast<std::size_t>(number));
}

constexpr double startAngle(int number)
{
    return StartAngles.at(static_cast<std::size_t>(number));
}

// The speed of spin frame `frame`, counting from 1.
constexpr int spinSpeedCenti(int frame)
{
    return SpinStartCenti - SpinSlowdownCenti * (frame - 1);
}

// The frames of one spin: 111.
constexpr int spinFrames()
{
    int frame = 1;
    while (spinSpeedCenti(frame) > SpinStopCenti)
        ++frame;
    return frame;
}

// How far the wheel has turned after `frames` frames of a spin.
constexpr double spinTurn(int frames)
{
    const long long centi = static_cast<long long>(frames) * SpinStartCenti
        - static_cast<long long>(SpinSlowdownCenti) * frames * (frames - 1) / 2;
    return double(centi) / 100.0;
}

// The whole turn of one spin.
constexpr double spinTravel()
{
    return spinTurn(spinFrames());
}

// Folds any angle into [-180, 180), the range the wheel's rotation is compared in.
inline double foldAngle(double degrees)
{
    const double folded = std::fmod(degrees + 180.0, 360.0);
    return (folded < 0 ? folded + 360.0 : folded) - 180.0;
}

} // namespace numberwheel
