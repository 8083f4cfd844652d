/*
 * Simulates time with a microsecond counter that moves only inside advance(). That method
 * repeatedly picks the earliest due task, sets the clock to its due time and lets fire() run it,
 * until nothing is due by the target. Tasks live in one map, and fire() reschedules or erases a
 * task before calling its callback, because the callback may change the map.
 */
#include "platform/VirtualScheduler.h"

#include <limits>

VirtualScheduler::VirtualScheduler(qint64 epochMs) : m_epochBaseMs(epochMs)
{
}

VirtualScheduler::~VirtualScheduler()
{
    // A task's callback may own the handle of a task: it cancels into an empty map.
    auto doomed = std::move(m_tasks);
    m_tasks.clear();
}

// Rounds up, so frames 1, 2 and 3 fall at 33334, 66667 and 100000 µs. Rounded down, frame 1 would
// be at 33333 µs, where everyFrame() still computes slot 1 and would hand out the same frame
// again.
qint64 VirtualScheduler::frameTimeUs(qint64 slot)
{
    return (slot * 1000000 + Scheduler::FramesPerSecond - 1) / Scheduler::FramesPerSecond;
}

ScheduledTask VirtualScheduler::add(Task task)
{
    const quint64 id = m_nextId++;
    task.order = id;
    m_tasks.emplace(id, std::move(task));
    return ScheduledTask(this, id);
}

ScheduledTask VirtualScheduler::singleShot(int delayMs, std::function<void()> fn)
{
    Task task;
    task.kind = Kind::Once;
    task.dueUs = m_nowUs + qint64(qMax(0, delayMs)) * 1000;
    task.once = std::move(fn);
    return add(std::move(task));
}

ScheduledTask VirtualScheduler::repeat(
    int periodMs, int count, std::function<void(int)> onTick, std::function<void()> onEnd)
{
    const qint64 period = qint64(qMax(1, periodMs)) * 1000;
    Task task;
    task.kind = Kind::Repeat;
    task.dueUs = m_nowUs + period;
    task.periodUs = period;
    task.count = count;
    task.tick = std::move(onTick);
    task.end = std::move(onEnd);
    return add(std::move(task));
}

// The first call comes on the next grid point strictly after now. At 0 the slot is 1, due at 33334
// µs; at 50 ms it is 50000 * 30 / 1000000 + 1 = 2, due at 66667 µs.
ScheduledTask VirtualScheduler::everyFrame(std::function<void(int)> fn)
{
    // All frame callbacks share one frame grid, as they would on a real display.
    const qint64 slot = m_nowUs * FramesPerSecond / 1000000 + 1;
    Task task;
    task.kind = Kind::Frame;
    task.dueUs = frameTimeUs(slot);
    task.frameSlot = slot;
    task.tick = std::move(fn);
    return add(std::move(task));
}

void VirtualScheduler::advance(int ms)
{
    const qint64 target = m_nowUs + qint64(qMax(0, ms)) * 1000;
    // The search starts afresh after each task, since a callback can add or cancel others. A task
    // added with a due time up to the target still runs in this call.
    for (;;) {
        quint64 nextId = 0;
        qint64 nextDue = std::numeric_limits<qint64>::max();
        quint64 nextOrder = 0;
        for (const auto &[id, task] : m_tasks) {
            if (task.dueUs < nextDue || (task.dueUs == nextDue && task.order < nextOrder)) {
                nextId = id;
                nextDue = task.dueUs;
                nextOrder = task.order;
            }
        }
        // Ids start at 1, so 0 means that the map is empty.
        if (!nextId || nextDue > target)
            break;
        m_nowUs = qMax(m_nowUs, nextDue);
        fire(nextId);
    }
    m_nowUs = target;
}

void VirtualScheduler::fire(quint64 id)
{
    Task &task = m_tasks.at(id);
    switch (task.kind) {
    case Kind::Once: {
        auto fn = std::move(task.once);
        // Erasing first makes the id inactive while its function runs, as in the Qt scheduler.
        m_tasks.erase(id);
        if (fn)
            fn();
        return;
    }
    case Kind::Repeat: {
        const int tickNo = ++task.fired;
        auto tick = task.tick;
        if (task.count > 0 && tickNo >= task.count) {
            auto end = std::move(task.end);
            m_tasks.erase(id);
            if (tick)
                tick(tickNo);
            if (end)
                end();
            return;
        }
        // The next due time is counted from the previous one, so a 100 ms period stays at 100,
        // 200, 300 without drift. `task` must not be used after the tick, which may have erased
        // it.
        task.dueUs += task.periodUs;
        // A fresh order number puts the task behind those already waiting for the same moment.
        task.order = m_nextId++;
        if (tick)
            tick(tickNo);
        return;
    }
    case Kind::Frame: {
        const int frameNo = ++task.fired;
        auto tick = task.tick;
        task.dueUs = frameTimeUs(++task.frameSlot);
        task.order = m_nextId++;
        tick(frameNo);
        return;
    }
    }
}

// The condition is checked before the limit, so one met on the last step still counts. Steps are
// 33 ms and are not cut short: starting at 0 with `maxMs` 100, the clock passes 33, 66 and 99 and
// gives up at 132.
bool VirtualScheduler::advanceUntil(const std::function<bool()> &done, int maxMs)
{
    const qint64 limit = m_nowUs + qint64(maxMs) * 1000;
    while (!done()) {
        if (m_nowUs >= limit)
            return false;
        advance(1000 / FramesPerSecond);
    }
    return true;
}
