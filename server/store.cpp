/*
 * Keeps accounts, money, draws, tickets and spins in SQLite or PostgreSQL behind one set of SQL
 * statements. Opening a store picks the dialect from the location, connects, then creates the
 * tables. Balance changes go through bookDelta, which pairs the new balance with a ledger row and
 * relies on the transaction its caller opened. A ticket passes through three states: staked,
 * settled by settleDraw, then paid by takeWins or bookDrawWins. NULL columns mark what is still
 * open, and updates guarded on them keep a repeated or competing request from booking twice.
 */
#include "store.h"
#include "playstore.h"
#include "storequery.h"

#include "rules/GameCatalog.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <cmath>

Q_LOGGING_CATEGORY(lcStore, "arcade.server.store")

namespace arcade::server {

// Runs a query already prepared and bound. The driver's error text goes to the log alone, so
// callers see a bare false and cannot tell a broken constraint from a lost connection; they choose
// their own message.
bool runStoreQuery(QSqlQuery &q)
{
    if (q.exec())
        return true;
    qCWarning(lcStore) << "query failed:" << q.lastError().text();
    return false;
}

// Rounds to the nearest cent instead of cutting off: 0.29 * 100 is 28.999999999999996 in a double,
// which llround makes 29. NaN and amounts beyond the limit become a value one cent past it, which
// bookDelta refuses; handing them to llround would give an unspecified result.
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

// Numbers the connections of this process. Qt finds a connection by its name, and adding a second
// one under a name in use would replace the first, so each open() takes a fresh number; the
// counter is atomic for stores opened on different threads.
QAtomicInteger<quint64> g_connectionCounter;

// Steps the query forward itself, so the caller must not call next() first. That lets one function
// serve the single lookups, where no row gives nullopt, and the loop in accounts(), which ends on
// the same nullopt. The indexes follow the column order of AccountColumns.
std::optional<Account> readAccount(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    Account a;
    a.id = q.value(0).toLongLong();
    a.username = q.value(1).toString();
    a.passwordHash = q.value(2).toString();
    a.balance = q.value(3).toLongLong();
    a.agent = q.value(4).toString();
    a.stock = q.value(5).toString();
    a.blocked = q.value(6).toBool();
    return a;
}

// SQLite stores a null QString as NULL, which the NOT NULL text columns refuse.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// The trailing space matters: callers append their WHERE or ORDER BY directly. A column added here
// goes at the end, or the indexes in readAccount() have to move with it.
const char *const AccountColumns
    = "SELECT id, username, password_hash, balance_cents, agent, stock, blocked FROM accounts ";

// Text that does not parse, or that holds something other than a JSON array, comes back as an
// empty array and not as an error.
QJsonArray parseArray(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

// The columns readTicket() reads, in its order.
const char *const TicketColumns = "SELECT id, cycle, bet_values, total_bet_cents, win_cents, client_wins FROM tickets ";

QString arrayText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Expects the query to stand on a row already, unlike readAccount().
Ticket readTicket(QSqlQuery &q)
{
    Ticket t;
    t.id = q.value(0).toLongLong();
    t.cycle = q.value(1).toLongLong();
    t.betValues = parseArray(q.value(2).toString());
    t.totalBet = q.value(3).toLongLong();
    // NULL means not settled yet. It has to be tested for, since toLongLong() would turn it into
    // 0, which is the value of a settled ticket that won nothing.
    if (!q.value(4).isNull())
        t.win = q.value(4).toLongLong();
    if (!q.value(5).isNull())
        t.clientWins = parseArray(q.value(5).toString());
    return t;
}

// The two advisory locks every instance on one PostgreSQL database agrees on: the writers' lock
// held for a transaction, and the draw leader's, held as long as the leader's connection lives.
constexpr qint64 WriterLockKey = 0x6172636164650001;
// Must differ from the writers' key. PostgreSQL tells these locks apart by key alone, whether held
// for a session or a transaction, so with equal keys the leader would block begin() in the other
// instances for as long as its connection lives.
constexpr qint64 LeaderLockKey = 0x6172636164650002;

// postgresql://user@host:port/name through Qt's PostgreSQL driver. A password is refused here:
// on a command line every user of the machine can read it, while libpq takes one from
// PGPASSWORD or ~/.pgpass by itself.
std::optional<QSqlDatabase> openPostgres(const QString &location, const QString &connectionName, QString *error)
{
    const QUrl url(location, QUrl::StrictMode);
    // The path starts with a slash, so "/arcade" gives the name "arcade"; a lone slash or no path
    // gives an empty name, refused below along with names that hold a further slash.
    const QString name = url.path().mid(1);
    // Stores the reason when the caller asked for one and returns nullopt, so each refusal below
    // is a single return statement.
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
    // The timeout bounds the wait for a server that does not answer to 10 seconds. Raising the
    // message level to warning silences the notices PostgreSQL sends for each CREATE ... IF NOT
    // EXISTS that finds its table or index in place, which happens on every start after the first.
    db.setConnectOptions(QStringLiteral("connect_timeout=10;options=-cclient_min_messages=warning"));
    if (!db.open()) {
        // The driver's text names only the server and the failure, never a password.
        const QString why = db.lastError().text();
        // The handle has to be emptied before the connection is removed, because Qt complains
        // about a connection still in use. The error text was copied above for the same reason: it
        // is gone with the handle.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return fail(why);
    }
    return db;
}

} // namespace

// A case-sensitive test on the prefix. Whatever does not match is treated as the path of a SQLite
// file, so this one answer decides both the driver and the dialect.
bool isDatabaseUrl(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

// Registers a new connection under the given name and returns it open. On failure the name is free
// again and the reason is in error, if that is not null. On success the caller has to close and
// unregister it, as ~Store() does.
std::optional<QSqlDatabase> openConnection(const QString &location, const QString &connectionName, QString *error)
{
    if (isDatabaseUrl(location))
        return openPostgres(location, connectionName, error);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(location);
    // Milliseconds: a statement that meets another connection's lock keeps trying for up to 10
    // seconds before it fails as busy. BEGIN IMMEDIATE in begin() leans on this wait when several
    // writers arrive together.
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

// True means that nothing went wrong, not that anyone was told: on SQLite nothing is sent and the
// answer is still true. A null payload is sent as empty text instead of NULL.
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

QString Store::inDialect(const QString &sql) const
{
    if (m_dialect == Dialect::Sqlite)
        return sql;
    // The same schema in PostgreSQL's words: 64-bit integers throughout, since amounts and
    // milliseconds outgrow its 32-bit INTEGER.
    QString translated = sql;
    // The longest phrase goes first. Were INTEGER replaced before it, the key columns would read
    // BIGINT PRIMARY KEY AUTOINCREMENT, which PostgreSQL does not accept. The plain user_id
    // INTEGER PRIMARY KEY of spin_settings is missed by this line and becomes BIGINT by the next.
    // The matching is case-sensitive, so schema text has to keep these words in capitals.
    translated.replace(QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"), QLatin1String("BIGSERIAL PRIMARY KEY"));
    translated.replace(QLatin1String("INTEGER"), QLatin1String("BIGINT"));
    translated.replace(QLatin1String("BLOB"), QLatin1String("BYTEA"));
    return translated;
}

Store::~Store()
{
    // After an open() that never got a connection the handle is invalid and the name is already
    // unregistered, so there is nothing to do. Otherwise closing the connection also ends the
    // PostgreSQL session, and with it the leader's lock if this store held it.
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

// The dialect has to be known before createSchema(), which translates its statements by it. When
// preparing the tables fails, the connection stays registered until the destructor removes it.
bool Store::open(const QString &location, QString *error)
{
    m_connectionName = QStringLiteral("arcade-store-%1").arg(++g_connectionCounter);
    m_dialect = isDatabaseUrl(location) ? Dialect::Postgres : Dialect::Sqlite;
    const auto db = openConnection(location, m_connectionName, error);
    if (!db)
        return false;
    m_db = *db;
    // Write-ahead logging lets other connections read while one writes. SQLite keeps the foreign
    // key setting per connection and leaves it off by default, so without the second statement the
    // REFERENCES clauses of the schema would not be enforced on this one.
    if (m_dialect == Dialect::Sqlite
        && (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !exec(QStringLiteral("PRAGMA foreign_keys=ON")))) {
        if (error)
            *error = QStringLiteral("cannot prepare the database");
        return false;
    }
    if (!createSchema()) {
        if (error)
            *error = QStringLiteral("cannot prepare the database schema");
        return false;
    }
    return true;
}

// Starts a write transaction that excludes other such transactions from its first moment, so what
// a method reads inside it still holds when it writes. SQLite's IMMEDIATE takes the write lock at
// once instead of at the first write. PostgreSQL has no such form, so an advisory lock stands in
// for it; it is taken after BEGIN because it lasts until the transaction ends, and the server
// releases it on commit or rollback.
bool Store::begin()
{
    if (m_dialect == Dialect::Sqlite)
        return exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!exec(QStringLiteral("BEGIN")))
        return false;
    QSqlQuery lock(m_db);
    lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(:key)"));
    lock.bindValue(QStringLiteral(":key"), WriterLockKey);
    if (runStoreQuery(lock))
        return true;
    // Without this the connection would stay inside the transaction just begun, and later
    // statements would run in it or be refused.
    exec(QStringLiteral("ROLLBACK"));
    return false;
}

// Asks without waiting: an instance that finds the lock taken gets false and may try again later.
// Once won, the lock is not asked for again, since PostgreSQL counts repeated requests of one
// session and would add to the count each time. A store on SQLite always answers true.
bool Store::tryLead()
{
    if (m_dialect == Dialect::Sqlite)
        return true;
    if (m_leading)
        return true;
    QSqlQuery lock(m_db);
    lock.prepare(QStringLiteral("SELECT pg_try_advisory_lock(:key)"));
    lock.bindValue(QStringLiteral(":key"), LeaderLockKey);
    m_leading = runStoreQuery(lock) && lock.next() && lock.value(0).toBool();
    return m_leading;
}

// Goes out on the store's own connection, so a notice sent inside an open transaction is delivered
// when that commits and dropped when it rolls back.
bool Store::announce(const QString &channel, const QString &payload)
{
    return sendNotice(m_db, channel, payload);
}

bool Store::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    qCWarning(lcStore) << "statement failed:" << q.lastError().text();
    return false;
}

// Runs on every open. Each statement here does nothing when its table or index exists, so a column
// added to the list reaches new databases but not existing ones; those need a step in
// upgradeSchema(). The accounts table comes first because PostgreSQL wants a referenced table to
// exist when the reference is declared.
bool Store::createSchema()
{
    // Several methods lean on these constraints. One ticket per player, game and draw comes from
    // the UNIQUE on tickets, and one result per draw from the primary key of draws. The CHECK on
    // balance_cents backs up the test in bookDelta(). NULL carries meaning: no win_cents is an
    // unsettled ticket, no taken_ms an unpaid win or credit, no used_ms an open play id. Accounts
    // without a token share NULL in token_hash, which UNIQUE permits.
    static const char *const statements[] = {
        "CREATE TABLE IF NOT EXISTS accounts ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " username TEXT NOT NULL UNIQUE,"
        " password_hash TEXT NOT NULL,"
        " balance_cents INTEGER NOT NULL DEFAULT 0 CHECK (balance_cents >= 0),"
        " agent TEXT NOT NULL DEFAULT '',"
        " stock TEXT NOT NULL DEFAULT '',"
        " blocked INTEGER NOT NULL DEFAULT 0,"
        " token_hash BLOB UNIQUE,"
        " token_expires_ms INTEGER NOT NULL DEFAULT 0,"
        " created_ms INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS ledger ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " delta_cents INTEGER NOT NULL,"
        " cause TEXT NOT NULL,"
        " reference TEXT NOT NULL,"
        " balance_after_cents INTEGER NOT NULL,"
        " created_ms INTEGER NOT NULL)",
        "CREATE INDEX IF NOT EXISTS ledger_user ON ledger(user_id)",
        "CREATE TABLE IF NOT EXISTS pending_credits ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " sender TEXT NOT NULL,"
        " amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),"
        " kind TEXT NOT NULL,"
        " created_ms INTEGER NOT NULL,"
        " taken_ms INTEGER)",
        "CREATE INDEX IF NOT EXISTS pending_user ON pending_credits(user_id, taken_ms)",
        "CREATE TABLE IF NOT EXISTS games ("
        " game_id TEXT PRIMARY KEY,"
        " blocked INTEGER NOT NULL DEFAULT 0,"
        " cycle_offset INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS draws ("
        " game_id TEXT NOT NULL,"
        " cycle INTEGER NOT NULL,"
        " result INTEGER NOT NULL,"
        " bonus INTEGER NOT NULL DEFAULT 1,"
        " drawn_ms INTEGER NOT NULL,"
        " PRIMARY KEY (game_id, cycle))",
        "CREATE TABLE IF NOT EXISTS tickets ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " game_id TEXT NOT NULL,"
        " cycle INTEGER NOT NULL,"
        " bet_values TEXT NOT NULL,"
        " total_bet_cents INTEGER NOT NULL,"
        " win_cents INTEGER,"
        " client_wins TEXT,"
        " taken_ms INTEGER,"
        " created_ms INTEGER NOT NULL,"
        " UNIQUE (user_id, game_id, cycle))",
        // Every game request settles the draw that closed last and looks for unsettled cycles:
        // without this each of them read every ticket ever sold.
        "CREATE INDEX IF NOT EXISTS tickets_cycle ON tickets(game_id, cycle)",
        "CREATE TABLE IF NOT EXISTS spin_settings ("
        " user_id INTEGER PRIMARY KEY REFERENCES accounts(id),"
        " setting TEXT NOT NULL,"
        " margin_cents INTEGER NOT NULL DEFAULT 0,"
        " target_user INTEGER NOT NULL DEFAULT 0,"
        " user_setting TEXT NOT NULL DEFAULT '')",
        // One row per play id issued; the spin's columns are filled when a report books it.
        "CREATE TABLE IF NOT EXISTS spin_plays ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " setting TEXT NOT NULL,"
        " margin_cents INTEGER NOT NULL,"
        " issued_ms INTEGER NOT NULL,"
        " used_ms INTEGER,"
        " bet_values TEXT,"
        " total_bet_cents INTEGER,"
        " result INTEGER,"
        " win_cents INTEGER)",
    };
    for (const char *sql : statements) {
        if (!exec(inDialect(QString::fromLatin1(sql))))
            return false;
    }
    if (!PlayStore::createSchema(*this))
        return false;
    // A PostgreSQL database has only ever been made with the columns of today.
    return m_dialect == Dialect::Postgres || upgradeSchema();
}

// Adds the client_wins column to a tickets table that lacks it. SQLite has no ADD COLUMN IF NOT
// EXISTS, hence the look first; the lookup uses a SQLite table function, which is why PostgreSQL
// never comes here. When another connection adds the column first, the ALTER fails and logs a
// warning, and the second look turns that into success.
bool Store::upgradeSchema()
{
    const auto hasClientWins = [this] {
        QSqlQuery columns(m_db);
        columns.prepare(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tickets') WHERE name = 'client_wins'"));
        return runStoreQuery(columns) && columns.next() && columns.value(0).toInt() > 0;
    };
    // Another connection may add the column at the same moment; either way it is there after.
    return hasClientWins() || exec(QStringLiteral("ALTER TABLE tickets ADD COLUMN client_wins TEXT"))
        || hasClientWins();
}

// False can also mean that the query failed; the log tells the two apart.
bool Store::hasAccounts()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM accounts"));
    return runStoreQuery(q) && q.next() && q.value(0).toLongLong() > 0;
}

// Moves a balance and writes the matching ledger row, returning the new balance. It opens no
// transaction, so the caller must hold one: after a failure past the UPDATE the balance is already
// changed, and only leaving the transaction uncommitted undoes that. With 500 cents and a delta of
// -200 the account goes to 300 and the ledger gets the row -200 with 300 after it.
StoreResult<Cents> Store::bookDelta(
    qint64 userId, Cents delta, const QString &cause, const QString &reference, qint64 nowMs)
{
    // Both ends are checked before SQLite adds anything: past 2^63 it would turn the sum into a
    // real number, and past the maximum a balance could no longer be shown exactly.
    if (delta < -MaxAmountCents || delta > MaxAmountCents)
        return StoreResult<Cents>::fail(QStringLiteral("amount out of range"));
    const auto before = balanceOf(userId);
    // An unknown account ends here too, because balanceOf() gives nullopt for a missing row as
    // well as for a failed query.
    if (!before)
        return StoreResult<Cents>::fail(QStringLiteral("database error"));
    // The UPDATE tests this limit again. Looking first gives a full account its own message, since
    // an UPDATE that changes no row does not say which bound stopped it.
    if (*before + delta > MaxAmountCents)
        return StoreResult<Cents>::fail(QStringLiteral("balance limit reached"));
    // Test and addition are one statement, so the bounds apply to the balance in the row and not
    // to the copy read above. With 500 cents and a delta of -600, 500 - 600 >= 0 is false, no row
    // changes, and the count of 0 is reported as insufficient balance.
    QSqlQuery update(m_db);
    update.prepare(
        QStringLiteral("UPDATE accounts SET balance_cents = balance_cents + :delta "
                       "WHERE id = :id AND balance_cents + :delta2 >= 0 AND balance_cents + :delta3 <= :max"));
    update.bindValue(QStringLiteral(":delta"), delta);
    update.bindValue(QStringLiteral(":delta2"), delta);
    update.bindValue(QStringLiteral(":delta3"), delta);
    update.bindValue(QStringLiteral(":max"), MaxAmountCents);
    update.bindValue(QStringLiteral(":id"), userId);
    if (!runStoreQuery(update))
        return StoreResult<Cents>::fail(QStringLiteral("database error"));
    if (update.numRowsAffected() != 1)
        return StoreResult<Cents>::fail(QStringLiteral("insufficient balance"));

    // Read back from the row, so that balance_after_cents records what the database holds and not
    // a sum worked out here.
    const auto after = balanceOf(userId);
    if (!after)
        return StoreResult<Cents>::fail(QStringLiteral("database error"));

    QSqlQuery ledger(m_db);
    ledger.prepare(
        QStringLiteral("INSERT INTO ledger (user_id, delta_cents, cause, reference, balance_after_cents, created_ms) "
                       "VALUES (:user, :delta, :cause, :ref, :after, :now)"));
    ledger.bindValue(QStringLiteral(":user"), userId);
    ledger.bindValue(QStringLiteral(":delta"), delta);
    ledger.bindValue(QStringLiteral(":cause"), text(cause));
    ledger.bindValue(QStringLiteral(":ref"), text(reference));
    ledger.bindValue(QStringLiteral(":after"), *after);
    ledger.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(ledger))
        return StoreResult<Cents>::fail(QStringLiteral("database error"));
    return StoreResult<Cents>::ok(*after);
}

// Inside a transaction this sees the bookings made so far, which bookDelta() and the payout
// methods use to report the balance they arrive at.
std::optional<Cents> Store::balanceOf(qint64 userId)
{
    QSqlQuery select(m_db);
    select.prepare(QStringLiteral("SELECT balance_cents FROM accounts WHERE id = :id"));
    select.bindValue(QStringLiteral(":id"), userId);
    if (!runStoreQuery(select) || !select.next())
        return std::nullopt;
    return select.value(0).toLongLong();
}

// Creates the row with a balance of 0 and then books the opening amount like any other movement,
// so that the ledger adds up to the balance from the first row on. An opening balance of 0 leaves
// no ledger row. The username is UNIQUE, so a name in use makes the insert fail and nothing is
// committed.
StoreResult<qint64> Store::createAccount(const QString &username, const QString &passwordHash, Cents openingBalance,
    const QString &agent, const QString &stock, qint64 nowMs)
{
    if (!isStorableAmount(openingBalance))
        return StoreResult<qint64>::fail(QStringLiteral("balance out of range"));
    Transaction tx(*this);
    if (!tx.isOpen())
        return StoreResult<qint64>::fail(QStringLiteral("database busy"));

    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO accounts (username, password_hash, agent, stock, created_ms) "
                                  "VALUES (:name, :hash, :agent, :stock, :now) RETURNING id"));
    insert.bindValue(QStringLiteral(":name"), username);
    insert.bindValue(QStringLiteral(":hash"), passwordHash);
    insert.bindValue(QStringLiteral(":agent"), text(agent));
    insert.bindValue(QStringLiteral(":stock"), text(stock));
    insert.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(insert) || !insert.next())
        return StoreResult<qint64>::fail(QStringLiteral("account exists"));
    const qint64 id = insert.value(0).toLongLong();
    // In SQLite an INSERT with RETURNING counts as running until it is finished or stepped to its
    // end, and a COMMIT is refused while a writing statement is running.
    insert.finish();

    if (openingBalance > 0
        && !bookDelta(id, openingBalance, QStringLiteral("opening"), QStringLiteral("account"), nowMs))
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    if (!tx.commit())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    return StoreResult<qint64>::ok(id);
}

