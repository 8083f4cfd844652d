/*
 * Keeps the server's metrics in one registry and writes them out as text. Families registers each
 * metric family once, at construction; the event methods then pick a series by its labels and move
 * it. Add() returns the existing series when the labels were seen before, so calling it per event
 * does not create duplicates. Figures without labels skip that lookup through references taken
 * once. exposition() collects whatever the registry holds at that moment, so setLivePlayers() and
 * setLeading() have to be called before it.
 */
#include "common/prometheusmetrics.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

namespace arcade::server {

namespace {

using prometheus::BuildCounter;
using prometheus::BuildGauge;
using prometheus::BuildHistogram;
using prometheus::Counter;
using prometheus::Family;
using prometheus::Gauge;
using prometheus::Histogram;

// From a cached answer to a login's password hash and beyond the client's own time-out.
const Histogram::BucketBoundaries RequestSeconds
    = { 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10 };
// A transaction is a few statements on one connection: well under a millisecond on SQLite,
// longer while another instance holds a lock the transaction waits for.
const Histogram::BucketBoundaries TransactionSeconds
    = { 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1 };

// Label values are handed to prometheus-cpp as UTF-8 std::string.
std::string text(const QString &value)
{
    return value.toStdString();
}

} // namespace

QString metricLabel(const QString &name)
{
    // Different names can end up as one label: "a-b" and "a b" both become a_b and would then
    // share a series.
    QString label = name.toLower();
    for (QChar &c : label) {
        // isLetterOrNumber() also accepts letters beyond ASCII, hence the second test: "é" turns
        // into an underscore.
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = QLatin1Char('_');
    }
    return label;
}

// Holds the registry together with references into it. It is defined here so that the header needs
// no prometheus-cpp includes.
struct PrometheusMetrics::Families {
    // Has to stay the first member: the initialisers below register with it, and it owns the
    // families they refer to.
    prometheus::Registry registry;
    Family<Gauge> &players = BuildGauge()
                                 .Name("arcade_players_live")
                                 .Help("Players holding a session that has not expired")
                                 .Register(registry);
    Family<Counter> &requests = BuildCounter()
                                    .Name("arcade_requests_total")
                                    .Help("Requests answered, by route and outcome")
                                    .Register(registry);
    // Bucket bounds are not part of a histogram family; they are passed to Add() when a series is
    // made.
    Family<Histogram> &latency = BuildHistogram()
                                     .Name("arcade_request_duration_seconds")
                                     .Help("Time from a request's arrival to its answer, by route")
                                     .Register(registry);
    Family<Counter> &draws
        = BuildCounter().Name("arcade_draws_total").Help("Draws this instance made, by game").Register(registry);
    Family<Counter> &stakes = BuildCounter()
                                  .Name("arcade_stakes_cents_total")
                                  .Help("Stakes booked off balances, by game, in cents")
                                  .Register(registry);
    Family<Counter> &wins = BuildCounter()
                                .Name("arcade_wins_cents_total")
                                .Help("Wins booked onto balances, by game, in cents")
                                .Register(registry);
    // A gauge, since connections also go away; a counter could not follow them down.
    Family<Gauge> &feedConnections = BuildGauge()
                                         .Name("arcade_feed_connections")
                                         .Help("Open connections of a feed, greeted or not")
                                         .Register(registry);
    Family<Counter> &feedMessages = BuildCounter()
                                        .Name("arcade_feed_messages_total")
                                        .Help("Messages of greeted feed connections, by feed and direction")
                                        .Register(registry);
    Family<Gauge> &handshakes = BuildGauge()
                                    .Name("arcade_tls_handshakes_in_progress")
                                    .Help("TLS handshakes under way, by listener")
                                    .Register(registry);
    Family<Counter> &refused = BuildCounter()
                                   .Name("arcade_connections_refused_total")
                                   .Help("Connections closed before they were served, by listener and cause")
                                   .Register(registry);
    Family<Counter> &loginFailures = BuildCounter()
                                         .Name("arcade_login_failures_total")
                                         .Help("Logins refused for an unknown name or a wrong password")
                                         .Register(registry);
    Family<Counter> &lockouts = BuildCounter()
                                    .Name("arcade_login_lockouts_total")
                                    .Help("Logins refused unchecked while their name or address was locked out")
                                    .Register(registry);
    Family<Histogram> &transactions = BuildHistogram()
                                          .Name("arcade_store_transaction_duration_seconds")
                                          .Help("Time of one store transaction, from its start to its end")
                                          .Register(registry);
    Family<Gauge> &leader = BuildGauge()
                                .Name("arcade_instance_leader")
                                .Help("1 while this instance makes the draws, 0 while it follows another")
                                .Register(registry);

