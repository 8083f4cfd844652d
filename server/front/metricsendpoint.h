#pragma once

#include "front/httpfront.h"

#include <QJsonObject>
#include <QObject>

#include <optional>

namespace arcade::server {

class Clock;
class PrometheusMetrics;
class Store;
struct ListenerLimits;

// The operators' port: GET /metrics in Prometheus's text format, GET /health/live (the server
// answers at all) and GET /health/ready (it can serve: the store answers and the game clock
// runs; it says whether this instance leads the draws or follows). HTTPS behind the same TLS
// front as every other port, with its own listener, never the game port.
class MetricsEndpoint : public QObject
{
    Q_OBJECT
public:
    MetricsEndpoint(PrometheusMetrics &metrics, Store &store, const Clock &clock, QObject *parent = nullptr);

    std::optional<quint16> listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls,
        const ListenerLimits &limits, const HttpDeadlines &deadlines, QString *error);
    quint16 port() const { return m_port; }

    // The answer to one request, without the network.
    HttpReply answer(const HttpCall &call);

private:
    HttpReply metrics();
    HttpReply liveness();
    HttpReply readiness();
    // The game clock reads a time, and none before the one it read last.
    bool clockRuns();

    PrometheusMetrics &m_metrics;
    Store &m_store;
    const Clock &m_clock;
    HttpFront *m_front;
    quint16 m_port = 0;
    qint64 m_lastClockMs = 0;
};

} // namespace arcade::server