// The comparison is exact, as is the UNIQUE on the column, so "Bob" and "bob" are two accounts.
std::optional<Account> Store::accountByName(const QString &username)
{
    QSqlQuery q(m_db);
    q.prepare(QString::fromLatin1(AccountColumns) + QStringLiteral("WHERE username = :name"));
    q.bindValue(QStringLiteral(":name"), username);
    if (!runStoreQuery(q))
        return std::nullopt;
    return readAccount(q);
}

std::optional<Account> Store::accountById(qint64 id)
{
    QSqlQuery q(m_db);
    q.prepare(QString::fromLatin1(AccountColumns) + QStringLiteral("WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!runStoreQuery(q))
        return std::nullopt;
    return readAccount(q);
}

// The row count is what reveals an unknown id: the UPDATE itself succeeds without touching
// anything. Both databases count rows matched, not rows altered, so writing the value already
// there still gives true. The setters for the blocked mark and the token work the same way.
bool Store::setPasswordHash(qint64 userId, const QString &passwordHash)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE accounts SET password_hash = :hash WHERE id = :id"));
    q.bindValue(QStringLiteral(":hash"), passwordHash);
    q.bindValue(QStringLiteral(":id"), userId);
    return runStoreQuery(q) && q.numRowsAffected() == 1;
}

bool Store::setUserBlocked(qint64 userId, bool blocked)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE accounts SET blocked = :blocked WHERE id = :id"));
    q.bindValue(QStringLiteral(":blocked"), blocked ? 1 : 0);
    q.bindValue(QStringLiteral(":id"), userId);
    return runStoreQuery(q) && q.numRowsAffected() == 1;
}

