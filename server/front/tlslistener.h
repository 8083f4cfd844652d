#pragma once

#include "common/metrics.h"
#include "front/handshaketurns.h"

#include <QHash>
#include <QHostAddress>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QTcpServer>

#include <atomic>

class QSslSocket;

namespace arcade::server {
class SilentPen;
}

namespace arcade::server {

// What one listener allows at once. Every value comes from the server settings.
struct ListenerLimits {
    // TLS handshakes in progress, in all and from one remote address. A connection whose
    // handshake cannot start yet waits its turn, accepted; the turns go address by address.
    int maxHandshakes = 64;
    int maxHandshakesPerAddress = 8;
    // A connection has this long to send its first record, as long again from then for its turn,
    // and as long for the handshake itself; past any of them it is dropped and its place freed
    // at once.
    int handshakeTimeoutMs = 5000;
    // Connections of any state, handshakes included; reached, accepting stops and new
    // connections wait in the kernel's backlog.
    int maxConnections = 1024;
    // Connections from one remote address; above it a new one is closed at once.
    int maxPerAddress = 128;
    // Connections the kernel holds for us while we do not accept (capped by net.core.somaxconn).
    int listenBacklog = 128;
};

// The TLS suites every listener offers: TLS 1.3, and on TLS 1.2 only ECDHE key exchange with
// AES-GCM or ChaCha20-Poly1305 (forward secret, authenticated encryption); no static RSA, no CBC,
// nothing older than TLS 1.2.
bool isForwardSecretSuite(const QSslCipher &cipher);
QSslConfiguration forwardSecretTls(QSslConfiguration tls);

// The one TLS front end of every port: accepts TCP connections, runs their handshakes within
// the limits above and hands out only sockets whose handshake is done. A connection takes no
// handshake place until its whole first TLS record (the ClientHello) arrives, so connections
// that stay silent, or send it by halves, hold nothing but their descriptor until their deadline.
//
// A consumer takes them like from any QTcpServer: on newConnection(), nextPendingConnection()
// returns the next one, an encrypted QSslSocket (qobject_cast it). The HTTP front binds a
// QHttpServer to it; a raw TLS protocol reads the socket itself. handshakeDone() comes first,
// for a consumer that must see the socket before anyone else connects to it. Every socket
// counts against the limits until it is disconnected or destroyed, whoever owns it by then.
// Whatever configuration it is given, it offers only forwardSecretTls() suites.
class TlsListener : public QTcpServer
{
    Q_OBJECT
public:
    TlsListener(
        const QString &name, const QSslConfiguration &tls, const ListenerLimits &limits, QObject *parent = nullptr);
    ~TlsListener() override;

    const ListenerLimits &limits() const { return m_limits; }
    // Handshakes and refused connections go to `metrics`; set before the first connection.
    void setMetrics(Metrics &metrics) { m_metrics = &metrics; }
    // The counters below may be read from any thread.
    int handshakesInProgress() const { return m_running; }
    // Connections whose first record came, waiting for a handshake place.
    int handshakesWaiting() const { return m_waiting; }
    // Connections that have not sent their whole first record yet.
    int silentConnections() const { return m_silent; }
    int connectionCount() const { return m_connections; }
    // Connections closed at once because their address had too many.
    int refusedConnections() const { return m_refused; }
    // Connections dropped at a deadline before their handshake was done.
    int timedOutHandshakes() const { return m_timedOut; }
    // Handshakes done, since the start.
    int handshakesDone() const { return m_done; }
    // Times accepting stopped because accept() itself failed (out of file descriptors and the like).
    int acceptFailures() const { return m_acceptFailures; }

Q_SIGNALS:
    void handshakeDone(QSslSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onSpoke(qintptr descriptor);
    void onSilentExpired(qintptr descriptor);
    void forgetPeer(const QHostAddress &peer);
    void startHandshakes();
    void onEncrypted(QSslSocket *socket);
    void dropHandshake(QSslSocket *socket, const char *why, Metrics::Refusal cause);
    void release(QObject *socket, quint64 id);
    void onAcceptError(QAbstractSocket::SocketError error);
    void updateAccepting();

    enum class Phase { Waiting, Handshaking };
    struct Entry {
        QHostAddress peer;
        Phase phase = Phase::Waiting;
        quint64 id = 0;
    };

    QString m_name;
    QSslConfiguration m_tls;
    ListenerLimits m_limits;
    std::atomic<Metrics *> m_metrics = &Metrics::none();
    int m_reportedHandshakes = 0; // what the metrics were last told of the handshakes running
    QHash<QObject *, Entry> m_sockets; // connections until their handshake is done
    QHash<quint64, QHostAddress> m_served; // then, by id: their consumer may hold them elsewhere
    quint64 m_lastId = 0;
    QHash<QHostAddress, int> m_perAddress;
    HandshakeTurns m_turns;
    SilentPen *m_pen;
    QHash<qintptr, QHostAddress> m_penned; // the silent connections' peers
    std::atomic<int> m_connections = 0;
    std::atomic<int> m_refused = 0;
    std::atomic<int> m_timedOut = 0;
    std::atomic<int> m_done = 0;
    std::atomic<int> m_acceptFailures = 0;
    std::atomic<int> m_running = 0; // m_turns' and m_pen's counts, for other threads to read
    std::atomic<int> m_waiting = 0;
    std::atomic<int> m_silent = 0;
    int m_failingSince = 0; // m_acceptFailures when the last accept() succeeded
    bool m_paused = false;
    bool m_acceptRetryPending = false;
};

// The number of files this process may open (its soft limit), or a large number when unknown.
int openFileLimit();

} // namespace arcade::server
