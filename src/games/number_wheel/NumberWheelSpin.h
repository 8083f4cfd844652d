#pragma once

#include "platform/Scheduler.h"

#include <functional>

class NumberWheelView;

// The wheel under the pointer: resting on a number, or spinning onto the drawn one. Every
// spin frame's angle is a function of the frame number alone, so a spin always takes the
// same frames and ends on its number's end angle.
class NumberWheelSpin
{
public:
    NumberWheelSpin(Scheduler &scheduler, NumberWheelView &view) : m_scheduler(scheduler), m_view(view) { }

    // Runs in the spin's last frame, the wheel resting on its number.
    void setStopped(std::function<void()> stopped) { m_stopped = std::move(stopped); }

    // The wheel stands with `number` under the pointer.
    void restOn(int number);
    // From `number`'s start angle, slowing down every frame until it rests on the number.
    void start(int number);
    // The wheel stays where it is and no stop follows.
    void cancel() { m_frames.cancel(); }

    bool isSpinning() const { return m_frames.isActive(); }
    // Folded into [-180, 180), as the screen shows it.
    double angle() const { return m_angle; }

private:
    void onFrame(int frame);
    void showAngle(double degrees);

    Scheduler &m_scheduler;
    NumberWheelView &m_view;
    std::function<void()> m_stopped;
    ScheduledTask m_frames;
    int m_number = 0;
    double m_angle = 0;
};