// An account has room for one token, so a new one replaces the old, which stops working at once.
// The expiry must be on the same clock as the nowMs given to accountByToken().
bool Store::setToken(qint64 userId, const QByteArray &tokenHash, qint64 expiresAtMs)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE accounts SET token_hash = :hash, token_expires_ms = :exp WHERE id = :id"));
    q.bindValue(QStringLiteral(":hash"), tokenHash);
    q.bindValue(QStringLiteral(":exp"), expiresAtMs);
    q.bindValue(QStringLiteral(":id"), userId);
    return runStoreQuery(q) && q.numRowsAffected() == 1;
}

// The token must expire strictly after now: one that expires at 1000 is good at 999 and no longer
// at 1000. An empty hash is turned away without a query. The blocked mark is returned with the
// account but not tested here, so a caller that cares has to look at it.
std::optional<Account> Store::accountByToken(const QByteArray &tokenHash, qint64 nowMs)
{
    if (tokenHash.isEmpty())
        return std::nullopt;
    QSqlQuery q(m_db);
    q.prepare(
        QString::fromLatin1(AccountColumns) + QStringLiteral("WHERE token_hash = :hash AND token_expires_ms > :now"));
    q.bindValue(QStringLiteral(":hash"), tokenHash);
    q.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(q))
        return std::nullopt;
    return readAccount(q);
}

