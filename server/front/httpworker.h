#pragma once

#include "front/httpcall.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>

class QHttpServer;
class QHttpServerResponder;
class QSslSocket;
class QTcpSocket;

namespace arcade::server {

class SocketInbox;

// Serves the HTTP of the encrypted connections handed to it, on the thread it lives in: reads
// each request within the connection's deadlines and size limit, passes it to the handler and
// writes the reply. The handler runs on this thread; the Respond it gets may be called from any
// thread, once, at once or later, and writes the reply on this one.
class HttpWorker : public QObject
{
    Q_OBJECT
public:
    HttpWorker(const QString &name, const HttpDeadlines &deadlines, CallHandler handler);
    ~HttpWorker() override;

    // Takes over a connection whose handshake is done; call on this worker's thread, the socket
    // already moved to it and without a parent.
    void serve(QSslSocket *socket);
    // The connections it serves now; read from any thread.
    int connections() const { return m_connections.load(std::memory_order_relaxed); }

private:
    void watchConnection(QSslSocket *socket);
    void onSocketData(QSslSocket *socket);
    void refuseOversized(QSslSocket *socket);
    void onRequest(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void send(QTcpSocket *socket, const HttpReply &reply);
    void holdUnanswered(QTcpSocket *socket);
    static void writeWithFiller(QTcpSocket *socket, const HttpReply &reply);

    QString m_name;
    HttpDeadlines m_deadlines;
    CallHandler m_handler;
    SocketInbox *m_inbox;
    QHttpServer *m_http;
    QList<QPointer<QTcpSocket>> m_unanswered;
    std::atomic<int> m_connections = 0;
};

} // namespace arcade::server
