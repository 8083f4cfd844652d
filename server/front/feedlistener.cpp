#include "front/feedlistener.h"

#include "front/feedworker.h"
#include "front/threadhome.h"
#include "front/tlslistener.h"
#include "protocol/FeedFraming.h"

#include <QJsonDocument>
#include <QSslSocket>
#include <QThread>

namespace arcade::server {

namespace {

// Closes and refusals are logged at most once per this.
constexpr int TallyIntervalMs = 10000;

} // namespace

FeedListener::FeedListener(const QString &name, TokenCheck checkToken, const FeedLimits &limits,
    std::shared_ptr<FeedBudget> budget, QObject *parent)
    : QObject(parent),
      m_name(name),
      m_checkToken(std::move(checkToken)),
      m_limits(limits),
      m_budget(budget ? std::move(budget) : std::make_shared<FeedBudget>(DefaultBudgetBytes)),
      m_refusals(new RefusalTally(name + QStringLiteral(" feed"), lcFeed(), TallyIntervalMs, this))
{
    m_limits.maxMessageBytes = qMax<qsizetype>(1, m_limits.maxMessageBytes);
    m_limits.greetingTimeoutMs = qMax(1, m_limits.greetingTimeoutMs);
    m_limits.maxPendingWriteBytes = qMax<qint64>(1, m_limits.maxPendingWriteBytes);
    m_limits.maxMessagesPerSecond = qMax(1, m_limits.maxMessagesPerSecond);
    m_limits.messageTimeoutMs = qMax(1, m_limits.messageTimeoutMs);
}

FeedListener::~FeedListener()
{
    // First the listener, on its own thread, so that no more connections are handed over; then
    // each worker on its own thread, with the connections it serves, while this thread waits:
    // nothing posted from here can reach a worker half gone, and a worker never waits for this
    // thread. What they posted here meanwhile goes with this object.
    if (m_tlsThread)
        m_tlsThread.reset();
    else
        delete m_listener;
    m_listener = nullptr;
    for (size_t i = 0; i < m_threads.size(); ++i)
        deleteOnItsThread(m_workers[i], *m_threads[i]);
    if (m_threads.empty()) {
        for (FeedWorker *worker : m_workers)
            delete worker;
    }
}

void FeedListener::setMetrics(Metrics &metrics)
{
    m_metrics = &metrics;
    // On the listener's own thread: once this returns, nothing there still reports to the metrics
    // before.
    if (m_listener)
        onListenerThread([this, &metrics] { m_listener->setMetrics(metrics); });
}

void FeedListener::onListenerThread(const std::function<void()> &call)
{
    if (m_tlsThread)
        m_tlsThread->run(call);
    else
        call();
}

void FeedListener::tallyRefusal(const QString &reason)
{
    m_refusals->count(reason);
}

std::optional<quint16> FeedListener::listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
    const ListenerLimits &limits, QString *error, int ioThreads)
{
    QObject *home = this;
    if (ioThreads > 0) {
        // The handshakes run on a thread of their own, so that a busy main thread never keeps
        // them past their deadline, nor they the games.
        m_tlsThread = std::make_unique<ThreadHome>(m_name + QStringLiteral(" feed TLS"));
        home = m_tlsThread->home();
    }
    // Before the first connection: every connection handed out needs its worker.
    startWorkers(ioThreads);
    QString why;
    onListenerThread([&] {
        auto *listener = new TlsListener(m_name, tls, limits, home);
        listener->setMetrics(*m_metrics);
        if (!listener->listen(address, port)) {
            why = listener->errorString();
            delete listener;
            return;
        }
        // Queued: the socket is still inside its handshake's last step when it announces itself,
        // its final bytes not yet written; only after that may it move to another thread.
        connect(
            listener, &QTcpServer::newConnection, listener, [this] { take(); }, Qt::QueuedConnection);
        m_listener = listener;
        m_port = listener->serverPort();
    });
    if (!m_listener) {
        if (error)
            *error = QStringLiteral("%1 feed: %2").arg(m_name, why);
        return std::nullopt;
    }
    qCInfo(lcFeed) << m_name << "feed listening on" << address.toString() << m_port << "with" << m_threads.size()
                   << "I/O threads";
    return m_port;
}

void FeedListener::startWorkers(int ioThreads)
{
    const int count = qMax(1, ioThreads);
    for (int i = 0; i < count; ++i) {
        auto *worker = new FeedWorker(m_name, m_limits, m_budget);
        // Queued even on this thread: a worker's news comes in turns of its own, as from a thread.
        connect(worker, &FeedWorker::greetingArrived, this, &FeedListener::onGreeting, Qt::QueuedConnection);
        connect(worker, &FeedWorker::messageArrived, this, &FeedListener::onMessage, Qt::QueuedConnection);
        connect(worker, &FeedWorker::dropped, this, &FeedListener::onDropped, Qt::QueuedConnection);
        if (ioThreads > 0) {
            auto thread = std::make_unique<QThread>();
            thread->setObjectName(QStringLiteral("%1 feed I/O %2").arg(m_name).arg(i + 1));
            worker->moveToThread(thread.get());
            thread->start();
            m_threads.push_back(std::move(thread));
        }
        m_workers.push_back(worker);
    }
    m_served = std::make_unique<std::atomic<int>[]>(m_workers.size());
}

QList<int> FeedListener::connectionsPerIoThread() const
{
    QList<int> counts;
    if (!m_threads.empty()) {
        for (size_t i = 0; i < m_workers.size(); ++i)
            counts.append(m_served[i].load());
    }
    return counts;
}