// Setting the expiry to the present moment is enough, since accountByToken() wants it strictly
// later. The hash stays in the row until setToken() overwrites it.
bool Store::expireToken(qint64 userId, qint64 nowMs)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE accounts SET token_expires_ms = :now WHERE id = :id"));
    q.bindValue(QStringLiteral(":now"), nowMs);
    q.bindValue(QStringLiteral(":id"), userId);
    return runStoreQuery(q) && q.numRowsAffected() == 1;
}

// Records an offer and leaves the balance alone; the money arrives when acceptPendingCredits()
// books it. A single INSERT needs no transaction around it.
StoreResult<qint64> Store::addPendingCredit(
    qint64 userId, const QString &from, Cents amount, const QString &type, qint64 nowMs)
{
    if (amount <= 0)
        return StoreResult<qint64>::fail(QStringLiteral("amount must be above 0"));
    if (!isStorableAmount(amount))
        return StoreResult<qint64>::fail(QStringLiteral("amount out of range"));
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO pending_credits (user_id, sender, amount_cents, kind, created_ms) "
                             "VALUES (:user, :from, :amount, :kind, :now) RETURNING id"));
    q.bindValue(QStringLiteral(":user"), userId);
    q.bindValue(QStringLiteral(":from"), text(from));
    q.bindValue(QStringLiteral(":amount"), amount);
    q.bindValue(QStringLiteral(":kind"), text(type));
    q.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(q) || !q.next())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    return StoreResult<qint64>::ok(q.value(0).toLongLong());
}

// Oldest first. An empty list stands for no open credits and for a failed query alike.
QList<PendingCredit> Store::pendingCredits(qint64 userId)
{
    QList<PendingCredit> credits;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT id, sender, amount_cents, kind FROM pending_credits "
                             "WHERE user_id = :user AND taken_ms IS NULL ORDER BY id"));
    q.bindValue(QStringLiteral(":user"), userId);
    if (!runStoreQuery(q))
        return credits;
    while (q.next())
        credits.append(
            { q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString() });
    return credits;
}

// Books one credit when slid is given, otherwise the player's open ones in order of id, as a whole
// or not at all: an error on the way returns before the commit. From a balance of 1000, open
// credits of 500 and 250 give two ledger rows and a result of 1750. A credit that was taken before
// is no error; asking for it again books nothing and returns the present balance.
StoreResult<Cents> Store::acceptPendingCredits(qint64 userId, std::optional<qint64> slid, qint64 nowMs)
{
    Transaction tx(*this);
    if (!tx.isOpen())
        return StoreResult<Cents>::fail(QStringLiteral("database busy"));

    QSqlQuery select(m_db);
    if (slid) {
        select.prepare(QStringLiteral("SELECT id, amount_cents, taken_ms FROM pending_credits "
                                      "WHERE user_id = :user AND id = :id"));
        select.bindValue(QStringLiteral(":id"), *slid);
    } else {
        select.prepare(QStringLiteral("SELECT id, amount_cents, taken_ms FROM pending_credits "
                                      "WHERE user_id = :user AND taken_ms IS NULL ORDER BY id"));
    }
    select.bindValue(QStringLiteral(":user"), userId);
    if (!runStoreQuery(select))
        return StoreResult<Cents>::fail(QStringLiteral("database error"));

    // The rows are gathered before anything is booked, since the updates below change the column
    // this SELECT filters on.
    QList<std::pair<qint64, Cents>> toBook;
    // Separates an id that does not exist for this player, which is an error, from one already
    // taken, which is found but adds nothing to the list.
    bool found = false;
    while (select.next()) {
        found = true;
        if (select.value(2).isNull())
            toBook.append({ select.value(0).toLongLong(), select.value(1).toLongLong() });
    }
    if (slid && !found)
        return StoreResult<Cents>::fail(QStringLiteral("No such pending credit"));

    for (const auto &[id, amount] : toBook) {
        // The guard on taken_ms makes the booking idempotent even if a row was read stale.
        QSqlQuery take(m_db);
        take.prepare(QStringLiteral("UPDATE pending_credits SET taken_ms = :now "
                                    "WHERE id = :id AND taken_ms IS NULL"));
        take.bindValue(QStringLiteral(":now"), nowMs);
        take.bindValue(QStringLiteral(":id"), id);
        if (!runStoreQuery(take))
            return StoreResult<Cents>::fail(QStringLiteral("database error"));
        if (take.numRowsAffected() != 1)
            continue;
        const auto booked = bookDelta(userId, amount, QStringLiteral("pending_credit"), QString::number(id), nowMs);
        if (!booked)
            return StoreResult<Cents>::fail(booked.error);
    }

    const auto after = balanceOf(userId);
    select.finish();
    if (!after || !tx.commit())
        return StoreResult<Cents>::fail(QStringLiteral("database error"));
    return StoreResult<Cents>::ok(*after);
}

