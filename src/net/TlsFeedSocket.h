#pragma once

#include "net/FeedSocket.h"
#include "protocol/FeedFraming.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <memory>

struct FeedSocketConfig {
    // The only authorities whose server certificates are accepted: the same as for HTTPS,
    // since the greeting carries the API token.
    QList<QSslCertificate> trustedCas;
    // From open() until the TLS handshake is done.
    int connectTimeoutMs = 15000;
    // A longer incoming message fails the connection with FeedFailure::Overlong.
    qsizetype maxMessageBytes = FeedFramer::DefaultMaxMessageBytes;
};

// FeedSocket over QSslSocket. The host name and the certificate chain are verified against
// the configured authorities only; any TLS error ends the connection as a security failure.
//
// Every signal of the socket and of the connect timer reaches this object queued, so the
// handlers always run from the event loop and the socket's own code is never on the stack
// when they do: a handler may close or destroy this object.
class TlsFeedSocket final : public QObject, public FeedSocket
{
    Q_OBJECT
public:
    explicit TlsFeedSocket(FeedSocketConfig config, QObject *parent = nullptr);
    ~TlsFeedSocket() override;

    void open(const QString &host, quint16 port, Handlers handlers) override;
    void send(const QByteArray &message) override;
    void close() override;
    FeedState state() const override { return m_state; }

private:
    void onEncrypted();
    void onReadyRead();
    void onSslErrors(const QList<QSslError> &errors);
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void onConnectTimeout();
    void endByPeer();
    // Hands on every message received so far; false once the connection has ended or this
    // object is gone, after which the caller must not touch any member.
    bool deliverReceived();
    // Enters a final state and calls `ended`; the caller must not touch any member after it.
    void end(FeedState state, FeedFailure failure);
    void stopListening();

    FeedSocketConfig m_config;
    QSslSocket m_socket;
    QTimer m_connectTimer;
    FeedFramer m_framer;
    // Shared so that a handler that destroys this object does not destroy itself mid-call.
    std::shared_ptr<const Handlers> m_handlers;
    FeedState m_state = FeedState::Connecting;
    bool m_started = false;
    bool m_securityFailed = false;
    QString m_peer; // "host:port", for the log
};

// Builds TLS feed sockets that all trust the same authorities.
class TlsFeedSocketFactory final : public FeedSocketFactory
{
public:
    explicit TlsFeedSocketFactory(FeedSocketConfig config) : m_config(std::move(config)) { }
    std::unique_ptr<FeedSocket> create() override;

private:
    FeedSocketConfig m_config;
};
