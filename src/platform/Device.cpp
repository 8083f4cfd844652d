/*
 * Drives the desktop through the session bus, Qt's desktop services and the application object.
 * The inhibit cookie ties two calls together: keepAwake() stores it once the screen saver service
 * grants the request, and the destructor hands it back to end the inhibition.
 */
#include "platform/Device.h"

#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcPlatform, "arcade.platform")

namespace {

QDBusInterface screenSaver()
{
    return QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
}

} // namespace

DesktopDevice::~DesktopDevice()
{
    if (m_inhibitCookie) {
        QDBusInterface saver = screenSaver();
        saver.call(QStringLiteral("UnInhibit"), *m_inhibitCookie);
    }
}

void DesktopDevice::keepAwake()
{
    // One grant is enough. A second request would overwrite the cookie, and the first grant could
    // then no longer be released by the destructor.
    if (m_inhibitCookie)
        return;
    QDBusInterface saver = screenSaver();
    if (!saver.isValid()) {
        qCInfo(lcPlatform) << "no screen saver service: cannot keep the display awake";
        return;
    }
    const QDBusReply<uint> reply = saver.call(
        QStringLiteral("Inhibit"), QCoreApplication::applicationName(), QStringLiteral("Game in progress"));
    if (reply.isValid())
        m_inhibitCookie = reply.value();
    else
        qCInfo(lcPlatform) << "keep-awake request refused:" << reply.error().message();
}

void DesktopDevice::openInBrowser(const QUrl &url)
{
    // The log line leaves out the query, because that is where requests carry the token.
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcPlatform) << "could not open the browser for" << url.toDisplayString(QUrl::RemoveQuery);
}

void DesktopDevice::exitApplication()
{
    QCoreApplication::quit();
}

double SystemRandom::uniform()
{
    return QRandomGenerator::global()->generateDouble();
}
