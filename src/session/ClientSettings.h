#pragma once

#include <QString>
#include <QUrl>

// Where the operator server is: supplied by the build or an installed settings file,
// never by the player.
struct ClientSettings {
    QUrl baseAddress;
    QString serverHost;
    QString caFile;
    // The three-wheel game is offered only where the installation turns it on.
    bool threeWheel = false;

    // The build's values, overridden by an installed "client.ini" next to the executable.
    static ClientSettings fromInstallation();
};
