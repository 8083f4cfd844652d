#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <map>

// A scheduler on a virtual clock: nothing happens until advance() moves the clock, and
// then every due task fires in time order (ties in the order they were scheduled).
// A 60-second draw cycle runs in microseconds and always the same way.
class VirtualScheduler final : public Scheduler
{
public:
    explicit VirtualScheduler(qint64 epochMs = 1767225600000); // 2026-01-01T00:00:00Z
    ~VirtualScheduler() override;

    qint64 epochMs() const override { return m_epochBaseMs + m_nowUs / 1000; }
    qint64 elapsedMs() const { return m_nowUs / 1000; }

    ScheduledTask singleShot(int delayMs, std::function<void()> fn) override;
    ScheduledTask repeat(
        int periodMs, int count, std::function<void(int)> onTick, std::function<void()> onEnd = {}) override;
    ScheduledTask everyFrame(std::function<void(int)> fn) override;
    bool isActive(quint64 id) const override { return m_tasks.contains(id); }
    void cancel(quint64 id) override { m_tasks.erase(id); }

    // Moves the clock forward, firing everything that falls due on the way.
    void advance(int ms);
    // Runs delayed calls and anything else due now.
    void runPending() { advance(0); }
    // Advances one display frame at a time until `done` holds or `maxMs` passed.
    bool advanceUntil(const std::function<bool()> &done, int maxMs);
    int activeCount() const { return int(m_tasks.size()); }

private:
    enum class Kind { Once, Repeat, Frame };
    struct Task {
        Kind kind = Kind::Once;
        qint64 dueUs = 0;
        quint64 order = 0;
        qint64 periodUs = 0;
        int count = 0;
        int fired = 0;
        qint64 frameSlot = 0;
        std::function<void()> once;
        std::function<void(int)> tick;
        std::function<void()> end;
    };

    ScheduledTask add(Task task);
    void fire(quint64 id);
    static qint64 frameTimeUs(qint64 slot);

    qint64 m_epochBaseMs;
    qint64 m_nowUs = 0;
    quint64 m_nextId = 1;
    std::map<quint64, Task> m_tasks;
};
