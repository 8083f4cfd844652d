#include "app/ClientMain.h"

#include "app/Application.h"
#include "audio/QtSoundBackend.h"
#include "audio/SoundAssets.h"
#include "net/HttpServerApi.h"
#include "net/TlsFeedSocket.h"
#include "platform/CredentialStore.h"
#include "platform/Device.h"
#include "platform/LocalStore.h"
#include "platform/QtScheduler.h"
#include "ui/Art.h"
#include "ui/Stage.h"

#include <QApplication>
#include <QLoggingCategory>

#include <malloc.h>

int runClient(int argc, char *argv[], const std::function<void(Application &)> &started)
{
    // Pictures of a quarter megabyte and more get memory of their own, handed back to the
    // system when they go. Left to itself the allocator raises this bound to the largest
    // block freed so far, and a full-window picture that left the art cache would leave its
    // memory behind in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    limitRasterThreads();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("arcade-client"));
    QApplication::setOrganizationName(QStringLiteral("arcade"));
    loadGameFonts();
    QApplication::setFont(art::gameFont(16));

    const ClientSettings settings = ClientSettings::fromInstallation();
    const QList<QSslCertificate> cas = HttpServerApi::loadCas(settings.caFile);
    if (cas.isEmpty())
        qWarning(
            "no certificate authority could be read from %s: every request will fail", qPrintable(settings.caFile));

    PlayerState player;
    QtScheduler scheduler;
    SystemRandom random;
    HttpServerApi api(
        { settings.baseAddress, cas }, [&player] { return player.api; }, random);
    TlsFeedSocketFactory feeds({ cas });
    SettingsStores stores;
    KeychainCredentialStore credentials(QStringLiteral("arcade-client"));
    DesktopDevice device;
    Stage stage;
    QtSoundBackend sound(soundAssetFolder());

    Application app({ scheduler, api, feeds, stores, credentials, device, random, stage, sound }, player, settings);
    app.start();
    if (started)
        started(app);
    return QApplication::exec();
}
