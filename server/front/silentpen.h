#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <deque>

class QSocketNotifier;

namespace arcade::server {

// Accepted connections that have not sent their first TLS record whole yet, held by their bare
// descriptors in one epoll set: the event loop watches that one descriptor for all of them, and
// one sweep ends those past their deadline. Ten thousand connections that never speak, or send
// their ClientHello a few bytes at a time, cost the loop no more than one.
class SilentPen : public QObject
{
    Q_OBJECT
public:
    SilentPen(int timeoutMs, QObject *parent = nullptr);
    // Closes every descriptor still held.
    ~SilentPen() override;

    // False when the descriptor could not be watched; it stays the caller's then.
    bool add(qintptr descriptor);
    int count() const { return int(m_held.size()); }
    bool isValid() const { return m_epoll >= 0; }

Q_SIGNALS:
    // Its whole first record arrived (or bytes that are no TLS handshake), or its peer went: the
    // descriptor is the receiver's from now on.
    void spoke(qintptr descriptor);
    // Its deadline passed; it is closed already.
    void expired(qintptr descriptor);

private:
    void onReady();
    void sweep();
    void forget(qintptr descriptor);

    struct Deadline {
        qintptr descriptor;
        quint64 serial;
        qint64 atMs;
    };

    int m_timeoutMs;
    int m_epoll = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<qintptr, quint64> m_held; // descriptor -> serial of its entry in m_deadlines
    std::deque<Deadline> m_deadlines; // in deadline order: every entry has the same timeout
    quint64 m_nextSerial = 1;
    QElapsedTimer m_clock;
    QTimer m_sweep;
};

} // namespace arcade::server
