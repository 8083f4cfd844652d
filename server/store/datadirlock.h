#pragma once

#include <QString>

namespace arcade::server {

// An advisory lock (flock) on the data folder's server.lock. A running server and every admin
// command hold it shared; a restore, which replaces the database file under them, holds it
// alone. The kernel lets go of it when its process ends, however it ends, so unlike a pid file
// nothing stale is ever left to refuse a restore or to be mistaken for a live server.
class DataDirLock
{
public:
    enum class Mode { Shared, Exclusive };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock &) = delete;
    DataDirLock &operator=(const DataDirLock &) = delete;

    // Never waits: false with the reason when another process holds the lock in a way that
    // excludes 'mode'.
    bool acquire(const QString &dataDir, Mode mode, QString *error);
    void release();

    static QString fileName() { return QStringLiteral("server.lock"); }

private:
    int m_fd = -1;
};

} // namespace arcade::server