void FeedListener::post(size_t worker, std::function<void(FeedWorker &)> call)
{
    QMetaObject::invokeMethod(
        m_workers[worker], [worker = m_workers[worker], call = std::move(call)] { call(*worker); },
        Qt::QueuedConnection);
}

void FeedListener::take()
{
    while (m_listener->hasPendingConnections()) {
        QTcpSocket *taken = m_listener->nextPendingConnection();
        auto *socket = qobject_cast<QSslSocket *>(taken);
        if (!socket) {
            taken->abort();
            taken->deleteLater();
            continue;
        }
        const ConnectionId id = m_nextId++;
        const size_t worker = leastBusyWorker();
        ++m_served[worker];
        // Into the table before the worker can report anything of it: what the worker tells this
        // thread is queued after this.
        QMetaObject::invokeMethod(
            this, [this, id, worker] { onTaken(id, worker); }, Qt::AutoConnection);
        socket->setParent(nullptr);
        socket->moveToThread(m_workers[worker]->thread());
        post(worker, [socket, id](FeedWorker &to) { to.serve(socket, id); });
    }
}

size_t FeedListener::leastBusyWorker()
{
    // Ties go round in turn.
    const size_t count = m_workers.size();
    size_t best = m_nextWorker % count;
    for (size_t step = 1; step < count; ++step) {
        const size_t i = (m_nextWorker + step) % count;
        if (m_served[i] < m_served[best])
            best = i;
    }
    m_nextWorker = best + 1;
    return best;
}

void FeedListener::onTaken(ConnectionId id, size_t worker)
{
    m_connections.insert(id, { worker, std::nullopt });
    m_metrics->feedConnections(m_name, +1);
}

void FeedListener::onGreeting(ConnectionId id, const QString &token)
{
    const auto connection = m_connections.find(id);
    if (connection == m_connections.end())
        return; // closed meanwhile
    const auto session = m_checkToken(token);
    if (!session) {
        drop(id, QStringLiteral("greeted without a session that may play here"), true);
        return;
    }
    connection->session = *session;
    ++m_greeted;
    // Posted before anything the game sends it on hearing of the greeting.
    post(connection->worker, [id](FeedWorker &worker) { worker.admit(id); });
    qCDebug(lcFeed) << m_name << "greeted by user" << session->account;
    Q_EMIT greeted(id, session->account);
}

void FeedListener::onMessage(ConnectionId id, const QJsonObject &message)
{
    const auto connection = m_connections.constFind(id);
    if (connection == m_connections.cend() || !connection->session)
        return; // closed meanwhile, or its greeting refused
    const FeedSession session = *connection->session;
    // Whatever arrives after the session ended is not the player's any more.
    if (m_checkSession && !m_checkSession(session)) {
        drop(id, QStringLiteral("outlived its session"), false);
        return;
    }
    m_metrics->feedMessageReceived(m_name);
    Q_EMIT messageReceived(id, session.account, message);
}

void FeedListener::onDropped(ConnectionId id, const QString &why, bool misbehaved)
{
    const auto connection = m_connections.constFind(id);
    if (connection == m_connections.cend())
        return;
    --m_served[connection->worker];
    m_greeted -= connection->session.has_value();
    m_connections.erase(connection);
    m_metrics->feedConnections(m_name, -1);
    if (misbehaved)
        m_refusals->count(QStringLiteral("connection closed that ") + why);
    Q_EMIT closed(id);
}

void FeedListener::drop(ConnectionId id, const QString &why, bool misbehaved)
{
    const auto connection = m_connections.constFind(id);
    if (connection == m_connections.cend())
        return;
    qCDebug(lcFeed) << m_name << "closing a connection that" << why;
    post(connection->worker, [id](FeedWorker &worker) { worker.close(id); });
    onDropped(id, why, misbehaved);
}

void FeedListener::broadcast(const QJsonObject &message)
{
    broadcastRaw(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void FeedListener::broadcastRaw(const QByteArray &message, qsizetype chunkBytes)
{
    const auto frame = FeedFramer::frame(message);
    if (!frame)
        return; // compact JSON escapes every zero character, so only raw text gets here
    // One frame, shared by every thread: its bytes are copied by none.
    for (size_t i = 0; i < m_workers.size(); ++i)
        post(i, [frame = *frame, chunkBytes](FeedWorker &worker) { worker.broadcast(frame, chunkBytes); });
    if (m_greeted > 0)
        m_metrics->feedMessageSent(m_name, m_greeted);
}

bool FeedListener::send(ConnectionId id, const QJsonObject &message)
{
    const auto connection = m_connections.constFind(id);
    const auto frame = FeedFramer::frame(QJsonDocument(message).toJson(QJsonDocument::Compact));
    if (connection == m_connections.cend() || !connection->session || !frame)
        return false;
    post(connection->worker, [id, frame = *frame](FeedWorker &worker) { worker.send(id, frame); });
    m_metrics->feedMessageSent(m_name);
    return true;
}

void FeedListener::close(ConnectionId id)
{
    drop(id, QStringLiteral("closed by us"), false);
}

void FeedListener::closeAll()
{
    for (const ConnectionId id : m_connections.keys())
        close(id);
}

int FeedListener::closeUnless(const SessionCheck &stillAdmitted)
{
    QList<ConnectionId> ended;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it->session && !stillAdmitted(*it->session))
            ended.append(it.key());
    }
    for (const ConnectionId id : ended)
        drop(id, QStringLiteral("outlived its session"), false);
    return int(ended.size());
}

} // namespace arcade::server
