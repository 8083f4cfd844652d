#pragma once

#include "arcadeserver.h"
#include "support.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace arcade::server::test {

struct WireResponse {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    QJsonObject json() const;
};

// The real server in this process, on loopback TLS with free ports, started on a fresh data
// folder with the given server.ini lines, and a client that trusts only the local CA.
class ServerHarness
{
public:
    ServerHarness();
    ~ServerHarness();

    // From the next start on: this database (a SQLite file or postgresql://...) instead of the
    // data folder's own.
    void useDatabase(const QString &location) { m_database = location; }
    // From the next start on: the game time of `other`, as instances sharing a database keep one.
    void useClockOf(ServerHarness &other) { m_clockInUse = &other.clock(); }
    bool start(const QByteArray &ini, QString *error);
    void stop();
    bool isRunning() const { return m_server != nullptr; }
    ArcadeServer &server() { return *m_server; }
    // The server's game time, which only the test moves.
    FakeClock &clock() { return *m_clockInUse; }
    QString dataDir() const { return m_dataDir.path(); }
    QSslConfiguration clientTls() const { return m_tls; }

    QUrl gameUrl(const QString &pathAndQuery) const;
    QNetworkRequest request(const QUrl &url, const QByteArray &contentType, int timeoutMs = 15000) const;
    WireResponse post(const QString &pathAndQuery, const QByteArray &body, int timeoutMs = 15000);
    WireResponse control(const QString &action, const QJsonObject &body);
    // A fresh account on the game port's store, logged in; its token.
    QString loginToken(
        const QString &user = QStringLiteral("QXdemo"), const QString &password = QStringLiteral("demo1234"));
    QNetworkAccessManager &network() { return m_nam; }

    static WireResponse wait(QNetworkReply *reply);
    // The certificates every harness shares (made once per test process).
    static QString certsDir();

private:
    QTemporaryDir m_dataDir;
    FakeClock m_clock;
    FakeClock *m_clockInUse = &m_clock;
    QString m_database;
    FixedResults m_results;
    std::unique_ptr<ArcadeServer> m_server;
    QSslConfiguration m_tls;
    QNetworkAccessManager m_nam;
};

// Runs the event loop until 'done' holds or 'ms' passed.
bool pumpUntil(const std::function<bool()> &done, int ms = 15000);

} // namespace arcade::server::test
