#include "front/feedworker.h"

#include "protocol/FeedFraming.h"
#include "protocol/FeedGreeting.h"

#include <QJsonDocument>
#include <QSslSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFeed, "arcade.server.feed")

namespace arcade::server {

namespace {

// Read at most this much at a time, so one busy peer cannot hold the loop for long.
constexpr qint64 ReadChunkBytes = 16 * 1024;

} // namespace

struct FeedWorker::Connection {
    explicit Connection(qsizetype maxMessageBytes) : framer(maxMessageBytes) { }

    ConnectionId id = 0;
    QSslSocket *socket = nullptr;
    QTimer *greetingDeadline = nullptr; // a child of the socket; gone once the greeting came
    FeedFramer framer;
    bool admitted = false;
    // The message rate: a bucket of one second's messages, refilled as time passes.
    double tokens = 0;
    qint64 refilledMs = 0;
    qint64 heldBytes = 0; // of the unfinished message, counted in the budget
    QTimer *messageDeadline = nullptr; // a child of the socket; runs while a message is unfinished
};

FeedWorker::FeedWorker(const QString &name, const FeedLimits &limits, std::shared_ptr<FeedBudget> budget)
    : m_name(name), m_limits(limits), m_budget(std::move(budget))
{
    m_clock.start();
}

FeedWorker::~FeedWorker()
{
    const auto connections = std::exchange(m_connections, {});
    for (const auto &connection : connections) {
        m_budget->used -= connection->heldBytes;
        QObject::disconnect(connection->socket, nullptr, this, nullptr);
        connection->socket->abort();
        delete connection->socket;
    }
}

void FeedWorker::serve(QSslSocket *socket, ConnectionId id)
{
    socket->setParent(this);
    // A feed's messages are small and each is due at once: none waits for the peer to
    // acknowledge the one before, as Nagle's algorithm would have it, for up to a delayed ACK.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto connection = std::make_shared<Connection>(m_limits.maxMessageBytes);
    connection->id = id;
    connection->socket = socket;
    m_connections.insert(id, connection);

    connect(socket, &QIODevice::readyRead, this, [this, id] { onReadyRead(id); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, id] { drop(id, "closed by the peer", false); });
    connect(socket, &QAbstractSocket::errorOccurred, this,
        [this, id](QAbstractSocket::SocketError) { drop(id, "failed", false); });
    connection->greetingDeadline = new QTimer(socket);
    connection->greetingDeadline->setSingleShot(true);
    connect(connection->greetingDeadline, &QTimer::timeout, this, [this, id] { drop(id, "sent no greeting in time"); });
    connection->greetingDeadline->start(m_limits.greetingTimeoutMs);
    connection->tokens = m_limits.maxMessagesPerSecond;
    connection->refilledMs = m_clock.elapsed();
    connection->messageDeadline = new QTimer(socket);
    connection->messageDeadline->setSingleShot(true);
    connect(connection->messageDeadline, &QTimer::timeout, this,
        [this, id] { drop(id, "did not finish a message in time"); });
    // The socket may have closed on its way here, or the greeting come with the end of the
    // handshake, before anyone listened.
    if (socket->state() != QAbstractSocket::ConnectedState)
        drop(id, "closed by the peer", false);
    else if (socket->bytesAvailable() > 0)
        onReadyRead(id);
}

void FeedWorker::admit(ConnectionId id)
{
    if (const auto connection = m_connections.value(id))
        connection->admitted = true;
}

void FeedWorker::onReadyRead(ConnectionId id)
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
            if (!onMessage(*connection, message))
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

bool FeedWorker::withinRate(Connection &connection)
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

bool FeedWorker::heldBytesChanged(Connection &connection)
{
    const qint64 held = connection.framer.buffered();
    const qint64 used = m_budget->used.fetch_add(held - connection.heldBytes) + held - connection.heldBytes;
    connection.heldBytes = held;
    if (held > 0 && used > m_budget->limit) {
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

bool FeedWorker::onMessage(Connection &connection, const QByteArray &message)
{
    const ConnectionId id = connection.id;
    if (connection.greetingDeadline) {
        const auto token = feedGreetingToken(message);
        if (!token) {
            drop(id, "sent something else than a greeting");
            return false;
        }
        // Whether the token may play is the feed's to say; what follows meanwhile goes after it.
        delete std::exchange(connection.greetingDeadline, nullptr);
        Q_EMIT greetingArrived(id, *token);
        return true;
    }
    QJsonParseError parsed {};
    const QJsonDocument document = QJsonDocument::fromJson(message, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject()) {
        drop(id, "sent a message that is not a JSON object");
        return false;
    }
    Q_EMIT messageArrived(id, document.object());
    return true;
}

void FeedWorker::send(ConnectionId id, const QByteArray &frame)
{
    const std::shared_ptr<Connection> connection = m_connections.value(id);
    if (connection && connection->admitted)
        write(*connection, frame);
}

void FeedWorker::broadcast(const QByteArray &frame, qsizetype chunkBytes)
{
    // A copy: a connection closed for not reading leaves the table meanwhile.
    const auto connections = m_connections;
    for (const auto &connection : connections) {
        if (connection->admitted)
            write(*connection, frame, chunkBytes);
    }
}

void FeedWorker::write(Connection &connection, const QByteArray &frame, qsizetype chunkBytes)
{
    // Both what waits to be encrypted and what is encrypted but not yet taken by the peer.
    const qint64 pending = connection.socket->bytesToWrite() + connection.socket->encryptedBytesToWrite();
    if (pending + frame.size() > m_limits.maxPendingWriteBytes) {
        drop(connection.id, "does not read what it is sent");
        return;
    }
    if (chunkBytes <= 0) {
        connection.socket->write(frame);
        // Out now, not when the loop gets to it: whatever runs next must not hold a result back
        // from the players.
        connection.socket->flush();
        return;
    }
    for (qsizetype at = 0; at < frame.size(); at += chunkBytes) {
        connection.socket->write(frame.mid(at, chunkBytes));
        connection.socket->flush();
    }
}

void FeedWorker::close(ConnectionId id)
{
    drop(id, "closed by us", false, false);
}

void FeedWorker::drop(ConnectionId id, const char *why, bool misbehaved, bool tellFeed)
{
    const std::shared_ptr<Connection> connection = m_connections.take(id);
    if (!connection)
        return;
    QSslSocket *socket = connection->socket;
    if (connection->greetingDeadline)
        connection->greetingDeadline->stop();
    connection->messageDeadline->stop();
    m_budget->used -= std::exchange(connection->heldBytes, 0);
    qCDebug(lcFeed) << m_name << "connection from" << socket->peerAddress().toString() << why;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
    if (tellFeed)
        Q_EMIT dropped(id, QString::fromLatin1(why), misbehaved);
}

} // namespace arcade::server
