/*
 * Compares the server's metrics, as Prometheus stores them, with what a player really did. The
 * server runs inside the test, Prometheus runs as its own process, and play begins only after a
 * first good scrape. Expected values come from the stakes, the change in balance and the draws in
 * the store, and each query is repeated until it agrees or time runs out.
 */
#include "metricsfixture.h"
#include "prometheusprocess.h"

#include <QDir>

#include <gtest/gtest.h>

#include <limits>

namespace arcade::server::test {

namespace {

// How long Prometheus may take to scrape what happened: a few of its one-second scrapes.
constexpr int ScrapedWithinMs = 20000;

// A real Prometheus scrapes the running server while a player plays one number wheel draw and
// one live roulette draw; every series is then read back through Prometheus's own query API.
TEST(PrometheusScrape, ReadsBackTheDrawsStakesWinsAndRequestsOfAPlayer)
{
    ServerHarness h;
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    // Declared after the harness, so it is destroyed first and Prometheus stops before the server
    // it scrapes.
    PrometheusProcess prometheus;
    ASSERT_TRUE(prometheus.start(
        h.server().metricsPort(), QDir(ServerHarness::certsDir()).filePath(QStringLiteral("tls/ca.crt")), &error))
        << error.toStdString();
    // The up series is 1 when the last scrape succeeded, so this settles certificate and port
    // problems before any play.
    ASSERT_TRUE(
        pumpUntil([&] { return prometheus.query(QStringLiteral("up{job=\"arcade\"}")) == 1.0; }, ScrapedWithinMs))
        << "Prometheus scrapes the metrics port over TLS";

    const auto balance = [&] {
        return h.control(QStringLiteral("balance"), { { QStringLiteral("username"), QStringLiteral("QXdemo") } })
            .json()
            .value(QStringLiteral("balance"))
            .toDouble();
    };
    const double opening = balance();
    PlayedDraws play(h);
    play.login();
    ASSERT_TRUE(play.numberWheel());
    ASSERT_TRUE(play.liveRoulette());
    // Winnings are the closing balance less what the stakes alone would have left. With an opening
    // 100, stakes of 2 and 3 and a closing 105, that is 105 - 95 = 10, or 1000 cents. Rounding
    // removes floating-point residue so that the exact comparison below can hold.
    const double wonCents
        = double(qRound((balance() - (opening - PlayedDraws::WheelStake - PlayedDraws::LiveStake)) * 100));
    // This total covers both games but is compared with the wins of game 9 alone, so the number
    // wheel draw must pay nothing.
    ASSERT_GT(wonCents, 0);
    // Draws are counted in the store, when the table below is built, so the expected number is not
    // tied to the one draw played per game.
    const auto drawsStored = [&](const char *game) {
        return double(h.server()
                          .store()
                          .tickets()
                          .recentDraws(QLatin1String(game), std::numeric_limits<qint64>::max(), 100)
                          .size());
    };

    // The last query counts the series that have recorded at least one transaction, so 1 means
    // exactly one such series.
    const struct {
        const char *query;
        double value;
    } expected[] = {
        { "arcade_draws_total{game=\"23\"}", drawsStored("23") },
        { "arcade_draws_total{game=\"9\"}", drawsStored("9") },
        { "arcade_stakes_cents_total{game=\"23\"}", PlayedDraws::WheelStake * 100 },
        { "arcade_stakes_cents_total{game=\"9\"}", PlayedDraws::LiveStake * 100 },
        { "arcade_wins_cents_total{game=\"9\"}", wonCents },
        { "arcade_requests_total{route=\"/game/playbet\",outcome=\"ok\"}", 1 },
        { "arcade_request_duration_seconds_count{route=\"/game/playbet\"}", 1 },
        { "arcade_feed_messages_total{feed=\"live_roulette\",direction=\"received\"}", 1 },
        { "arcade_feed_connections{feed=\"live_roulette\"}", 1 },
        { "arcade_players_live", 1 },
        { "arcade_instance_leader", 1 },
        { "arcade_login_failures_total", 0 },
        { "arcade_login_lockouts_total", 0 },
        { "count(arcade_store_transaction_duration_seconds_count > 0)", 1 },
    };
    for (const auto &e : expected) {
        const QString query = QString::fromLatin1(e.query);
        // Keeps the latest answer for the failure text. An empty answer equals no number, so a
        // series expected to be 0 must be present with that value.
        std::optional<double> seen;
        EXPECT_TRUE(pumpUntil(
            [&] {
                seen = prometheus.query(query);
                return seen == e.value;
            },
            ScrapedWithinMs))
            << e.query << " is " << (seen ? std::to_string(*seen) : std::string("absent")) << ", not " << e.value;
    }
}

} // namespace

} // namespace arcade::server::test