// Sets the stored balance beside the sum of the ledger; the two agree as long as balances change
// through bookDelta() alone. One statement reads both, so no booking can fall between them.
// COALESCE covers an account without ledger rows, and the cast is there because PostgreSQL adds up
// BIGINT values into a NUMERIC.
StoreResult<LedgerCheck> Store::ledgerCheck(qint64 userId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT a.balance_cents, "
                             "(SELECT CAST(COALESCE(SUM(delta_cents), 0) AS BIGINT) FROM ledger WHERE user_id = a.id) "
                             "FROM accounts a WHERE a.id = :id"));
    q.bindValue(QStringLiteral(":id"), userId);
    if (!runStoreQuery(q) || !q.next())
        return StoreResult<LedgerCheck>::fail(QStringLiteral("no such account"));
    return StoreResult<LedgerCheck>::ok({ q.value(0).toLongLong(), q.value(1).toLongLong() });
}

// The inner query picks the newest rows and the outer one puts them back in order of time. With
// ids 1 to 10 and a limit of 3 the inner gives 10, 9, 8 and the caller receives 8, 9, 10.
QList<LedgerRow> Store::ledgerRows(qint64 userId, int limit)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "SELECT id, delta_cents, cause, reference, balance_after_cents, created_ms FROM "
        "(SELECT * FROM ledger WHERE user_id = :user ORDER BY id DESC LIMIT :limit) AS latest ORDER BY id"));
    q.bindValue(QStringLiteral(":user"), userId);
    q.bindValue(QStringLiteral(":limit"), limit);
    QList<LedgerRow> rows;
    if (!runStoreQuery(q))
        return rows;
    while (q.next())
        rows.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toLongLong(), q.value(5).toLongLong() });
    return rows;
}

QList<Account> Store::accounts()
{
    QSqlQuery q(m_db);
    q.prepare(QString::fromLatin1(AccountColumns) + QStringLiteral("ORDER BY id"));
    QList<Account> all;
    if (!runStoreQuery(q))
        return all;
    while (auto account = readAccount(q))
        all.append(*account);
    return all;
}

// Creates the game's row on first use and afterwards changes the one column, so the cycle offset
// survives; setCycleOffset() leaves the blocked mark alone in the same way.
bool Store::setGameBlocked(const QString &gameId, bool blocked)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO games (game_id, blocked) VALUES (:id, :blocked) "
                             "ON CONFLICT(game_id) DO UPDATE SET blocked = excluded.blocked"));
    q.bindValue(QStringLiteral(":id"), gameId);
    q.bindValue(QStringLiteral(":blocked"), blocked ? 1 : 0);
    return runStoreQuery(q);
}

// A game without a row counts as open, which matches the column's default.
bool Store::isGameBlocked(const QString &gameId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT blocked FROM games WHERE game_id = :id"));
    q.bindValue(QStringLiteral(":id"), gameId);
    return runStoreQuery(q) && q.next() && q.value(0).toBool();
}

QStringList Store::blockedGames()
{
    QStringList ids;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT game_id FROM games WHERE blocked <> 0 ORDER BY game_id"));
    if (runStoreQuery(q)) {
        while (q.next())
            ids.append(q.value(0).toString());
    }
    return ids;
}

bool Store::setCycleOffset(const QString &gameId, int seconds)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO games (game_id, cycle_offset) VALUES (:id, :offset) "
                             "ON CONFLICT(game_id) DO UPDATE SET cycle_offset = excluded.cycle_offset"));
    q.bindValue(QStringLiteral(":id"), gameId);
    q.bindValue(QStringLiteral(":offset"), seconds);
    return runStoreQuery(q);
}

// A game without a row gets 0, the same as the column's default.
int Store::cycleOffset(const QString &gameId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT cycle_offset FROM games WHERE game_id = :id"));
    q.bindValue(QStringLiteral(":id"), gameId);
    if (runStoreQuery(q) && q.next())
        return q.value(0).toInt();
    return 0;
}

// Newest first, and beforeCycle itself is left out: with draws 100 to 105 stored, before 105 and a
// limit of 3, the result is 104, 103, 102. The limit counts stored draws, so a cycle that was
// never drawn is passed over and the list can reach further back.
QList<Draw> Store::recentDraws(const QString &gameId, qint64 beforeCycle, int limit)
{
    QList<Draw> draws;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT cycle, result, bonus, drawn_ms FROM draws "
                             "WHERE game_id = :game AND cycle < :before ORDER BY cycle DESC LIMIT :limit"));
    q.bindValue(QStringLiteral(":game"), gameId);
    q.bindValue(QStringLiteral(":before"), beforeCycle);
    q.bindValue(QStringLiteral(":limit"), limit);
    if (runStoreQuery(q)) {
        while (q.next())
            draws.append({ q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toLongLong() });
    }
    return draws;
}

// Wraps insertTicket() in a transaction of its own. A win passed in marks the ticket as settled
// from the start; without one it waits for settleDraw(). The amounts are tested before the
// transaction opens, so a hopeless request does not hold up other writers.
StoreResult<qint64> Store::createTicket(qint64 userId, const QString &gameId, qint64 cycle, const QJsonArray &betValues,
    Cents totalBet, std::optional<Cents> win, qint64 nowMs, const QJsonArray &clientWins)
{
    if (!isStorableAmount(totalBet))
        return StoreResult<qint64>::fail(QStringLiteral("stake out of range"));
    if (win && !isStorableAmount(*win))
        return StoreResult<qint64>::fail(QStringLiteral("win out of range"));
    Transaction tx(*this);
    if (!tx.isOpen())
        return StoreResult<qint64>::fail(QStringLiteral("database busy"));
    const auto id = insertTicket(userId, gameId, cycle, betValues, totalBet, win, nowMs, clientWins);
    if (!id)
        return id;
    if (!tx.commit())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    // Counted after the commit, so that a stake that did not go through is not in the figures.
    m_metrics->staked(gameId, totalBet);
    return id;
}

