#pragma once

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QUrlQuery>

#include <functional>

namespace arcade::server {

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

} // namespace arcade::server
