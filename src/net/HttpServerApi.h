#pragma once

#include "net/ServerApi.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

class RandomSource;

struct ServerApiConfig {
    QUrl baseAddress;
    // The only authorities whose server certificates are accepted.
    QList<QSslCertificate> trustedCas;
    int transferTimeoutMs = 30000;
    // Replies above this size are abandoned as a failed transfer.
    qint64 maxReplyBytes = 1 << 20;
};

// ServerApi over QNetworkAccessManager. TLS errors are never ignored: any of them ends
// the request as a security failure.
class HttpServerApi final : public QObject, public ServerApi
{
    Q_OBJECT
public:
    HttpServerApi(
        ServerApiConfig config, std::function<QString()> token, RandomSource &random, QObject *parent = nullptr);

    void post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done) override;
    void postToPort(int port, const QString &path, const FormFields &fields, ApiHandler done) override;

    // Loads a PEM file of certificate authorities; empty when unreadable.
    static QList<QSslCertificate> loadCas(const QString &pemFile);

private:
    QUrl urlFor(const QString &path, bool withToken) const;
    void send(const QUrl &url, const QString &path, const FormFields &fields, ApiHandler done);

    ServerApiConfig m_config;
    std::function<QString()> m_token;
    RandomSource &m_random;
    QNetworkAccessManager m_network;
};
