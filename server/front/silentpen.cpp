#include "front/silentpen.h"

#include <QSocketNotifier>

#include <sys/epoll.h>
#include <unistd.h>

#include <array>

namespace arcade::server {

namespace {

// Events taken per wake-up, so that one turn of the loop stays short.
constexpr int EventsPerWake = 256;

} // namespace

SilentPen::SilentPen(int timeoutMs, QObject *parent)
    : QObject(parent), m_timeoutMs(qMax(1, timeoutMs)), m_epoll(::epoll_create1(EPOLL_CLOEXEC))
{
    m_clock.start();
    if (m_epoll >= 0) {
        m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SilentPen::onReady);
    }
    // Late by at most an eighth of the timeout, and never more than a quarter second.
    m_sweep.setInterval(qBound(10, m_timeoutMs / 8, 250));
    connect(&m_sweep, &QTimer::timeout, this, &SilentPen::sweep);
}

SilentPen::~SilentPen()
{
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        ::close(int(it.key()));
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool SilentPen::add(qintptr descriptor)
{
    if (m_epoll < 0)
        return false;
    epoll_event event {};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = int(descriptor);
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, int(descriptor), &event) != 0)
        return false;
    const quint64 serial = m_nextSerial++;
    m_held.insert(descriptor, serial);
    m_deadlines.push_back({ descriptor, serial, m_clock.elapsed() + m_timeoutMs });
    if (!m_sweep.isActive())
        m_sweep.start();
    return true;
}

void SilentPen::onReady()
{
    std::array<epoll_event, EventsPerWake> events {};
    const int ready = ::epoll_wait(m_epoll, events.data(), int(events.size()), 0);
    for (int i = 0; i < ready; ++i) {
        const qintptr descriptor = events[std::size_t(i)].data.fd;
        if (!m_held.contains(descriptor))
            continue;
        forget(descriptor);
        Q_EMIT spoke(descriptor);
    }
}

void SilentPen::sweep()
{
    const qint64 now = m_clock.elapsed();
    while (!m_deadlines.empty() && m_deadlines.front().atMs <= now) {
        const Deadline due = m_deadlines.front();
        m_deadlines.pop_front();
        // An entry whose descriptor spoke (and may be in use again by now) is stale.
        if (m_held.value(due.descriptor) != due.serial)
            continue;
        forget(due.descriptor);
        ::close(int(due.descriptor));
        Q_EMIT expired(due.descriptor);
    }
    if (m_deadlines.empty())
        m_sweep.stop();
}

void SilentPen::forget(qintptr descriptor)
{
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, int(descriptor), nullptr);
    m_held.remove(descriptor);
}

} // namespace arcade::server
