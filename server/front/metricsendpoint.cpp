/*
 * Answers monitoring requests over HTTPS. Each call that HttpFront delivers goes to answer(),
 * which picks a handler by path and returns a finished reply, so respond runs before the callback
 * returns. The handlers read the store and the clock at the moment of the request, and the metrics
 * page refreshes two gauges before its text is built. Readiness also depends on earlier requests,
 * through the highest clock reading seen so far.
 */
#include "front/metricsendpoint.h"

#include "common/clock.h"
#include "common/prometheusmetrics.h"
#include "front/tlslistener.h"
#include "store/store.h"

namespace arcade::server {

namespace {

using Method = QHttpServerRequest::Method;

constexpr int Ready = 200;
constexpr int Unavailable = 503;

} // namespace

MetricsEndpoint::MetricsEndpoint(PrometheusMetrics &metrics, Store &store, const Clock &clock, QObject *parent)
    : QObject(parent),
      m_metrics(metrics),
      m_store(store),
      m_clock(clock),
      m_front(new HttpFront(
          QStringLiteral("metrics"), [this](const HttpCall &call, const Respond &respond) { respond(answer(call)); },
          this))
{
}

std::optional<quint16> MetricsEndpoint::listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
    const ListenerLimits &limits, const HttpDeadlines &deadlines, QString *error)
{
    const auto listening = m_front->listen(address, port, tls, limits, deadlines, error);
    if (!listening) {
        if (error)
            *error = QStringLiteral("metrics port: %1").arg(*error);
        return std::nullopt;
    }
    m_front->listener()->setMetrics(m_metrics);
    m_port = *listening;
    return listening;
}

HttpReply MetricsEndpoint::answer(const HttpCall &call)
{
    using Route = HttpReply (MetricsEndpoint::*)();
    // Paths match exactly, and the path is looked up before the method: POST /metrics gives 405,
    // POST /metrics/ gives 404.
    static const QHash<QString, Route> routes {
        { QStringLiteral("/metrics"), &MetricsEndpoint::metrics },
        { QStringLiteral("/health/live"), &MetricsEndpoint::liveness },
        { QStringLiteral("/health/ready"), &MetricsEndpoint::readiness },
    };
    const auto route = routes.constFind(call.path);
    if (route == routes.constEnd())
        return HttpReply::error(404);
    if (call.method != Method::Get)
        return HttpReply::error(405);
    return (this->**route)();
}

// An empty session count only skips that gauge's update; the scrape is still answered.
HttpReply MetricsEndpoint::metrics()
{
    // The two states no event reports, read as they stand now.
    if (const auto players = m_store.accounts().liveSessionCount(m_clock.nowMs()))
        m_metrics.setLivePlayers(*players);
    m_metrics.setLeading(m_store.connection().leads());
    return { 200, PrometheusMetrics::contentType(), m_metrics.exposition() };
}

HttpReply MetricsEndpoint::liveness()
{
    // Answering at all is the whole check: a server stuck in a loop or gone answers nothing.
    return HttpReply::json({ { QStringLiteral("live"), true } });
}

HttpReply MetricsEndpoint::readiness()
{
    // Both checks run before they are combined, so the reply names each result and the clock mark
    // advances even while the store is down. The role does not affect readiness: a follower can be
    // ready.
    const bool store = m_store.connection().answers();
    const bool clock = clockRuns();
    const bool ready = store && clock;
    return HttpReply::json(
        { { QStringLiteral("ready"), ready }, { QStringLiteral("store"), store }, { QStringLiteral("clock"), clock },
            { QStringLiteral("role"),
                m_store.connection().leads() ? QStringLiteral("leader") : QStringLiteral("follower") } },
        ready ? Ready : Unavailable);
}

bool MetricsEndpoint::clockRuns()
{
    const qint64 now = m_clock.nowMs();
    const bool runs = now > 0 && now >= m_lastClockMs;
    // Keeping the highest reading means a clock set back stays unready until it catches up:
    // readings 5000, 4000, 4500, 5000 give true, false, false, true.
    m_lastClockMs = std::max(m_lastClockMs, now);
    return runs;
}

} // namespace arcade::server
