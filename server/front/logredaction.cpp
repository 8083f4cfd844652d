#include "front/logredaction.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace arcade::server {

namespace {

const QString Redacted = QStringLiteral("<redacted>");

// Field names whose values are secrets, in any of the forms below.
constexpr auto SecretFields = "api_token|password|oldpassword|newpassword|secret|control_secret|token";
constexpr auto SecretHeaders = "x-control-secret|authorization|proxy-authorization|cookie|set-cookie";

struct Rules {
    // name=value in a query or form, the name possibly percent-encoded in part.
    QRegularExpression field {
        QStringLiteral("(?<![A-Za-z0-9_])((?:%1)=)[^&\\s\"')]*").arg(QLatin1String(SecretFields)),
        QRegularExpression::CaseInsensitiveOption
    };
    // "name": "value" in JSON, and "Header": "value" as QDebug prints header pairs.
    QRegularExpression quoted { QStringLiteral("(\"(?:%1|%2)\\\\?\"\\s*[:,]\\s*\\\\?\")(?:[^\"\\\\]|\\\\.)*")
                                    .arg(QLatin1String(SecretFields), QLatin1String(SecretHeaders)),
        QRegularExpression::CaseInsensitiveOption };
    // Header: value as it travels.
    QRegularExpression header {
        QStringLiteral("(^|[\\s(\"])((?:%1)\\s*:\\s*)[^\\r\\n\"]*").arg(QLatin1String(SecretHeaders)),
        QRegularExpression::CaseInsensitiveOption
    };
    QRegularExpression hex { QStringLiteral("[0-9A-Fa-f]{32,}") };
};

const Rules &rules()
{
    static const Rules r;
    return r;
}

QMutex g_secretsMutex;
QStringList g_secrets;

// The I/O threads' HTTP servers take the connections handed to them and never listen: Qt warns
// of that once per thread at the start and once per connection, though it serves them all. Those
// lines tell an operator nothing.
bool isHandOverNoise(const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("QTcpServer::nextPendingConnection() called while not listening"))
        return true;
    return context.category && std::strcmp(context.category, "qt.httpserver") == 0
        && message.endsWith(QLatin1String("is not listening."));
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && isHandOverNoise(context, message))
        return;
    const QString line = qFormatLogMessage(type, context, redactSecrets(message));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

QString redactSecrets(const QString &line)
{
    QString out = line;
    {
        QMutexLocker lock(&g_secretsMutex);
        for (const QString &secret : std::as_const(g_secrets))
            out.replace(secret, Redacted);
    }
    const Rules &r = rules();
    out.replace(r.field, QStringLiteral("\\1") + Redacted);
    out.replace(r.quoted, QStringLiteral("\\1") + Redacted);
    out.replace(r.header, QStringLiteral("\\1\\2") + Redacted);
    out.replace(r.hex, Redacted);
    return out;
}

void addRedactedSecret(const QByteArray &secret)
{
    const QString text = QString::fromUtf8(secret.trimmed());
    if (text.size() < 8)
        return; // too short to be a secret worth a search on every line
    QMutexLocker lock(&g_secretsMutex);
    if (!g_secrets.contains(text))
        g_secrets.append(text);
}

void installRedactingMessageHandler()
{
    qInstallMessageHandler(handler);
}

} // namespace arcade::server
