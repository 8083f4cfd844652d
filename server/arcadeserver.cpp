#include "arcadeserver.h"

#include "common/clock.h"
#include "common/hashpool.h"
#include "common/prometheusmetrics.h"
#include "front/feedgate.h"
#include "front/feedlistener.h"
#include "front/frontcounters.h"
#include "front/httpfront.h"
#include "front/logredaction.h"
#include "front/metricsendpoint.h"
#include "front/requestmetrics.h"
#include "front/tlslistener.h"
#include "games/liveroulette.h"
#include "operator/demodata.h"
#include "store/drawnotices.h"

#include "rules/GameCatalog.h"

#include <QDir>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcServer, "arcade.server")

namespace arcade::server {

namespace {

// Files kept free of connections: the database and its journals, certificates, packages.
constexpr int ReservedFiles = 128;
// The control port is for tests on this machine only.
constexpr int ControlConnections = 64;
// How soon after a cycle closes the leading instance draws it, and a waiting one takes over.
constexpr int LeaderPollMs = 100;

ListenerLimits gameLimits(const ServerSettings &settings)
{
    ListenerLimits limits;
    limits.maxHandshakes = settings.maxHandshakes;
    limits.maxHandshakesPerAddress = settings.maxHandshakesPerAddress;
    limits.handshakeTimeoutMs = settings.handshakeTimeoutMs;
    // Below the open-file limit whatever the setting says: past it accept() fails anyway, and
    // the database would fail with it.
    const int belowFileLimit = qMax(16, openFileLimit() - ReservedFiles - ControlConnections);
    limits.maxConnections
        = settings.maxConnections > 0 ? qMin(settings.maxConnections, belowFileLimit) : belowFileLimit;
    limits.maxPerAddress = settings.maxConnectionsPerAddress;
    limits.listenBacklog = settings.listenBacklog;
    return limits;
}

HttpDeadlines deadlines(const ServerSettings &settings)
{
    return { settings.requestTimeoutMs, settings.idleTimeoutMs };
}

ListenerLimits controlLimits(const ServerSettings &settings)
{
    ListenerLimits limits;
    limits.maxHandshakes = qMin(settings.maxHandshakes, ControlConnections);
    limits.maxHandshakesPerAddress = limits.maxHandshakes;
    limits.handshakeTimeoutMs = settings.handshakeTimeoutMs;
    limits.maxConnections = ControlConnections;
    limits.maxPerAddress = ControlConnections;
    return limits;
}

// The I/O threads of each port that serves players: a quarter of the cores unless set.
int ioThreads(const ServerSettings &settings)
{
    return settings.ioThreads > 0 ? settings.ioThreads : qBound(1, QThread::idealThreadCount() / 4, 8);
}

// The game port's and the three-wheel bet port's I/O threads; their calls' store work grouped.
FrontThreads gameThreads(const ServerSettings &settings, StoreConnection &store)
{
    FrontThreads threads;
    threads.ioThreads = ioThreads(settings);
    threads.group = [&store](const std::function<void()> &work, const std::function<void(bool)> &committedSoFar) {
        return store.inGroup(work, committedSoFar);
    };
    return threads;
}

FeedLimits feedLimits(const ServerSettings &settings)
{
    return { settings.feedMaxMessageBytes, settings.feedGreetingTimeoutMs, settings.feedMaxPendingWriteBytes,
        settings.feedMaxMessagesPerSecond, settings.feedMessageTimeoutMs };
}

} // namespace

ArcadeServer::ArcadeServer(ServerOptions options, const Clock &clock, ResultSource &results, QObject *parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_clock(clock),
      m_results(results),
      m_metrics(std::make_unique<PrometheusMetrics>()),
      m_dataDir(m_options.dataDir)
{
}

ArcadeServer::~ArcadeServer()
{
    // First the fronts, and with them their I/O threads, while every service their calls reach
    // is still here.
    delete m_threeWheelBets;
    delete m_gameFront;
    delete m_controlFront;
    // The listeners are children, deleted after the metrics: closing their last connections
    // reports to nothing. A feed tells its own listener, on the thread that runs it.
    for (auto *listener : findChildren<TlsListener *>())
        listener->setMetrics(Metrics::none());
    for (auto *feed : findChildren<FeedListener *>())
        feed->setMetrics(Metrics::none());
}

bool ArcadeServer::start(QString *error)
{
    if (!QDir(m_dataDir.path()).exists()) {
        *error = QStringLiteral("data folder %1 does not exist").arg(m_dataDir.path());
        return false;
    }
    // Held while the server runs, so that no restore replaces the database under it.
    if (!m_dataDirLock.acquire(m_dataDir.path(), DataDirLock::Mode::Shared, error))
        return false;
    // Password hashes, balances and the ledger are nobody else's business.
    if (!m_dataDir.restrictToOwner(error))
        return false;
    const auto tls = m_dataDir.loadTls(error);
    if (!tls)
        return false;
    const auto secret = m_dataDir.loadOrCreateControlSecret(error);
    if (!secret)
        return false;
    m_controlSecret = *secret;
    addRedactedSecret(m_controlSecret);

    m_settings = ServerSettings::load(m_dataDir.settingsPath());
    if (m_options.pbkdf2Iterations)
        m_settings.pbkdf2Iterations = *m_options.pbkdf2Iterations;
    if (!m_dataDir.ensureGamebuild(m_settings.updatedBuild, error))
        return false;

    m_store.connection().setMetrics(*m_metrics);
    QString dbError;
    const bool shared = !m_options.database.isEmpty();
    if (!shared && !m_dataDir.createOwnerOnly(m_dataDir.databasePath(), error))
        return false;
    if (!m_store.open(shared ? m_options.database : m_dataDir.databasePath(), &dbError)) {
        *error = QStringLiteral("cannot open the database: %1").arg(dbError);
        return false;
    }
    // The journals SQLite just made, had an older server left any with wider permissions.
    if (!m_dataDir.restrictToOwner(error))
        return false;
    m_hasher = std::make_unique<PasswordHasher>(m_settings.pbkdf2Iterations);
    if (!seedDemoData(m_store.accounts(), m_store.ledger(), *m_hasher, m_clock.nowMs())) {
        *error = QStringLiteral("cannot create the demo accounts");
        return false;
    }

    m_hashPool = std::make_unique<HashPool>(m_settings.passwordHashThreads, m_settings.passwordHashJobs);
    m_games = std::make_unique<GameService>(m_store, m_clock, m_results, m_settings, *m_hasher, m_hashPool.get());
    m_games->setMetrics(*m_metrics);
    m_control = std::make_unique<ControlService>(m_store, m_clock, m_settings, *m_hasher, m_hashPool.get());
    m_games->draws().addControlActions(*m_control);
    m_games->faults().addControlActions(*m_control);
    m_threeWheel = std::make_unique<ThreeWheelService>(
        *m_games, m_store, m_clock, m_games->draws(), m_settings.threeWheelResultSeconds);
    if (m_movableClock)
        m_control->addClockAction(*m_movableClock, [this] {
            if (m_store.connection().isShared())
                leadDraws();
            if (m_liveRoulette)
                m_liveRoulette->poll();
            m_threeWheel->poll();
        });
    m_numberWheel = std::make_unique<NumberWheelService>(*m_games, m_store, m_clock);
    m_rouletteTables = std::make_unique<RouletteTableService>(*m_games, m_store, m_clock);
    m_spinRoulette = std::make_unique<SpinRouletteService>(*m_games, m_store, m_clock);
    m_spinRoulette->addControlActions(*m_control);
    m_roundRecall = std::make_unique<RoundRecall>(*m_games, m_store.settings(), m_store.recall(), m_clock);
    m_gameRouter = std::make_unique<GameRouter>(*m_games, m_dataDir.gamebuildPath());
    m_controlRouter = std::make_unique<ControlRouter>(*m_control, m_controlSecret);

    m_gameFront = new HttpFront(
        QStringLiteral("game"),
        [this](const HttpCall &call, const Respond &respond) {
            m_gameRouter->route(call, observedRespond(*m_metrics, gameRoute(*m_games, call.path), respond));
        },
        this);
    m_controlFront = new HttpFront(
        QStringLiteral("control"),
        [this](const HttpCall &call, const Respond &respond) { m_controlRouter->route(call, respond); }, this);

    const auto gamePort = m_gameFront->listen(m_options.listenAddress, m_options.port, *tls, gameLimits(m_settings),
        deadlines(m_settings), error, gameThreads(m_settings, m_store.connection()));
    if (!gamePort)
        return false;
    // The control interface never leaves loopback, whatever address the game port uses.
    const auto controlPort = m_controlFront->listen(
        QHostAddress::LocalHost, m_options.controlPort, *tls, controlLimits(m_settings), deadlines(m_settings), error);
    if (!controlPort)
        return false;
    m_gamePort = *gamePort;
    m_controlPort = *controlPort;
    m_gameFront->listener()->setMetrics(*m_metrics);
    m_controlFront->listener()->setMetrics(*m_metrics);
    m_metricsEndpoint = new MetricsEndpoint(*m_metrics, m_store, m_clock, this);
    if (!m_metricsEndpoint->listen(m_options.metricsAddress.value_or(QHostAddress(m_settings.metricsAddress)),
            m_options.metricsPort.value_or(quint16(m_settings.metricsPort)), *tls, controlLimits(m_settings),
            deadlines(m_settings), error))
        return false;

    m_feedBudget = std::make_shared<FeedBudget>(m_settings.feedBufferBudgetBytes);
    if (!openFeed(m_liveRouletteFeed, QStringLiteral("live roulette"), rules::gameid::LiveRoulette,
            m_settings.liveRouletteFeedPort, m_options.liveRouletteFeedPort, *tls, error)
        || !openFeed(m_threeWheelFeed, QStringLiteral("three-wheel"), rules::gameid::ThreeWheel,
            m_settings.threeWheelFeedPort, m_options.threeWheelFeedPort, *tls, error))
        return false;
    LiveCycleTiming liveTiming;
    liveTiming.resultMs = qint64(m_settings.liveRouletteResultSeconds) * 1000;
    m_liveRoulette = std::make_unique<LiveRouletteService>(
        *m_games, m_store.tickets(), m_store.plays(), m_clock, m_liveRouletteFeed, liveTiming);
    m_liveRoulette->addControlActions(*m_control);
    m_threeWheel->attachFeed(m_threeWheelFeed);
    if (m_options.threeWheelBetPort || m_settings.threeWheelBetPort != 0) {
        m_threeWheelBets = new HttpFront(
            QStringLiteral("three-wheel bets"),
            [this](const HttpCall &call, const Respond &respond) {
                observedRespond(*m_metrics, QStringLiteral("three_wheel_bet"), respond)(m_threeWheel->bet(call));
            },
            this);
        const auto betPort = m_threeWheelBets->listen(m_options.listenAddress,
            m_options.threeWheelBetPort.value_or(quint16(m_settings.threeWheelBetPort)), *tls, gameLimits(m_settings),
            deadlines(m_settings), error, gameThreads(m_settings, m_store.connection()));
        if (!betPort)
            return false;
        m_threeWheelBetPort = *betPort;
        m_threeWheelBets->listener()->setMetrics(*m_metrics);
    }
    if (m_store.connection().isShared()) {
        listenForNotices();
        auto *leaderTimer = new QTimer(this);
        connect(leaderTimer, &QTimer::timeout, this, &ArcadeServer::leadDraws);
        leaderTimer->start(LeaderPollMs);
        leadDraws();
    }
    // For tests that let the server pick the feed ports; 0 for a feed switched off.
    m_control->addAction(QStringLiteral("feed-ports"), [this](const QJsonObject &) {
        return ControlService::ok({ { QStringLiteral("live_roulette"), liveRouletteFeedPort() },
            { QStringLiteral("three_wheel"), threeWheelFeedPort() },
            { QStringLiteral("three_wheel_bet"), threeWheelBetPort() }, { QStringLiteral("metrics"), metricsPort() } });
    });
    // The front ends' own counters, for tests and the load command's attack figures.
    m_control->addAction(QStringLiteral("front-counters"), [this](const QJsonObject &) {
        QJsonObject ports { { QStringLiteral("game"), frontCounters(*m_gameFront) } };
        if (m_threeWheelBets)
            ports.insert(QStringLiteral("three_wheel_bet"), frontCounters(*m_threeWheelBets));
        if (m_liveRouletteFeed)
            ports.insert(QStringLiteral("live_roulette"), feedCounters(*m_liveRouletteFeed));
        if (m_threeWheelFeed)
            ports.insert(QStringLiteral("three_wheel"), feedCounters(*m_threeWheelFeed));
        return ControlService::ok(ports);
    });
    return true;
}

void ArcadeServer::leadDraws()
{
    // Whoever leads makes every draw as it falls due, asked for or not: the players of the
    // other instances wait on it. The others follow the clock to pass the draws on, since a
    // clock moved through one instance is seen by the rest only when they look.
    if (m_store.connection().tryLead())
        m_games->drawClosedCycles();
    if (m_liveRoulette)
        m_liveRoulette->poll();
}

void ArcadeServer::listenForNotices()
{
    auto *notices = new DrawNotices(this);
    QString error;
    if (!notices->open(m_options.database, &error)) {
        // The polls still find every draw, a little later.
        qCWarning(lcServer) << "no notices from the other instances:" << error;
        delete notices;
        return;
    }
    connect(notices, &DrawNotices::drawMade, this, [this](const QString &gameId) {
        if (gameId == rules::gameid::LiveRoulette && m_liveRoulette)
            m_liveRoulette->poll();
        else if (gameId == rules::gameid::ThreeWheel)
            m_threeWheel->poll();
    });
    connect(notices, &DrawNotices::clockMoved, this, [this] {
        leadDraws();
        m_threeWheel->poll();
    });
}

bool ArcadeServer::openFeed(FeedListener *&feed, const QString &name, const QString &gameId, int setting,
    std::optional<quint16> override, const QSslConfiguration &tls, QString *error)
{
    if (!override && setting == 0)
        return true;
    auto *gate = new FeedGate(m_games->gate(), m_store.accounts(), m_store.settings(), m_clock, gameId, this);
    auto *listener = new FeedListener(name, gate->tokenCheck(), feedLimits(m_settings), m_feedBudget, this);
    listener->setMetrics(*m_metrics);
    // The same TLS front and limits as the game port: a feed is as open to the world as it is.
    if (!listener->listen(m_options.listenAddress, override.value_or(quint16(setting)), tls, gameLimits(m_settings),
            error, ioThreads(m_settings))) {
        delete listener;
        delete gate;
        return false;
    }
    gate->watch(listener);
    m_feedGates.append(gate);
    feed = listener;
    return true;
}

int ArcadeServer::sweepFeedSessions()
{
    int closed = 0;
    for (FeedGate *gate : std::as_const(m_feedGates))
        closed += gate->sweep();
    return closed;
}

void ArcadeServer::setFeedSweeping(bool on)
{
    for (FeedGate *gate : std::as_const(m_feedGates))
        gate->setSweeping(on);
}

quint16 ArcadeServer::liveRouletteFeedPort() const
{
    return m_liveRouletteFeed ? m_liveRouletteFeed->port() : 0;
}

quint16 ArcadeServer::threeWheelFeedPort() const
{
    return m_threeWheelFeed ? m_threeWheelFeed->port() : 0;
}

quint16 ArcadeServer::metricsPort() const
{
    return m_metricsEndpoint ? m_metricsEndpoint->port() : 0;
}

// Returns the stored number because the front's pointer is set before it listens, so the pointer
// alone does not show that the port is open.
quint16 ArcadeServer::threeWheelBetPort() const
{
    return m_threeWheelBetPort;
}

} // namespace arcade::server
