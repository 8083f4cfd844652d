#include "front/httpfront.h"

#include "front/httpworker.h"
#include "front/threadhome.h"
#include "front/tlslistener.h"

#include <QLoggingCategory>
#include <QPointer>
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
    // First the listener, on its own thread, so that no more connections are handed over; then
    // each worker on its own thread, with the connections it serves, while this thread waits: no
    // reply from here can reach a worker half gone.
    m_tlsThread.reset();
    for (size_t i = 0; i < m_threads.size(); ++i)
        deleteOnItsThread(m_workers[i], *m_threads[i]);
    if (m_threads.empty()) {
        for (HttpWorker *worker : m_workers)
            delete worker;
    }
}

std::optional<quint16> HttpFront::listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
    const ListenerLimits &limits, const HttpDeadlines &deadlines, QString *error, const FrontThreads &threads)
{
    QObject *home = this;
    if (threads.ioThreads > 0) {
        // The handshakes run on a thread of their own too, so that a busy game thread never
        // keeps them past their deadline.
        m_tlsThread = std::make_unique<ThreadHome>(m_name + QStringLiteral(" TLS"));
        home = m_tlsThread->home();
    }
    startWorkers(deadlines, threads);
    std::optional<quint16> listening;
    QString why;
    const auto open = [&] {
        auto *server = new TlsListener(m_name, tls, limits, home);
        if (!server->listen(address, port)) {
            why = server->errorString();
            delete server;
            return;
        }
        m_listener = server;
        connect(server, &QTcpServer::newConnection, server, [this] { handOver(); });
        listening = server->serverPort();
    };
    if (m_tlsThread)
        m_tlsThread->run(open);
    else
        open();
    if (!listening) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    qCInfo(lcFront) << m_name << "listening on" << address.toString() << *listening << "with" << m_threads.size()
                    << "I/O threads";
    return listening;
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
        if (worker->thread() == m_listener->thread()) {
            socket->setParent(nullptr);
            worker->serve(socket);
            continue;
        }
        // Not from inside the socket's own signal that handed it out: the socket finishes its
        // handshake's work on this thread first, and moves when nothing of it runs.
        QMetaObject::invokeMethod(
            m_listener, [this, worker, socket = QPointer<QSslSocket>(socket)] { moveToWorker(socket, worker); },
            Qt::QueuedConnection);
    }
}

void HttpFront::moveToWorker(QSslSocket *socket, HttpWorker *worker)
{
    if (!socket)
        return;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    socket->setParent(nullptr);
    socket->moveToThread(worker->thread());
    QMetaObject::invokeMethod(
        worker, [worker, socket] { worker->serve(socket); }, Qt::QueuedConnection);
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
