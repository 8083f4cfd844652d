#include "operator/configcheck.h"

#include "arcadeserver.h"
#include "operator/serversettings.h"
#include "store/datadir.h"
#include "store/store.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUuid>

namespace arcade::server {

namespace {

constexpr int HandshakeTimeoutMs = 10000;

// Whether the certificate and the key belong together: TLS itself decides, in one handshake
// over loopback with the configuration the server would use.
QString handshakeFault(const QSslConfiguration &tls)
{
    QSslServer listener;
    listener.setSslConfiguration(tls);
    if (!listener.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("cannot listen on loopback to try the TLS certificate");
    QEventLoop loop;
    QString fault;
    QObject::connect(&listener, &QSslServer::errorOccurred, &loop, [&](QSslSocket *served) {
        fault = QStringLiteral("the TLS key does not go with the certificate, or either is unusable (%1)")
                    .arg(served->errorString());
        loop.quit();
    });
    QSslSocket client;
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    QObject::connect(&client, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QSslSocket::errorOccurred, &loop, [&] {
        if (fault.isEmpty())
            fault = QStringLiteral("a TLS handshake with the certificate fails: %1").arg(client.errorString());
        loop.quit();
    });
    QTimer::singleShot(HandshakeTimeoutMs, &loop, [&] {
        fault = QStringLiteral("a TLS handshake with the certificate does not finish");
        loop.quit();
    });
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener.serverPort());
    loop.exec();
    return fault;
}

QStringList tlsFaults(const DataDir &dataDir)
{
    QString error;
    const auto tls = dataDir.loadTls(&error);
    if (!tls)
        return { error };
    QStringList faults;
    const QSslCertificate certificate = tls->localCertificate();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (certificate.expiryDate() < now)
        faults
            << QStringLiteral("the TLS certificate expired on %1").arg(certificate.expiryDate().toString(Qt::ISODate));
    if (certificate.effectiveDate() > now)
        faults << QStringLiteral("the TLS certificate is valid only from %1")
                      .arg(certificate.effectiveDate().toString(Qt::ISODate));
    const QString handshake = handshakeFault(*tls);
    if (!handshake.isEmpty())
        faults << handshake;
    return faults;
}

// The ports the server would listen on: a command line value stands over server.ini's, and 0
// (any free port, or a feed switched off) is no port to collide with.
QStringList portFaults(const ServerOptions &options, const ServerSettings &settings)
{
    const std::pair<QString, int> ports[] = {
        { QStringLiteral("game port"), options.port },
        { QStringLiteral("control port"), options.controlPort },
        { QStringLiteral("live roulette feed port"),
            options.liveRouletteFeedPort.value_or(quint16(settings.liveRouletteFeedPort)) },
        { QStringLiteral("three-wheel feed port"),
            options.threeWheelFeedPort.value_or(quint16(settings.threeWheelFeedPort)) },
        { QStringLiteral("three-wheel bet port"),
            options.threeWheelBetPort.value_or(quint16(settings.threeWheelBetPort)) },
        { QStringLiteral("metrics port"), options.metricsPort.value_or(quint16(settings.metricsPort)) },
    };
    QStringList faults;
    for (std::size_t i = 0; i < std::size(ports); ++i) {
        for (std::size_t j = i + 1; j < std::size(ports); ++j) {
            if (ports[i].second != 0 && ports[i].second == ports[j].second)
                faults << QStringLiteral("the %1 and the %2 are both %3")
                              .arg(ports[i].first, ports[j].first)
                              .arg(ports[i].second);
        }
    }
    return faults;
}

QStringList databaseFaults(const ServerOptions &options, const DataDir &dataDir)
{
    const bool shared = !options.database.isEmpty();
    const QString location = shared ? options.database : dataDir.databasePath();
    if (shared && !isDatabaseUrl(location))
        return { QStringLiteral("the database must be given as postgresql://user@host:port/name") };
    // A data folder without a database yet gets one at the first start.
    if (!shared && !QFileInfo::exists(location))
        return {};
    const QString name = QStringLiteral("check-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QStringList faults;
    {
        QString error;
        auto db = openConnection(location, name, &error);
        if (!db) {
            faults << QStringLiteral("cannot open the database: %1").arg(error);
        } else {
            QSqlQuery query(*db);
            const QString check = shared ? QStringLiteral("SELECT 'ok'") : QStringLiteral("PRAGMA quick_check");
            if (!query.exec(check) || !query.next() || query.value(0).toString() != QLatin1String("ok"))
                faults << QStringLiteral("the database does not answer as a sound database should");
            db->close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return faults;
}

} // namespace

QStringList configFaults(const ServerOptions &options)
{
    const DataDir dataDir(options.dataDir);
    const QFileInfo folder(dataDir.path());
    if (!folder.isDir())
        return { QStringLiteral("no data folder at %1").arg(dataDir.path()) };
    QStringList faults;
    if (!folder.isWritable() || !folder.isReadable() || !folder.isExecutable())
        faults << QStringLiteral("the data folder %1 is not this user's to write in").arg(dataDir.path());
    faults << ServerSettings::problems(dataDir.settingsPath());
    faults << tlsFaults(dataDir);
    faults << portFaults(options, ServerSettings::load(dataDir.settingsPath()));
    faults << databaseFaults(options, dataDir);
    return faults;
}

} // namespace arcade::server
