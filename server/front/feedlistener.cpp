#include "front/feedlistener.h"

#include "protocol/FeedFraming.h"
#include "protocol/FeedGreeting.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFeed, "arcade.server.feed")

namespace arcade::server {

namespace {

// Read at most this much at a time, so one busy peer cannot hold the loop for long.
constexpr qint64 ReadChunkBytes = 16 * 1024;
// Closes and refusals are logged at most once per this.
constexpr int TallyIntervalMs = 10000;

} // namespace

struct FeedListener::Connection {
    explicit Connection(qsizetype maxMessageBytes) : framer(maxMessageBytes) { }

    ConnectionId id = 0;
    QSslSocket *socket = nullptr;
    QTimer *greetingDeadline = nullptr; // a child of the socket; gone once greeted
    FeedFramer framer;
    std::optional<FeedSession> session; // set by the greeting
    // The message rate: a bucket of one second's messages, refilled as time passes.
    double tokens = 0;
    qint64 refilledMs = 0;
    qint64 heldBytes = 0; // of the unfinished message, counted in the budget
    QTimer *messageDeadline = nullptr; // a child of the socket; runs while a message is unfinished
};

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
    m_clock.start();
}

void FeedListener::tallyRefusal(const QString &reason)
{
    m_refusals->count(reason);
}

FeedListener::~FeedListener()
{
    // The sockets still open must not call back into this half-destroyed object.
    const auto connections = std::exchange(m_connections, {});
    for (const auto &connection : connections) {
        QObject::disconnect(connection->socket, nullptr, this, nullptr);
        connection->socket->abort();
        delete connection->socket;
    }
}

std::optional<quint16> FeedListener::listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
    const ListenerLimits &limits, QString *error)
{
    auto *listener = new TlsListener(m_name, tls, limits, this);
    listener->setMetrics(*m_metrics);
    if (!listener->listen(address, port)) {
        if (error)
            *error = QStringLiteral("%1 feed: %2").arg(m_name, listener->errorString());
        delete listener;
        return std::nullopt;
    }
    connect(listener, &QTcpServer::newConnection, this, &FeedListener::take);
    m_listener = listener;
    return listener->serverPort();
}

quint16 FeedListener::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

int FeedListener::greetedCount() const
{
    int greeted = 0;
    for (const auto &connection : m_connections)
        greeted += connection->session.has_value();
    return greeted;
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
        auto connection = std::make_shared<Connection>(m_limits.maxMessageBytes);
        const ConnectionId id = m_nextId++;
        connection->id = id;
        connection->socket = socket;
        m_connections.insert(id, connection);
        m_metrics->feedConnections(m_name, +1);

        connect(socket, &QIODevice::readyRead, this, [this, id] { onReadyRead(id); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, id] { drop(id, "closed by the peer", false); });
        connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, id](QAbstractSocket::SocketError) { drop(id, "failed", false); });
        connection->greetingDeadline = new QTimer(socket);
        connection->greetingDeadline->setSingleShot(true);
        connect(
            connection->greetingDeadline, &QTimer::timeout, this, [this, id] { drop(id, "sent no greeting in time"); });
        connection->greetingDeadline->start(m_limits.greetingTimeoutMs);
        connection->tokens = m_limits.maxMessagesPerSecond;
        connection->refilledMs = m_clock.elapsed();
        connection->messageDeadline = new QTimer(socket);
        connection->messageDeadline->setSingleShot(true);
        connect(connection->messageDeadline, &QTimer::timeout, this,
            [this, id] { drop(id, "did not finish a message in time"); });
        // The greeting may have come with the end of the handshake, before anyone listened.
        if (socket->bytesAvailable() > 0)
            onReadyRead(id);
    }
}

void FeedListener::onReadyRead(ConnectionId id)
{
    const std::shared_ptr<Connection> connection = m_connections.value(id);
    if (!connection)
        return;
    while (connection->socket->bytesAvailable() > 0) {
        const QByteArray chunk = connection->socket->read(ReadChunkBytes);
        for (const QByteArray &message : connection->framer.feed(chunk)) {
            if (!withinRate(*connection)) {
                drop(id, "sent messages faster than allowed");
                return;
            }
            // A handler may have closed it.
            if (!onMessage(*connection, message) || !m_connections.contains(id))
                return;
        }
        if (connection->framer.overlong()) {
            drop(id, "sent an overlong message");
            return;
        }
        if (!heldBytesChanged(*connection))
            return;
    }
}

bool FeedListener::withinRate(Connection &connection)
{
    const qint64 now = m_clock.elapsed();
    const double rate = m_limits.maxMessagesPerSecond;
    connection.tokens = qMin(rate, connection.tokens + double(now - connection.refilledMs) * rate / 1000.0);
    connection.refilledMs = now;
    if (connection.tokens < 1.0)
        return false;
    connection.tokens -= 1.0;
    return true;
}

