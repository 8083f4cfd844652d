#include "front/httpworker.h"

#include <QHttpServer>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcHttp, "arcade.server.http")

namespace arcade::server {

// Where a worker's HTTP server takes its connections from: it never listens; the connections
// come handed over, their handshake done.
class SocketInbox : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;
    void add(QTcpSocket *socket)
    {
        addPendingConnection(socket);
        Q_EMIT newConnection();
    }
};

namespace {

// Headers plus the largest body; a connection buffering more than this for one request is cut off.
constexpr qint64 MaxRequestBytes = MaxBodyBytes + 16 * 1024;
// After a 413: how long, and how much more input, before the connection is closed anyway.
constexpr int LingerMs = 2000;
constexpr qint64 MaxDrainBytes = 16 * 1024 * 1024;
const char *const BufferedProperty = "arcadeBufferedBytes";
// Filler goes out in chunks of one shared buffer, topped up as the socket drains.
constexpr qint64 FillerChunkBytes = 64 * 1024;
constexpr qint64 MaxQueuedFillerBytes = 256 * 1024;

// The deadlines of one connection, a child of its socket. A request must arrive whole within
// the request deadline, counted from the connection's start or from its first byte after an
// answer; between requests the connection may sit idle for the idle deadline. While the server
// itself works on an answer neither runs.
class ConnectionClock : public QObject
{
public:
    enum class Phase { Receiving, Answering, Idle };

    ConnectionClock(QTcpSocket *socket, const QString &name, const HttpDeadlines &deadlines)
        : QObject(socket), m_socket(socket), m_name(name), m_deadlines(deadlines)
    {
        setObjectName(QLatin1String(ObjectName));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ConnectionClock::expired);
        m_timer.start(m_deadlines.requestMs);
    }

    static ConnectionClock *of(QTcpSocket *socket)
    {
        // Found by name: without its own meta-object, a type lookup would match any child.
        QObject *child
            = socket ? socket->findChild<QObject *>(QLatin1String(ObjectName), Qt::FindDirectChildrenOnly) : nullptr;
        return static_cast<ConnectionClock *>(child);
    }

    void dataArrived()
    {
        if (m_phase != Phase::Idle)
            return;
        m_phase = Phase::Receiving;
        m_timer.start(m_deadlines.requestMs);
    }
    void answering()
    {
        m_phase = Phase::Answering;
        m_timer.stop();
    }
    void answered()
    {
        m_phase = Phase::Idle;
        m_timer.start(m_deadlines.idleMs);
    }

private:
    static constexpr auto ObjectName = "arcadeConnectionClock";

    void expired()
    {
        if (m_phase == Phase::Receiving) {
            qCInfo(lcHttp) << m_name << "request not complete within" << m_deadlines.requestMs
                           << "ms; closing the connection";
            m_socket->abort();
        } else if (m_phase == Phase::Idle) {
            qCDebug(lcHttp) << m_name << "connection idle for" << m_deadlines.idleMs << "ms; closing it";
            m_socket->disconnectFromHost();
        }
    }

    QTcpSocket *m_socket;
    QString m_name;
    HttpDeadlines m_deadlines;
    Phase m_phase = Phase::Receiving;
    QTimer m_timer;
};

} // namespace

QByteArray HttpCall::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpReply HttpReply::json(const QJsonObject &object, int status)
{
    return { status, QByteArrayLiteral("application/json"), QJsonDocument(object).toJson(QJsonDocument::Compact) };
}

HttpReply HttpReply::error(int status)
{
    return { status, QByteArrayLiteral("text/plain"), QByteArray::number(status) + '\n' };
}

HttpWorker::HttpWorker(const QString &name, const HttpDeadlines &deadlines, CallHandler handler)
    : m_name(name),
      m_deadlines(deadlines),
      m_handler(std::move(handler)),
      m_inbox(new SocketInbox(this)),
      m_http(new QHttpServer(this))
{
    // No routes: every request goes through one handler that decides 404, 405 and 413 itself.
    m_http->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        onRequest(request, std::move(responder));
    });
    m_http->bind(m_inbox);
}

HttpWorker::~HttpWorker() = default;

void HttpWorker::serve(QSslSocket *socket)
{
    socket->setParent(m_inbox);
    m_connections.fetch_add(1, std::memory_order_relaxed);
    connect(socket, &QObject::destroyed, this, [this] { m_connections.fetch_sub(1, std::memory_order_relaxed); });
    watchConnection(socket);
    m_inbox->add(socket);
    // What arrived with the end of the handshake was announced before anyone here listened.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(socket, &QSslSocket::readyRead, Qt::QueuedConnection);
}

void HttpWorker::watchConnection(QSslSocket *socket)
{
    // Connected before the HTTP server sees the socket, so this runs ahead of its parser on every
    // read and sees exactly the bytes that arrived since the parser last read.
    socket->setProperty(BufferedProperty, qint64(0));
    new ConnectionClock(socket, m_name, m_deadlines);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { onSocketData(socket); });
}

