#include "front/tlslistener.h"

#include <QLoggingCategory>
#include <QSslSocket>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>

Q_LOGGING_CATEGORY(lcTls, "arcade.server.tls")

namespace arcade::server {

namespace {

// After accept() failed for want of resources: how long before trying again. The connection
// that could not be taken waits in the backlog meanwhile.
constexpr int AcceptRetryMs = 100;
// While accepting, QTcpServer's own limit on sockets handed out but not yet taken: ours are
// taken at once, so it only matters as the switch that stops accepting (0).
constexpr int AcceptingPendingLimit = INT_MAX / 2;

} // namespace

bool isForwardSecretSuite(const QSslCipher &cipher)
{
    if (cipher.protocol() == QSsl::TlsV1_3)
        return true;
    if (cipher.protocol() != QSsl::TlsV1_2)
        return false;
    const QString name = cipher.name();
    return name.startsWith(QLatin1String("ECDHE-"))
        && (name.contains(QLatin1String("-GCM-")) || name.contains(QLatin1String("CHACHA20-POLY1305")));
}

QSslConfiguration forwardSecretTls(QSslConfiguration tls)
{
    QList<QSslCipher> allowed;
    for (const QSslCipher &cipher : QSslConfiguration::supportedCiphers()) {
        if (isForwardSecretSuite(cipher))
            allowed.append(cipher);
    }
    tls.setCiphers(allowed);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return tls;
}

int openFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT_MAX)
        return INT_MAX;
    return int(limit.rlim_cur);
}

TlsListener::TlsListener(
    const QString &name, const QSslConfiguration &tls, const ListenerLimits &limits, QObject *parent)
    : QTcpServer(parent), m_name(name), m_tls(forwardSecretTls(tls)), m_limits(limits)
{
    m_limits.maxHandshakes = qMax(1, m_limits.maxHandshakes);
    m_limits.maxConnections = qMax(1, m_limits.maxConnections);
    m_limits.maxPerAddress = qMax(1, m_limits.maxPerAddress);
    m_limits.handshakeTimeoutMs = qMax(1, m_limits.handshakeTimeoutMs);
    setMaxPendingConnections(AcceptingPendingLimit);
    setListenBacklogSize(qMax(1, m_limits.listenBacklog));
    connect(this, &QTcpServer::acceptError, this, &TlsListener::onAcceptError);
}

TlsListener::~TlsListener()
{
    // The sockets still here go with the bases (~QTcpServer deletes those not taken yet): their
    // signals must not reach this half-destroyed listener.
    for (auto it = m_sockets.cbegin(); it != m_sockets.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    for (QObject *child : children())
        disconnect(child, nullptr, this, nullptr);
    m_sockets.clear();
    close();
}

void TlsListener::incomingConnection(qintptr descriptor)
{
    if (m_failingSince != m_acceptFailures) {
        qCWarning(lcTls) << m_name << "accepting again after" << (m_acceptFailures - m_failingSince) << "failures";
        m_failingSince = m_acceptFailures;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcTls) << m_name << "cannot take an accepted connection:" << socket->errorString();
        ::close(int(descriptor));
        delete socket;
        return;
    }
    const QHostAddress peer = socket->peerAddress();
    int &fromPeer = m_perAddress[peer];
    if (fromPeer >= m_limits.maxPerAddress) {
        if (fromPeer == 0)
            m_perAddress.remove(peer);
        ++m_refused;
        m_metrics->connectionRefused(m_name, Metrics::Refusal::TooManyFromAddress);
        qCDebug(lcTls) << m_name << "too many connections from one address; closing the new one";
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++fromPeer;
    ++m_connections;
    ++m_handshakes;
    m_metrics->handshakes(m_name, +1);
    m_sockets.insert(socket, { peer, true });

    // Whatever ends the connection releases its place, once: a close or failure during the
    // handshake, a consumer closing it later, or its deletion.
    connect(socket, &QObject::destroyed, this, &TlsListener::release);
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { release(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        if (m_sockets.value(socket).handshaking)
            dropHandshake(socket, "failed", Metrics::Refusal::HandshakeFailed);
    });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { onEncrypted(socket); });

    auto *deadline = new QTimer(socket);
    deadline->setObjectName(QStringLiteral("handshakeDeadline"));
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this,
        [this, socket] { dropHandshake(socket, "timed out", Metrics::Refusal::HandshakeTimedOut); });
    deadline->start(m_limits.handshakeTimeoutMs);

    socket->setSslConfiguration(m_tls);
    socket->startServerEncryption();
    updateAccepting();
}

