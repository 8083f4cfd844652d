/*
 * Picks the sound folder at run time, preferring the build's directory while it exists.
 */
#include "audio/SoundAssets.h"

#include <QCoreApplication>
#include <QDir>

QString soundAssetFolder()
{
    const QString built = QStringLiteral(ARCADE_SOUND_DIR);
    if (QDir(built).exists())
        return built;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sounds");
}
