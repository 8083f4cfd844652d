#pragma once

#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace arcade::server::test {

// A real Prometheus server of the test's own: a throwaway storage folder, a free loopback port,
// one scrape job of one HTTPS target every second. Never the packaged service: its own process,
// its own configuration, gone with this object, and with the test process should that die.
class PrometheusProcess
{
public:
    PrometheusProcess();
    ~PrometheusProcess();

    // Starts it scraping https://127.0.0.1:`targetPort`/metrics, trusting the authority in
    // `caFile`; false and why when it does not come up.
    bool start(quint16 targetPort, const QString &caFile, QString *error);
    // The value of an instant query through the HTTP API (/api/v1/query) when it gives exactly
    // one sample.
    std::optional<double> query(const QString &expression);

private:
    bool launch(quint16 targetPort, const QString &caFile, QString *error);
    QByteArray get(const QString &pathAndQuery);

    QTemporaryDir m_dir;
    QProcess m_process;
    QNetworkAccessManager m_network;
    quint16 m_port = 0;
};

} // namespace arcade::server::test
