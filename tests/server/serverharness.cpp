#include "serverharness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>

namespace arcade::server::test {

// A body that is not valid JSON, or whose top level is not an object, gives an empty object.
QJsonObject WireResponse::json() const
{
    return QJsonDocument::fromJson(body).object();
}

bool pumpUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // Asks once more, so a condition met during the last pass counts even when the time has run
    // out.
    return done();
}

QString ServerHarness::certsDir()
{
    // Function statics: the certificates are made once per process and shared by each harness. A
    // failure is remembered too, so later calls return an empty string without trying again.
    static QTemporaryDir dir;
    static const bool made = makeCerts(dir.path());
    return made ? dir.path() : QString();
}

ServerHarness::ServerHarness() = default;

ServerHarness::~ServerHarness()
{
    stop();
}

bool ServerHarness::start(const QByteArray &ini, QString *error)
{
    const QString certs = certsDir();
    if (certs.isEmpty() || !m_dataDir.isValid()) {
        *error = QStringLiteral("no certificates");
        return false;
    }
    QDir().mkpath(m_dataDir.filePath(QStringLiteral("tls")));
    for (const char *name : { "server.crt", "server.key" }) {
        const QString file = QStringLiteral("tls/%1").arg(QLatin1String(name));
        QFile::remove(m_dataDir.filePath(file));
        QFile::copy(QDir(certs).filePath(file), m_dataDir.filePath(file));
    }
    QFile settings(m_dataDir.filePath(QStringLiteral("server.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[General]\n" + ini) < 0) {
        *error = QStringLiteral("cannot write server.ini");
        return false;
    }
    settings.close();

    ServerOptions options;
    options.dataDir = m_dataDir.path();
    options.port = 0;
    options.controlPort = 0;
    // Free ports, unless the test sets them: tests run side by side.
    if (!ini.contains("live_roulette_feed_port"))
        options.liveRouletteFeedPort = 0;
    if (!ini.contains("three_wheel_feed_port"))
        options.threeWheelFeedPort = 0;
    if (!ini.contains("three_wheel_bet_port"))
        options.threeWheelBetPort = 0;
    if (!ini.contains("metrics_port"))
        options.metricsPort = 0;
    if (!ini.contains("pbkdf2_iterations"))
        options.pbkdf2Iterations = TestIterations;
    options.database = m_database;
    m_server = std::make_unique<ArcadeServer>(options, *m_clockInUse, m_results);
    if (!m_server->start(error))
        return false;
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setCaCertificates(QSslCertificate::fromPath(QDir(certs).filePath(QStringLiteral("tls/ca.crt"))));
    return true;
}

void ServerHarness::stop()
{
    // Resetting an empty pointer does nothing, so the destructor may follow an explicit stop. The
    // data directory stays for another start.
    m_server.reset();
}

QUrl ServerHarness::gameUrl(const QString &pathAndQuery) const
{
    // The path goes in last, so percent escapes in it are not taken for placeholders.
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server->gamePort()).arg(pathAndQuery));
}

QNetworkRequest ServerHarness::request(const QUrl &url, const QByteArray &contentType, int timeoutMs) const
{
    QNetworkRequest r(url);
    r.setSslConfiguration(m_tls);
    r.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    r.setTransferTimeout(timeoutMs);
    return r;
}

WireResponse ServerHarness::wait(QNetworkReply *reply)
{
    // A finished reply will not emit the signal again, and the loop would never quit.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    WireResponse r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.error = reply->error();
    reply->deleteLater();
    return r;
}

WireResponse ServerHarness::post(const QString &pathAndQuery, const QByteArray &body, int timeoutMs)
{
    return wait(m_nam.post(request(gameUrl(pathAndQuery), "application/x-www-form-urlencoded", timeoutMs), body));
}

WireResponse ServerHarness::control(const QString &action, const QJsonObject &body)
{
    QNetworkRequest r
        = request(QUrl(QStringLiteral("https://127.0.0.1:%1/control/%2").arg(m_server->controlPort()).arg(action)),
            "application/json");
    r.setRawHeader("X-Control-Secret", m_server->controlSecret());
    return wait(m_nam.post(r, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

QString ServerHarness::loginToken(const QString &user, const QString &password)
{
    return post(QStringLiteral("/game/gamelogin?0.25"),
        QStringLiteral("username=%1&password=%2&store_id=1&dev=2").arg(user, password).toUtf8())
        .json()
        .value(QStringLiteral("api_token"))
        .toString();
}

} // namespace arcade::server::test
