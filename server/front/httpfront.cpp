#include "front/httpfront.h"

#include "front/httpworker.h"
#include "front/tlslistener.h"

#include <QLoggingCategory>
#include <QSslSocket>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFront, "arcade.server.front")

namespace arcade::server {

HttpFront::HttpFront(const QString &name, CallHandler handler, QObject *parent)
    : QObject(parent), m_name(name), m_handler(std::move(handler))
{
}

HttpFront::~HttpFront()
{
    // Each worker goes on its own thread, with the connections it serves, while this thread waits:
    // no reply from here can reach a worker half gone.
    for (size_t i = 0; i < m_threads.size(); ++i) {
        QMetaObject::invokeMethod(
            m_workers[i], [worker = m_workers[i]] { delete worker; }, Qt::BlockingQueuedConnection);
        m_threads[i]->quit();
        m_threads[i]->wait();
    }
    if (m_threads.empty()) {
        for (HttpWorker *worker : m_workers)
            delete worker;
    }
}

std::optional<quint16> HttpFront::listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
    const ListenerLimits &limits, const HttpDeadlines &deadlines, QString *error, const FrontThreads &threads)
{
    auto *server = new TlsListener(m_name, tls, limits, this);
    if (!server->listen(address, port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return std::nullopt;
    }
    m_listener = server;
    startWorkers(deadlines, threads);
    // Queued: the socket is still inside its handshake's last step when it announces itself, its
    // final bytes not yet written; moved to another thread then, it is left writing from this one.
    connect(server, &QTcpServer::newConnection, this, &HttpFront::handOver, Qt::QueuedConnection);
    qCInfo(lcFront) << m_name << "listening on" << address.toString() << server->serverPort() << "with"
                    << m_threads.size() << "I/O threads";
    return server->serverPort();
}

void HttpFront::startWorkers(const HttpDeadlines &deadlines, const FrontThreads &threads)
{
    if (threads.ioThreads <= 0) {
        m_workers.push_back(new HttpWorker(m_name, deadlines, m_handler));
        return;
    }
    m_queue = new CallQueue(m_handler, threads.group, this);
    const CallHandler toQueue
        = [queue = m_queue](const HttpCall &call, const Respond &respond) { queue->post(call, respond); };
    for (int i = 0; i < threads.ioThreads; ++i) {
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(QStringLiteral("%1 I/O %2").arg(m_name).arg(i + 1));
        auto *worker = new HttpWorker(m_name, deadlines, toQueue);
        worker->moveToThread(thread.get());
        thread->start();
        m_workers.push_back(worker);
        m_threads.push_back(std::move(thread));
    }
}

void HttpFront::handOver()
{
    while (QTcpSocket *next = m_listener->nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(next);
        if (!socket) {
            next->deleteLater();
            continue;
        }
        HttpWorker *worker = leastBusyWorker();
        socket->setParent(nullptr);
        if (worker->thread() == thread()) {
            worker->serve(socket);
            continue;
        }
        socket->moveToThread(worker->thread());
        QMetaObject::invokeMethod(
            worker, [worker, socket] { worker->serve(socket); }, Qt::QueuedConnection);
    }
}

QList<int> HttpFront::connectionsPerIoThread() const
{
    QList<int> counts;
    if (!m_threads.empty()) {
        for (const HttpWorker *worker : m_workers)
            counts.append(worker->connections());
    }
    return counts;
}

HttpWorker *HttpFront::leastBusyWorker()
{
    // The counts lag behind the connections handed over just now, so ties go round in turn.
    const size_t count = m_workers.size();
    size_t best = m_nextWorker % count;
    for (size_t step = 1; step < count; ++step) {
        const size_t i = (m_nextWorker + step) % count;
        if (m_workers[i]->connections() < m_workers[best]->connections())
            best = i;
    }
    m_nextWorker = best + 1;
    return m_workers[best];
}

} // namespace arcade::server
