#pragma once

#include "platform/Scheduler.h"

#include <functional>

// A game's countdown ticker: one tick every second, a planned number of times, then one
// end notification. Replacing it always stops the running ticker and detaches its
// handlers first, so a replaced ticker delivers nothing more. Idle until first replaced.
class DrawClock
{
public:
    static constexpr int TickMs = 1000;

    explicit DrawClock(Scheduler &scheduler) : m_scheduler(scheduler) { }

    void replace(int ticks, std::function<void()> onTick, std::function<void()> onEnd);
    void stop();

    bool isRunning() const { return m_task.isActive(); }
    int plannedTicks() const { return m_planned; }
    int ticksDone() const { return m_done; }

private:
    Scheduler &m_scheduler;
    ScheduledTask m_task;
    int m_planned = 0;
    int m_done = 0;
};
