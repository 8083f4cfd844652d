#pragma once

#include <QString>

#include <memory>

// One named key-value store of texts on the device.
class LocalStore
{
public:
    virtual ~LocalStore() = default;
    virtual bool contains(const QString &key) const = 0;
    virtual QString value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QString &value) = 0;
    // Writes the store to the device; false when that failed.
    virtual bool save() = 0;
};

class LocalStores
{
public:
    virtual ~LocalStores() = default;
    virtual std::unique_ptr<LocalStore> open(const QString &name) = 0;
};

// INI files under the per-user application data folder, written atomically.
class SettingsStores final : public LocalStores
{
public:
    // An empty folder means the platform's application data location.
    explicit SettingsStores(QString folder = {});
    std::unique_ptr<LocalStore> open(const QString &name) override;
    QString folder() const { return m_folder; }

private:
    QString m_folder;
};
