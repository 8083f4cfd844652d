#pragma once

#include <QString>

namespace arcade::server {

// Operator settings, read from DIR/server.ini. Every value has a default so a fresh data folder runs.
struct ServerSettings {
    QString gameVersion = QStringLiteral("1.65");
    QString welcomeMessage = QStringLiteral("Welcome! Points are For Amusement Only, No Cash Value.");
    QString updatedBuild = QStringLiteral("arcade-1.65");
    int pbkdf2Iterations = 120000;
    qint64 tokenLifetimeSeconds = 12 * 60 * 60;

    static ServerSettings load(const QString &iniPath);
};

} // namespace arcade::server