void TlsListener::onEncrypted(QSslSocket *socket)
{
    const auto entry = m_sockets.find(socket);
    if (entry == m_sockets.end() || !entry->handshaking)
        return;
    entry->handshaking = false;
    --m_handshakes;
    m_metrics->handshakes(m_name, -1);
    delete socket->findChild<QTimer *>(QStringLiteral("handshakeDeadline"), Qt::FindDirectChildrenOnly);
    // The socket's errors are its consumer's from now on.
    disconnect(socket, &QAbstractSocket::errorOccurred, this, nullptr);
    Q_EMIT handshakeDone(socket);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        addPendingConnection(socket);
        Q_EMIT newConnection();
    }
    updateAccepting();
}

void TlsListener::dropHandshake(QSslSocket *socket, const char *why, Metrics::Refusal cause)
{
    if (!m_sockets.value(socket).handshaking)
        return;
    qCDebug(lcTls) << m_name << "handshake" << why << "from" << socket->peerAddress().toString()
                   << socket->errorString();
    m_metrics->connectionRefused(m_name, cause);
    release(socket);
    socket->abort();
    socket->deleteLater();
}

void TlsListener::release(QObject *socket)
{
    const auto entry = m_sockets.find(socket);
    if (entry == m_sockets.end())
        return;
    if (entry->handshaking) {
        --m_handshakes;
        m_metrics->handshakes(m_name, -1);
    }
    --m_connections;
    const auto fromPeer = m_perAddress.find(entry->peer);
    if (fromPeer != m_perAddress.end() && --*fromPeer <= 0)
        m_perAddress.erase(fromPeer);
    m_sockets.erase(entry);
    updateAccepting();
}

void TlsListener::onAcceptError(QAbstractSocket::SocketError error)
{
    // QTcpServer stopped accepting; the connection it could not take stays in the backlog.
    // Logged once per spell of failures, not every retry.
    // printf-style, not streamed: out of descriptors, a sanitizer's check of a stream call
    // cannot open the pipe it needs and reports a false error.
    if (m_failingSince == m_acceptFailures)
        qCWarning(lcTls, "%s cannot accept connections: error %d, %s - trying again every %d ms", qPrintable(m_name),
            int(error), qPrintable(errorString()), AcceptRetryMs);
    ++m_acceptFailures;
    if (m_acceptRetryPending)
        return;
    m_acceptRetryPending = true;
    QTimer::singleShot(AcceptRetryMs, this, [this] {
        m_acceptRetryPending = false;
        if (!isListening())
            return;
        if (!m_paused)
            resumeAccepting();
    });
}

void TlsListener::updateAccepting()
{
    const bool full = m_handshakes >= m_limits.maxHandshakes || m_connections >= m_limits.maxConnections;
    if (full == m_paused)
        return;
    m_paused = full;
    if (full) {
        // QTcpServer checks this limit before every accept(), even inside the loop that is
        // running right now, and stops watching the listening socket when it is reached;
        // pauseAccepting() alone would be undone by the next nextPendingConnection().
        setMaxPendingConnections(0);
        pauseAccepting();
        qCDebug(lcTls) << m_name << "at its limit, not accepting:" << m_handshakes << "handshakes," << m_connections
                       << "connections";
    } else {
        setMaxPendingConnections(AcceptingPendingLimit);
        if (!m_acceptRetryPending)
            resumeAccepting();
    }
}

} // namespace arcade::server
