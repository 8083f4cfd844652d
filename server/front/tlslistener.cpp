#include "front/tlslistener.h"

#include "front/silentpen.h"

#include <QLoggingCategory>
#include <QSslSocket>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>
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
// What a connection may send before its handshake starts: a ClientHello fits, and the kernel
// holds the rest.
constexpr qint64 FirstBytesBuffer = 16 * 1024;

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

static QHostAddress peerOf(qintptr descriptor)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    // An IPv4 peer on a dual-stack socket counts as the IPv4 address it is, as QAbstractSocket
    // reports it.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : peer;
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
    : QTcpServer(parent),
      m_name(name),
      m_tls(forwardSecretTls(tls)),
      m_limits(limits),
      m_turns(limits.maxHandshakes, limits.maxHandshakesPerAddress),
      m_pen(new SilentPen(limits.handshakeTimeoutMs, this))
{
    connect(m_pen, &SilentPen::spoke, this, &TlsListener::onSpoke);
    connect(m_pen, &SilentPen::expired, this, &TlsListener::onSilentExpired);
    m_limits.maxHandshakes = qMax(1, m_limits.maxHandshakes);
    m_limits.maxHandshakesPerAddress = qMax(1, m_limits.maxHandshakesPerAddress);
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
    disconnect(m_pen, nullptr, this, nullptr);
    close();
}

void TlsListener::incomingConnection(qintptr descriptor)
{
    if (m_failingSince != m_acceptFailures) {
        qCWarning(lcTls) << m_name << "accepting again after" << (m_acceptFailures - m_failingSince) << "failures";
        m_failingSince = m_acceptFailures;
    }
    const QHostAddress peer = peerOf(descriptor);
    int &fromPeer = m_perAddress[peer];
    if (fromPeer >= m_limits.maxPerAddress) {
        if (fromPeer == 0)
            m_perAddress.remove(peer);
        ++m_refused;
        m_metrics.load()->connectionRefused(m_name, Metrics::Refusal::TooManyFromAddress);
        qCDebug(lcTls) << m_name << "too many connections from one address; closing the new one";
        ::close(int(descriptor));
        return;
    }
    // Nothing but the descriptor until the client speaks.
    if (!m_pen->add(descriptor)) {
        qCWarning(lcTls) << m_name << "cannot watch an accepted connection; closing it";
        if (fromPeer == 0)
            m_perAddress.remove(peer);
        ::close(int(descriptor));
        return;
    }
    ++fromPeer;
    ++m_connections;
    m_silent = m_pen->count();
    m_penned.insert(descriptor, peer);
    updateAccepting();
}

void TlsListener::onSilentExpired(qintptr descriptor)
{
    ++m_timedOut;
    m_metrics.load()->connectionRefused(m_name, Metrics::Refusal::HandshakeTimedOut);
    m_silent = m_pen->count();
    forgetPeer(m_penned.take(descriptor));
    updateAccepting();
}

void TlsListener::onSpoke(qintptr descriptor)
{
    m_silent = m_pen->count();
    const QHostAddress peer = m_penned.take(descriptor);
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcTls) << m_name << "cannot take an accepted connection:" << socket->errorString();
        ::close(int(descriptor));
        delete socket;
        forgetPeer(peer);
        updateAccepting();
        return;
    }
    const quint64 id = ++m_lastId;
    m_sockets.insert(socket, { peer, Phase::Waiting, id });

    // Whatever ends the connection releases its place, once: a close or failure before or
    // during the handshake, a consumer closing it later, or its deletion. A consumer may serve
    // it on another thread, so these may arrive queued, after the socket is gone and its address
    // taken by a new one: the id tells them apart.
    connect(socket, &QObject::destroyed, this, [this, socket, id] { release(socket, id); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket, id] { release(socket, id); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        dropHandshake(socket, "failed", Metrics::Refusal::HandshakeFailed);
    });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { onEncrypted(socket); });
    // Until its handshake starts the socket is plain: what arrives is the client's first
    // handshake bytes, kept for the handshake to read, a little of them only.
    socket->setReadBufferSize(FirstBytesBuffer);

    // From its first byte a connection has one deadline for its turn, and one for its handshake.
    auto *deadline = new QTimer(socket);
    deadline->setObjectName(QStringLiteral("handshakeDeadline"));
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket] {
        ++m_timedOut;
        dropHandshake(socket, "timed out", Metrics::Refusal::HandshakeTimedOut);
    });
    deadline->start(m_limits.handshakeTimeoutMs);
    m_turns.wait(socket, peer);
    startHandshakes();
}

