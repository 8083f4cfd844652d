#pragma once

#include "front/callqueue.h"
#include "front/httpcall.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

#include <memory>
#include <optional>
#include <vector>

class QSslSocket;
class QThread;

namespace arcade::server {

class HttpWorker;
class ThreadHome;
class TlsListener;
struct ListenerLimits;

// Where a front serves its connections once their handshake is done.
struct FrontThreads {
    // Threads of their own, each with its own event loop and its share of the connections; 0
    // serves them on the front's thread and calls the handler at once.
    int ioThreads = 0;
    // With I/O threads: the calls reach the handler on the front's thread in turns, each turn's
    // store work in this group (see CallQueue).
    CallGroup group;
};

// HTTPS front of one port: the bounded TLS listener runs the handshakes, on a thread of its own
// when the front has I/O threads; each connection is then served by one HTTP worker, which counts
// its buffered bytes and cuts off an over-long request with 413 before it is held whole. The
// handler always runs on the front's thread.
class HttpFront : public QObject
{
    Q_OBJECT
public:
    HttpFront(const QString &name, CallHandler handler, QObject *parent = nullptr);
    ~HttpFront() override;

    std::optional<quint16> listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
        const ListenerLimits &limits, const HttpDeadlines &deadlines, QString *error, const FrontThreads &threads = {});
    // The listener once listen() succeeded; its counters may be read from here.
    TlsListener *listener() const { return m_listener; }
    // The connections each I/O thread serves now; empty without I/O threads.
    QList<int> connectionsPerIoThread() const;

private:
    void startWorkers(const HttpDeadlines &deadlines, const FrontThreads &threads);
    // These three run on the listener's thread.
    void handOver();
    void moveToWorker(QSslSocket *socket, HttpWorker *worker);
    HttpWorker *leastBusyWorker();

    QString m_name;
    CallHandler m_handler;
    TlsListener *m_listener = nullptr;
    std::unique_ptr<ThreadHome> m_tlsThread; // with I/O threads: the listener's
    CallQueue *m_queue = nullptr;
    std::vector<HttpWorker *> m_workers;
    std::vector<std::unique_ptr<QThread>> m_threads;
    size_t m_nextWorker = 0;
};

} // namespace arcade::server