    // These series carry no labels, so they exist from the start and read 0 before the first
    // event. Labelled series appear only once their first event is told. The references stay valid
    // because no series is removed from its family here. They must follow the families they are
    // made from.
    Gauge &playersNow = players.Add({});
    Counter &loginFailuresNow = loginFailures.Add({});
    Counter &lockoutsNow = lockouts.Add({});
    Histogram &transactionsNow = transactions.Add({}, TransactionSeconds);
    Gauge &leaderNow = leader.Add({});
};

PrometheusMetrics::PrometheusMetrics() : m_families(std::make_unique<Families>())
{
}

// Defaulted here and not in the header, because unique_ptr needs the complete Families to delete
// it.
PrometheusMetrics::~PrometheusMetrics() = default;

void PrometheusMetrics::requestServed(const QString &route, const char *outcome, double seconds)
{
    // Each pair of route and outcome is a series of its own, which is why the route must come from
    // a fixed set of paths: raw client paths would let the registry grow without bound.
    m_families->requests.Add({ { "route", text(route) }, { "outcome", outcome } }).Increment();
    // The bounds matter only when a route is first seen; later calls get the existing histogram.
    // An answer after 0.03 s is counted under the 0.05 bound, one after 12 s only in the
    // open-ended last bucket.
    m_families->latency.Add({ { "route", text(route) } }, RequestSeconds).Observe(seconds);
}

void PrometheusMetrics::drawMade(const QString &gameId)
{
    m_families->draws.Add({ { "game", text(gameId) } }).Increment();
}

void PrometheusMetrics::staked(const QString &gameId, qint64 cents)
{
    // Counters hold doubles, which represent whole cents exactly up to 2^53.
    m_families->stakes.Add({ { "game", text(gameId) } }).Increment(double(cents));
}

void PrometheusMetrics::won(const QString &gameId, qint64 cents)
{
    m_families->wins.Add({ { "game", text(gameId) } }).Increment(double(cents));
}

void PrometheusMetrics::feedConnections(const QString &feed, int delta)
{
    // delta is a change, not a total: each +1 needs its matching -1, or the gauge drifts for as
    // long as the process runs.
    m_families->feedConnections.Add({ { "feed", text(metricLabel(feed)) } }).Increment(delta);
}

void PrometheusMetrics::feedMessageReceived(const QString &feed)
{
    // Shares a family with feedMessageSent(); the direction label keeps the two apart, and a sum
    // over it gives the whole traffic of a feed.
    m_families->feedMessages.Add({ { "feed", text(metricLabel(feed)) }, { "direction", "received" } }).Increment();
}

void PrometheusMetrics::feedMessageSent(const QString &feed, int count)
{
    // One message sent to 40 connections counts as 40, since the count is of deliveries.
    m_families->feedMessages.Add({ { "feed", text(metricLabel(feed)) }, { "direction", "sent" } })
        .Increment(double(count));
}

void PrometheusMetrics::handshakes(const QString &listener, int delta)
{
    // Changes by delta like feedConnections(), so a handshake that fails must be reported as ended
    // too.
    m_families->handshakes.Add({ { "listener", text(metricLabel(listener)) } }).Increment(delta);
}

void PrometheusMetrics::connectionRefused(const QString &listener, Refusal cause)
{
    // The cause comes from causeLabel()'s fixed words and needs no metricLabel(); the listener's
    // name is free text and does.
    m_families->refused.Add({ { "listener", text(metricLabel(listener)) }, { "cause", causeLabel(cause) } })
        .Increment();
}

void PrometheusMetrics::loginFailed()
{
    m_families->loginFailuresNow.Increment();
}

void PrometheusMetrics::loginLockedOut()
{
    m_families->lockoutsNow.Increment();
}

void PrometheusMetrics::storeTransaction(double seconds)
{
    // The buckets were fixed when Families was built, so only the duration is passed.
    m_families->transactionsNow.Observe(seconds);
}

void PrometheusMetrics::setLivePlayers(qint64 players)
{
    // Replaces the value instead of adding to it, so repeating a call does no harm. Until the next
    // call the gauge keeps showing the last number set.
    m_families->playersNow.Set(double(players));
}

void PrometheusMetrics::setLeading(bool leading)
{
    m_families->leaderNow.Set(leading ? 1 : 0);
}

QByteArray PrometheusMetrics::exposition() const
{
    // Collect() takes a snapshot of the registered families, and the serializer turns that into
    // text; neither resets a counter.
    return QByteArray::fromStdString(prometheus::TextSerializer().Serialize(m_families->registry.Collect()));
}

QByteArray PrometheusMetrics::contentType()
{
    // Has to name the format that TextSerializer writes, so the two must change together.
    return QByteArrayLiteral("text/plain; version=0.0.4; charset=utf-8");
}

} // namespace arcade::server
