#include "front/silentpen.h"

#include <QSocketNotifier>

#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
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

// How many bytes a connection must have sent before its handshake may take a place: its whole
// first TLS record (the ClientHello), or what it sent when that is no TLS handshake record at all,
// which the handshake refuses at once. 0 when the bytes cannot be looked at.
static int firstRecordBytes(int descriptor)
{
    constexpr int HeaderBytes = 5;
    constexpr unsigned char HandshakeRecord = 0x16;
    // TLS allows a little over 16 KiB of ciphertext in a record; a plain ClientHello needs less.
    constexpr int MaxRecordBytes = 16384 + 2048;
    std::array<unsigned char, HeaderBytes> header {};
    const ssize_t peeked = ::recv(descriptor, header.data(), header.size(), MSG_PEEK | MSG_DONTWAIT);
    if (peeked <= 0 || header[0] != HandshakeRecord)
        return 0;
    if (peeked < HeaderBytes)
        return HeaderBytes;
    return HeaderBytes + qMin(MaxRecordBytes, (header[3] << 8) | header[4]);
}

static int queuedBytes(int descriptor)
{
    int queued = 0;
    return ::ioctl(descriptor, FIONREAD, &queued) == 0 ? queued : 0;
}

void SilentPen::onReady()
{
    std::array<epoll_event, EventsPerWake> events {};
    const int ready = ::epoll_wait(m_epoll, events.data(), int(events.size()), 0);
    for (int i = 0; i < ready; ++i) {
        const epoll_event &event = events[std::size_t(i)];
        const int descriptor = event.data.fd;
        if (!m_held.contains(descriptor))
            continue;
        // A ClientHello sent by halves would otherwise hold a handshake place to its deadline:
        // until the whole first record is here the connection stays in the pen, the kernel told
        // to wake us only when it is.
        const bool closing = event.events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR);
        const int wanted = closing ? 0 : firstRecordBytes(descriptor);
        if (wanted > queuedBytes(descriptor)) {
            ::setsockopt(descriptor, SOL_SOCKET, SO_RCVLOWAT, &wanted, sizeof wanted);
            continue;
        }
        forget(descriptor);
        if (wanted > 1) {
            const int one = 1;
            ::setsockopt(descriptor, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
        }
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
