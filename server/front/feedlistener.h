#pragma once

#include "front/feedlimits.h"
#include "front/refusaltally.h"
#include "front/tlslistener.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace arcade::server {

class FeedWorker;
class ThreadHome;

// The session a greeted connection plays under: its account and what the store keeps of its token.
struct FeedSession {
    qint64 account = 0;
    QByteArray tokenHash;
};

// One push feed of the games: accepts TLS connections from its own bounded TlsListener and
// shares them out among its I/O threads, whose feed workers read, frame (by zero bytes), bound
// and write them. With I/O threads the listener, and with it every handshake, runs on a thread of
// its own too, which hands each finished connection straight to a worker. The greeting's token
// and the session of each later message are checked here, on the feed's own thread, where every
// signal comes from too; a broadcast is serialised here once and written by every I/O thread to
// its own connections. The feed keeps its own table of the connections, so that nothing here
// waits for an I/O thread.
//
// A connection is admitted only once its first message is the greeting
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

    // Listens on `port` (0: any free one), serving the connections on `ioThreads` threads of
    // their own (0: on this one); the port, or nothing and why.
    std::optional<quint16> listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
        const ListenerLimits &limits, QString *error, int ioThreads = 0);
    // The TLS front once listen() succeeded; only its counters may be read from here.
    TlsListener *listener() const { return m_listener; }
    quint16 port() const { return m_port; }

    // Sends `message` to every greeted connection.
    void broadcast(const QJsonObject &message);
    // Sends any text as one message to every greeted connection; nothing for text holding a
    // zero byte, which no frame can carry. With `chunkBytes` the frame goes out in pieces of
    // that size, each flushed on its own, as a slow network would deliver it.
    void broadcastRaw(const QByteArray &message, qsizetype chunkBytes = 0);
    // Sends `message` to one greeted connection; false when it is gone. One that does not read
    // is closed on its I/O thread, and reported closed soon after.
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
    // before listen(), or to stop reporting to metrics about to go.
    void setMetrics(Metrics &metrics);

    int connectionCount() const { return int(m_connections.size()); }
    int greetedCount() const { return m_greeted; }
    // The connections each I/O thread serves now; empty without I/O threads.
    QList<int> connectionsPerIoThread() const;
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
    // What this thread knows of a connection: where it is served, and its session once greeted.
    struct Connection {
        size_t worker = 0;
        std::optional<FeedSession> session;
    };

    void startWorkers(int ioThreads);
    // Runs `call` on the listener's thread, while this one waits.
    void onListenerThread(const std::function<void()> &call);
    // These two run on the listener's thread.
    void take();
    size_t leastBusyWorker();
    // A connection handed to `worker` enters the table.
    void onTaken(ConnectionId id, size_t worker);
    void onGreeting(ConnectionId id, const QString &token);
    void onMessage(ConnectionId id, const QJsonObject &message);
    void onDropped(ConnectionId id, const QString &why, bool misbehaved);
    // Forgets the connection, has its I/O thread abort it, and says it is closed.
    void drop(ConnectionId id, const QString &why, bool misbehaved);
    // Runs `call` on the worker's own thread, after whatever was posted to it before.
    void post(size_t worker, std::function<void(FeedWorker &)> call);

    QString m_name;
    TokenCheck m_checkToken;
    SessionCheck m_checkSession;
    FeedLimits m_limits;
    Metrics *m_metrics = &Metrics::none();
    std::shared_ptr<FeedBudget> m_budget;
    RefusalTally *m_refusals;
    std::unique_ptr<ThreadHome> m_tlsThread; // with I/O threads: the listener's
    TlsListener *m_listener = nullptr;
    quint16 m_port = 0;
    QHash<ConnectionId, Connection> m_connections;
    int m_greeted = 0;
    std::vector<FeedWorker *> m_workers;
    std::vector<std::unique_ptr<QThread>> m_threads;
    // Connections handed to each worker and not yet dropped here: counted up on the listener's
    // thread as they are handed over, down on this one.
    std::unique_ptr<std::atomic<int>[]> m_served;
    // Only the listener's thread touches these.
    ConnectionId m_nextId = 1;
    size_t m_nextWorker = 0;
};

} // namespace arcade::server
