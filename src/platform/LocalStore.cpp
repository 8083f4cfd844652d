/*
 * Keeps each named store in its own INI file inside one folder. SettingsStores settles and creates
 * the folder first, then open() hands out a store bound to a file there. Changes reach the disk at
 * the latest in save(), which also reports failure.
 */
#include "platform/LocalStore.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

class SettingsStore final : public LocalStore
{
public:
    explicit SettingsStore(const QString &path) : m_settings(path, QSettings::IniFormat) { }

    bool contains(const QString &key) const override { return m_settings.contains(key); }
    // A missing key reads as an empty text, so contains() is needed to tell it from a stored empty
    // one.
    QString value(const QString &key) const override { return m_settings.value(key).toString(); }
    void setValue(const QString &key, const QString &value) override { m_settings.setValue(key, value); }

    bool save() override
    {
        // QSettings writes through a temporary file and renames it, so a crash
        // mid-write never leaves a half-written store behind.
        m_settings.sync();
        // sync() returns nothing, so the status is the way to learn that writing failed.
        if (m_settings.status() != QSettings::NoError) {
            qCWarning(lcPlatform) << "could not save local store" << m_settings.fileName();
            return false;
        }
        return true;
    }

private:
    QSettings m_settings;
};

} // namespace

SettingsStores::SettingsStores(QString folder) : m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(m_folder);
}

std::unique_ptr<LocalStore> SettingsStores::open(const QString &name)
{
    return std::make_unique<SettingsStore>(QDir(m_folder).filePath(name + QStringLiteral(".ini")));
}
