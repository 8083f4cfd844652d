/*
 * Checks the figures a running server publishes on its metrics port, and the health answers served
 * beside them. The MetricsPortTest cases start a whole server through the harness, cause traffic
 * over real sockets and then scrape, comparing the samples with what was done. GoogleTest builds a
 * fresh fixture for each case, so the harness and its counters start anew and the expected values
 * are absolute counts. The later cases construct the endpoint, wrap a responder or name a label
 * directly, without a listening server, to pin down single rules.
 */
#include "common/prometheusmetrics.h"
#include "front/metricsendpoint.h"
#include "front/requestmetrics.h"
#include "metricsfixture.h"
#include "support.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <limits>

#include <gtest/gtest.h>

namespace arcade::server::test {

namespace {

class MetricsPortTest : public ::testing::Test
{
protected:
    void start(const QByteArray &ini = {})
    {
        QString error;
        ASSERT_TRUE(h.start(ini, &error)) << error.toStdString();
    }
    // A bad status is reported but does not end the test, so the lookups that follow may run on an
    // empty hash, where value() gives 0.
    QHash<QString, double> scrape()
    {
        const WireResponse r = getMetricsPort(h, QStringLiteral("/metrics"));
        EXPECT_EQ(r.status, 200);
        return samples(r.body);
    }
    QJsonObject login(const char *password)
    {
        return h
            .post(QStringLiteral("/game/gamelogin?0.25"),
                QByteArray("username=QXdemo&password=") + password + "&store_id=1&dev=2")
            .json();
    }
    // Asks by username through a control action, so it needs no token and can be read before the
    // first login.
    double balance()
    {
        return h.control(QStringLiteral("balance"), { { QStringLiteral("username"), QStringLiteral("QXdemo") } })
            .json()
            .value(QStringLiteral("balance"))
            .toDouble();
    }

