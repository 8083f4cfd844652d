#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// The real reference server as a separate process on loopback ports of its choosing,
// with a fresh data folder, driven through its control interface. Its game time stands still
// unless advanceClock() moves it, so that tests run its draw cycles in virtual time.
class ReferenceServer
{
public:
    ReferenceServer();
    ~ReferenceServer();

    // From the next start on: the PostgreSQL database at `url` instead of the data folder's
    // SQLite file, shared with whichever other server uses it (and so is its moved clock).
    void useDatabase(const QString &url) { m_database = url; }
    // From the next start() on: a further server.ini line ("key=value").
    void addSetting(const QByteArray &line) { m_settings += line + '\n'; }
    bool start();
    // From the next start on: these `key=value` lines in server.ini as well.
    void addSettings(const QByteArray &lines) { m_settings += lines; }
    // From the next start on: every category at debug level (QT_LOGGING_RULES=*.debug=true),
    // the server's log kept in log() instead of passed on.
    void logEverything();
    // From the next start on: the server's log kept in log() at its usual levels.
    void keepLog() { m_keepLog = true; }
    QByteArray log() const { return m_log; }
    QString controlSecret() const { return m_secret; }
    void stop();
    // Ends the process at once, as a crash would: nothing is shut down in order.
    void kill();
    // Starts again after stop() on the same data folder and the same two ports.
    bool restart();
    // Puts the server certificate and key of another certificate folder (DIR/tls of the
    // certificate script) in place of this server's; takes effect at the next restart().
    bool useServerCertificate(const QString &tlsFolder);

    QUrl baseUrl() const;
    quint16 liveRouletteFeedPort() const { return m_liveRouletteFeedPort; }
    quint16 threeWheelFeedPort() const { return m_threeWheelFeedPort; }
    quint16 threeWheelBetPort() const { return m_threeWheelBetPort; }
    quint16 metricsPort() const { return m_metricsPort; }
    QList<QSslCertificate> ca() const;
    QString dataDir() const { return m_data.path(); }

    // A GET on the metrics and health port: the HTTP status (0 when none came) and the body.
    std::pair<int, QByteArray> operatorGet(const QString &path);
    // Calls a control action; an object with "ok" false when the call failed.
    QJsonObject control(const QString &action, const QJsonObject &body = {});
    // Moves the server's game time `ms` forward; a restart goes on from where it stood.
    bool advanceClock(qint64 ms);
    qint64 clockMs() const { return m_clockMs; }
    // Creates an account (the name carries the "QX" prefix) with the given balance.
    bool createAccount(const QString &userName, const QString &password, double balance);
    double balance(const QString &userName);

    // One row of a player's ledger, as the operator's `admin ledger` lists it.
    struct LedgerRow {
        double change = 0;
        QString cause; // "bet", "win", "opening", ...
        QString reference; // "ticket N" for a draw's stake and win
        double balanceAfter = 0;
    };
    // The player's latest `last` ledger rows, oldest first; empty when the command fails.
    QList<LedgerRow> ledger(const QString &userName, int last = 100);
    // The operator's `admin audit` beside the running server: true when every balance is the
    // sum of its ledger.
    bool audit();

private:
    bool launch(quint16 port, quint16 controlPort);
    // Runs an operator command on this server's data; its exit code, or -1.
    int admin(const QStringList &command, QByteArray *output = nullptr) const;

    QTemporaryDir m_data;
    QProcess m_process;
    // One for every control call, so that calls reuse a kept-alive connection.
    std::unique_ptr<QNetworkAccessManager> m_network;
    qint64 m_clockMs = 0;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
    quint16 m_liveRouletteFeedPort = 0;
    quint16 m_threeWheelFeedPort = 0;
    quint16 m_threeWheelBetPort = 0;
    quint16 m_metricsPort = 0;
    QString m_secret;
    bool m_logEverything = false;
    bool m_keepLog = false;
    QString m_database;
    QByteArray m_settings;
    QByteArray m_log;
};

// Runs the event loop until `done` holds or `ms` passed.
bool waitFor(const std::function<bool()> &done, int ms = 15000);
