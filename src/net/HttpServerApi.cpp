/*
 * Posts form fields to the configured server and turns the end of each transfer into one
 * ApiOutcome. The two public entry points differ only in the URL they build; both hand over to
 * send(), which sets the TLS trust, the timeout and the headers and starts the request. Three
 * signal handlers then share one Exchange: the TLS and progress handlers leave flags in it, and
 * the finished handler reads those flags to choose the outcome and calls the caller's handler.
 */
#include "net/HttpServerApi.h"

#include "net/NetLog.h"
#include "platform/Device.h"

#include <QNetworkReply>
#include <QSslConfiguration>

#include <memory>

// The feed socket logs to this category too, so it must keep exactly one definition in the
// program.
Q_LOGGING_CATEGORY(lcNet, "arcade.net")

namespace {

// Follows one request to its single outcome.
struct Exchange {
    QString path;
    ApiHandler done;
    bool securityFailed = false;
    bool tooLarge = false;
    bool finished = false;
};

} // namespace

HttpServerApi::HttpServerApi(
    ServerApiConfig config, std::function<QString()> token, RandomSource &random, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_token(std::move(token)), m_random(random)
{
    // Cookies would let the server see an earlier session; the client keeps none.
    m_network.setCookieJar(nullptr);
    // A redirect is not followed: a 302 arrives as the final status and, being outside 200 to 299,
    // ends as a network failure.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QList<QSslCertificate> HttpServerApi::loadCas(const QString &pemFile)
{
    return QSslCertificate::fromPath(pemFile, QSsl::Pem);
}

// Joins the base path and the request path with a single slash: base "/api/" and path
// "/game/playbet" give "/api/game/playbet". The path must therefore bring its own leading slash.
QUrl HttpServerApi::urlFor(const QString &path, bool withToken) const
{
    QUrl url = m_config.baseAddress;
    QString basePath = url.path();
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    if (withToken) {
        // Encoding keeps characters of the token from being read as query syntax: "a&b" goes out
        // as "a%26b".
        url.setQuery(QStringLiteral("api_token=") + QString::fromLatin1(QUrl::toPercentEncoding(m_token())));
    } else {
        url.setQuery(shortestNumber(m_random.uniform()));
    }
    return url;
}

void HttpServerApi::post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done)
{
    send(urlFor(path, withToken), path, fields, std::move(done));
}

void HttpServerApi::postToPort(int port, const QString &path, const FormFields &fields, ApiHandler done)
{
    QUrl url = m_config.baseAddress;
    url.setPort(port);
    // Replaces the whole path, so unlike urlFor() a path in the base address is dropped here.
    url.setPath(path);
    url.setQuery(shortestNumber(m_random.uniform()));
    send(url, path, fields, std::move(done));
}

void HttpServerApi::send(const QUrl &url, const QString &path, const FormFields &fields, ApiHandler done)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(m_config.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(m_config.trustedCas);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);

    // Shared by the three lambdas below, so it lives as long as any of their connections does.
    auto exchange = std::make_shared<Exchange>(Exchange { path, std::move(done) });
    qCDebug(lcNet) << "POST" << path << "fields:" << fields.items().size();
    QNetworkReply *reply = m_network.post(request, fields.encoded());

    connect(reply, &QNetworkReply::sslErrors, reply, [exchange](const QList<QSslError> &errors) {
        exchange->securityFailed = true;
        for (const QSslError &error : errors)
            qCWarning(lcNet) << "TLS error on" << exchange->path << ":" << error.errorString();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, exchange, reply](qint64 received, qint64) {
        if (received > m_config.maxReplyBytes && !exchange->tooLarge) {
            // Must be set before abort(), which itself leads to the finished handler that reads
            // it. A reply of exactly maxReplyBytes still passes.
            exchange->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [exchange, reply] {
        reply->deleteLater();
        // Keeps `done` to one call even if finished were signalled again.
        if (std::exchange(exchange->finished, true))
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        ApiOutcome outcome;
        // The flags are tested before the general error, because a TLS failure or our own abort()
        // also leaves an error on the reply. Without an HTTP response the status reads as 0 and
        // falls into the network failure branch.
        if (exchange->securityFailed || reply->error() == QNetworkReply::SslHandshakeFailedError) {
            outcome = ApiOutcome::securityFailure();
        } else if (exchange->tooLarge) {
            qCWarning(lcNet) << exchange->path << "reply too large: abandoned";
            outcome = ApiOutcome::networkFailure();
        } else if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            qCInfo(lcNet) << exchange->path << "failed: status" << status << "error" << reply->error();
            outcome = ApiOutcome::networkFailure();
        } else {
            const QByteArray body = reply->readAll();
            // The body itself is never logged: login and game replies carry the token.
            qCDebug(lcNet) << exchange->path << "reply of" << body.size() << "bytes";
            outcome = ApiOutcome::reply(QString::fromUtf8(body));
        }
        exchange->done(outcome);
    });
}
