#include "store/storeconnection.h"
#include "store/storequery.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <cmath>

namespace arcade::server {

Cents toCents(double points)
{
    constexpr double Limit = double(MaxAmountCents) / 100.0;
    if (std::isnan(points))
        return MaxAmountCents + 1;
    if (points > Limit)
        return MaxAmountCents + 1;
    if (points < -Limit)
        return -(MaxAmountCents + 1);
    return static_cast<Cents>(std::llround(points * 100.0));
}

double toPoints(Cents cents)
{
    return static_cast<double>(cents) / 100.0;
}

namespace {

QAtomicInteger<quint64> g_connectionCounter;

// The two advisory locks every instance on one PostgreSQL database agrees on: the writers' lock
// held for a transaction, and the draw leader's, held as long as the leader's connection lives.
constexpr qint64 WriterLockKey = 0x6172636164650001;
constexpr qint64 LeaderLockKey = 0x6172636164650002;

// postgresql://user@host:port/name through Qt's PostgreSQL driver. A password is refused here:
// on a command line every user of the machine can read it, while libpq takes one from
// PGPASSWORD or ~/.pgpass by itself.
std::optional<QSqlDatabase> openPostgres(const QString &location, const QString &connectionName, QString *error)
{
    const QUrl url(location, QUrl::StrictMode);
    const QString name = url.path().mid(1);
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!url.isValid() || url.host().isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return fail(QStringLiteral("the database must be given as postgresql://user@host:port/name"));
    if (!url.password().isEmpty())
        return fail(QStringLiteral("no password in the database address: give it in PGPASSWORD or ~/.pgpass"));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return fail(QStringLiteral("Qt's PostgreSQL driver is not installed (Debian: libqt6sql6-psql)"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setDatabaseName(name);
    db.setUserName(url.userName());
    db.setConnectOptions(QStringLiteral("connect_timeout=10;options=-cclient_min_messages=warning"));
    if (!db.open()) {
        // The driver's text names only the server and the failure, never a password.
        const QString why = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return fail(why);
    }
    return db;
}

} // namespace

bool isDatabaseUrl(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

std::optional<QSqlDatabase> openConnection(const QString &location, const QString &connectionName, QString *error)
{
    if (isDatabaseUrl(location))
        return openPostgres(location, connectionName, error);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(location);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return std::nullopt;
    }
    return db;
}

bool sendNotice(QSqlDatabase &db, const QString &channel, const QString &payload)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return true;
    QSqlQuery notify(db);
    notify.prepare(QStringLiteral("SELECT pg_notify(:channel, :payload)"));
    notify.bindValue(QStringLiteral(":channel"), channel);
    notify.bindValue(QStringLiteral(":payload"), payload.isNull() ? QStringLiteral("") : payload);
    if (notify.exec())
        return true;
    qCWarning(lcStore) << "notice on" << channel << "not sent:" << notify.lastError().text();
    return false;
}

QString StoreConnection::inDialect(const QString &sql) const
{
    if (m_dialect == Dialect::Sqlite)
        return sql;
    // The same schema in PostgreSQL's words: 64-bit integers throughout, since amounts and
    // milliseconds outgrow its 32-bit INTEGER.
    QString translated = sql;
    translated.replace(QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"), QLatin1String("BIGSERIAL PRIMARY KEY"));
    translated.replace(QLatin1String("INTEGER"), QLatin1String("BIGINT"));
    translated.replace(QLatin1String("BLOB"), QLatin1String("BYTEA"));
    return translated;
}

StoreConnection::~StoreConnection()
{
    m_prepared.clear(); // before their connection goes
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool StoreConnection::open(const QString &location, QString *error)
{
    m_connectionName = QStringLiteral("arcade-store-%1").arg(++g_connectionCounter);
    m_dialect = isDatabaseUrl(location) ? Dialect::Postgres : Dialect::Sqlite;
    const auto db = openConnection(location, m_connectionName, error);
    if (!db)
        return false;
    m_db = *db;
    if (m_dialect == Dialect::Sqlite
        && (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !exec(QStringLiteral("PRAGMA foreign_keys=ON")))) {
        if (error)
            *error = QStringLiteral("cannot prepare the database");
        return false;
    }
    return true;
}

bool StoreConnection::inGroup(const std::function<void()> &work)
{
    if (m_grouped || !beginOutermost()) {
        work();
        return true;
    }
    m_grouped = true;
    m_groupHoldsWriterLock = m_dialect == Dialect::Sqlite;
    work();
    m_grouped = false;
    // A statement that failed outside a savepoint aborts a PostgreSQL transaction, whose COMMIT
    // then rolls back without an error: a statement run first tells.
    const bool intact = m_dialect == Dialect::Sqlite || exec(QStringLiteral("SELECT 1"));
    if (intact && exec(QStringLiteral("COMMIT")))
        return true;
    exec(QStringLiteral("ROLLBACK"));
    return false;
}

namespace {

QString savepoint(int depth)
{
    return QStringLiteral("arcade_tx%1").arg(depth);
}

} // namespace

bool StoreConnection::commit()
{
    if (m_grouped) {
        if (exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint(m_savepoints))) {
            --m_savepoints;
            return true;
        }
        rollback();
        return false;
    }
    if (exec(QStringLiteral("COMMIT")))
        return true;
    exec(QStringLiteral("ROLLBACK"));
    return false;
}

void StoreConnection::rollback()
{
    if (!m_grouped) {
        exec(QStringLiteral("ROLLBACK"));
        return;
    }
    const QString name = savepoint(m_savepoints--);
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

bool StoreConnection::begin()
{
    if (m_grouped) {
        // On PostgreSQL a group takes the writers' lock at its first transaction, not at its
        // start: the reads of a turn that books nothing keep no other instance's writer waiting.
        if (!m_groupHoldsWriterLock && !lockWriters())
            return false;
        m_groupHoldsWriterLock = true;
        if (exec(QStringLiteral("SAVEPOINT ") + savepoint(m_savepoints + 1))) {
            ++m_savepoints;
            return true;
        }
        return false;
    }
    if (!beginOutermost())
        return false;
    if (m_dialect == Dialect::Sqlite || lockWriters())
        return true;
    exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool StoreConnection::beginOutermost()
{
    // SQLite's writers' lock comes with the transaction.
    return exec(m_dialect == Dialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

bool StoreConnection::lockWriters()
{
    if (m_dialect == Dialect::Sqlite)
        return true;
    StoreQuery lock(*this, QStringLiteral("SELECT pg_advisory_xact_lock(:key)"), { { ":key", WriterLockKey } });
    return lock.run();
}

StoreConnection::PreparedStatement *StoreConnection::preparedStatement(const QString &sql)
{
    // The store's statements are a fixed set, but a few are built for a count of values: past
    // this many, they are prepared each time.
    constexpr size_t MaxKept = 256;
    auto kept = m_prepared.find(sql);
    if (kept == m_prepared.end()) {
        if (m_prepared.size() >= MaxKept)
            return nullptr;
        kept = m_prepared.emplace(sql, std::make_unique<PreparedStatement>(m_db)).first;
    }
    return kept->second->inUse ? nullptr : kept->second.get();
}

bool StoreConnection::tryLead()
{
    if (m_dialect == Dialect::Sqlite)
        return true;
    if (m_leading)
        return true;
    StoreQuery lock(*this, QStringLiteral("SELECT pg_try_advisory_lock(:key)"), { { ":key", LeaderLockKey } });
    m_leading = lock.first() && lock.value(0).toBool();
    return m_leading;
}

bool StoreConnection::announce(const QString &channel, const QString &payload)
{
    return sendNotice(m_db, channel, payload);
}

bool StoreConnection::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    qCWarning(lcStore) << "statement failed:" << q.lastError().text();
    return false;
}

bool StoreConnection::answers()
{
    if (!m_db.isOpen())
        return false;
    StoreQuery q(*this, QStringLiteral("SELECT 1"));
    return q.run() && q.next() && q.integer(0) == 1;
}

} // namespace arcade::server
