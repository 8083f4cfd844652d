#include "store/storeconnection.h"
#include "store/storequery.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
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

// The draw leader's advisory lock, held as long as the leader's connection lives. A one-number
// key: PostgreSQL keeps those apart from the two-number keys of the transactions' locks.
constexpr qint64 LeaderLockKey = 0x6172636164650002;

// FNV-1a: the same key in every instance and every build, which qHash does not promise.
quint32 stableHash(const QString &text, qint64 number)
{
    quint32 hash = 2166136261u;
    const auto mix = [&hash](quint32 byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (const QChar c : text) {
        mix(c.unicode() & 0xff);
        mix(c.unicode() >> 8);
    }
    for (int shift = 0; shift < 64; shift += 8)
        mix(quint32(quint64(number) >> shift) & 0xff);
    return hash;
}

// PostgreSQL's word for the lock, with its arguments: our own numbers, never outside text.
QString lockCall(const StoreConnection::Lock &lock, bool wait)
{
    return QStringLiteral("pg%1_advisory_xact_lock%2(%3, %4)")
        .arg(wait ? QString() : QStringLiteral("_try"), lock.shared ? QStringLiteral("_shared") : QString())
        .arg(qint32(lock.space))
        .arg(lock.key);
}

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

StoreConnection::Lock StoreConnection::accountLock(qint64 accountId)
{
    // Ids past 32 bits share a key with a lower one: two such accounts only wait for each other.
    return { Lock::Space::Account, qint32(quint32(quint64(accountId))), false };
}

StoreConnection::Lock StoreConnection::drawLock(const QString &gameId, qint64 cycle, bool shared)
{
    return { Lock::Space::Draw, qint32(stableHash(gameId, cycle)), shared };
}

bool StoreConnection::inGroup(const std::function<void()> &work, const std::function<void(bool)> &committedSoFar)
{
    if (m_grouped || !beginOutermost()) {
        work();
        return true;
    }
    m_grouped = true;
    ++m_groupNumber;
    m_groupIntact = true;
    m_committedSoFar = committedSoFar;
    work();
    m_committedSoFar = {};
    if (!m_grouped)
        return true; // the group ended early and its rest ran transaction by transaction
    m_grouped = false;
    if (m_groupIntact && exec(QStringLiteral("COMMIT")))
        return true;
    undo(QStringLiteral("ROLLBACK"));
    return false;
}

bool StoreConnection::commitGroupSoFar()
{
    const bool committed = m_groupIntact && exec(QStringLiteral("COMMIT"));
    if (!committed)
        undo(QStringLiteral("ROLLBACK"));
    m_groupIntact = true;
    if (m_committedSoFar)
        m_committedSoFar(committed);
    ++m_groupNumber;
    if (!beginOutermost())
        m_grouped = false;
    return m_grouped;
}

namespace {

QString savepoint(int depth)
{
    return QStringLiteral("arcade_tx%1").arg(depth);
}

} // namespace

bool StoreConnection::commit()
{
    if (m_failedDepth <= m_savepoints) {
        // PostgreSQL has rolled the transaction's statements back already; its COMMIT would
        // only say so without an error.
        rollback();
        return false;
    }
    if (m_grouped) {
        if (exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint(m_savepoints))) {
            --m_savepoints;
            return true;
        }
        rollback();
        return false;
    }
    m_savepoints = 0;
    if (exec(QStringLiteral("COMMIT")))
        return true;
    undo(QStringLiteral("ROLLBACK"));
    return false;
}

void StoreConnection::rollback()
{
    const int depth = m_savepoints--;
    if (m_failedDepth >= depth)
        m_failedDepth = NoFailure;
    if (!m_grouped) {
        undo(QStringLiteral("ROLLBACK"));
        return;
    }
    const QString name = savepoint(depth);
    undo(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

bool StoreConnection::begin(QList<Lock> locks)
{
    // SQLite's one writers' lock covers everything.
    if (m_dialect == Dialect::Sqlite)
        locks.clear();
    std::sort(locks.begin(), locks.end());
    locks.erase(std::unique(locks.begin(), locks.end()), locks.end());
    if (m_grouped)
        return beginInGroup(locks);
    if (!beginOutermost())
        return false;
    m_savepoints = 1;
    if (waitForLocks(locks))
        return true;
    m_savepoints = 0;
    m_failedDepth = NoFailure;
    undo(QStringLiteral("ROLLBACK"));
    return false;
}

bool StoreConnection::beginInGroup(const QList<Lock> &locks)
{
    const int depth = m_savepoints + 1;
    if (!takeLocksInGroup(locks, depth))
        return m_grouped ? false : begin(locks);
    if (!exec(QStringLiteral("SAVEPOINT ") + savepoint(depth)))
        return false;
    m_savepoints = depth;
    return true;
}

bool StoreConnection::takeLocksInGroup(const QList<Lock> &locks, int depth)
{
    if (locks.isEmpty())
        return true;
    // Only the group's outermost transaction can let go of what the group holds; one inside
    // another waits holding its locks (the store's transactions do not nest).
    if (depth > 1)
        return waitForLocks(locks);
    QStringList tries;
    for (const Lock &lock : locks)
        tries.append(lockCall(lock, false));
    QSqlQuery held(m_db);
    if (!held.exec(QStringLiteral("SELECT ") + tries.join(QLatin1String(" AND "))) || !held.next()) {
        qCWarning(lcStore) << "statement failed:" << held.lastError().text();
        statementFailed();
        return false;
    }
    if (held.value(0).toBool())
        return true;
    held.finish();
    // Held elsewhere: waiting now could close a circle with the holder's group. What this group
    // holds commits, and the transaction waits at the start of the next group.
    return commitGroupSoFar() && waitForLocks(locks);
}

bool StoreConnection::waitForLocks(const QList<Lock> &locks)
{
    if (locks.isEmpty())
        return true;
    // One statement, whose calls PostgreSQL makes from left to right: in the locks' order.
    QStringList calls;
    for (const Lock &lock : locks)
        calls.append(lockCall(lock, true));
    return exec(QStringLiteral("SELECT ") + calls.join(QLatin1String(", ")));
}

bool StoreConnection::beginOutermost()
{
    // SQLite's writers' lock comes with the transaction.
    return exec(m_dialect == Dialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

void StoreConnection::statementFailed()
{
    if (m_dialect != Dialect::Postgres)
        return;
    if (m_savepoints > 0)
        m_failedDepth = qMin(m_failedDepth, m_savepoints);
    else if (m_grouped)
        m_groupIntact = false;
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
    if (sendNotice(m_db, channel, payload))
        return true;
    statementFailed();
    return false;
}

void StoreConnection::undo(const QString &sql)
{
    ++m_undone;
    exec(sql);
}

bool StoreConnection::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    qCWarning(lcStore) << "statement failed:" << q.lastError().text();
    statementFailed();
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
