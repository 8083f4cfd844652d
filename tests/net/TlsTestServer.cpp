/*
 * Answers HTTPS requests by their path and records each one before answering. start builds a new
 * CannedHttpServer, so the record and the configured reply begin afresh; setReply and requests
 * reach into that object and may be called only while it exists, after a successful start and
 * before stop. Answers go out from the event loop, which waitForIo turns while a test waits.
 */
#include "TlsTestServer.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

class CannedHttpServer final : public QAbstractHttpServer
{
public:
    QList<TlsTestServer::Seen> seen;
    QByteArray reply = R"({"status":true})";

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const QString path = request.url().path();
        seen.append({ path, request.url().query(QUrl::FullyEncoded), request.value("Content-Type"), request.body() });
        // Handled before a responder is made, so the client gets no HTTP answer at all, yet the
        // request is already in seen.
        if (path == QStringLiteral("/hangup")) {
            socket->abort();
            return true;
        }
        QHttpServerResponder responder = makeResponder(request, socket);
        if (path == QStringLiteral("/silent")) {
            // Holding the responder without writing to it leaves the request open for as long as
            // the server lives.
            m_parked.push_back(std::move(responder));
        } else if (path.startsWith(QStringLiteral("/status/"))) {
            // mid(8) drops "/status/", so "/status/503" gives 503.
            const auto code = QHttpServerResponder::StatusCode(path.mid(8).toInt());
            responder.write(R"({"status":true})", "application/json", code);
        } else if (path == QStringLiteral("/huge")) {
            responder.write(QByteArray(2 << 20, 'x'), "application/json");
        } else {
            responder.write(reply, "application/json");
        }
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override { }

private:
    std::vector<QHttpServerResponder> m_parked;
};

// Defined here because unique_ptr can delete a CannedHttpServer only where its type is complete.
TlsTestServer::TlsTestServer() = default;
TlsTestServer::~TlsTestServer() = default;

bool TlsTestServer::start(const QString &certDir, const QHostAddress &address)
{
    QFile certFile(certDir + QStringLiteral("/tls/server.crt"));
    QFile keyFile(certDir + QStringLiteral("/tls/server.key"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    m_server = std::make_unique<CannedHttpServer>();
    m_server->sslSetup(QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    m_address = address;
    // listen returns the port the system chose, or 0 when it failed.
    m_port = m_server->listen(address, 0);
    return m_port != 0;
}

void TlsTestServer::stop()
{
    m_server.reset();
    m_port = 0;
}

QUrl TlsTestServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_address.toString());
    url.setPort(m_port);
    return url;
}

void TlsTestServer::setReply(const QString &json)
{
    m_server->reply = json.toUtf8();
}

const QList<TlsTestServer::Seen> &TlsTestServer::requests() const
{
    return m_server->seen;
}

QString TlsTestServer::trustedDir()
{
    return QStringLiteral(ARCADE_TEST_CERTS "/trusted");
}

QString TlsTestServer::untrustedDir()
{
    return QStringLiteral(ARCADE_TEST_CERTS "/untrusted");
}

quint16 TlsTestServer::unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when the probe goes
}

bool waitForIo(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Works in slices of up to 20 ms, so that the condition and the deadline are both looked at
    // again in between.
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Asked once more, so a condition met during the last slice still counts.
    return done();
}
