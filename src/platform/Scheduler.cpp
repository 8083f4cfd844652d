/*
 * Holds the parts that work the same on every scheduler: the owning handle, the easing curves and
 * the tween. A tween is built on everyFrame(), turning frame numbers into eased progress and
 * cancelling itself after the last one. Handles act through the scheduler's virtual cancel() and
 * isActive().
 */
#include "platform/Scheduler.h"

#include <QEasingCurve>

#include <cmath>
#include <memory>

ScheduledTask::ScheduledTask(ScheduledTask &&other) noexcept
    : m_scheduler(std::exchange(other.m_scheduler, nullptr)), m_id(std::exchange(other.m_id, 0))
{
}

ScheduledTask &ScheduledTask::operator=(ScheduledTask &&other) noexcept
{
    // The old task is cancelled before the new one is taken over. Without the self check,
    // assigning a handle to itself would cancel its own task.
    if (this != &other) {
        cancel();
        m_scheduler = std::exchange(other.m_scheduler, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ScheduledTask::~ScheduledTask()
{
    cancel();
}

void ScheduledTask::cancel()
{
    if (m_scheduler && m_id)
        m_scheduler->cancel(m_id);
    m_scheduler = nullptr;
    m_id = 0;
}

bool ScheduledTask::isActive() const
{
    return m_scheduler && m_id && m_scheduler->isActive(m_id);
}

double applyEasing(Easing easing, double progress)
{
    switch (easing) {
    case Easing::Linear:
        return progress;
    case Easing::OutQuad:
        return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(progress);
    case Easing::InOutQuad:
        return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
    case Easing::OutCubic:
        return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
    }
    return progress;
}

int framesFor(int durationMs)
{
    // Rounds to the nearest frame but never below 1, which keeps the tween's division valid: 500
    // ms gives 15 frames, and 10 ms gives 0.3, raised to 1.
    return qMax(1, int(std::lround(durationMs * Scheduler::FramesPerSecond / 1000.0)));
}

ScheduledTask Scheduler::tween(
    int durationMs, Easing easing, std::function<void(double)> apply, std::function<void()> onDone)
{
    const int frames = framesFor(durationMs);
    // The task cancels itself from inside its own frame callback, so it keeps its id in a
    // shared slot rather than in the handle the caller owns.
    auto self = std::make_shared<quint64>(0);
    ScheduledTask task
        = everyFrame([this, frames, easing, apply = std::move(apply), onDone = std::move(onDone), self](int frame) {
              apply(applyEasing(easing, double(qMin(frame, frames)) / frames));
              if (frame >= frames) {
                  // Cancelling drops the stored callback while it is running. Both schedulers call
                  // a copy of it, so `onDone` is still alive on the next line, and it may start a
                  // new tween.
                  cancel(*self);
                  if (onDone)
                      onDone();
              }
          });
    *self = task.id();
    return task;
}