    ServerHarness h;
};

TEST_F(MetricsPortTest, EverySeriesCountsWhatThePlayersDid)
{
    start();
    EXPECT_NE(h.server().metricsPort(), h.server().gamePort());
    // Read before any stake, because the win is later worked out from the difference.
    const double opening = balance();
    // This one wrong password supplies both the refused gamelogin request and the single login
    // failure expected below; play.login() adds the ok one.
    ASSERT_EQ(login("wrong").value(QStringLiteral("status")), QJsonValue(false));
    PlayedDraws play(h);
    play.login();
    ASSERT_TRUE(play.numberWheel());
    ASSERT_TRUE(play.liveRoulette());
    EXPECT_EQ(h.post(QStringLiteral("/game/made-up-path"), "").status, 404);
    // The win is what the final balance holds beyond the opening balance less both stakes: with
    // 5000 at the start and 5100 at the end it is 5100 - (5000 - 5 - 3) = 108. A wheel win would
    // not show here, since it stays out of the balance until it is taken.
    const double won = balance() - (opening - PlayedDraws::WheelStake - PlayedDraws::LiveStake);
    ASSERT_GT(won, 0) << "the live stake is on the forced number";

    // Every draw stored, the lazily made one of the cycle before the stakes too.
    const auto drawsStored = [&](const char *game) {
        // The limit of 100 has to stay above the number of draws this test causes, or the stored
        // count would fall short of the counter.
        return double(h.server()
                          .store()
                          .tickets()
                          .recentDraws(QLatin1String(game), std::numeric_limits<qint64>::max(), 100)
                          .size());
    };
    const QHash<QString, double> series = scrape();
    // The names are compared as text with the scraped lines, so the labels must stand in the order
    // the server writes them. Money series are in cents while the stakes are in points: 5 points
    // on the wheel are expected as 500.
    const struct {
        const char *series;
        double value;
    } expected[] = {
        { "arcade_requests_total{outcome=\"refused\",route=\"/game/gamelogin\"}", 1 },
        { "arcade_requests_total{outcome=\"ok\",route=\"/game/gamelogin\"}", 1 },
        { "arcade_requests_total{outcome=\"ok\",route=\"/game/playbet\"}", 1 },
        { "arcade_requests_total{outcome=\"client_error\",route=\"unknown\"}", 1 },
        { "arcade_request_duration_seconds_count{route=\"/game/playbet\"}", 1 },
        { "arcade_login_failures_total", 1 },
        { "arcade_login_lockouts_total", 0 },
        { "arcade_draws_total{game=\"23\"}", drawsStored("23") },
        { "arcade_draws_total{game=\"9\"}", drawsStored("9") },
        { "arcade_stakes_cents_total{game=\"23\"}", PlayedDraws::WheelStake * 100 },
        { "arcade_stakes_cents_total{game=\"9\"}", PlayedDraws::LiveStake * 100 },
        { "arcade_wins_cents_total{game=\"9\"}", double(qRound(won * 100)) },
        { "arcade_players_live", 1 },
        { "arcade_instance_leader", 1 },
        { "arcade_feed_connections{feed=\"live_roulette\"}", 1 },
        { "arcade_feed_messages_total{direction=\"received\",feed=\"live_roulette\"}", 1 },
        { "arcade_feed_messages_total{direction=\"sent\",feed=\"live_roulette\"}",
            double(play.peer().messages.size()) },
        { "arcade_tls_handshakes_in_progress{listener=\"game\"}", 0 },
        { "arcade_tls_handshakes_in_progress{listener=\"live_roulette\"}", 0 },
    };
    for (const auto &e : expected) {
        const QString name = QString::fromLatin1(e.series);
        // Without this check the rows that expect 0 would also pass for a series that is not
        // published at all, as a missing key reads as 0.
        ASSERT_TRUE(series.contains(name)) << e.series;
        EXPECT_DOUBLE_EQ(series.value(name), e.value) << e.series;
    }
    // The number of store transactions depends on how requests are carried out, so the test only
    // asks that some were timed.
    EXPECT_GT(series.value(QStringLiteral("arcade_store_transaction_duration_seconds_count")), 0);
    // A path the server does not know must be counted under the route "unknown". If it became a
    // label, clients could grow the number of series without bound.
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        EXPECT_FALSE(it.key().contains(QLatin1String("made-up"))) << "no client makes up a series";
}

TEST_F(MetricsPortTest, RefusedConnectionsAndLockoutsAreCountedByCause)
{
    // Each limit is set so low that a single event reaches it: one open connection, 200 ms without
    // a handshake, one wrong password.
    start("[General]\nmax_connections_per_address=1\nhandshake_timeout_ms=200\nlogin_failures_per_account=1\n");
    // A bare TCP connection never starts its handshake: it times out and frees the address's one place.
    QTcpSocket silent;
    // Has to connect before the second socket, since it is the one meant to hold the only place.
    silent.connectToHost(QStringLiteral("127.0.0.1"), h.server().gamePort());
    ASSERT_TRUE(silent.waitForConnected(5000));
    QTcpSocket second;
    second.connectToHost(QStringLiteral("127.0.0.1"), h.server().gamePort());
    // The second socket is turned away for the address's limit, which gives the
    // too_many_from_address count; the silent one ends later by the timeout.
    ASSERT_TRUE(pumpUntil([&] { return second.state() == QAbstractSocket::UnconnectedState; }, 10000));
    // The logins below come from the same address, so they must wait until this connection has
    // given its place back.
    ASSERT_TRUE(pumpUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 10000));

    ASSERT_EQ(login("wrong").value(QStringLiteral("status")), QJsonValue(false));
    // The password is right this time, yet the one failure before it has already locked the
    // account.
    ASSERT_TRUE(login("demo1234")
                    .value(QStringLiteral("message"))
                    .toString()
                    .startsWith(QLatin1String("Too many failed attempts, try again in")));

