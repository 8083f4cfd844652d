#pragma once

#include "net/FormFields.h"

#include <QString>

#include <functional>

// How one request ended. Exactly one outcome is delivered per request.
struct ApiOutcome {
    enum class Kind { Reply, NetworkFailure, SecurityFailure };
    Kind kind = Kind::NetworkFailure;
    QString text; // the reply body for Kind::Reply

    bool isReply() const { return kind == Kind::Reply; }
    static ApiOutcome reply(QString body) { return { Kind::Reply, std::move(body) }; }
    static ApiOutcome networkFailure() { return { Kind::NetworkFailure, {} }; }
    static ApiOutcome securityFailure() { return { Kind::SecurityFailure, {} }; }
};

using ApiHandler = std::function<void(const ApiOutcome &)>;

// Form-encoded HTTPS POST to paths under the operator server's base address.
class ServerApi
{
public:
    virtual ~ServerApi() = default;
    // Sends the request; `done` later receives its one outcome on the event loop, never
    // from inside post(). With `withToken` the API token goes into the query; without it
    // (login) the query is a fresh random number so no cache can answer the request.
    virtual void post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done) = 0;
    // The same to `path` on the server's host at another port, for a game whose endpoint
    // listens apart. The token travels in the fields, never in the query.
    virtual void postToPort(int port, const QString &path, const FormFields &fields, ApiHandler done) = 0;
};
