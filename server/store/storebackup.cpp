#include "store/storebackup.h"

#include "store/datadir.h"
#include "store/store.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace arcade::server {

namespace {

// Tables every store has from its first start.
const QStringList StoreTables = { QStringLiteral("accounts"), QStringLiteral("ledger") };

// A connection of its own, closed and forgotten when the scope ends.
class Connection
{
public:
    Connection(const QString &path, const QString &options)
        : m_name(QStringLiteral("backup-%1").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(options);
        m_db.open();
    }
    ~Connection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The file is bound as a value, never spliced into the statement.
bool vacuumInto(QSqlDatabase &db, const QString &target, QString *error)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("VACUUM INTO ?"))) {
        *error = query.lastError().text();
        return false;
    }
    query.addBindValue(target);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

// An empty file of our own, made owner-only from the start; false when anything is there.
bool createNew(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = errno == EEXIST ? QStringLiteral("%1 exists; a backup never overwrites a file").arg(path)
                                 : QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    ::close(fd);
    return true;
}

// Whether the file is an undamaged SQLite database holding a store.
bool isWholeStore(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("no backup file at %1").arg(path);
        return false;
    }
    Connection copy(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    QSqlQuery query(copy.db());
    if (!copy.db().isOpen() || !query.exec(QStringLiteral("PRAGMA integrity_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok")) {
        *error = QStringLiteral("%1 is not an undamaged SQLite database").arg(path);
        return false;
    }
    const QStringList tables = copy.db().tables();
    for (const QString &table : StoreTables) {
        if (!tables.contains(table)) {
            *error = QStringLiteral("%1 holds no store of this server (no table %2)").arg(path, table);
            return false;
        }
    }
    return true;
}

} // namespace

bool backupStore(const QString &databasePath, const QString &target, QString *error)
{
    if (!QFileInfo(databasePath).isFile()) {
        *error = QStringLiteral("no database at %1").arg(databasePath);
        return false;
    }
    if (!createNew(target, error))
        return false;
    bool done = false;
    {
        Connection live(databasePath, QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        done = live.db().isOpen() && vacuumInto(live.db(), target, error);
        if (!live.db().isOpen())
            *error = live.db().lastError().text();
    }
    done = done && isWholeStore(target, error);
    if (!done)
        QFile::remove(target);
    return done;
}

bool restoreStore(const DataDir &dataDir, const QString &source, QString *error)
{
    if (!isWholeStore(source, error))
        return false;
    // The copy is made beside the database and renamed over it, so the database is either the
    // old one or the whole backup, never a part of it.
    const QString database = dataDir.databasePath();
    const QString staging = database + QStringLiteral(".restoring");
    QFile::remove(staging);
    if (!createNew(staging, error))
        return false;
    bool copied = false;
    {
        Connection backup(source, QStringLiteral("QSQLITE_OPEN_READONLY"));
        copied = backup.db().isOpen() && vacuumInto(backup.db(), staging, error);
        if (!backup.db().isOpen())
            *error = backup.db().lastError().text();
    }
    if (!copied || !isWholeStore(staging, error)) {
        QFile::remove(staging);
        return false;
    }
    // The old database's journals belong to it alone: left in place, SQLite would replay them
    // into the restored file.
    for (const char *suffix : { "-wal", "-shm", "-journal" })
        QFile::remove(database + QLatin1String(suffix));
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(database).constData()) != 0) {
        QFile::remove(staging);
        *error = QStringLiteral("cannot put the backup in place of %1").arg(database);
        return false;
    }
    return true;
}

} // namespace arcade::server