// Stores the ticket and books its stake. The caller has to hold the transaction and to have tested
// the amounts. When the balance is too small the ticket row is already in the table, and it
// vanishes only because the caller does not commit. A second ticket of the player on the same draw
// breaks the UNIQUE and is refused.
StoreResult<qint64> Store::insertTicket(qint64 userId, const QString &gameId, qint64 cycle, const QJsonArray &betValues,
    Cents totalBet, std::optional<Cents> win, qint64 nowMs, const QJsonArray &clientWins)
{
    // An open stake on a draw already made would know its result. Under the writers' lock no
    // instance can make the draw between this look and the ticket.
    if (!win && drawFor(gameId, cycle))
        return StoreResult<qint64>::fail(QStringLiteral("draw already made"));

    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO tickets (user_id, game_id, cycle, bet_values, total_bet_cents, "
                       "win_cents, client_wins, created_ms) "
                       "VALUES (:user, :game, :cycle, :bets, :total, :win, :clientWins, :now) RETURNING id"));
    insert.bindValue(QStringLiteral(":user"), userId);
    insert.bindValue(QStringLiteral(":game"), gameId);
    insert.bindValue(QStringLiteral(":cycle"), cycle);
    insert.bindValue(QStringLiteral(":bets"), arrayText(betValues));
    insert.bindValue(QStringLiteral(":total"), totalBet);
    // A typed null binds as NULL and leaves the ticket unsettled, which is what settleDraw() and
    // unsettledCycles() search for. A win of 0 is a different thing: settled, with nothing to pay.
    insert.bindValue(QStringLiteral(":win"), win ? QVariant(*win) : QVariant(QMetaType::fromType<qint64>()));
    insert.bindValue(QStringLiteral(":clientWins"),
        clientWins.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(arrayText(clientWins)));
    insert.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(insert) || !insert.next())
        return StoreResult<qint64>::fail(QStringLiteral("ticket exists for this draw"));
    const qint64 id = insert.value(0).toLongLong();
    insert.finish();

    // The ledger refers to the ticket by its id, so the insert has to come first. A stake of 250
    // on ticket 12 becomes a movement of -250 with the reference "ticket 12"; a stake of 0 makes
    // no movement.
    if (totalBet > 0) {
        const auto booked
            = bookDelta(userId, -totalBet, QStringLiteral("bet"), QStringLiteral("ticket %1").arg(id), nowMs);
        if (!booked)
            return StoreResult<qint64>::fail(booked.error);
    }
    return StoreResult<qint64>::ok(id);
}

std::optional<Ticket> Store::ticketFor(qint64 userId, const QString &gameId, qint64 cycle)
{
    QSqlQuery q(m_db);
    q.prepare(QString::fromLatin1(TicketColumns)
        + QStringLiteral("WHERE user_id = :user AND game_id = :game AND cycle = :cycle"));
    q.bindValue(QStringLiteral(":user"), userId);
    q.bindValue(QStringLiteral(":game"), gameId);
    q.bindValue(QStringLiteral(":cycle"), cycle);
    if (!runStoreQuery(q) || !q.next())
        return std::nullopt;
    return readTicket(q);
}

// Gives the latest unpaid win from draws before beforeCycle, so a caller can keep a draw still
// being shown out of it. takeWins() has no such bound and pays later draws of the game too.
std::optional<Ticket> Store::untakenWin(qint64 userId, const QString &gameId, qint64 beforeCycle)
{
    QSqlQuery q(m_db);
    q.prepare(QString::fromLatin1(TicketColumns)
        + QStringLiteral("WHERE user_id = :user AND game_id = :game AND cycle < :before "
                         "AND win_cents > 0 AND taken_ms IS NULL ORDER BY cycle DESC LIMIT 1"));
    q.bindValue(QStringLiteral(":user"), userId);
    q.bindValue(QStringLiteral(":game"), gameId);
    q.bindValue(QStringLiteral(":before"), beforeCycle);
    if (!runStoreQuery(q) || !q.next())
        return std::nullopt;
    return readTicket(q);
}

// Adds up what untakenWin() picks from. With unpaid wins of 300 in cycle 8 and 500 in cycle 10, a
// beforeCycle of 10 gives 300 and one of 11 gives 800. No matching ticket gives 0 through
// COALESCE, as a sum over no rows is NULL.
Cents Store::untakenWinTotal(qint64 userId, const QString &gameId, qint64 beforeCycle)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT CAST(COALESCE(SUM(win_cents), 0) AS BIGINT) FROM tickets "
                             "WHERE user_id = :user AND game_id = :game AND cycle < :before "
                             "AND win_cents > 0 AND taken_ms IS NULL"));
    q.bindValue(QStringLiteral(":user"), userId);
    q.bindValue(QStringLiteral(":game"), gameId);
    q.bindValue(QStringLiteral(":before"), beforeCycle);
    if (!runStoreQuery(q) || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

std::optional<Draw> Store::drawFor(const QString &gameId, qint64 cycle)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT cycle, result, bonus, drawn_ms FROM draws "
                             "WHERE game_id = :game AND cycle = :cycle"));
    q.bindValue(QStringLiteral(":game"), gameId);
    q.bindValue(QStringLiteral(":cycle"), cycle);
    if (!runStoreQuery(q) || !q.next())
        return std::nullopt;
    return Draw { q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toLongLong() };
}

// Records the result of a draw and works out the win of each open ticket on it, without paying
// anything. The first result stored for a draw stands: if 17 is there and a call brings 22, the
// insert does nothing, the tickets are settled by 17, and 17 is returned with created false.
// Callers must therefore go on with the returned draw and not with their own arguments. Calling
// again is how tickets left open get another chance.
StoreResult<SettledDraw> Store::settleDraw(
    const QString &gameId, qint64 cycle, int result, int bonus, qint64 closedAtMs, const WinOf &winOf)
{
    Transaction tx(*this);
    if (!tx.isOpen())
        return StoreResult<SettledDraw>::fail(QStringLiteral("database busy"));

    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO draws (game_id, cycle, result, bonus, drawn_ms) "
                                  "VALUES (:game, :cycle, :result, :bonus, :now) ON CONFLICT DO NOTHING"));
    insert.bindValue(QStringLiteral(":game"), gameId);
    insert.bindValue(QStringLiteral(":cycle"), cycle);
    insert.bindValue(QStringLiteral(":result"), result);
    insert.bindValue(QStringLiteral(":bonus"), bonus);
    insert.bindValue(QStringLiteral(":now"), closedAtMs);
    if (!runStoreQuery(insert))
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    // On a conflict the insert succeeds with 0 rows affected, which is how a draw made earlier is
    // recognised.
    const bool created = insert.numRowsAffected() == 1;
    insert.finish();

    // Read back because the row may hold another call's result; the wins below have to follow the
    // stored one.
    const auto draw = drawFor(gameId, cycle);
    if (!draw)
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));

    QSqlQuery open(m_db);
    open.prepare(QString::fromLatin1(TicketColumns)
        + QStringLiteral("WHERE game_id = :game AND cycle = :cycle AND win_cents IS NULL ORDER BY id"));
    open.bindValue(QStringLiteral(":game"), gameId);
    open.bindValue(QStringLiteral(":cycle"), cycle);
    if (!runStoreQuery(open))
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    // Collected before settling starts, because each update takes its ticket out of the condition
    // this query selects by.
    QList<Ticket> unsettled;
    while (open.next())
        unsettled.append(readTicket(open));
    open.finish();

    for (const Ticket &ticket : unsettled) {
        // The callback runs inside the transaction, so a slow one keeps other writers waiting.
        // When it returns no value the ticket stays open, and unsettledCycles() will list its
        // cycle again.
        const auto win = winOf(ticket, *draw);
        if (!win)
            continue;
        if (!isStorableAmount(*win)) {
            qCWarning(lcStore) << "win of ticket" << ticket.id << "out of range; left unsettled";
            continue;
        }
        QSqlQuery settle(m_db);
        // The condition on NULL keeps a win once written from being replaced.
        settle.prepare(QStringLiteral("UPDATE tickets SET win_cents = :win WHERE id = :id AND win_cents IS NULL"));
        settle.bindValue(QStringLiteral(":win"), *win);
        settle.bindValue(QStringLiteral(":id"), ticket.id);
        if (!runStoreQuery(settle))
            return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    }
    if (!tx.commit())
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    // Only the call that stored the draw counts it, and only after the commit, so repeated
    // settling does not inflate the number.
    if (created)
        m_metrics->drawMade(gameId);
    return StoreResult<SettledDraw>::ok({ *draw, created });
}

