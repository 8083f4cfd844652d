#include "store/datadir.h"

#include "common/passwordhash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>

Q_LOGGING_CATEGORY(lcData, "arcade.server.data")

namespace arcade::server {

namespace {

constexpr int SecretBytes = 32;
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnly | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Sets 'wanted' unless the permissions are exactly that already; false when that fails.
bool restrict(const QString &path, QFileDevice::Permissions wanted)
{
    QFile file(path);
    // QFile reports the owner bits twice (as owner and as user); only the owner's count.
    const QFileDevice::Permissions now = file.permissions() & (OwnerOnlyFolder | Others);
    if (now == wanted)
        return true;
    if ((now & Others) != 0)
        qCInfo(lcData) << "restricting" << QDir::toNativeSeparators(path) << "to its owner";
    return file.setPermissions(wanted);
}

QByteArray readFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

} // namespace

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

bool DataDir::restrictToOwner(QString *error) const
{
    bool ok = restrict(m_path, OwnerOnlyFolder);
    QDirIterator entries(
        m_path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info = entries.fileInfo();
        if (info.isSymLink())
            continue; // the target is not ours to change
        ok = restrict(path, info.isDir() ? OwnerOnlyFolder : OwnerOnly) && ok;
    }
    if (!ok && error)
        *error = QStringLiteral("cannot make %1 and the files in it owner-only").arg(m_path);
    return ok;
}

bool DataDir::createOwnerOnly(const QString &path, QString *error) const
{
    QFile file(path);
    if (file.exists())
        return restrict(path, OwnerOnly);
    // Created 0600 from the start, so no one else can open it before it holds anything; SQLite
    // gives its -wal, -shm and -journal files the permissions of the database file.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        return true;
    if (error)
        *error = QStringLiteral("cannot create %1").arg(path);
    return false;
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
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *error = QStringLiteral("no PEM private key at %1").arg(keyPath);
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients do not present certificates
    return tls;
}

std::optional<QByteArray> DataDir::loadOrCreateControlSecret(QString *error) const
{
    const QString path = QDir(m_path).filePath(QStringLiteral("control.secret"));
    if (QFile::exists(path)) {
        restrict(path, OwnerOnly);
        const QByteArray secret = readFile(path, 4096).trimmed();
        if (!secret.isEmpty())
            return secret;
        // Left by a crash of a server from before the secret was written atomically: no one
        // can hold a secret that was never written, so a new one replaces it.
        qCWarning(lcData) << "control.secret is empty; writing a new one";
    }
    // Written whole or not at all: QSaveFile writes a temporary file and renames it into place,
    // so a crash leaves either no file or a complete one. Owner-only before the secret is in it.
    QSaveFile file(path);
    const QByteArray secret = randomHex(SecretBytes);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly)
        || file.write(secret + '\n') != secret.size() + 1 || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return std::nullopt;
    }
    return secret;
}

bool DataDir::ensureGamebuild(const QString &placeholderName, QString *error) const
{
    QDir dir(gamebuildPath());
    if (dir.exists())
        return true;
    if (!QDir().mkdir(dir.path(), OwnerOnlyFolder)) {
        *error = QStringLiteral("cannot create %1").arg(dir.path());
        return false;
    }
    QFile placeholder(dir.filePath(placeholderName + QStringLiteral(".apk")));
    if (!placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly)) {
        *error = QStringLiteral("cannot create %1").arg(placeholder.fileName());
        return false;
    }
    placeholder.write("Placeholder update package of the reference server.\n");
    return true;
}

} // namespace arcade::server
