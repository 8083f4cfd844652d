/*
 * Gives a test its own database and takes it away again. The constructor leaves either a location
 * or an error, which isValid() tells apart. On PostgreSQL, creating and dropping go through a
 * short-lived connection to the cluster itself, and the helpers at the end read or edit the new
 * database the same way.
 */
#include "testdatabase.h"

#include "store/store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace arcade::server::test {

namespace {

// Runs one statement on a connection of its own to 'location' and closes it again.
bool execOn(const QString &location, const QString &statement, QString *error)
{
    // Qt registers connections by name, so a UUID keeps calls apart.
    const QString name = QStringLiteral("test-admin-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    bool ok = false;
    {
        auto db = openConnection(location, name, error);
        if (!db)
            return false;
        QSqlQuery q(*db);
        ok = q.exec(statement);
        if (!ok && error)
            *error = q.lastError().text();
    }
    // The block above has ended the query and the handle by now; Qt warns of a connection still in
    // use otherwise.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString withDatabaseName(const QString &clusterUrl, const QString &name)
{
    QUrl url(clusterUrl);
    // Only the path changes, so the cluster's host and options carry over.
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

} // namespace

bool TestDatabase::wantsPostgres()
{
    return qEnvironmentVariable("ARCADE_TEST_STORE") == QLatin1String("postgresql");
}

QString TestDatabase::clusterUrl()
{
    return qEnvironmentVariable("ARCADE_TEST_POSTGRES");
}

TestDatabase::TestDatabase(Backend backend)
{
    // A test asking for Backend::Postgres gets past this even in a SQLite run.
    if (backend == Backend::OfTheSuite && !wantsPostgres()) {
        if (m_dir.isValid())
            m_location = m_dir.filePath(QStringLiteral("arcade.sqlite"));
        else
            m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (clusterUrl().isEmpty()) {
        m_error = QStringLiteral("ARCADE_TEST_POSTGRES names no cluster");
        return;
    }
    // Names are only ever made here, from a UUID, so they need no quoting.
    const QString name = QStringLiteral("arcade_test_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    if (execOn(clusterUrl(), QStringLiteral("CREATE DATABASE %1").arg(name), &m_error)) {
        // Set only once the database exists, since the destructor drops whatever m_name holds.
        m_name = name;
        m_location = withDatabaseName(clusterUrl(), name);
    }
}

TestDatabase::~TestDatabase()
{
    // Empty for SQLite, whose folder QTemporaryDir removes. FORCE ends sessions still connected,
    // which would block the drop.
    if (!m_name.isEmpty())
        execOn(clusterUrl(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), nullptr);
}

std::optional<QSqlDatabase> TestDatabase::peek(const QString &connectionName) const
{
    return openConnection(m_location, connectionName, nullptr);
}

bool execBehindTheStore(const TestDatabase &database, const QString &statement)
{
    return execOn(database.location(), statement, nullptr);
}

qint64 countBehindTheStore(const TestDatabase &database, const QString &select)
{
    const QString name = QStringLiteral("test-peek-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    // Stays -1 without a connection, a result or a row, so a failure can't pass for a count of 0.
    qint64 value = -1;
    {
        auto db = database.peek(name);
        if (db) {
            QSqlQuery q(*db);
            if (q.exec(select) && q.next())
                value = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

} // namespace arcade::server::test
