#pragma once

#include "front/refusaltally.h"
#include "front/tlslistener.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

class QSslSocket;

namespace arcade::server {

// What one feed allows each connection. Every value comes from the server settings.
struct FeedLimits {
    // A longer incoming message closes the connection; the greeting and a board of bets are far
    // shorter.
    qsizetype maxMessageBytes = 64 * 1024;
    // From the end of the TLS handshake until the greeting must have arrived.
    int greetingTimeoutMs = 5000;
    // Bytes queued for a peer that does not read; a broadcast past it closes that connection.
    qint64 maxPendingWriteBytes = 1024 * 1024;
    // Incoming messages a second, on average over a second's burst; a faster sender is closed.
    int maxMessagesPerSecond = 20;
    // A message begun must be finished within this, or the connection is closed.
    int messageTimeoutMs = 10000;
};

// The bytes of unfinished incoming messages that all feed connections together may hold; the
// connection whose message would take more is closed. Feeds share one.
struct FeedBudget {
    explicit FeedBudget(qint64 limitBytes) : limit(qMax<qint64>(1, limitBytes)) { }
    const qint64 limit;
    qint64 used = 0;
};

// The session a greeted connection plays under: its account and what the store keeps of its token.
struct FeedSession {
    qint64 account = 0;
    QByteArray tokenHash;
};

// One push feed of the games: accepts TLS connections from its own bounded TlsListener, frames
// messages by zero bytes, and admits a connection only once its first message is the greeting
// {"hello":"initial_start","api_token":...} with a token the check admits. Only admitted
// connections receive broadcasts; each later message is delivered only while the session check
// still admits the connection's session, and closes the connection otherwise.
//
// Any misbehaviour closes that one connection and nothing else: a greeting that is missing,
// late or wrong, a message over the bound or not a JSON object, messages faster than the rate,
// a message left unfinished past its deadline or past the shared budget, a peer whose unread
// output outgrows its bound. Closes and refusals are logged as counts per interval. Tokens and
// message contents never reach the log.
class FeedListener : public QObject
{
    Q_OBJECT
public:
    using ConnectionId = quint64;
    // The session of a token that may play on this feed, or nothing.
    using TokenCheck = std::function<std::optional<FeedSession>(const QString &token)>;
    // Whether a greeted connection's session may still play on this feed.
    using SessionCheck = std::function<bool(const FeedSession &session)>;

    // Without a budget of its own the feed makes one of FeedBudget's default size.
    FeedListener(const QString &name, TokenCheck checkToken, const FeedLimits &limits,
        std::shared_ptr<FeedBudget> budget = {}, QObject *parent = nullptr);
    ~FeedListener() override;

    // Listens on `port` (0: any free one); the port, or nothing and why.
    std::optional<quint16> listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
        const ListenerLimits &limits, QString *error);
    // The TLS front once listen() succeeded.
    TlsListener *listener() const { return m_listener; }
    quint16 port() const;

    // Sends `message` to every greeted connection.
    void broadcast(const QJsonObject &message);
    // Sends any text as one message to every greeted connection; nothing for text holding a
    // zero byte, which no frame can carry. With `chunkBytes` the frame goes out in pieces of
    // that size, each flushed on its own, as a slow network would deliver it.
    void broadcastRaw(const QByteArray &message, qsizetype chunkBytes = 0);
    // Sends `message` to one greeted connection; false when it is gone or was just closed for
    // not reading.
    bool send(ConnectionId connection, const QJsonObject &message);
    // Closes one connection from our side.
    void close(ConnectionId connection);
    // Closes every connection from our side.
    void closeAll();
    // Checked before each message of a greeted connection reaches a game.
    void setSessionCheck(SessionCheck check) { m_checkSession = std::move(check); }
    // Closes every greeted connection whose session 'stillAdmitted' refuses; how many it closed.
    int closeUnless(const SessionCheck &stillAdmitted);

    // Connections and messages go to `metrics`, the TLS front's handshakes and refusals too; set
    // before listen().
    void setMetrics(Metrics &metrics) { m_metrics = &metrics; }

    int connectionCount() const { return int(m_connections.size()); }
    int greetedCount() const;
    const FeedBudget &budget() const { return *m_budget; }
    // Counts a refused message by reason, for the interval's log line; the games refusing what
    // a greeted connection sent use it too.
    void tallyRefusal(const QString &reason);
    // Connections closed and messages refused since the start, by reason.
    const RefusalTally &refusals() const { return *m_refusals; }

    static constexpr qint64 DefaultBudgetBytes = 32 * 1024 * 1024;

Q_SIGNALS:
    // A connection's greeting was accepted: the game sends it the state of the running draw.
    void greeted(ConnectionId connection, qint64 accountId);
    // A later message of a greeted connection, a JSON object.
    void messageReceived(ConnectionId connection, qint64 accountId, const QJsonObject &message);
    void closed(ConnectionId connection);

private:
    struct Connection;

    void take();
    void onReadyRead(ConnectionId id);
    bool onMessage(Connection &connection, const QByteArray &message);
    bool withinRate(Connection &connection);
    // Brings the budget and the unfinished message's deadline up to date; false when the
    // connection was closed for it.
    bool heldBytesChanged(Connection &connection);
    bool write(Connection &connection, const QByteArray &frame, qsizetype chunkBytes = 0);
    // Forgets the connection and aborts it; `misbehaved` says whether that is worth a log line.
    void drop(ConnectionId id, const char *why, bool misbehaved = true);

    QString m_name;
    TokenCheck m_checkToken;
    SessionCheck m_checkSession;
    FeedLimits m_limits;
    Metrics *m_metrics = &Metrics::none();
    std::shared_ptr<FeedBudget> m_budget;
    RefusalTally *m_refusals;
    TlsListener *m_listener = nullptr;
    QHash<ConnectionId, std::shared_ptr<Connection>> m_connections;
    ConnectionId m_nextId = 1;
    QElapsedTimer m_clock; // for the message rate
};

} // namespace arcade::server
