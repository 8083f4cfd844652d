/*
 * Builds the connection settings in layers: the values compiled in come first, then "client.ini"
 * beside the executable replaces those it names. The base address is checked last, so the https
 * rule also covers an address read from the file.
 */
#include "session/ClientSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

ClientSettings ClientSettings::fromInstallation()
{
    ClientSettings settings { QUrl(QStringLiteral(ARCADE_SERVER_BASE_URL)), QStringLiteral(ARCADE_SERVER_HOST),
        QStringLiteral(ARCADE_CA_FILE) };
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("client.ini"));
    if (QFile::exists(installed)) {
        QSettings file(installed, QSettings::IniFormat);
        // The current value serves as the default, so a file that names only "server/host" changes
        // the host and leaves the build's address and CA file in place.
        settings.baseAddress = QUrl(file.value(QStringLiteral("server/base_address"), settings.baseAddress).toString());
        settings.serverHost = file.value(QStringLiteral("server/host"), settings.serverHost).toString();
        settings.caFile = file.value(QStringLiteral("server/ca_file"), settings.caFile).toString();
        settings.threeWheel = file.value(QStringLiteral("games/three_wheel"), false).toBool();
    }
    // The token travels in every request's query: only an encrypted connection may carry it.
    if (settings.baseAddress.scheme() != QStringLiteral("https")) {
        qWarning("the server base address is not https: using the build's address instead");
        settings.baseAddress = QUrl(QStringLiteral(ARCADE_SERVER_BASE_URL));
    }
    return settings;
}
