/*
 * Keeps a TLS listener with one current peer: each connection that becomes ready replaces the one
 * before, and write and hangUp act on that latest socket alone. Received bytes add up over
 * successive connections, as no step clears them.
 */
#include "FeedTestServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>

bool FeedTestServer::start(const QString &certDir, const QHostAddress &address)
{
    QFile certFile(certDir + QStringLiteral("/tls/server.crt"));
    QFile keyFile(certDir + QStringLiteral("/tls/server.key"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &FeedTestServer::accept);
    // Port 0 lets the system pick a free port; port() reports it afterwards.
    return m_server.listen(address, 0);
}

void FeedTestServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_peer = socket;
        m_peerConnected = true;
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A replaced socket can still deliver data or its disconnect, so both handlers check
            // that it is still the peer.
            if (socket == m_peer)
                m_received += socket->readAll();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_peer)
                m_peerConnected = false;
            // Deferred because the socket is still emitting its signal. Once it is deleted, the
            // QPointer m_peer reads null and write and hangUp do nothing.
            socket->deleteLater();
        });
    }
}

void FeedTestServer::write(const QByteArray &bytes)
{
    if (m_peer) {
        m_peer->write(bytes);
        m_peer->flush(); // one TLS record per write
    }
}

void FeedTestServer::hangUp()
{
    if (m_peer)
        m_peer->disconnectFromHost();
}
