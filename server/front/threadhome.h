#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace arcade::server {

// Deletes `object` on `thread`, whose event loop runs it, while the caller waits, then stops that
// thread: nothing the caller still holds can reach the object half gone, and what was posted to it
// before runs first.
inline void deleteOnItsThread(QObject *object, QThread &thread)
{
    QMetaObject::invokeMethod(
        object, [object] { delete object; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

// A thread of its own with its event loop running, and an object living there for others to be
// made children of: when this goes, they go with it, deleted on their own thread while the caller
// waits.
class ThreadHome
{
public:
    explicit ThreadHome(const QString &name) : m_thread(std::make_unique<QThread>()), m_home(new QObject)
    {
        m_thread->setObjectName(name);
        m_home->moveToThread(m_thread.get());
        m_thread->start();
    }
    ~ThreadHome() { deleteOnItsThread(m_home, *m_thread); }
    ThreadHome(const ThreadHome &) = delete;
    ThreadHome &operator=(const ThreadHome &) = delete;

    // The parent for objects that live on this thread.
    QObject *home() const { return m_home; }
    // Runs `call` on this thread while the caller waits; never from this thread itself.
    void run(const std::function<void()> &call) const
    {
        QMetaObject::invokeMethod(m_home, call, Qt::BlockingQueuedConnection);
    }

private:
    std::unique_ptr<QThread> m_thread;
    QObject *m_home;
};

} // namespace arcade::server
