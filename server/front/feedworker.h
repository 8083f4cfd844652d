#pragma once

#include "front/feedlimits.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QObject>

#include <memory>

class QSslSocket;

Q_DECLARE_LOGGING_CATEGORY(lcFeed)

namespace arcade::server {

// Serves the connections of one feed that are handed to it, on the thread it lives in: reads
// and frames their messages within the feed's limits, writes what the feed sends them, and
// closes any that misbehaves. It decides nothing that needs the store: the first message's
// token and every later message go to the feed on its own thread, which answers with admit()
// or close(). Each call below runs on this worker's thread; the feed posts them in order, so a
// broadcast never overtakes the admission or the close before it.
class FeedWorker : public QObject
{
    Q_OBJECT
public:
    using ConnectionId = quint64;

    FeedWorker(const QString &name, const FeedLimits &limits, std::shared_ptr<FeedBudget> budget);
    ~FeedWorker() override;

    // Takes over a connection whose handshake is done, the socket already moved to this thread
    // and without a parent.
    void serve(QSslSocket *socket, ConnectionId id);
    // The feed admitted the connection's greeting: from now on it receives broadcasts.
    void admit(ConnectionId id);
    // Writes a frame to one admitted connection.
    void send(ConnectionId id, const QByteArray &frame);
    // Writes a frame to every admitted connection, in pieces of `chunkBytes` when above 0.
    void broadcast(const QByteArray &frame, qsizetype chunkBytes);
    // Closes a connection the feed has already forgotten.
    void close(ConnectionId id);

Q_SIGNALS:
    // The first message of a connection was a greeting with this token.
    void greetingArrived(ConnectionId id, const QString &token);
    // A later message, a JSON object.
    void messageArrived(ConnectionId id, const QJsonObject &message);
    // The connection was closed here; `misbehaved` says whether that is worth a refusal count.
    void dropped(ConnectionId id, const QString &why, bool misbehaved);

private:
    struct Connection;

    void onReadyRead(ConnectionId id);
    bool onMessage(Connection &connection, const QByteArray &message);
    bool withinRate(Connection &connection);
    // Brings the budget and the unfinished message's deadline up to date; false when the
    // connection was closed for it.
    bool heldBytesChanged(Connection &connection);
    void write(Connection &connection, const QByteArray &frame, qsizetype chunkBytes = 0);
    // Forgets the connection and aborts it; tells the feed unless the feed asked for it.
    void drop(ConnectionId id, const char *why, bool misbehaved = true, bool tellFeed = true);

    QString m_name;
    FeedLimits m_limits;
    std::shared_ptr<FeedBudget> m_budget;
    QHash<ConnectionId, std::shared_ptr<Connection>> m_connections;
    QElapsedTimer m_clock; // for the message rate
};

} // namespace arcade::server