bool FeedListener::heldBytesChanged(Connection &connection)
{
    const qint64 held = connection.framer.buffered();
    m_budget->used += held - connection.heldBytes;
    connection.heldBytes = held;
    if (held > 0 && m_budget->used > m_budget->limit) {
        drop(connection.id, "held more of an unfinished message than the feeds have room for");
        return false;
    }
    // The deadline runs from a message's first byte to its last, however it trickles in.
    if (held == 0)
        connection.messageDeadline->stop();
    else if (!connection.messageDeadline->isActive())
        connection.messageDeadline->start(m_limits.messageTimeoutMs);
    return true;
}

bool FeedListener::onMessage(Connection &connection, const QByteArray &message)
{
    const ConnectionId id = connection.id;
    QJsonParseError parsed {};
    const QJsonDocument document = QJsonDocument::fromJson(message, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject()) {
        drop(id, "sent a message that is not a JSON object");
        return false;
    }
    const QJsonObject object = document.object();
    if (connection.session) {
        // Whatever arrives after the session ended is not the player's any more.
        if (m_checkSession && !m_checkSession(*connection.session)) {
            drop(id, "outlived its session", false);
            return false;
        }
        m_metrics->feedMessageReceived(m_name);
        Q_EMIT messageReceived(id, connection.session->account, object);
        return true;
    }
    const auto token = feedGreetingToken(message);
    if (!token) {
        drop(id, "sent something else than a greeting");
        return false;
    }
    const auto session = m_checkToken(*token);
    if (!session) {
        drop(id, "greeted without a session that may play here");
        return false;
    }
    connection.session = *session;
    delete std::exchange(connection.greetingDeadline, nullptr);
    qCDebug(lcFeed) << m_name << "greeted by user" << session->account;
    Q_EMIT greeted(id, session->account);
    return true;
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
    // A copy: a connection closed for not reading leaves the table meanwhile.
    const auto connections = m_connections;
    for (const auto &connection : connections) {
        if (connection->session)
            write(*connection, *frame, chunkBytes);
    }
}

bool FeedListener::send(ConnectionId id, const QJsonObject &message)
{
    const std::shared_ptr<Connection> connection = m_connections.value(id);
    const auto frame = FeedFramer::frame(QJsonDocument(message).toJson(QJsonDocument::Compact));
    if (!connection || !connection->session || !frame)
        return false;
    return write(*connection, *frame);
}

bool FeedListener::write(Connection &connection, const QByteArray &frame, qsizetype chunkBytes)
{
    // Both what waits to be encrypted and what is encrypted but not yet taken by the peer.
    const qint64 pending = connection.socket->bytesToWrite() + connection.socket->encryptedBytesToWrite();
    if (pending + frame.size() > m_limits.maxPendingWriteBytes) {
        drop(connection.id, "does not read what it is sent");
        return false;
    }
    m_metrics->feedMessageSent(m_name);
    if (chunkBytes <= 0) {
        connection.socket->write(frame);
        // Out now, not when the loop gets to it: whatever runs next (a draw's bookings) must not
        // hold a result back from the players.
        connection.socket->flush();
        return true;
    }
    for (qsizetype at = 0; at < frame.size(); at += chunkBytes) {
        connection.socket->write(frame.mid(at, chunkBytes));
        connection.socket->flush();
    }
    return true;
}

void FeedListener::close(ConnectionId id)
{
    drop(id, "closed by us", false);
}

void FeedListener::closeAll()
{
    for (const ConnectionId id : m_connections.keys())
        drop(id, "closed by us", false);
}

int FeedListener::closeUnless(const SessionCheck &stillAdmitted)
{
    QList<ConnectionId> ended;
    for (const auto &connection : std::as_const(m_connections)) {
        if (connection->session && !stillAdmitted(*connection->session))
            ended.append(connection->id);
    }
    for (const ConnectionId id : ended)
        drop(id, "outlived its session", false);
    return int(ended.size());
}

void FeedListener::drop(ConnectionId id, const char *why, bool misbehaved)
{
    const std::shared_ptr<Connection> connection = m_connections.take(id);
    if (!connection)
        return;
    m_metrics->feedConnections(m_name, -1);
    QSslSocket *socket = connection->socket;
    if (connection->greetingDeadline)
        connection->greetingDeadline->stop();
    connection->messageDeadline->stop();
    m_budget->used -= std::exchange(connection->heldBytes, 0);
    if (misbehaved)
        m_refusals->count(QStringLiteral("connection closed that ") + QLatin1String(why));
    qCDebug(lcFeed) << m_name << "connection from" << socket->peerAddress().toString() << why;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
    Q_EMIT closed(id);
}

} // namespace arcade::server
