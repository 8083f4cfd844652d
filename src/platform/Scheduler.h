#pragma once

#include <QtGlobal>

#include <functional>

class Scheduler;

// Handle of one scheduled task. Cancels the task when destroyed or reassigned,
// so a controller that owns its handles can never leave a timer running behind it.
class ScheduledTask
{
public:
    ScheduledTask() = default;
    ScheduledTask(Scheduler *scheduler, quint64 id) : m_scheduler(scheduler), m_id(id) { }
    ScheduledTask(ScheduledTask &&other) noexcept;
    ScheduledTask &operator=(ScheduledTask &&other) noexcept;
    ScheduledTask(const ScheduledTask &) = delete;
    ScheduledTask &operator=(const ScheduledTask &) = delete;
    ~ScheduledTask();

    void cancel();
    bool isActive() const;
    quint64 id() const { return m_id; }

private:
    Scheduler *m_scheduler = nullptr;
    quint64 m_id = 0;
};

enum class Easing { Linear, OutQuad, InOutQuad, OutCubic };
double applyEasing(Easing easing, double progress);

// Every timer, frame callback and animation of the client goes through a Scheduler.
// The Qt implementation runs on the event loop; tests use a virtual clock.
class Scheduler
{
public:
    static constexpr int FramesPerSecond = 30;

    virtual ~Scheduler() = default;

    // Milliseconds since the Unix epoch on this scheduler's clock.
    virtual qint64 epochMs() const = 0;

    // Runs `fn` once, `delayMs` from now. A delay of 0 is a delayed call: it runs after
    // the current event has been handled, never inside the caller.
    [[nodiscard]] virtual ScheduledTask singleShot(int delayMs, std::function<void()> fn) = 0;

    // Ticks `count` times, every `periodMs`, passing the tick number 1..count; then calls
    // `onEnd` once. A count of 0 or less repeats until cancelled and never ends.
    [[nodiscard]] virtual ScheduledTask repeat(
        int periodMs, int count, std::function<void(int)> onTick, std::function<void()> onEnd = {})
        = 0;

    // Calls `fn` on every display frame with the frame number, counting from 1.
    [[nodiscard]] virtual ScheduledTask everyFrame(std::function<void(int)> fn) = 0;

    // Moves a value from 0 to 1 over `durationMs`, one step per display frame. Each step
    // is a pure function of the frame number, so the last frame always lands exactly on 1.
    [[nodiscard]] ScheduledTask tween(
        int durationMs, Easing easing, std::function<void(double)> apply, std::function<void()> onDone = {});

    virtual bool isActive(quint64 id) const = 0;
    virtual void cancel(quint64 id) = 0;
};

int framesFor(int durationMs);