void TlsListener::startHandshakes()
{
    for (QObject *admitted : m_turns.admit()) {
        auto *socket = static_cast<QSslSocket *>(admitted);
        // A handshake failing at once releases its place and admits the next inside this loop.
        const auto entry = m_sockets.find(socket);
        if (entry == m_sockets.end())
            continue;
        entry->phase = Phase::Handshaking;
        if (auto *deadline
            = socket->findChild<QTimer *>(QStringLiteral("handshakeDeadline"), Qt::FindDirectChildrenOnly))
            deadline->start(m_limits.handshakeTimeoutMs);
        socket->setReadBufferSize(0);
        socket->setSslConfiguration(m_tls);
        socket->startServerEncryption();
    }
    // Every place a handshake takes or frees passes through here.
    const int running = m_turns.running();
    m_metrics.load()->handshakes(m_name, running - m_reportedHandshakes);
    m_reportedHandshakes = running;
    m_running = running;
    m_waiting = m_turns.waiting();
    m_silent = m_pen->count();
}

void TlsListener::onEncrypted(QSslSocket *socket)
{
    const auto entry = m_sockets.find(socket);
    if (entry == m_sockets.end() || entry->phase != Phase::Handshaking)
        return;
    m_served.insert(entry->id, entry->peer);
    m_sockets.erase(entry);
    ++m_done;
    m_turns.finish(socket);
    delete socket->findChild<QTimer *>(QStringLiteral("handshakeDeadline"), Qt::FindDirectChildrenOnly);
    // The socket's errors are its consumer's from now on.
    disconnect(socket, &QAbstractSocket::errorOccurred, this, nullptr);
    Q_EMIT handshakeDone(socket);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        addPendingConnection(socket);
        Q_EMIT newConnection();
    }
    startHandshakes();
}

void TlsListener::dropHandshake(QSslSocket *socket, const char *why, Metrics::Refusal cause)
{
    const auto entry = m_sockets.constFind(socket);
    if (entry == m_sockets.constEnd())
        return;
    m_metrics.load()->connectionRefused(m_name, cause);
    qCDebug(lcTls) << m_name << "handshake" << why << "from" << socket->peerAddress().toString()
                   << socket->errorString();
    release(socket, entry->id);
    socket->abort();
    socket->deleteLater();
}

void TlsListener::release(QObject *socket, quint64 id)
{
    QHostAddress peer;
    const auto entry = m_sockets.find(socket);
    if (entry != m_sockets.end() && entry->id == id) {
        m_turns.finish(socket);
        peer = entry->peer;
        m_sockets.erase(entry);
    } else {
        const auto served = m_served.find(id);
        if (served == m_served.end())
            return;
        peer = *served;
        m_served.erase(served);
    }
    forgetPeer(peer);
    startHandshakes();
    updateAccepting();
}

void TlsListener::forgetPeer(const QHostAddress &peer)
{
    --m_connections;
    const auto fromPeer = m_perAddress.find(peer);
    if (fromPeer != m_perAddress.end() && --*fromPeer <= 0)
        m_perAddress.erase(fromPeer);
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
    const bool full = m_connections >= m_limits.maxConnections;
    if (full == m_paused)
        return;
    m_paused = full;
    if (full) {
        // QTcpServer checks this limit before every accept(), even inside the loop that is
        // running right now, and stops watching the listening socket when it is reached;
        // pauseAccepting() alone would be undone by the next nextPendingConnection().
        setMaxPendingConnections(0);
        pauseAccepting();
        qCDebug(lcTls) << m_name << "at its limit, not accepting:" << m_connections << "connections";
    } else {
        setMaxPendingConnections(AcceptingPendingLimit);
        if (!m_acceptRetryPending)
            resumeAccepting();
    }
}

} // namespace arcade::server
