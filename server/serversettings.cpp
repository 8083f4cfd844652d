/*
 * Reads operator settings from an INI file over the defaults set in the struct, so a missing file
 * or key leaves the default standing.
 */
#include "serversettings.h"

#include <QSettings>

namespace arcade::server {

ServerSettings ServerSettings::load(const QString &iniPath)
{
    ServerSettings s;
    QSettings ini(iniPath, QSettings::IniFormat);
    s.gameVersion = ini.value(QStringLiteral("gameversion"), s.gameVersion).toString();
    s.welcomeMessage = ini.value(QStringLiteral("welcome_message"), s.welcomeMessage).toString();
    s.updatedBuild = ini.value(QStringLiteral("updated_build"), s.updatedBuild).toString();

    bool ok = false;
    const int iterations = ini.value(QStringLiteral("pbkdf2_iterations")).toInt(&ok);
    // Text that is no number, 0 or a negative value is ignored and the default stays.
    if (ok && iterations > 0)
        s.pbkdf2Iterations = iterations;
    const qint64 lifetime = ini.value(QStringLiteral("token_lifetime_seconds")).toLongLong(&ok);
    if (ok && lifetime > 0)
        s.tokenLifetimeSeconds = lifetime;
    return s;
}

} // namespace arcade::server