// Names each cycle once, oldest first, however many tickets wait on it; the limit applies to
// cycles. Open tickets in cycles 5, 5, 7 and 9 with beforeCycle 9 give 5 and 7.
QList<qint64> Store::unsettledCycles(const QString &gameId, qint64 beforeCycle, int limit)
{
    QList<qint64> cycles;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT DISTINCT cycle FROM tickets "
                             "WHERE game_id = :game AND cycle < :before AND win_cents IS NULL "
                             "ORDER BY cycle LIMIT :limit"));
    q.bindValue(QStringLiteral(":game"), gameId);
    q.bindValue(QStringLiteral(":before"), beforeCycle);
    q.bindValue(QStringLiteral(":limit"), limit);
    if (runStoreQuery(q)) {
        while (q.next())
            cycles.append(q.value(0).toLongLong());
    }
    return cycles;
}

// Pays the player's settled and unpaid wins on one game, with one ledger row per ticket, oldest
// draw first. Unpaid wins of 300 and 500 on a balance of 1000 give 2 tickets, a total of 800 and a
// balance of 1800. If one booking fails, for instance at the balance limit, nothing is committed
// and the wins remain to be taken. Finding no wins is a success that reports the present balance.
StoreResult<TakenWins> Store::takeWins(qint64 userId, const QString &gameId, qint64 nowMs)
{
    Transaction tx(*this);
    if (!tx.isOpen())
        return StoreResult<TakenWins>::fail(QStringLiteral("database busy"));

    QSqlQuery select(m_db);
    select.prepare(QStringLiteral("SELECT id, win_cents FROM tickets "
                                  "WHERE user_id = :user AND game_id = :game AND win_cents > 0 "
                                  "AND taken_ms IS NULL ORDER BY cycle"));
    select.bindValue(QStringLiteral(":user"), userId);
    select.bindValue(QStringLiteral(":game"), gameId);
    if (!runStoreQuery(select))
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    QList<std::pair<qint64, Cents>> wins;
    while (select.next())
        wins.append({ select.value(0).toLongLong(), select.value(1).toLongLong() });
    select.finish();

    TakenWins taken;
    for (const auto &[id, win] : wins) {
        // Guarded like the pending credits: a row already taken is skipped, never booked twice.
        QSqlQuery take(m_db);
        take.prepare(QStringLiteral("UPDATE tickets SET taken_ms = :now WHERE id = :id AND taken_ms IS NULL"));
        take.bindValue(QStringLiteral(":now"), nowMs);
        take.bindValue(QStringLiteral(":id"), id);
        if (!runStoreQuery(take))
            return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
        // Comes before the booking on purpose: the right to pay a ticket is the change of its row
        // from untaken to taken.
        if (take.numRowsAffected() != 1)
            continue;
        const auto booked = bookDelta(userId, win, QStringLiteral("win"), QStringLiteral("ticket %1").arg(id), nowMs);
        if (!booked)
            return StoreResult<TakenWins>::fail(booked.error);
        ++taken.tickets;
        taken.total += win;
    }

    const auto balance = balanceOf(userId);
    if (!balance)
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    taken.balance = *balance;
    if (!tx.commit())
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    m_metrics->won(gameId, taken.total);
    return StoreResult<TakenWins>::ok(taken);
}

// Pays the unpaid wins on one draw to all its players, in a single transaction: one booking that
// fails holds back the whole draw. It has to follow settleDraw(), since a ticket without a
// win_cents value does not match the condition above 0. The returned balance is not filled in
// here, as the wins may belong to several players.
StoreResult<TakenWins> Store::bookDrawWins(const QString &gameId, qint64 cycle, qint64 nowMs)
{
    Transaction tx(*this);
    if (!tx.isOpen())
        return StoreResult<TakenWins>::fail(QStringLiteral("database busy"));

    QSqlQuery select(m_db);
    select.prepare(QStringLiteral("SELECT id, user_id, win_cents FROM tickets "
                                  "WHERE game_id = :game AND cycle = :cycle AND win_cents > 0 AND taken_ms IS NULL"));
    select.bindValue(QStringLiteral(":game"), gameId);
    select.bindValue(QStringLiteral(":cycle"), cycle);
    if (!runStoreQuery(select))
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    struct Win {
        qint64 ticket;
        qint64 user;
        Cents amount;
    };
    QList<Win> wins;
    while (select.next())
        wins.append({ select.value(0).toLongLong(), select.value(1).toLongLong(), select.value(2).toLongLong() });
    select.finish();

    TakenWins taken;
    for (const Win &win : wins) {
        QSqlQuery take(m_db);
        // The same mark as in takeWins(), so a ticket paid on either path is passed over by the
        // other.
        take.prepare(QStringLiteral("UPDATE tickets SET taken_ms = :now WHERE id = :id AND taken_ms IS NULL"));
        take.bindValue(QStringLiteral(":now"), nowMs);
        take.bindValue(QStringLiteral(":id"), win.ticket);
        if (!runStoreQuery(take))
            return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
        if (take.numRowsAffected() != 1)
            continue;
        const auto booked = bookDelta(
            win.user, win.amount, QStringLiteral("win"), QStringLiteral("ticket %1").arg(win.ticket), nowMs);
        if (!booked)
            return StoreResult<TakenWins>::fail(booked.error);
        ++taken.tickets;
        taken.total += win.amount;
    }
    if (!tx.commit())
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    m_metrics->won(gameId, taken.total);
    return StoreResult<TakenWins>::ok(taken);
}

} // namespace arcade::server

