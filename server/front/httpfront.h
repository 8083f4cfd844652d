#pragma once

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QHttpServer;
class QHttpServerResponder;
class QSslSocket;
class QTcpSocket;

namespace arcade::server {

class TlsListener;
struct ListenerLimits;

// Largest request body any endpoint accepts.
constexpr qsizetype MaxBodyBytes = 64 * 1024;

// One HTTP request as the routers see it, detached from the HTTP server.
struct HttpCall {
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QString path; // percent-decoded
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;

    QByteArray header(const QByteArray &name) const;
};

struct HttpReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // Test faults only. Generated filler sent after 'body', streamed rather than held whole.
    qint64 fillerBytes = 0;
    // Test faults only. Never answered: the connection stays open until the peer gives up or
    // HoldUnansweredMs passes.
    bool unanswered = false;

    static HttpReply json(const QJsonObject &object, int status = 200);
    static HttpReply error(int status);
};

// How long an unanswered request keeps its connection, and how many may be held at once.
constexpr int HoldUnansweredMs = 60000;
constexpr int MaxUnansweredConnections = 32;

// Sends the reply to a call; called exactly once, at once or later (after a password hash). A
// reply for a connection that has gone meanwhile is dropped.
using Respond = std::function<void(const HttpReply &)>;
using CallHandler = std::function<void(const HttpCall &, const Respond &)>;

// How long a connection may take to send a request, and sit idle between requests.
struct HttpDeadlines {
    int requestMs = 10000;
    int idleMs = 30000;
};

// HTTPS front of one port: a QHttpServer on the bounded TLS listener, so that each connection's
// buffered bytes can be counted and an over-long request cut off with 413 before it is held whole.
class HttpFront : public QObject
{
    Q_OBJECT
public:
    HttpFront(const QString &name, CallHandler handler, QObject *parent = nullptr);
    ~HttpFront() override;

    std::optional<quint16> listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
        const ListenerLimits &limits, const HttpDeadlines &deadlines, QString *error);
    // The listener once listen() succeeded.
    TlsListener *listener() const { return m_listener; }

private:
    void watchConnection(QSslSocket *socket);
    void onSocketData(QSslSocket *socket);
    void refuseOversized(QSslSocket *socket);
    void onRequest(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void send(QTcpSocket *socket, const HttpReply &reply);
    void holdUnanswered(QTcpSocket *socket);
    static void writeWithFiller(QTcpSocket *socket, const HttpReply &reply);

    QString m_name;
    CallHandler m_handler;
    QHttpServer *m_http;
    TlsListener *m_listener = nullptr;
    HttpDeadlines m_deadlines;
    QList<QPointer<QTcpSocket>> m_unanswered;
};

} // namespace arcade::server
