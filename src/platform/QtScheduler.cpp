/*
 * Runs tasks from one map keyed by id, while handles carry just the id, so a stale id is simply
 * not found. Timed tasks have a QTimer each that reports to onTimer(); frame callbacks share a
 * timer that runs only while at least one of them exists. Callbacks may add or cancel tasks, so
 * the map is brought up to date before they are called.
 */
#include "platform/QtScheduler.h"

#include <QDateTime>

#include <vector>

QtScheduler::QtScheduler(QObject *parent) : QObject(parent)
{
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    // Integer division gives 1000 / 30 = 33 ms per frame.
    m_frameTimer.setInterval(1000 / FramesPerSecond);
    connect(&m_frameTimer, &QTimer::timeout, this, &QtScheduler::onFrame);
}

QtScheduler::~QtScheduler()
{
    // A task's callback may own the handle of a task: it cancels into an empty map.
    auto doomed = std::move(m_tasks);
    m_tasks.clear();
    for (auto &[id, task] : doomed)
        delete task.timer;
}

qint64 QtScheduler::epochMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

ScheduledTask QtScheduler::startTimer(int periodMs, bool singleShot, Task task)
{
    const quint64 id = m_nextId++;
    task.timer = new QTimer;
    task.timer->setTimerType(Qt::PreciseTimer);
    task.timer->setSingleShot(singleShot);
    task.timer->setInterval(qMax(0, periodMs));
    connect(task.timer, &QTimer::timeout, this, [this, id] { onTimer(id); });
    task.timer->start();
    m_tasks.emplace(id, std::move(task));
    return ScheduledTask(this, id);
}

ScheduledTask QtScheduler::singleShot(int delayMs, std::function<void()> fn)
{
    Task task;
    // onTimer() recognises a single shot by a non-empty `once`, so an empty function is replaced
    // by one that does nothing.
    task.once = fn ? std::move(fn) : [] {};
    return startTimer(delayMs, true, std::move(task));
}

ScheduledTask QtScheduler::repeat(int periodMs, int count, std::function<void(int)> onTick, std::function<void()> onEnd)
{
    Task task;
    task.count = count;
    task.tick = std::move(onTick);
    task.end = std::move(onEnd);
    return startTimer(qMax(1, periodMs), false, std::move(task));
}

ScheduledTask QtScheduler::everyFrame(std::function<void(int)> fn)
{
    const quint64 id = m_nextId++;
    Task task;
    task.tick = std::move(fn);
    m_tasks.emplace(id, std::move(task));
    if (m_frameTasks++ == 0)
        m_frameTimer.start();
    return ScheduledTask(this, id);
}

bool QtScheduler::isActive(quint64 id) const
{
    return m_tasks.contains(id);
}

void QtScheduler::cancel(quint64 id)
{
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    if (it->second.timer) {
        it->second.timer->stop();
        // The timer may be the one whose signal is being delivered right now.
        it->second.timer->deleteLater();
    } else if (--m_frameTasks == 0) {
        m_frameTimer.stop();
    }
    m_tasks.erase(it);
}

void QtScheduler::onTimer(quint64 id)
{
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    Task &task = it->second;
    if (task.once) {
        // cancel() erases the task, so the function is moved out first. It then runs with its own
        // id already inactive.
        auto fn = std::move(task.once);
        cancel(id);
        fn();
        return;
    }
    const int tickNo = ++task.fired;
    // The tick is copied because the callback may cancel its own task, which would destroy the
    // stored function while it runs.
    auto tick = task.tick;
    // With a count of 3, ticks 1 and 2 take the path at the bottom. Tick 3 removes the task first,
    // then calls the tick and after it the end function.
    if (task.count > 0 && tickNo >= task.count) {
        auto end = std::move(task.end);
        cancel(id);
        if (tick)
            tick(tickNo);
        if (end)
            end();
        return;
    }
    if (tick)
        tick(tickNo);
}

void QtScheduler::onFrame()
{
    // Callbacks may add or cancel frame tasks; walk a snapshot of the ids.
    std::vector<quint64> ids;
    for (const auto &[id, task] : m_tasks)
        if (!task.timer)
            ids.push_back(id);
    for (quint64 id : ids) {
        auto it = m_tasks.find(id);
        // A callback earlier in this walk may have cancelled this task. One added during the walk
        // is not in the snapshot and gets frame 1 on the next timeout.
        if (it == m_tasks.end())
            continue;
        auto tick = it->second.tick;
        tick(++it->second.fired);
    }
}
