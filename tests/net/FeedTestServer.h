#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QString>

// The server's end of a feed on loopback TLS, for testing the client's socket: it keeps
// the latest connection whose handshake is done, records the bytes the client sent on it,
// and lets the test write raw bytes to it or hang up.
class FeedTestServer final : public QObject
{
public:
    // certDir holds tls/server.crt and tls/server.key.
    bool start(const QString &certDir, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const { return m_server.serverPort(); }

    // The latest connection is up.
    bool hasPeer() const { return m_peerConnected; }
    // The latest connection has come and gone again.
    bool peerGone() const { return m_connections > 0 && !m_peerConnected; }
    int connections() const { return m_connections; }
    const QByteArray &received() const { return m_received; }

    void write(const QByteArray &bytes);
    void hangUp();

private:
    void accept();

    QSslServer m_server;
    QPointer<QTcpSocket> m_peer;
    QByteArray m_received;
    int m_connections = 0;
    bool m_peerConnected = false;
};
