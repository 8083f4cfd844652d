#pragma once

#include <QString>

namespace arcade::server {

class DataDir;

// Copies of a SQLite store. A PostgreSQL store is copied with PostgreSQL's own pg_dump and
// pg_restore instead.

// Writes a consistent copy of the database at 'databasePath' to 'target', a new file (owner-only),
// while a server may be writing: VACUUM INTO reads one snapshot of the database. An existing
// 'target' is never overwritten.
bool backupStore(const QString &databasePath, const QString &target, QString *error);

// Replaces the data folder's database with the backup at 'source' once the backup is checked
// to be a whole store. The caller holds the data folder's lock alone: nothing may have the
// database open.
bool restoreStore(const DataDir &dataDir, const QString &source, QString *error);

} // namespace arcade::server