void HttpWorker::onSocketData(QSslSocket *socket)
{
    if (ConnectionClock *clock = ConnectionClock::of(socket))
        clock->dataArrived();
    const qint64 buffered = socket->property(BufferedProperty).toLongLong() + socket->bytesAvailable();
    socket->setProperty(BufferedProperty, buffered);
    if (buffered <= MaxRequestBytes)
        return;
    qCWarning(lcHttp) << m_name << "request too large, answering 413 and closing the connection";
    refuseOversized(socket);
}

void HttpWorker::refuseOversized(QSslSocket *socket)
{
    if (ConnectionClock *clock = ConnectionClock::of(socket))
        clock->answering(); // the linger below ends it
    // Take the socket away from the HTTP parser and drop what it buffered. The connection stays
    // open a little while, discarding input, so that the client, likely still sending, gets to
    // read the 413 instead of a reset.
    disconnect(socket, &QSslSocket::readyRead, nullptr, nullptr);
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->readAll();
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->setProperty(BufferedProperty, qint64(0));
    connect(socket, &QSslSocket::readyRead, socket, [socket] {
        const qint64 drained = socket->property(BufferedProperty).toLongLong() + socket->readAll().size();
        socket->setProperty(BufferedProperty, drained);
        if (drained > MaxDrainBytes)
            socket->disconnectFromHost();
    });
    QTimer::singleShot(LingerMs, socket, [socket] { socket->disconnectFromHost(); });
}

void HttpWorker::onRequest(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    QTcpSocket *socket = responder.socket();
    socket->setProperty(BufferedProperty, qint64(0));

    HttpCall call;
    call.method = request.method();
    call.path = request.url().path(QUrl::FullyDecoded);
    call.query = request.query();
    call.headers = request.headers();
    call.body = request.body();
    call.peer = request.remoteAddress();

    if (ConnectionClock *clock = ConnectionClock::of(socket))
        clock->answering();
    // The reply may come after this returns (a login waits for its password hash), so it is
    // written by hand rather than through the responder, which must not outlive this call; by
    // then the connection may be gone.
    const auto write = [worker = QPointer<HttpWorker>(this), socket = QPointer<QTcpSocket>(socket), path = call.path](
                           const HttpReply &reply) {
        // The query holds the API token, so only the path is logged.
        if (!worker || !socket || socket->state() != QAbstractSocket::ConnectedState) {
            qCDebug(lcHttp) << "reply to" << path << "dropped: the connection is gone";
            return;
        }
        qCDebug(lcHttp) << worker->m_name << path << reply.status;
        worker->send(socket, reply);
    };
    // From another thread the reply comes over as an event. The worker is deleted only while
    // that thread waits for it, so the pointer cannot go stale between its check and its use.
    m_handler(call, [worker = QPointer<HttpWorker>(this), home = thread(), write](const HttpReply &reply) {
        if (QThread::currentThread() == home)
            write(reply);
        else if (worker)
            QMetaObject::invokeMethod(
                worker.data(), [write, reply] { write(reply); }, Qt::QueuedConnection);
    });
}

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray head(const HttpReply &reply, qint64 contentLength)
{
    return "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\nContent-Type: "
        + reply.contentType + "\r\nContent-Length: " + QByteArray::number(contentLength) + "\r\n\r\n";
}

} // namespace

void HttpWorker::send(QTcpSocket *socket, const HttpReply &reply)
{
    if (reply.unanswered) {
        holdUnanswered(socket);
        return;
    }
    if (reply.fillerBytes > 0)
        writeWithFiller(socket, reply);
    else
        socket->write(head(reply, reply.body.size()) + reply.body);
    if (ConnectionClock *clock = ConnectionClock::of(socket))
        clock->answered();
}

void HttpWorker::holdUnanswered(QTcpSocket *socket)
{
    m_unanswered.removeIf([](const QPointer<QTcpSocket> &held) {
        return held.isNull() || held->state() != QAbstractSocket::ConnectedState;
    });
    if (m_unanswered.size() >= MaxUnansweredConnections) {
        socket->disconnectFromHost();
        return;
    }
    m_unanswered.append(socket);
    // The socket is the timer's context: a connection the peer closed first takes it along.
    QTimer::singleShot(HoldUnansweredMs, socket, [socket] { socket->disconnectFromHost(); });
}

void HttpWorker::writeWithFiller(QTcpSocket *socket, const HttpReply &reply)
{
    socket->write(head(reply, reply.body.size() + reply.fillerBytes) + reply.body);

    struct Filler {
        qint64 left = 0;
        QMetaObject::Connection drained;
    };
    auto filler = std::make_shared<Filler>();
    filler->left = reply.fillerBytes;
    const auto topUp = [socket, filler] {
        static const QByteArray chunk(FillerChunkBytes, ' ');
        while (filler->left > 0 && socket->bytesToWrite() < MaxQueuedFillerBytes) {
            const qint64 size = std::min(filler->left, FillerChunkBytes);
            socket->write(chunk.constData(), size);
            filler->left -= size;
        }
        if (filler->left == 0)
            QObject::disconnect(filler->drained);
    };
    filler->drained = connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

} // namespace arcade::server
