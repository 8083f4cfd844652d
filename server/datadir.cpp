/*
 * Maps the data folder to the paths and secrets the server needs at start. The path methods only
 * build names; loadTls() reads existing files, while loadOrCreateControlSecret() and
 * ensureGamebuild() also create what is missing. Those three report failure through their return
 * value and put the reason in *error, which must therefore point to a string.
 */
#include "datadir.h"

#include "passwordhash.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslKey>

Q_LOGGING_CATEGORY(lcData, "arcade.server.data")

namespace arcade::server {

namespace {

constexpr int SecretBytes = 32;
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Gives an empty array for a file that cannot be opened as well as for an empty one, and at most
// limit bytes of a longer one.
QByteArray readFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

} // namespace

// Made absolute once, so a later change of the working directory does not move the folder.
DataDir::DataDir(const QString &path) : m_path(QDir(path).absolutePath())
{
}

QString DataDir::databasePath() const
{
    return QDir(m_path).filePath(QStringLiteral("arcade.sqlite"));
}

QString DataDir::settingsPath() const
{
    return QDir(m_path).filePath(QStringLiteral("server.ini"));
}

QString DataDir::gamebuildPath() const
{
    return QDir(m_path).filePath(QStringLiteral("gamebuild"));
}

std::optional<QSslConfiguration> DataDir::loadTls(QString *error) const
{
    const QString certPath = QDir(m_path).filePath(QStringLiteral("tls/server.crt"));
    const QString keyPath = QDir(m_path).filePath(QStringLiteral("tls/server.key"));
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certPath, QSsl::Pem);
    if (chain.isEmpty()) {
        *error = QStringLiteral("no PEM certificate at %1 (run scripts/make-certs.sh %2)").arg(certPath, m_path);
        return std::nullopt;
    }
    const QByteArray keyPem = readFile(keyPath, 1024 * 1024);
    // QSslKey must be told the algorithm, so the PEM text is tried as RSA first and then as EC. A
    // missing file arrives here as empty text and yields a null key both times.
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *error = QStringLiteral("no PEM private key at %1").arg(keyPath);
        return std::nullopt;
    }
    // This is a copy: the changes below do not alter the process-wide default.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients do not present certificates
    return tls;
}

std::optional<QByteArray> DataDir::loadOrCreateControlSecret(QString *error) const
{
    const QString path = QDir(m_path).filePath(QStringLiteral("control.secret"));
    QFile file(path);
    if (file.exists()) {
        // The bits of group and others; if even one is set, the file is restricted before it is
        // read.
        constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if ((file.permissions() & others) != 0) {
            qCWarning(lcData) << "control.secret was readable by others; restricting it to its owner";
            file.setPermissions(OwnerOnly);
        }
        // Trimming drops the newline that creation writes after the secret.
        const QByteArray secret = readFile(path, 4096).trimmed();
        // An empty file is an error and is not filled with a new secret; an unreadable one ends
        // here too.
        if (secret.isEmpty()) {
            *error = QStringLiteral("%1 is empty").arg(path);
            return std::nullopt;
        }
        return secret;
    }
    // Created owner-only, so no other user can open it before the secret is in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly)) {
        *error = QStringLiteral("cannot create %1").arg(path);
        // NewOnly makes open() fail if the file has appeared since the exists() check, so another
        // process's secret is not overwritten.
        return std::nullopt;
    }
    // 32 random bytes become 64 hex characters, which makes 65 bytes with the newline.
    const QByteArray secret = randomHex(SecretBytes);
    // write() may only fill a buffer, so flush() is needed to learn whether the bytes could be
    // handed to the system.
    if (file.write(secret + '\n') != secret.size() + 1 || !file.flush()) {
        // Without this, the next start would find a partial file and take its contents as the
        // secret.
        file.remove();
        *error = QStringLiteral("cannot write %1").arg(path);
        return std::nullopt;
    }
    return secret;
}

bool DataDir::ensureGamebuild(const QString &placeholderName, QString *error) const
{
    QDir dir(gamebuildPath());
    // An existing folder is left as it is, even when empty, so the placeholder does not return
    // after being deleted.
    if (dir.exists())
        return true;
    // mkpath() also creates missing parents, so the data folder itself need not exist yet.
    if (!QDir().mkpath(dir.path())) {
        *error = QStringLiteral("cannot create %1").arg(dir.path());
        return false;
    }
    QFile placeholder(dir.filePath(placeholderName + QStringLiteral(".apk")));
    if (!placeholder.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot create %1").arg(placeholder.fileName());
        return false;
    }
    placeholder.write("Placeholder update package of the reference server.\n");
    return true;
}

} // namespace arcade::server
