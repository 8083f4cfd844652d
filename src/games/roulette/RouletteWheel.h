#pragma once

#include "games/roulette/RouletteWheelGeometry.h"
#include "platform/Scheduler.h"
#include "ui/Element.h"

#include <QPointF>
#include <QPointer>

#include <functional>

class QGraphicsItem;

// The wheel of the four roulette screens: a still bowl, a turning disc with its pocket
// highlight, the turret's cover and the ball. Every frame is a pose of the wheel's geometry
// for the frame number, so a spin lands exactly on its number however the frames come; a
// wheel at rest runs no frame callback at all.
//
// A spin, an idle rotation and a rest replace one another: starting one ends the other
// without the end signal.
class RouletteWheel
{
public:
    RouletteWheel(Scheduler &scheduler, std::function<bool()> showing);

    // The elements "roulette.wheelBowl", "roulette.wheel" (the disc), "roulette.pocketHighlight"
    // (on the disc), "roulette.wheelCentre" and "roulette.ball" under `layer`, as the setup asks
    // for them, the wheel `diameter` across about `centre`. The wheel rests with its ball out of
    // sight, or idles if the setup says so.
    void build(const roulettewheel::WheelSetup &setup, QGraphicsItem *layer, QPointF centre, qreal diameter);

    // Called once at the last frame of each spin on the screens that end by signal, and only
    // while the screen shows.
    void setSpinEnded(std::function<void()> ended) { m_ended = std::move(ended); }

    // Spins onto `number` from frame 1, whatever ran before. False, and nothing changes, for a
    // number the wheel lacks or a wheel not built.
    bool startSpin(int number);
    // The wheel at rest with the ball in the number's pocket; -1, or a number the wheel lacks,
    // leaves the ball as it is.
    void showRestingResult(int number);
    void hideBall();
    // The disc turns by itself with the ball out of sight; off, it stops where it is.
    void setIdleRotation(bool on);
    // Leaving the screen: no more frames and no end signal.
    void stop();

    void setCentreSpinning(bool spinning);
    // 1 + n lights pocket n; anything else (HighlightNone) lights none.
    void setPocketHighlight(int state);

    bool isSpinning() const { return m_motion == Motion::Spinning; }
    bool isIdling() const { return m_motion == Motion::Idling; }
    // The pocket the ball is over, through the wheel's geometry; -1 with the ball out of sight.
    int pocketUnderBall() const;
    // The frame the running or last spin showed; 0 before the first.
    int spinFrame() const { return m_spinFrame; }
    const roulettewheel::WheelPose &pose() const { return m_pose; }

private:
    enum class Motion { Resting, Idling, Spinning };

    void startFrames(Motion motion);
    void rest();
    void onFrame(int frame);
    void finishSpin();
    void applyPose(const roulettewheel::WheelPose &pose);

    Scheduler &m_scheduler;
    std::function<bool()> m_showing;
    std::function<void()> m_ended;

    roulettewheel::WheelSetup m_setup {};
    QPointF m_centre;
    qreal m_radius = 0;
    QPointer<Element> m_disc;
    QPointer<Element> m_ball;
    QPointer<Element> m_wheelCentre;
    QPointer<Element> m_highlight;

    Motion m_motion = Motion::Resting;
    roulettewheel::WheelPose m_pose;
    // Where the disc stood when the running motion began.
    double m_motionFrom = 0;
    int m_number = 0;
    int m_spinLength = 0;
    int m_spinFrame = 0;
    ScheduledTask m_frames;
};
