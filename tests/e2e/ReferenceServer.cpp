/*
 * Runs the game server as a child process on a data folder of its own and lets a test steer it.
 * Launching passes the ports and game time in and reads the bound ports back from a line on
 * standard output, then loads the secret that control calls must carry. Clock, account and balance
 * requests go over HTTPS to the control port, while the ledger and audit run the server binary a
 * second time on the same data. Ports and clock stay in members across a stop, which is what lets
 * a restart resume at the same addresses and game time.
 */
#include "ReferenceServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <csignal>
#include <sys/prctl.h>

// Evaluates `done` at least once, even with a zero limit, and once more after the loop, so a
// condition that comes true in the last slice still counts. `done` may therefore be called again
// after it has returned true and must give the same answer then. Other events, the client's
// included, are handled while this waits.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

ReferenceServer::ReferenceServer() : m_network(std::make_unique<QNetworkAccessManager>())
{
    // A whole second of wall time: the cycle offsets the tests set are whole seconds as well.
    m_clockMs = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
}

ReferenceServer::~ReferenceServer()
{
    stop();
}

// Works once per object: QFile::copy refuses to overwrite, so a second call fails at the first
// certificate. Use restart() to bring a stopped server back.
bool ReferenceServer::start()
{
    // Reuse the suite's certificates: generating keys for every test would be slow.
    const QString certs = QStringLiteral(ARCADE_TEST_CERTS "/trusted/tls");
    QDir().mkpath(m_data.filePath(QStringLiteral("tls")));
    for (const char *file : { "server.crt", "server.key", "ca.crt" }) {
        const QString name = QString::fromLatin1(file);
        if (!QFile::copy(certs + QLatin1Char('/') + name, m_data.filePath(QStringLiteral("tls/") + name)))
            return false;
    }
    // Password hashing at its production cost makes every login of a loaded test machine
    // slow enough to brush a short transfer time-out; the tests need only a valid hash.
    QFile settings(m_data.filePath(QStringLiteral("server.ini")));
    // The extra settings follow directly, so they belong to [General] unless they open a section
    // of their own.
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[General]\npbkdf2_iterations=2000\n" + m_settings) < 0)
        return false;
    settings.close();
    // Zero asks for any free port; launch() learns the real numbers from the server.
    return launch(0, 0);
}

void ReferenceServer::logEverything()
{
    // Read by launch(), so a server that is already running is not affected.
    m_logEverything = true;
}

bool ReferenceServer::restart()
{
    // Returns at once if the server is already down, so this also works after kill().
    stop();
    // Copied first because launch() overwrites both members with what the server reports, and the
    // comparison needs the old values.
    const quint16 port = m_port;
    const quint16 controlPort = m_controlPort;
    return launch(port, controlPort) && m_port == port && m_controlPort == controlPort;
}

bool ReferenceServer::useServerCertificate(const QString &tlsFolder)
{
    for (const char *file : { "server.crt", "server.key" }) {
        const QString name = QString::fromLatin1(file);
        const QString target = m_data.filePath(QStringLiteral("tls/") + name);
        // QFile::copy does not replace an existing file, so the old one has to go first. ca.crt is
        // left alone, so ca() keeps returning the same authority.
        QFile::remove(target);
        if (!QFile::copy(tlsFolder + QLatin1Char('/') + name, target))
            return false;
    }
    return true;
}

bool ReferenceServer::launch(quint16 port, quint16 controlPort)
{
    m_process.setProgram(QStringLiteral(ARCADE_SERVER_BINARY));
    m_process.setArguments({ QStringLiteral("--data-dir"), m_data.path(), QStringLiteral("--port"),
        QString::number(port), QStringLiteral("--control-port"), QString::number(controlPort),
        QStringLiteral("--manual-clock"), QString::number(m_clockMs), QStringLiteral("--live-roulette-port"),
        QString::number(m_liveRouletteFeedPort), QStringLiteral("--three-wheel-port"),
        QString::number(m_threeWheelFeedPort), QStringLiteral("--three-wheel-bet-port"),
        QString::number(m_threeWheelBetPort), QStringLiteral("--metrics-port"), QString::number(m_metricsPort) });
    if (!m_database.isEmpty())
        m_process.setArguments(m_process.arguments() << QStringLiteral("--database") << m_database);
    if (m_logEverything || m_keepLog) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (m_logEverything)
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // Drained as it comes: a full pipe would stop the server.
        QObject::connect(
            &m_process, &QProcess::readyReadStandardError, &m_process,
            [this] { m_log += m_process.readAllStandardError(); }, Qt::UniqueConnection);
    } else {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    // A test that dies takes its server with it.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    QByteArray ready;
    // The line may arrive in pieces, so output is gathered until a newline appears. A server that
    // exits early ends the wait too, and the word check below then rejects what it printed.
    if (!waitFor([&] {
            ready += m_process.readAllStandardOutput();
            return ready.contains('\n') || m_process.state() == QProcess::NotRunning;
        }))
        return false;
    const QList<QByteArray> words = ready.trimmed().split(' ');
    if (words.size() != 3 || words[0] != "READY")
        return false;
    // The port number starts after five characters here and after eight in the next word. Text
    // that is no number converts to 0, which is refused below.
    m_port = words[1].mid(5).toUShort();
    m_controlPort = words[2].mid(8).toUShort();
    QFile secret(m_data.filePath(QStringLiteral("control.secret")));
    if (!secret.open(QIODevice::ReadOnly))
        return false;
    // Needed before the first control call below, which sends it as a header.
    m_secret = QString::fromLatin1(secret.readAll().trimmed());
    if (!m_port || !m_controlPort)
        return false;
    // Asked once: a restart binds the same ports or does not start, and may present a
    // certificate the control call would not trust.
    if (!m_liveRouletteFeedPort || !m_threeWheelFeedPort || !m_threeWheelBetPort || !m_metricsPort) {
        // A failed call answers without these keys, so each port becomes 0 and the launch is
        // reported as failed.
        const QJsonObject feeds = control(QStringLiteral("feed-ports"));
        m_liveRouletteFeedPort = quint16(feeds.value(QStringLiteral("live_roulette")).toInt());
        m_threeWheelFeedPort = quint16(feeds.value(QStringLiteral("three_wheel")).toInt());
        m_threeWheelBetPort = quint16(feeds.value(QStringLiteral("three_wheel_bet")).toInt());
        m_metricsPort = quint16(feeds.value(QStringLiteral("metrics")).toInt());
    }
    return m_liveRouletteFeedPort && m_threeWheelFeedPort && m_threeWheelBetPort && m_metricsPort;
}

void ReferenceServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Its kept-alive connection and TLS session end with this server.
    m_network = std::make_unique<QNetworkAccessManager>();
    // Asks for an orderly exit first and forces it only after five seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
    // Collects what was written between the last read notification and the exit.
    if (m_logEverything || m_keepLog)
        m_log += m_process.readAllStandardError();
}

// Ends the server with no chance to shut down in order, unlike stop(). The ports and clock are
// kept, so restart() can follow.
void ReferenceServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_network = std::make_unique<QNetworkAccessManager>();
    m_process.kill();
    m_process.waitForFinished(5000);
}

QUrl ReferenceServer::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port));
}

QList<QSslCertificate> ReferenceServer::ca() const
{
    return QSslCertificate::fromPath(m_data.filePath(QStringLiteral("tls/ca.crt")));
}

// Blocks until the reply finishes or the wait runs out, with the event loop running meanwhile. A
// refused connection, a time-out or a body that is no JSON object all come back as `ok` false, so
// callers need to check only that key.
QJsonObject ReferenceServer::control(const QString &action, const QJsonObject &body)
{
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/control/%2").arg(m_controlPort).arg(action)));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(ca());
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-Control-Secret", m_secret.toLatin1());
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    waitFor([reply] { return reply->isFinished(); });
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer.isEmpty() ? QJsonObject { { QStringLiteral("ok"), false } } : answer;
}

std::pair<int, QByteArray> ReferenceServer::operatorGet(const QString &path)
{
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_metricsPort).arg(path)));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(ca());
    request.setSslConfiguration(tls);
    QNetworkReply *reply = m_network->get(request);
    waitFor([reply] { return reply->isFinished(); });
    // Stays 0 when no HTTP response arrived, for instance after a failed connection.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return { status, body };
}

bool ReferenceServer::advanceClock(qint64 ms)
{
    const QJsonObject answer = control(QStringLiteral("advance-clock"), { { QStringLiteral("ms"), double(ms) } });
    if (!answer.value(QStringLiteral("ok")).toBool())
        return false;
    // Takes the server's own time rather than adding `ms`, and only on success, so the next launch
    // starts from the time the server last confirmed.
    m_clockMs = qint64(answer.value(QStringLiteral("now_ms")).toDouble());
    return true;
}

bool ReferenceServer::createAccount(const QString &userName, const QString &password, double balance)
{
    return control(QStringLiteral("create-account"),
        { { QStringLiteral("username"), userName }, { QStringLiteral("password"), password },
            { QStringLiteral("balance"), balance } })
        .value(QStringLiteral("ok"))
        .toBool();
}

double ReferenceServer::balance(const QString &userName)
{
    return control(QStringLiteral("balance"), { { QStringLiteral("username"), userName } })
        .value(QStringLiteral("balance"))
        .toDouble(-1);
}

// Returns the command's exit code, or -1 if it did not start, crashed or ran past 30 seconds;
// `output` is untouched in that case. Unlike control(), it waits without running the event loop.
int ReferenceServer::admin(const QStringList &command, QByteArray *output) const
{
    QStringList arguments { QStringLiteral("--data-dir"), m_data.path() };
    // Must name the same database as launch() does, or the command would look at other data than
    // the server.
    if (!m_database.isEmpty())
        arguments << QStringLiteral("--database") << m_database;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(ARCADE_SERVER_BINARY), arguments << QStringLiteral("admin") << command);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

// An empty list means either no entries or a failed command.
QList<ReferenceServer::LedgerRow> ReferenceServer::ledger(const QString &userName, int last)
{
    QByteArray output;
    if (admin({ QStringLiteral("ledger"), userName, QStringLiteral("--last"), QString::number(last) }, &output) != 0)
        return {};
    QList<LedgerRow> rows;
    // A heading, then id, time, change, cause, reference and balance after, by tabs.
    for (const QByteArray &line : output.split('\n').mid(1)) {
        // Output ending in a newline leaves an empty last piece: a heading and two rows split into
        // four, the heading is dropped, and the empty piece has one field instead of six and is
        // skipped.
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 6)
            continue;
        rows.append(
            { fields[2].toDouble(), QString::fromUtf8(fields[3]), QString::fromUtf8(fields[4]), fields[5].toDouble() });
    }
    return rows;
}

bool ReferenceServer::audit()
{
    return admin({ QStringLiteral("audit") }) == 0;
}
