#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace arcade::server {

// The server's data folder: TLS files, database, settings, control secret and update packages.
class DataDir
{
public:
    explicit DataDir(const QString &path);

    QString path() const { return m_path; }
    QString databasePath() const;
    QString settingsPath() const;
    QString gamebuildPath() const;

    // Server certificate and key from tls/server.crt and tls/server.key.
    std::optional<QSslConfiguration> loadTls(QString *error) const;
    // Reads control.secret, creating it (owner-only) with a fresh random value when missing.
    std::optional<QByteArray> loadOrCreateControlSecret(QString *error) const;
    // Creates gamebuild/ with a small placeholder package when the folder does not exist yet.
    bool ensureGamebuild(const QString &placeholderName, QString *error) const;

private:
    QString m_path;
};

} // namespace arcade::server
