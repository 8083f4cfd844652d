#pragma once

#include "common/passwordhash.h"
#include "front/routes.h"
#include "games/gameservice.h"
#include "games/numberwheelservice.h"
#include "games/roulettetableservice.h"
#include "games/roundrecall.h"
#include "games/spinrouletteservice.h"
#include "games/threewheelservice.h"
#include "operator/controlservice.h"
#include "operator/serversettings.h"
#include "store/datadir.h"
#include "store/datadirlock.h"
#include "store/store.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

#include <memory>
#include <optional>

namespace arcade::server {

class Clock;
class FeedGate;
class FeedListener;
struct FeedBudget;
class MovableClock;
class HashPool;
class HttpFront;
class LiveRouletteService;
class MetricsEndpoint;
class PrometheusMetrics;
class ResultSource;

struct ServerOptions {
    QString dataDir;
    // A PostgreSQL database (postgresql://user@host:port/name) that several instances may share;
    // empty for the SQLite file in the data folder.
    QString database;
    QHostAddress listenAddress = QHostAddress::LocalHost;
    quint16 port = 8443;
    quint16 controlPort = 8444;
    // Overrides server.ini when set; tests lower it to keep hashing fast.
    std::optional<int> pbkdf2Iterations;
    // Override the feed ports of server.ini when set; 0 picks any free port (in server.ini
    // 0 switches the feed off).
    std::optional<quint16> liveRouletteFeedPort;
    std::optional<quint16> threeWheelFeedPort;
    std::optional<quint16> threeWheelBetPort;
    // Override server.ini's metrics_address and metrics_port when set; 0 picks any free port.
    std::optional<QHostAddress> metricsAddress;
    std::optional<quint16> metricsPort;
};

// The whole reference server: data folder, store, services, the two HTTPS ports and the two
// game feeds.
class ArcadeServer : public QObject
{
    Q_OBJECT
public:
    ArcadeServer(ServerOptions options, const Clock &clock, ResultSource &results, QObject *parent = nullptr);
    ~ArcadeServer() override;

    // Lets the control interface move `clock`, which must be the clock this server was given;
    // call before start(). Without it the control interface cannot touch the server's time.
    void letControlMoveClock(MovableClock &clock) { m_movableClock = &clock; }

    // Opens everything and listens on every port; on failure returns false and says why.
    bool start(QString *error);

    quint16 gamePort() const { return m_gamePort; }
    quint16 controlPort() const { return m_controlPort; }
    QByteArray controlSecret() const { return m_controlSecret; }

    Store &store() { return m_store; }
    GameService &games() { return *m_games; }
    ControlService &control() { return *m_control; }
    ServerSettings &settings() { return m_settings; }
    HashPool &hashPool() { return *m_hashPool; }
    HttpFront &gameFront() { return *m_gameFront; }
    // The feeds the live games broadcast on; nullptr when switched off.
    FeedListener *liveRouletteFeed() { return m_liveRouletteFeed; }
    FeedListener *threeWheelFeed() { return m_threeWheelFeed; }
    // Game 9 on its feed; there (without a feed) even when the feed is switched off.
    LiveRouletteService &liveRoulette() { return *m_liveRoulette; }
    // 0 when switched off.
    quint16 liveRouletteFeedPort() const;
    quint16 threeWheelFeedPort() const;
    quint16 threeWheelBetPort() const;
    quint16 metricsPort() const;
    PrometheusMetrics &metrics() { return *m_metrics; }
    ThreeWheelService &threeWheel() { return *m_threeWheel; }
    // Closes at once the feed connections whose session ended, as the feeds' own sweeps do every
    // FeedGate::SweepMs; how many it closed.
    int sweepFeedSessions();
    // Stops the feeds' timed sweeps, or starts them again: a test that checks a connection's
    // messages alone stops them.
    void setFeedSweeping(bool on);

private:
    // On a shared database: takes the lead when it is free and, leading, makes every draw due.
    void leadDraws();
    // On a shared database: the draws and clock moves of the other instances reach this one's
    // feeds as they happen.
    void listenForNotices();
    bool openFeed(FeedListener *&feed, const QString &name, const QString &gameId, int setting,
        std::optional<quint16> override, const QSslConfiguration &tls, QString *error);

    ServerOptions m_options;
    const Clock &m_clock;
    MovableClock *m_movableClock = nullptr;
    ResultSource &m_results;
    // Before everything that reports to it, so that it outlives them.
    std::unique_ptr<PrometheusMetrics> m_metrics;
    DataDir m_dataDir;
    DataDirLock m_dataDirLock;
    ServerSettings m_settings;
    Store m_store;
    QByteArray m_controlSecret;
    std::unique_ptr<PasswordHasher> m_hasher;
    std::unique_ptr<GameService> m_games;
    std::unique_ptr<ControlService> m_control;
    std::unique_ptr<NumberWheelService> m_numberWheel;
    std::unique_ptr<RouletteTableService> m_rouletteTables;
    std::unique_ptr<SpinRouletteService> m_spinRoulette;
    std::unique_ptr<ThreeWheelService> m_threeWheel;
    std::unique_ptr<RoundRecall> m_roundRecall;
    HttpFront *m_threeWheelBets = nullptr;
    quint16 m_threeWheelBetPort = 0;
    std::unique_ptr<GameRouter> m_gameRouter;
    std::unique_ptr<ControlRouter> m_controlRouter;
    // After the services it reports to: destroyed first, it waits for the hashes running and drops
    // their results, so none reaches a service that is gone.
    std::unique_ptr<HashPool> m_hashPool;
    HttpFront *m_gameFront = nullptr;
    HttpFront *m_controlFront = nullptr;
    FeedListener *m_liveRouletteFeed = nullptr;
    FeedListener *m_threeWheelFeed = nullptr;
    QList<FeedGate *> m_feedGates;
    MetricsEndpoint *m_metricsEndpoint = nullptr;
    std::shared_ptr<FeedBudget> m_feedBudget; // the feeds' shared room for unfinished messages
    std::unique_ptr<LiveRouletteService> m_liveRoulette;
    quint16 m_gamePort = 0;
    quint16 m_controlPort = 0;
};

} // namespace arcade::server