    const QHash<QString, double> series = scrape();
    EXPECT_EQ(series.value(QStringLiteral(
                  "arcade_connections_refused_total{cause=\"too_many_from_address\",listener=\"game\"}")),
        1);
    EXPECT_EQ(series.value(
                  QStringLiteral("arcade_connections_refused_total{cause=\"handshake_timed_out\",listener=\"game\"}")),
        1);
    // The attempt refused by the lockout is not a failure of its own: two logins leave one failure
    // and one lockout.
    EXPECT_EQ(series.value(QStringLiteral("arcade_login_failures_total")), 1);
    EXPECT_EQ(series.value(QStringLiteral("arcade_login_lockouts_total")), 1);
    EXPECT_EQ(series.value(QStringLiteral("arcade_tls_handshakes_in_progress{listener=\"game\"}")), 0);
}

TEST_F(MetricsPortTest, HealthAnswersOverTheNetwork)
{
    start();
    const WireResponse live = getMetricsPort(h, QStringLiteral("/health/live"));
    EXPECT_EQ(live.status, 200);
    EXPECT_EQ(live.json().value(QStringLiteral("live")), QJsonValue(true));
    const WireResponse ready = getMetricsPort(h, QStringLiteral("/health/ready"));
    EXPECT_EQ(ready.status, 200);
    EXPECT_EQ(ready.json(),
        QJsonObject({ { QStringLiteral("ready"), true }, { QStringLiteral("store"), true },
            { QStringLiteral("clock"), true }, { QStringLiteral("role"), QStringLiteral("leader") } }));

    EXPECT_EQ(getMetricsPort(h, QStringLiteral("/health/ready")).status, 200)
        << "a clock that reads the same time again (a test's, or within a millisecond) still runs";

    // The game clock going back is no running clock.
    h.clock().set(h.clock().nowMs() - 1000);
    // Readiness compares the clock with an earlier reading, so the two calls above are what make a
    // step of 1000 ms backwards visible. The store still answers; the clock alone brings the 503.
    const WireResponse behind = getMetricsPort(h, QStringLiteral("/health/ready"));
    EXPECT_EQ(behind.status, 503);
    EXPECT_EQ(behind.json().value(QStringLiteral("clock")), QJsonValue(false));
    EXPECT_EQ(behind.json().value(QStringLiteral("ready")), QJsonValue(false));
}

TEST_F(MetricsPortTest, TheMetricsPortIsItsOwnAndASettingOrTheCommandLineMovesIt)
{
    // A port the settings name is the one bound; taken, the server does not start.
    QTcpServer taken;
    // Listening without a port number lets the system pick a free one, which is then known to be
    // occupied.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    ServerHarness clash;
    QString error;
    EXPECT_FALSE(clash.start("[General]\nmetrics_port=" + QByteArray::number(taken.serverPort()) + "\n", &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("metrics port"))) << error.toStdString();
    // Must be read before close(), because a QTcpServer that no longer listens reports port 0.
    const quint16 freed = taken.serverPort();
    taken.close();
    // The same number now works, which shows that the start above failed because the port was in
    // use and not because of the setting.
    start("[General]\nmetrics_port=" + QByteArray::number(freed) + "\n");
    EXPECT_EQ(h.server().metricsPort(), freed);
    EXPECT_EQ(h.control(QStringLiteral("feed-ports"), {}).json().value(QStringLiteral("metrics")).toInt(), freed);
}

// --- Without the network ------------------------------------------------------------------

TEST(MetricsEndpointAnswers, ReadinessFailsWhileTheStoreDoesNotAnswer)
{
    PrometheusMetrics metrics;
    // Never opened, so it stands for a store that cannot answer, while the default fake time
    // counts as a running clock.
    Store unopened;
    FakeClock clock;
    MetricsEndpoint endpoint(metrics, unopened, clock);
    HttpCall call;
    call.method = QHttpServerRequest::Method::Get;
    call.path = QStringLiteral("/health/ready");
    const HttpReply ready = endpoint.answer(call);
    EXPECT_EQ(ready.status, 503);
    const QJsonObject answer = QJsonDocument::fromJson(ready.body).object();
    EXPECT_EQ(answer.value(QStringLiteral("store")), QJsonValue(false));
    EXPECT_EQ(answer.value(QStringLiteral("clock")), QJsonValue(true));
    // Liveness does not depend on the store: the same endpoint that has just answered 503 for
    // readiness answers 200 here.
    call.path = QStringLiteral("/health/live");
    EXPECT_EQ(endpoint.answer(call).status, 200) << "alive, though not ready";
}

TEST(MetricsEndpointAnswers, AClockAtTheEpochDoesNotRun)
{
    PrometheusMetrics metrics;
    Store store;
    // The store is opened in memory so that the clock is the only thing left to make readiness
    // fail.
    ASSERT_TRUE(store.open(QStringLiteral(":memory:"), nullptr));
    FakeClock clock(0);
    MetricsEndpoint endpoint(metrics, store, clock);
    HttpCall call;
    call.method = QHttpServerRequest::Method::Get;
    call.path = QStringLiteral("/health/ready");
    const QJsonObject stopped = QJsonDocument::fromJson(endpoint.answer(call).body).object();
    EXPECT_EQ(stopped.value(QStringLiteral("clock")), QJsonValue(false));
    EXPECT_EQ(stopped.value(QStringLiteral("store")), QJsonValue(true));
    // One millisecond past the epoch is already enough for the clock to count as running.
    clock.set(1);
    EXPECT_EQ(endpoint.answer(call).status, 200);
}

TEST(MetricsEndpointAnswers, OnlyGetsOfItsThreePaths)
{
    PrometheusMetrics metrics;
    // Left unopened on purpose of the table: neither /metrics nor /health/live needs the store for
    // its 200. /health/ready would answer 503 here and is therefore not listed.
    Store store;
    FakeClock clock;
    MetricsEndpoint endpoint(metrics, store, clock);
    const struct {
        QHttpServerRequest::Method method;
        const char *path;
        int status;
    } cases[] = {
        { QHttpServerRequest::Method::Get, "/metrics", 200 },
        { QHttpServerRequest::Method::Get, "/health/live", 200 },
        { QHttpServerRequest::Method::Post, "/metrics", 405 },
        { QHttpServerRequest::Method::Post, "/health/live", 405 },
        { QHttpServerRequest::Method::Get, "/metrics/", 404 },
        { QHttpServerRequest::Method::Get, "/health", 404 },
        { QHttpServerRequest::Method::Get, "/game/gamelogin", 404 },
    };
    // A known path with another method gives 405 and an unknown path 404. Paths match exactly, so
    // "/metrics/" and "/health" are unknown.
    for (const auto &c : cases) {
        HttpCall call;
        call.method = c.method;
        call.path = QString::fromLatin1(c.path);
        EXPECT_EQ(endpoint.answer(call).status, c.status) << c.path;
    }
    HttpCall scrape;
    scrape.method = QHttpServerRequest::Method::Get;
    scrape.path = QStringLiteral("/metrics");
    EXPECT_TRUE(endpoint.answer(scrape).contentType.startsWith("text/plain; version=0.0.4"));
}

TEST(RequestOutcome, NamesEachKindOfAnswer)
{
    // The HTTP status is looked at before the body: a 500 with status false is a server error, not
    // a refusal. Only a JSON reply with status false is refused, so the same bytes sent as
    // text/html, or JSON without a status field, count as ok.
    const struct {
        HttpReply reply;
        const char *outcome;
    } cases[] = {
        { HttpReply::json({ { QStringLiteral("status"), true } }), "ok" },
        { HttpReply::json({ { QStringLiteral("status"), false }, { QStringLiteral("msg"), QStringLiteral("No") } }),
            "refused" },
        { HttpReply::json({ { QStringLiteral("seconds"), 12 } }), "ok" },
        { { 200, QByteArrayLiteral("text/html"), QByteArrayLiteral("{\"status\":false}") }, "ok" },
        { HttpReply::error(400), "client_error" },
        { HttpReply::error(404), "client_error" },
        { HttpReply::error(413), "client_error" },
        { HttpReply::json({ { QStringLiteral("status"), false } }, 500), "server_error" },
        { [] {
             // Only the flag is set and the other fields keep their defaults, so the flag alone
             // must decide the outcome.
             HttpReply silent;
             silent.unanswered = true;
             return silent;
         }(),
            "unanswered" },
    };
    for (const auto &c : cases)
        EXPECT_STREQ(requestOutcome(c.reply), c.outcome) << c.reply.status << " " << c.reply.body.toStdString();
}

TEST(RequestOutcome, AnObservedAnswerIsCountedOnceUnderItsRoute)
{
    PrometheusMetrics metrics;
    int answered = 0;
    // The wrapper has to do both jobs in one call: hand the reply on to the inner responder and
    // record it under the route given here.
    const Respond respond
        = observedRespond(metrics, QStringLiteral("/game/prestart"), [&](const HttpReply &) { ++answered; });
    respond(HttpReply::json({ { QStringLiteral("status"), false } }));
    EXPECT_EQ(answered, 1);
    const QHash<QString, double> series = samples(metrics.exposition());
    EXPECT_EQ(series.value(QStringLiteral("arcade_requests_total{outcome=\"refused\",route=\"/game/prestart\"}")), 1);
    EXPECT_EQ(series.value(QStringLiteral("arcade_request_duration_seconds_count{route=\"/game/prestart\"}")), 1);
}

TEST(MetricLabel, ListenerNamesBecomePlainLabels)
{
    // Spaces and hyphens both turn into underscores and capitals into small letters, which is why
    // the listener labels above read "live_roulette".
    EXPECT_EQ(metricLabel(QStringLiteral("three-wheel bets")), QLatin1String("three_wheel_bets"));
    EXPECT_EQ(metricLabel(QStringLiteral("Live Roulette")), QLatin1String("live_roulette"));
    EXPECT_EQ(metricLabel(QStringLiteral("game")), QLatin1String("game"));
}

} // namespace

} // namespace arcade::server::test
