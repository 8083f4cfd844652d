#include "games/three_wheel/ThreeWheelSpin.h"

#include <cmath>
#include <utility>

namespace threewheel {

namespace {

// clang-format off
constexpr std::array<std::array<double, 10>, WheelCount> RestAngles { {
    { 71, 143, -144.9, -72.9, -1, 107, 35, -36.9, -108.9, 179 },
    { 106.49, -179.5, -107.5, -35.5, 35.49, 144.49, 72.49, 0.49, -73.5, -145.5 },
    { 1260, 1332, 1404, 1116, 1188, 1296, 1224, 1152, 1440, 1368 },
} };
// Where each wheel's slow-down phase counts from, so that it ends near the rest angle.
constexpr std::array<std::array<double, 10>, WheelCount> SlowDownStart { {
    { 313, 385, 97, 169, 241, 349, 277, 205, 133, 61 },
    { 95, 167, 239, 311, 23, 131, 59, 347, 275, 203 },
    { 193, 267, 338, 50, 122, 229, 157, 86, 13, 303 },
} };
// clang-format on

// Speeds in tenths of a degree per frame: the slow-down takes off one tenth a frame, and
// counting in whole tenths keeps each wheel's lock on its exact frame.
constexpr std::array<int, WheelCount> FirstSpeeds { 50, 100, 150 };
constexpr std::array<int, WheelCount> SlowDownSpeeds { 50, 120, 170 };
constexpr WheelAngles StartAngles { 15, 15, 25 };
constexpr int FastPhaseCounter = 40;
constexpr int FastPhaseEnd = 4; // the counter value from which the slow-down runs
constexpr int SpeedsChangeAt = 5;
constexpr int LockBelow = 10; // hundreds and tens lock below 1 degree per frame
constexpr int StopBelow = 15; // the units wheel stops below 1.5 degrees per frame
constexpr double WaitingTurn = 10; // degrees per frame while the result is late

// The hundreds and units wheels turn clockwise, the tens wheel counter-clockwise.
constexpr std::array<double, WheelCount> Direction { 1, -1, 1 };

double tenths(int speed)
{
    return speed / 10.0;
}

std::size_t at(Wheel wheel)
{
    return std::size_t(wheel);
}

} // namespace

Digits digitsOf(int number)
{
    return { number / 100 % 10, number / 10 % 10, number % 10 };
}

double restAngle(Wheel wheel, int digit)
{
    return RestAngles.at(at(wheel)).at(std::size_t(digit));
}

WheelAngles restAngles(const Digits &digits)
{
    return { restAngle(Wheel::Hundreds, digits[0]), restAngle(Wheel::Tens, digits[1]),
        restAngle(Wheel::Units, digits[2]) };
}

double foldAngle(double degrees)
{
    double folded = std::fmod(degrees, 360.0);
    if (folded > 180)
        folded -= 360;
    else if (folded <= -180)
        folded += 360;
    return folded;
}

std::vector<SpinFrame> planSpin(const Digits &digits)
{
    const WheelAngles rest = restAngles(digits);
    auto slowStart = [&] {
        WheelAngles start {};
        for (std::size_t w = 0; w < start.size(); ++w)
            start[w] = SlowDownStart.at(w).at(std::size_t(digits.at(w)));
        return start;
    };

    std::array<int, WheelCount> speed = FirstSpeeds;
    WheelAngles slow = slowStart();
    WheelAngles angles = StartAngles;
    int counter = FastPhaseCounter;
    bool hundredsLocked = false, tensLocked = false;
    std::vector<SpinFrame> frames;

    for (;;) {
        SpinFrame frame;
        if (counter > FastPhaseEnd) {
            const double turn = tenths(speed[2]);
            for (std::size_t w = 0; w < angles.size(); ++w)
                angles[w] += Direction[w] * turn;
            if (--counter == SpeedsChangeAt) {
                speed = SlowDownSpeeds;
                slow = slowStart();
            }
            frame.angles = angles;
            frames.push_back(frame);
            continue;
        }
        for (int &s : speed)
            s -= 1;
        angles = slow;
        if (speed[2] < StopBelow) {
            frame.angles = rest;
            frame.event = SpinEvent::Stopped;
            frames.push_back(frame);
            return frames;
        }
        if (speed[1] < LockBelow) {
            angles[0] = rest[0];
            angles[1] = rest[1];
            if (!std::exchange(tensLocked, true))
                frame.event = SpinEvent::TensLocked;
        } else if (speed[0] < LockBelow) {
            angles[0] = rest[0];
            if (!std::exchange(hundredsLocked, true))
                frame.event = SpinEvent::HundredsLocked;
        }
        for (std::size_t w = 0; w < slow.size(); ++w)
            slow[w] += Direction[w] * tenths(speed[w]);
        frame.angles = angles;
        frames.push_back(frame);
    }
}

WheelAngles waitingPose(const WheelAngles &start, int frame)
{
    WheelAngles pose = start;
    for (std::size_t w = 0; w < pose.size(); ++w)
        pose[w] += Direction[w] * WaitingTurn * frame;
    return pose;
}

} // namespace threewheel
