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

    // The folder 0700 and everything in it owner-only: folders 0700, files 0600 (the database
    // with its journals, certificates and keys, settings, the control secret, packages).
    bool restrictToOwner(QString *error) const;
    // An empty file created 0600 unless it exists (then made 0600).
    bool createOwnerOnly(const QString &path, QString *error) const;

    // Server certificate and key from tls/server.crt and tls/server.key.
    std::optional<QSslConfiguration> loadTls(QString *error) const;
    // Reads control.secret, writing it atomically (owner-only) with a fresh random value when
    // missing or empty.
    std::optional<QByteArray> loadOrCreateControlSecret(QString *error) const;
    // Creates gamebuild/ with a small placeholder package when the folder does not exist yet.
    bool ensureGamebuild(const QString &placeholderName, QString *error) const;

private:
    QString m_path;
};

} // namespace arcade::server
