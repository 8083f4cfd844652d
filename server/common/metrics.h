#pragma once

#include <QString>

namespace arcade::server {

// What the server tells about itself, told where it happens: the one narrow interface the
// front end, the feeds, the services and the store call. This base records nothing, so that a
// part run on its own (an admin command, a unit test) needs no registry; the server passes the
// Prometheus one (PrometheusMetrics) to every part it builds.
class Metrics
{
public:
    // Why a connection was closed before it was served. Each cause is one label value: a new
    // cause is one line here and one in causeLabel().
    enum class Refusal {
        TooManyFromAddress, // the per-address connection bound
        HandshakeFailed,
        HandshakeTimedOut,
    };
    static const char *causeLabel(Refusal cause);

    virtual ~Metrics() = default;
    // The instance that records nothing.
    static Metrics &none();

    // One answered request of the game or bet port: the route is a known path (never the raw
    // one a client sent), the outcome one of requestOutcome()'s words.
    virtual void requestServed(const QString &route, const char *outcome, double seconds);
    // A draw stored by this instance, and stakes and wins booked, in cents.
    virtual void drawMade(const QString &gameId);
    virtual void staked(const QString &gameId, qint64 cents);
    virtual void won(const QString &gameId, qint64 cents);
    // A feed connection taken (+1) or gone (-1); a message read from a greeted connection, or
    // sent to `count` of them.
    virtual void feedConnections(const QString &feed, int delta);
    virtual void feedMessageReceived(const QString &feed);
    virtual void feedMessageSent(const QString &feed, int count = 1);
    // A TLS handshake started (+1) or ended either way (-1) on a listener.
    virtual void handshakes(const QString &listener, int delta);
    virtual void connectionRefused(const QString &listener, Refusal cause);
    // A password check that failed, and a login refused unchecked because of a lockout.
    virtual void loginFailed();
    virtual void loginLockedOut();
    // One store transaction, from its start to its commit or rollback.
    virtual void storeTransaction(double seconds);
};

} // namespace arcade::server
