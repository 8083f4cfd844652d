/*
 * Runs one TLS connection that carries framed messages and reports its life through the caller's
 * handlers. open() wires the signals and starts the connect timer; the end of the handshake moves
 * the state from Connecting to Open, after which received bytes pass through the framer to the
 * message handler. Failures and a close by the peer go through end(), which calls `ended`, while
 * close() and the destructor end the connection without that call. The state only moves forward,
 * so an object serves a single connection.
 */
#include "net/TlsFeedSocket.h"

#include "net/NetLog.h"

#include <QPointer>
#include <QSslConfiguration>

namespace {

// Decrypted bytes the socket may hold before we take them; together with the framer's
// bound this caps what one connection can make us keep.
constexpr qint64 ReadBufferBytes = 64 * 1024;

// Catches TLS failures that come without a preceding sslErrors signal, which m_securityFailed
// alone would miss.
bool isTlsError(QAbstractSocket::SocketError error)
{
    return error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError
        || error == QAbstractSocket::SslInvalidUserDataError;
}

// The other states are final. The slots check the state because a queued call posted before
// stopListening() can still arrive after the connection has ended.
bool isLive(FeedState state)
{
    return state == FeedState::Connecting || state == FeedState::Open;
}

} // namespace

// The framer's limit is read from m_config, as the parameter has already been moved from. This
// relies on m_config being declared before m_framer.
TlsFeedSocket::TlsFeedSocket(FeedSocketConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_framer(m_config.maxMessageBytes)
{
    m_connectTimer.setSingleShot(true);
}

TlsFeedSocket::~TlsFeedSocket()
{
    // Done before abort(), so that the signals abort() causes do not reach an object being
    // destroyed.
    stopListening();
    m_socket.abort();
}

void TlsFeedSocket::open(const QString &host, quint16 port, Handlers handlers)
{
    // The state test also refuses an open() that comes after close(), when m_started may still be
    // false.
    if (m_started || m_state != FeedState::Connecting) {
        qCWarning(lcNet) << "feed socket opened twice: ignored";
        return;
    }
    m_started = true;
    m_handlers = std::make_shared<const Handlers>(std::move(handlers));
    m_peer = host + QLatin1Char(':') + QString::number(port);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(m_config.trustedCas); // replaces the system's, which are never consulted
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket.setSslConfiguration(tls);
    // The name the server certificate must match.
    m_socket.setPeerVerifyName(host);
    m_socket.setReadBufferSize(ReadBufferBytes);

    connect(&m_socket, &QSslSocket::encrypted, this, &TlsFeedSocket::onEncrypted, Qt::QueuedConnection);
    connect(&m_socket, &QSslSocket::readyRead, this, &TlsFeedSocket::onReadyRead, Qt::QueuedConnection);
    connect(&m_socket, &QSslSocket::sslErrors, this, &TlsFeedSocket::onSslErrors, Qt::QueuedConnection);
    connect(&m_socket, &QSslSocket::errorOccurred, this, &TlsFeedSocket::onError, Qt::QueuedConnection);
    connect(&m_socket, &QSslSocket::disconnected, this, &TlsFeedSocket::onDisconnected, Qt::QueuedConnection);
    connect(&m_connectTimer, &QTimer::timeout, this, &TlsFeedSocket::onConnectTimeout, Qt::QueuedConnection);

    qCDebug(lcNet) << "feed connecting to" << m_peer;
    m_connectTimer.start(m_config.connectTimeoutMs);
    m_socket.connectToHostEncrypted(host, port);
}

// Nothing is kept for later: a message sent before the handshake is done or after the end is
// dropped, so callers should wait for `opened`.
void TlsFeedSocket::send(const QByteArray &message)
{
    if (m_state != FeedState::Open) {
        qCDebug(lcNet) << "feed" << m_peer << "not open: message of" << message.size() << "bytes dropped";
        return;
    }
    const std::optional<QByteArray> bytes = FeedFramer::frame(message);
    if (!bytes) {
        qCWarning(lcNet) << "feed message holding a zero byte not sent";
        return;
    }
    // Sizes only: the greeting carries the API token.
    qCDebug(lcNet) << "feed" << m_peer << "sending" << message.size() << "bytes";
    m_socket.write(*bytes);
}

void TlsFeedSocket::close()
{
    if (!isLive(m_state))
        return;
    // Set first, so that slot calls already queued find a final state and do nothing. The caller
    // gets no `ended` for its own close.
    m_state = FeedState::ClosedByUs;
    stopListening();
    if (m_started)
        qCDebug(lcNet) << "feed" << m_peer << "closed by us";
    // What was already queued still goes out; destroying this object cuts it short.
    m_socket.disconnectFromHost();
}

void TlsFeedSocket::onEncrypted()
{
    // A close or the connect timeout may have been handled while this call was still queued.
    if (m_state != FeedState::Connecting)
        return;
    m_connectTimer.stop();
    m_state = FeedState::Open;
    qCDebug(lcNet) << "feed" << m_peer << "open";
    // Any bytes that came with the end of the handshake follow as a readyRead of their own.
    const auto handlers = m_handlers;
    // The local copy keeps the handlers alive if this one destroys the object, so no member may be
    // touched after the call.
    if (handlers->opened)
        handlers->opened();
}

void TlsFeedSocket::onReadyRead()
{
    if (m_state == FeedState::Open)
        deliverReceived();
}

bool TlsFeedSocket::deliverReceived()
{
    QPointer<TlsFeedSocket> alive(this);
    const auto handlers = m_handlers;
    // Each pass takes at most ReadBufferBytes. A chunk may complete several messages or none; the
    // framer holds an unfinished one until the next pass or the next readyRead.
    while (m_socket.bytesAvailable() > 0) {
        const QList<QByteArray> messages = m_framer.feed(m_socket.read(ReadBufferBytes));
        for (const QByteArray &message : messages) {
            qCDebug(lcNet) << "feed" << m_peer << "received" << message.size() << "bytes";
            if (handlers->message)
                handlers->message(message);
            // `alive` must be tested first, since m_state is gone if the handler destroyed this
            // object. If the handler closed the connection, the remaining messages of the chunk
            // are dropped.
            if (!alive || m_state != FeedState::Open)
                return false;
        }
        // Checked after the loop, so whole messages completed by the same chunk are still
        // delivered before the connection fails.
        if (m_framer.overlong()) {
            qCWarning(lcNet) << "feed" << m_peer << "sent a message over" << m_framer.maxMessageBytes() << "bytes";
            end(FeedState::Failed, FeedFailure::Overlong);
            return false;
        }
    }
    return true;
}

// Only records the cause. Whichever of the error, disconnect or timeout slots ends the connection
// then reports Security instead of Network.
void TlsFeedSocket::onSslErrors(const QList<QSslError> &errors)
{
    // Never ignored: the handshake fails and errorOccurred follows.
    m_securityFailed = true;
    for (const QSslError &error : errors)
        qCWarning(lcNet) << "feed" << m_peer << "TLS error:" << error.errorString();
}

void TlsFeedSocket::onError(QAbstractSocket::SocketError error)
{
    if (!isLive(m_state))
        return;
    // The peer closing an open feed is a normal end, not a failure; the same error during the
    // handshake falls through and is reported as one.
    if (error == QAbstractSocket::RemoteHostClosedError && m_state == FeedState::Open) {
        endByPeer();
        return;
    }
    const bool security = m_securityFailed || isTlsError(error);
    qCWarning(lcNet) << "feed" << m_peer << (security ? "security" : "network") << "failure:" << error
                     << m_socket.errorString();
    end(FeedState::Failed, security ? FeedFailure::Security : FeedFailure::Network);
}

// A close by the peer can raise both an error and this signal. Whichever is handled first sets a
// final state, and the other then does nothing.
void TlsFeedSocket::onDisconnected()
{
    if (m_state == FeedState::Open) {
        endByPeer();
    } else if (m_state == FeedState::Connecting) {
        // Dropped before the handshake finished: never a feed we could read.
        qCWarning(lcNet) << "feed" << m_peer << "dropped while connecting";
        end(FeedState::Failed, m_securityFailed ? FeedFailure::Security : FeedFailure::Network);
    }
}

void TlsFeedSocket::onConnectTimeout()
{
    // The handshake may have finished while the timeout was still queued.
    if (m_state != FeedState::Connecting)
        return;
    qCWarning(lcNet) << "feed" << m_peer << "not open after" << m_config.connectTimeoutMs << "ms";
    end(FeedState::Failed, m_securityFailed ? FeedFailure::Security : FeedFailure::Network);
}

void TlsFeedSocket::endByPeer()
{
    // Whole messages that came before the close still count.
    if (!deliverReceived())
        return;
    // An unfinished last message is only logged, never handed on.
    if (m_framer.buffered() > 0)
        qCInfo(lcNet) << "feed" << m_peer << "closed inside a message of" << m_framer.buffered() << "bytes";
    qCInfo(lcNet) << "feed" << m_peer << "closed by peer";
    // Comes after the delivery because end() aborts the socket, and because deliverReceived()
    // stops as soon as the state is no longer Open.
    end(FeedState::ClosedByPeer, FeedFailure::None);
}

// The order matters. The state is final before `ended` runs, so a close() from that handler does
// nothing; listening stops before abort(), so its signals start no second end; and the handler
// comes last because it may destroy this object. m_handlers is set by then, as the slots leading
// here are connected in open().
void TlsFeedSocket::end(FeedState state, FeedFailure failure)
{
    m_state = state;
    stopListening();
    m_socket.abort();
    const auto handlers = m_handlers;
    if (handlers->ended)
        handlers->ended(state, failure);
}

void TlsFeedSocket::stopListening()
{
    m_connectTimer.stop();
    m_socket.disconnect(this);
    m_connectTimer.disconnect(this);
}

// Each connection needs a new object, since a socket cannot be reopened. It has no parent: the
// returned pointer is its owner.
std::unique_ptr<FeedSocket> TlsFeedSocketFactory::create()
{
    return std::make_unique<TlsFeedSocket>(m_config);
}
