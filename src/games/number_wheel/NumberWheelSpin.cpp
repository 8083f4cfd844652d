/*
 * Turns the wheel through the view by table angles: a spin adds each frame's turn to the number's
 * start angle, then settles on its end angle.
 */
#include "games/number_wheel/NumberWheelSpin.h"

#include "games/number_wheel/NumberWheelGeometry.h"
#include "games/number_wheel/NumberWheelView.h"

using namespace numberwheel;

void NumberWheelSpin::restOn(int number)
{
    showAngle(EndAngles[number]);
}

void NumberWheelSpin::start(int number)
{
    m_number = number;
    showAngle(StartAngles[number]);
    m_frames = m_scheduler.everyFrame([this](int frame) { onFrame(frame); });
}

void NumberWheelSpin::onFrame(int frame)
{
    showAngle(StartAngles[m_number] + spinTurn(frame));
    if (frame < spinFrames())
        return;
    // Cancelled before m_stopped runs, so a spin started from that callback keeps its frames.
    m_frames.cancel();
    restOn(m_number);
    if (m_stopped)
        m_stopped();
}

void NumberWheelSpin::showAngle(double degrees)
{
    m_angle = foldAngle(degrees);
    m_view.showWheelAngle(m_angle);
}
