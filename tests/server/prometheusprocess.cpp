/*
 * Starts a Prometheus process against a given metrics port and answers queries through its HTTP
 * API. A start writes the configuration, picks a port, launches the program and polls until it is
 * ready, with a new port on each try. Queries and the readiness check share one blocking request
 * helper, which uses the port of the latest launch, so a query makes sense only after a successful
 * start.
 */
#include "prometheusprocess.h"

#include "serverharness.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUrlQuery>

#include <csignal>
#include <sys/prctl.h>

namespace arcade::server::test {

namespace {

// A port nobody listens on just now. Another process may take it before Prometheus does, so a
// start that fails is tried again on another.
quint16 freeLoopbackPort()
{
    // listen() without a port lets the system choose one. The probe closes on return, which frees
    // the port for Prometheus; 0 means that listening failed.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

constexpr int StartTries = 3;
// The limit holds for each try, so three tries can spend up to 90 seconds waiting for readiness.
constexpr int StartMs = 30000;

} // namespace

PrometheusProcess::PrometheusProcess() = default;

PrometheusProcess::~PrometheusProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks for an orderly end first and kills only after 10 seconds. Waiting for the exit keeps
    // Prometheus from writing to its folder while the members are destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PrometheusProcess::start(quint16 targetPort, const QString &caFile, QString *error)
{
    // Each failed try overwrites the error, so the last reason remains. A later success does not
    // clear it, so only the return value tells how the start went.
    for (int attempt = 0; attempt < StartTries; ++attempt) {
        if (launch(targetPort, caFile, error))
            return true;
    }
    return false;
}

bool PrometheusProcess::launch(quint16 targetPort, const QString &caFile, QString *error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("prometheus"));
    if (program.isEmpty()) {
        *error = QStringLiteral("prometheus is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    // A retry writes the same file again, so the old contents are truncated first.
    QFile config(m_dir.filePath(QStringLiteral("prometheus.yml")));
    if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write the configuration");
        return false;
    }
    // Scraping every second lets a test see a change soon after it happens. The CA file is what
    // Prometheus checks the server's certificate against.
    config.write(QStringLiteral("global:\n"
                                "  scrape_interval: 1s\n"
                                "  scrape_timeout: 1s\n"
                                "scrape_configs:\n"
                                "  - job_name: arcade\n"
                                "    scheme: https\n"
                                "    tls_config:\n"
                                "      ca_file: %1\n"
                                "    static_configs:\n"
                                "      - targets: ['127.0.0.1:%2']\n")
                     .arg(caFile)
                     .arg(targetPort)
                     .toUtf8());
    config.close();

    // Chosen anew for each launch and kept, because get() builds its addresses from it.
    m_port = freeLoopbackPort();
    m_process.setProgram(program);
    m_process.setArguments({ QStringLiteral("--config.file=") + config.fileName(),
        QStringLiteral("--storage.tsdb.path=") + m_dir.filePath(QStringLiteral("data")),
        QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(m_port), QStringLiteral("--log.level=error") });
    // Prometheus writes straight to the test's own output, so its error messages appear beside the
    // test results.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Should the test die, its Prometheus goes with it.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("prometheus does not start: %1").arg(m_process.errorString());
        return false;
    }
    // An early exit also ends the wait, so a port that was taken does not cost the full 30
    // seconds. Hence the state is checked again below: true here can mean ready or dead.
    const bool ready = pumpUntil(
        [&] {
            return m_process.state() == QProcess::NotRunning
                || get(QStringLiteral("/-/ready")).startsWith("Prometheus");
        },
        StartMs);
    if (ready && m_process.state() == QProcess::Running)
        return true;
    *error = QStringLiteral("prometheus did not get ready on port %1").arg(m_port);
    // The process object cannot start again while its program runs, so a stuck one must be gone
    // before the next try.
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

// Gives a number only when the expression yields exactly one series. No series, several series, an
// error status or an unreadable reply all give nullopt, which a polling caller can treat as not
// there yet.
std::optional<double> PrometheusProcess::query(const QString &expression)
{
    QUrlQuery query;
    // Expressions hold braces, quotes and equals signs, so they are added as a query item and
    // encoded, not pasted into the address.
    query.addQueryItem(QStringLiteral("query"), expression);
    const QJsonObject answer
        = QJsonDocument::fromJson(get(QStringLiteral("/api/v1/query?") + query.toString(QUrl::FullyEncoded))).object();
    const QJsonArray result = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("result")).toArray();
    if (answer.value(QStringLiteral("status")) != QLatin1String("success") || result.size() != 1)
        return std::nullopt;
    // [ time, "value" ]
    bool ok = false;
    // The number comes as text in the second place: [ 12.5, "250" ] gives 250.
    const double value
        = result.at(0).toObject().value(QStringLiteral("value")).toArray().at(1).toString().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Waits for the reply in a nested event loop, so a server living in the same thread can go on
// answering scrapes meanwhile. Any network or HTTP error gives an empty body, which callers read
// as no answer.
QByteArray PrometheusProcess::get(const QString &pathAndQuery)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery)));
    // The timeout also finishes the reply, so the loop below ends even if Prometheus never
    // responds.
    request.setTransferTimeout(5000);
    QNetworkReply *reply = m_network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // The reply is ours to free. Deferring the deletion lets Qt finish with the object first.
    reply->deleteLater();
    return body;
}

} // namespace arcade::server::test
