#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CannedHttpServer;

// A loopback HTTPS server with canned answers, for testing the client's transport:
// "/status/N" answers status N, "/huge" a 2 MiB body, "/silent" never answers,
// "/hangup" drops the connection; any other path answers the configured reply.
class TlsTestServer
{
public:
    struct Seen {
        QString path;
        QString query;
        QByteArray contentType;
        QByteArray body;
    };

    TlsTestServer();
    ~TlsTestServer();

    // certDir holds tls/server.crt and tls/server.key.
    bool start(const QString &certDir, const QHostAddress &address = QHostAddress::LocalHost);
    void stop();
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    void setReply(const QString &json);
    const QList<Seen> &requests() const;

    static QString trustedDir();
    static QString untrustedDir();
    static quint16 unusedPort();

private:
    std::unique_ptr<CannedHttpServer> m_server;
    QHostAddress m_address;
    quint16 m_port = 0;
};

// Runs the event loop until `done` holds or `ms` have passed: for real loopback I/O only,
// never for game time. Returns whether `done` holds.
bool waitForIo(const std::function<bool()> &done, int ms = 10000);
