/*
 * Builds JSON snapshots of the counts that the TLS listeners, the HTTPS fronts and the feed keep.
 * The functions for a front and a feed start from the listener's object and insert their own keys
 * into it, so a key reused there would replace the listener's value. Nothing is stored between
 * calls.
 */
#include "front/frontcounters.h"

#include "front/feedlistener.h"
#include "front/httpfront.h"
#include "front/tlslistener.h"

#include <QJsonArray>

namespace arcade::server {

QJsonObject listenerCounters(const TlsListener &listener)
{
    return { { QStringLiteral("connections"), listener.connectionCount() },
        { QStringLiteral("silent"), listener.silentConnections() },
        { QStringLiteral("waiting"), listener.handshakesWaiting() },
        { QStringLiteral("handshaking"), listener.handshakesInProgress() },
        { QStringLiteral("handshakes_done"), listener.handshakesDone() },
        { QStringLiteral("timed_out"), listener.timedOutHandshakes() },
        { QStringLiteral("refused"), listener.refusedConnections() } };
}

namespace {

QJsonArray servedCounts(const QList<int> &perThread)
{
    // One number per I/O thread, in the order given; an HTTPS front without I/O threads yields an
    // empty array, not a missing key.
    QJsonArray served;
    for (int connections : perThread)
        served.append(connections);
    return served;
}

} // namespace

QJsonObject frontCounters(const HttpFront &front)
{
    // HttpFront holds a null listener until listen() succeeds, so this may be called only after
    // that.
    QJsonObject counters = listenerCounters(*front.listener());
    counters.insert(QStringLiteral("io_threads"), servedCounts(front.connectionsPerIoThread()));
    return counters;
}

QJsonObject feedCounters(const FeedListener &feed)
{
    // Without a listener its keys are absent, while the feed's own keys below are still filled in.
    QJsonObject counters = feed.listener() ? listenerCounters(*feed.listener()) : QJsonObject();
    counters.insert(QStringLiteral("feed_connections"), feed.connectionCount());
    counters.insert(QStringLiteral("greeted"), feed.greetedCount());
    counters.insert(QStringLiteral("buffered_bytes"), feed.budget().used.load());
    counters.insert(QStringLiteral("io_threads"), servedCounts(feed.connectionsPerIoThread()));
    QJsonObject refusals;
    const auto &totals = feed.refusals().totals();
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        refusals.insert(it.key(), it.value());
    counters.insert(QStringLiteral("refusals"), refusals);
    return counters;
}

} // namespace arcade::server
