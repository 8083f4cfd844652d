#pragma once

#include "common/metrics.h"

#include <QByteArray>

#include <memory>

namespace arcade::server {

// The server's metrics in a prometheus-cpp registry, read out in Prometheus's text format. The
// counters move as the events are told; the two states no event tells (players with a live
// session, whether this instance leads) are set by whoever reads them out, just before.
class PrometheusMetrics final : public Metrics
{
public:
    PrometheusMetrics();
    ~PrometheusMetrics() override;

    void requestServed(const QString &route, const char *outcome, double seconds) override;
    void drawMade(const QString &gameId) override;
    void staked(const QString &gameId, qint64 cents) override;
    void won(const QString &gameId, qint64 cents) override;
    void feedConnections(const QString &feed, int delta) override;
    void feedMessageReceived(const QString &feed) override;
    void feedMessageSent(const QString &feed, int count = 1) override;
    void handshakes(const QString &listener, int delta) override;
    void connectionRefused(const QString &listener, Refusal cause) override;
    void loginFailed() override;
    void loginLockedOut() override;
    void storeTransaction(double seconds) override;

    void setLivePlayers(qint64 players);
    void setLeading(bool leading);

    // Every series, as text format 0.0.4.
    QByteArray exposition() const;
    static QByteArray contentType();

private:
    struct Families;
    std::unique_ptr<Families> m_families;
};

// A listener's or a feed's name as a label value: "three-wheel bets" is three_wheel_bets.
QString metricLabel(const QString &name);

} // namespace arcade::server
