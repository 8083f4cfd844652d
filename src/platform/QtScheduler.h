/*
 * Declares the scheduler that maps task ids to callbacks and Qt timers. The handles it returns
 * call back into it by id, so it has to outlive them.
 */
#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

// The production scheduler: tasks run on the Qt event loop. All frame callbacks share
// one display-frame timer.
class QtScheduler final : public QObject, public Scheduler
{
    Q_OBJECT
public:
    explicit QtScheduler(QObject *parent = nullptr);
    ~QtScheduler() override;

    qint64 epochMs() const override;
    ScheduledTask singleShot(int delayMs, std::function<void()> fn) override;
    ScheduledTask repeat(
        int periodMs, int count, std::function<void(int)> onTick, std::function<void()> onEnd = {}) override;
    ScheduledTask everyFrame(std::function<void(int)> fn) override;
    bool isActive(quint64 id) const override;
    void cancel(quint64 id) override;

private:
    // A single shot fills `once`; repeating and frame tasks fill `tick`. `fired` counts the calls
    // made so far and supplies the number passed to `tick`.
    struct Task {
        QTimer *timer = nullptr; // null for frame callbacks
        int count = 0;
        int fired = 0;
        std::function<void()> once;
        std::function<void(int)> tick;
        std::function<void()> end;
    };

    ScheduledTask startTimer(int periodMs, bool singleShot, Task task);
    void onTimer(quint64 id);
    void onFrame();

    // Ids start at 1 because a handle treats 0 as "no task".
    quint64 m_nextId = 1;
    std::map<quint64, Task> m_tasks;
    QTimer m_frameTimer;
    // Equals the number of map entries without a timer; the frame timer stops when it reaches 0.
    int m_frameTasks = 0;
};
