/*
 * Holds a lock on the data folder through an open file descriptor: acquire() opens the lock file
 * and tries flock without waiting, and closing the descriptor in release() or the destructor gives
 * the lock up.
 */
#include "store/datadirlock.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace arcade::server {

DataDirLock::~DataDirLock()
{
    release();
}

bool DataDirLock::acquire(const QString &dataDir, Mode mode, QString *error)
{
    // A lock this object still holds goes first: flock treats a second descriptor as a rival, even
    // within one process.
    release();
    const QString path = QDir(dataDir).filePath(fileName());
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    if (::flock(m_fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0)
        return true;
    // Read before release(), whose close() may overwrite errno.
    const bool held = errno == EWOULDBLOCK;
    release();
    *error = held ? (mode == Mode::Shared
                     ? QStringLiteral("a restore is running on %1").arg(dataDir)
                     : QStringLiteral("a server or an admin command is using %1; stop it first").arg(dataDir))
                  : QStringLiteral("cannot lock %1").arg(path);
    return false;
}

void DataDirLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace arcade::server
