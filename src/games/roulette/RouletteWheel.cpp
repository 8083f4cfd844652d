/*
 * Puts the wheel's elements on a layer and moves them by poses, each worked out for a frame number
 * and shown by applyPose. A spin or an idle turn saves the disc's angle, shows its frame 0 at once
 * and leaves the later frames to onFrame, which picks the pose by the current motion. rest ends a
 * motion and leaves the last pose standing. The elements sit in guarded pointers that may be null,
 * so the methods test them before use, and nothing can turn before build has made the disc.
 */
#include "games/roulette/RouletteWheel.h"

#include "games/roulette/RouletteWheelArt.h"
#include "ui/ArtKit.h"

namespace wheel = roulettewheel;
namespace wheelArt = roulettewheel::art;

namespace {

QRectF squareAround(QPointF centre, qreal radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

} // namespace

RouletteWheel::RouletteWheel(Scheduler &scheduler, std::function<bool()> showing)
    : m_scheduler(scheduler), m_showing(std::move(showing))
{
}

void RouletteWheel::build(const wheel::WheelSetup &setup, QGraphicsItem *layer, QPointF centre, qreal diameter)
{
    // The old motion ends first, so no frame of it can pose the new elements.
    m_frames.cancel();
    m_motion = Motion::Resting;
    m_setup = setup;
    m_centre = centre;
    m_radius = diameter / 2;
    m_spinFrame = 0;
    m_pose = {};

    Element *bowl
        = addElement(QStringLiteral("roulette.wheelBowl"), squareAround(centre, m_radius), wheelArt::bowl(), layer);
    // The geometry gives radii as shares of the wheel's radius, so each is scaled by m_radius
    // here.
    const qreal disc = wheel::DiscRadius * m_radius;
    m_disc
        = addElement(QStringLiteral("roulette.wheel"), squareAround(centre, disc), wheelArt::disc(setup.layout), layer);
    m_highlight = nullptr;
    if (setup.pocketHighlight) {
        // On the disc, placed in its frame; it turns with the disc as a rotated item of its own,
        // since the disc turns its picture inside its upright square.
        m_highlight = addElement(QStringLiteral("roulette.pocketHighlight"), QRectF(),
            wheelArt::pocketHighlight(setup.layout, 2 * disc), m_disc);
        // Needs m_disc and m_highlight set already, and starts the highlight dark and hidden.
        setPocketHighlight(wheel::HighlightNone);
    }
    m_wheelCentre = nullptr;
    if (setup.centreClip)
        m_wheelCentre = addElement(QStringLiteral("roulette.wheelCentre"),
            squareAround(centre, wheel::CentreRadius * m_radius), wheelArt::wheelCentre(), layer);
    m_ball = addElement(
        QStringLiteral("roulette.ball"), squareAround(centre, wheel::BallRadius * m_radius), wheelArt::ball(), layer);
    // Nothing of the wheel takes the pointer from what lies under it.
    for (Element *element : { bowl, m_disc.data(), m_highlight.data(), m_wheelCentre.data(), m_ball.data() })
        if (element)
            element->setAcceptedMouseButtons(Qt::NoButton);
    applyPose(m_pose);
    if (setup.idleRotation)
        setIdleRotation(true);
}

bool RouletteWheel::startSpin(int number)
{
    // Tested before anything changes, so a refused number leaves the running motion alone. The
    // unchecked spinPose results here and in onFrame rest on this test.
    if (!m_disc || !wheel::pocketAngle(m_setup.layout, number))
        return false;
    m_number = number;
    m_spinLength = wheel::spinFrames(m_setup, number);
    m_spinFrame = 0;
    startFrames(Motion::Spinning);
    // The callback begins at frame 1, so frame 0 is shown here. It must follow startFrames, which
    // saves the m_motionFrom read here.
    applyPose(*wheel::spinPose(m_setup, number, 0, m_motionFrom));
    return true;
}

void RouletteWheel::showRestingResult(int number)
{
    // Any motion ends even when the number then proves to have no pocket.
    rest();
    if (!m_disc)
        return;
    // The disc keeps its present angle; the ball is placed to suit it.
    if (const auto pose = wheel::restingPose(m_setup.layout, number, m_pose.discAngle))
        applyPose(*pose);
}

void RouletteWheel::hideBall()
{
    // A ball out of sight cannot land: a spin ends here.
    if (isSpinning())
        rest();
    wheel::WheelPose pose = m_pose;
    pose.ballVisible = false;
    applyPose(pose);
}

void RouletteWheel::setIdleRotation(bool on)
{
    if (on) {
        // An idle turn already running is not restarted.
        if (!m_disc || isIdling())
            return;
        startFrames(Motion::Idling);
        applyPose(wheel::idlePose(m_motionFrom, 0));
    } else if (isIdling()) {
        rest();
    }
}

void RouletteWheel::stop()
{
    rest();
}

void RouletteWheel::setCentreSpinning(bool spinning)
{
    // State 2 makes the cover's painter draw the blurred turret; any other state draws it at rest.
    if (m_wheelCentre)
        m_wheelCentre->setVisualState(spinning ? 2 : 1);
}

void RouletteWheel::setPocketHighlight(int state)
{
    if (!m_highlight)
        return;
    // State 18 lights number 17, while 0 or a negative state becomes HighlightNone.
    const int shown = state >= 1 && state < wheel::HighlightNone ? state : wheel::HighlightNone;
    m_highlight->setVisualState(shown);
    // Dark, it would still cost a rotated blit every frame.
    m_highlight->setVisible(shown != wheel::HighlightNone);
    const QRectF area = wheelArt::highlightArea(m_setup.layout, m_disc->size().width(), shown);
    if (!area.isEmpty()) {
        m_highlight->setPos(area.topLeft());
        m_highlight->setSize(area.size());
        const qreal half = m_disc->size().width() / 2;
        // The item must turn about the disc's centre, given in its own coordinates. On a disc 400
        // wide with the area starting at (180, 20), that is (20, 180).
        m_highlight->setTransformOriginPoint(QPointF(half, half) - area.topLeft());
    }
}

int RouletteWheel::pocketUnderBall() const
{
    if (!m_pose.ballVisible)
        return -1;
    return wheel::pocketAt(m_setup.layout, m_pose.discAngle, m_pose.ballAngle);
}

void RouletteWheel::startFrames(Motion motion)
{
    m_motion = motion;
    m_motionFrom = m_pose.discAngle;
    // A fresh callback counts from frame 1, which the poses take as their own frame number.
    m_frames = m_scheduler.everyFrame([this](int frame) { onFrame(frame); });
}

void RouletteWheel::rest()
{
    m_motion = Motion::Resting;
    m_frames.cancel();
}

void RouletteWheel::onFrame(int frame)
{
    // A spin cut short here never reaches finishSpin, so no end signal follows.
    if (!m_disc || !m_showing()) {
        rest();
        return;
    }
    switch (m_motion) {
    case Motion::Idling:
        applyPose(wheel::idlePose(m_motionFrom, frame));
        return;
    case Motion::Spinning:
        m_spinFrame = frame;
        applyPose(*wheel::spinPose(m_setup, m_number, frame, m_motionFrom));
        // The last pose is applied before the end is told, and a frame number past the length
        // still ends the spin.
        if (frame >= m_spinLength)
            finishSpin();
        return;
    case Motion::Resting:
        rest();
        return;
    }
}

void RouletteWheel::finishSpin()
{
    rest();
    // Last: the controller may start the next spin from here.
    if (m_setup.endsBySignal && m_ended)
        m_ended();
}

void RouletteWheel::applyPose(const wheel::WheelPose &pose)
{
    m_pose = pose;
    if (m_disc)
        m_disc->setTurn(pose.discAngle);
    if (m_highlight)
        m_highlight->setRotation(pose.discAngle);
    if (m_ball) {
        const qreal half = m_ball->size().width() / 2;
        // polar gives the ball's centre, while setPos wants the corner of its square.
        m_ball->setPos(kit::polar(m_centre, pose.ballRadius * m_radius, pose.ballAngle) - QPointF(half, half));
        m_ball->setVisible(pose.ballVisible);
    }
}