namespace arcade::server {

// Keeps one row per player and replaces all of its fields at once, so a caller changing one of
// them must pass the others as well. A play id already issued is not affected, because
// issueSpinPlay() copied its setting and margin into its own row.
bool Store::setSpinSetting(qint64 userId, const SpinSetting &setting)
{
    QSqlQuery upsert(m_db);
    upsert.prepare(
        QStringLiteral("INSERT INTO spin_settings (user_id, setting, margin_cents, target_user, user_setting) "
                       "VALUES (:user, :setting, :margin, :target, :userSetting) "
                       "ON CONFLICT(user_id) DO UPDATE SET setting = excluded.setting, "
                       "margin_cents = excluded.margin_cents, target_user = excluded.target_user, "
                       "user_setting = excluded.user_setting"));
    upsert.bindValue(QStringLiteral(":user"), userId);
    upsert.bindValue(QStringLiteral(":setting"), text(setting.setting));
    upsert.bindValue(QStringLiteral(":margin"), setting.margin);
    upsert.bindValue(QStringLiteral(":target"), setting.targetUser);
    upsert.bindValue(QStringLiteral(":userSetting"), text(setting.userSetting));
    return runStoreQuery(upsert);
}

// A player without a row gets a default-built setting, and so does a failed query.
SpinSetting Store::spinSetting(qint64 userId)
{
    QSqlQuery select(m_db);
    select.prepare(QStringLiteral(
        "SELECT setting, margin_cents, target_user, user_setting FROM spin_settings WHERE user_id = :user"));
    select.bindValue(QStringLiteral(":user"), userId);
    if (!runStoreQuery(select) || !select.next())
        return {};
    return { select.value(0).toString(), select.value(1).toLongLong(), select.value(2).toLongLong(),
        select.value(3).toString() };
}

// Retires the player's open id, then issues one that carries its own copy of the setting and
// margin. It opens no transaction, so that bookSpin() can call it within the one it holds. A
// retired id gets a used time but no bets or result, which distinguishes it in the table from a
// booked one.
StoreResult<qint64> Store::issueSpinPlay(qint64 userId, const QString &setting, Cents margin, qint64 nowMs)
{
    // Only the newest id is good: an older one would still carry the setting it went out with.
    QSqlQuery retire(m_db);
    retire.prepare(QStringLiteral("UPDATE spin_plays SET used_ms = :now WHERE user_id = :user AND used_ms IS NULL"));
    retire.bindValue(QStringLiteral(":now"), nowMs);
    retire.bindValue(QStringLiteral(":user"), userId);
    if (!runStoreQuery(retire))
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO spin_plays (user_id, setting, margin_cents, issued_ms) "
                                  "VALUES (:user, :setting, :margin, :now) RETURNING id"));
    insert.bindValue(QStringLiteral(":user"), userId);
    insert.bindValue(QStringLiteral(":setting"), text(setting));
    insert.bindValue(QStringLiteral(":margin"), margin);
    insert.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(insert) || !insert.next())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    return StoreResult<qint64>::ok(insert.value(0).toLongLong());
}

// Finds the id whoever it belongs to, so the caller has to compare the user. The used mark is true
// for a booked id and for a retired one.
std::optional<SpinPlay> Store::spinPlay(qint64 playId)
{
    QSqlQuery select(m_db);
    select.prepare(QStringLiteral(
        "SELECT id, user_id, setting, margin_cents, used_ms IS NOT NULL FROM spin_plays WHERE id = :id"));
    select.bindValue(QStringLiteral(":id"), playId);
    if (!runStoreQuery(select) || !select.next())
        return std::nullopt;
    return SpinPlay { select.value(0).toLongLong(), select.value(1).toLongLong(), select.value(2).toString(),
        select.value(3).toLongLong(), select.value(4).toBool() };
}

// Books a finished spin in one transaction: marks its play id, books the stake and then the win,
// and issues the id for the next spin. From a balance of 1000, a stake of 200 and a win of 700
// give ledger balances of 800 and 1500, and 1500 is returned with the new id.
StoreResult<BookedSpin> Store::bookSpin(const SpinBooking &spin, qint64 nowMs)
{
    using Result = StoreResult<BookedSpin>;
    if (!isStorableAmount(spin.totalBet) || !isStorableAmount(spin.win))
        return Result::fail(QStringLiteral("amount out of range"));
    Transaction tx(*this);
    if (!tx.isOpen())
        return Result::fail(QStringLiteral("database busy"));

    // The used mark is the guard: of two reports under one id only the first changes the row.
    QSqlQuery use(m_db);
    // The player is part of the condition, so an id that is unknown or belongs to someone else
    // changes no row either and gets the same answer as a used one.
    use.prepare(QStringLiteral("UPDATE spin_plays SET used_ms = :now, bet_values = :bets, total_bet_cents = :total, "
                               "result = :result, win_cents = :win "
                               "WHERE id = :id AND user_id = :user AND used_ms IS NULL"));
    use.bindValue(QStringLiteral(":now"), nowMs);
    use.bindValue(QStringLiteral(":bets"), arrayText(spin.betValues));
    use.bindValue(QStringLiteral(":total"), spin.totalBet);
    use.bindValue(QStringLiteral(":result"), spin.result);
    use.bindValue(QStringLiteral(":win"), spin.win);
    use.bindValue(QStringLiteral(":id"), spin.playId);
    use.bindValue(QStringLiteral(":user"), spin.userId);
    if (!runStoreQuery(use))
        return Result::fail(QStringLiteral("database error"));
    if (use.numRowsAffected() != 1)
        return Result::fail(QStringLiteral("play id already used"));
    use.finish();

    const QString reference = QStringLiteral("spin %1").arg(spin.playId);
    StoreResult<Cents> booked = StoreResult<Cents>::ok(0);
    // The stake goes first, so it has to be covered by the balance before the win. With 100 in the
    // account, a stake of 200 and a win of 700 is refused although the sum of both would be
    // positive.
    if (spin.totalBet > 0) {
        booked = bookDelta(spin.userId, -spin.totalBet, QStringLiteral("bet"), reference, nowMs);
        if (!booked)
            return Result::fail(booked.error);
    }
    if (spin.win > 0) {
        booked = bookDelta(spin.userId, spin.win, QStringLiteral("win"), reference, nowMs);
        if (!booked)
            return Result::fail(booked.error);
    }
    const auto balance = balanceOf(spin.userId);
    // Has to come after the mark above: issuing retires the player's open ids, and done earlier it
    // would retire the very one being booked.
    const auto next = issueSpinPlay(spin.userId, spin.nextSetting, spin.nextMargin, nowMs);
    if (!balance || !next)
        return Result::fail(QStringLiteral("database error"));
    if (!tx.commit())
        return Result::fail(QStringLiteral("database error"));
    // Reported after the commit, like the tickets, so a refused spin leaves no trace in the
    // figures.
    m_metrics->staked(rules::gameid::SpinRoulette, spin.totalBet);
    m_metrics->won(rules::gameid::SpinRoulette, spin.win);
    return Result::ok({ *balance, *next.value });
}

} // namespace arcade::server
