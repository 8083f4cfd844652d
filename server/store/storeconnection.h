#pragma once

#include "common/metrics.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>

#include <optional>
#include <unordered_map>

namespace arcade::server {

// Amounts are held as whole hundredths of a point so that balances and ledger sums stay exact.
using Cents = qint64;

// The largest amount the store takes or holds anywhere: an opening balance, a credit, a stake,
// a win, and every balance after a booking (ten billion points). Far above any real balance and
// small enough that a balance plus any amount, and a ledger sum over millions of rows, stay exact
// in a qint64 and in the double of a JSON number (below 2^53). Whatever enters the store, from
// the game port, the control port or an operator's command, is checked against it.
constexpr Cents MaxAmountCents = 1'000'000'000'000;
constexpr bool isStorableAmount(Cents cents)
{
    return cents >= 0 && cents <= MaxAmountCents;
}

// Points to cents, rounded to the nearest cent. A number that is not finite or beyond the maximum
// amount comes out just beyond it (MaxAmountCents + 1, or its negative), which the store refuses.
Cents toCents(double points);
double toPoints(Cents cents);

// A failure is a value: either the wanted value or a reason.
template<typename T> struct StoreResult {
    std::optional<T> value;
    QString error;

    static StoreResult ok(T v) { return { std::move(v), {} }; }
    static StoreResult fail(QString why) { return { std::nullopt, std::move(why) }; }
    explicit operator bool() const { return value.has_value(); }
};

// Whether a database location names a PostgreSQL database (postgresql://...) rather than a file.
bool isDatabaseUrl(const QString &location);
// A connection of its own to a SQLite file or a PostgreSQL database; nothing and the reason when
// it cannot be opened.
std::optional<QSqlDatabase> openConnection(const QString &location, const QString &connectionName, QString *error);
// Sends a notice on `channel` to every connection listening on the same PostgreSQL database;
// nothing to do on SQLite. False when it could not be sent.
bool sendNotice(QSqlDatabase &db, const QString &channel, const QString &payload);

// The store's one connection, to a SQLite file or to a PostgreSQL database that several server
// instances share, and its transactions. Every kind of stored data works through the one
// connection, so a transaction spans them all. Used from the thread that opened it.
class StoreConnection
{
public:
    StoreConnection() = default;
    ~StoreConnection();
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;

    // 'location' is a SQLite file's path or postgresql://user@host:port/name.
    bool open(const QString &location, QString *error);
    bool isShared() const { return m_dialect == Dialect::Postgres; }
    // Whether this instance makes the draws: always on SQLite; on a shared database the one
    // instance that holds the leader's lock, which it keeps until its connection ends.
    bool tryLead();
    // Tells every instance listening on a shared database that something happened (a draw was
    // made, the moved clock went on); nothing to do on SQLite, where this process is alone.
    bool announce(const QString &channel, const QString &payload);
    // Whether this instance leads now, without trying to.
    bool leads() const { return m_dialect == Dialect::Sqlite || m_leading; }
    // Whether the database answers a query now.
    bool answers();

    // Draws made, stakes and wins booked and the time of every transaction go to `metrics`.
    void setMetrics(Metrics &metrics) { m_metrics = &metrics; }
    Metrics &metrics() const { return *m_metrics; }

    // Runs one statement without values, logging why when it fails.
    bool exec(const QString &sql);
    // A statement of the schema in the words of this connection's database.
    QString inDialect(const QString &sql) const;
    QSqlDatabase &database() { return m_db; }

    // Runs `work` as one transaction: every Transaction it opens is a savepoint inside it, and all
    // of them commit together at its end, so many bookings wait for one flush to disk. True when
    // that commit held; on false none of them is stored since the last commit. When the group
    // cannot begin, `work` runs with each transaction on its own.
    //
    // On a shared database a group never waits for a lock while it holds others: when a
    // transaction's locks are taken elsewhere, what the group holds so far commits at once (told
    // to `committedSoFar`), and the transaction waits at the start of a new group. So two
    // instances' groups cannot deadlock.
    bool inGroup(const std::function<void()> &work, const std::function<void(bool committed)> &committedSoFar = {});

    // A lock a transaction takes at its start on a shared database, so that writers of the same
    // data serialise while writers of other data go on; SQLite has only its one writers' lock.
    // Every transaction takes its locks in one order (draws before accounts, keys ascending), so
    // transactions on their own cannot deadlock either.
    struct Lock {
        enum class Space : qint32 { Draw = 1, Account = 2 };
        Space space = Space::Account;
        qint32 key = 0;
        bool shared = false;
        auto operator<=>(const Lock &) const = default;
    };
    // A booking on the account's balance, its play ids or its tickets.
    static Lock accountLock(qint64 accountId);
    // The draw of one cycle: a stake on it shares the lock, storing the draw takes it alone, so
    // no stake joins a cycle whose draw is being made.
    static Lock drawLock(const QString &gameId, qint64 cycle, bool shared);

    class Transaction;

    // A statement prepared once on this connection and kept for its next runs, which then only
    // bind new values: on PostgreSQL one round trip instead of three, on SQLite no new parse.
    struct PreparedStatement {
        explicit PreparedStatement(const QSqlDatabase &db) : query(db) { }
        QSqlQuery query;
        bool prepared = false;
        bool inUse = false;
    };
    // The kept statement for `sql`, or nullptr when it is in use already (a statement run again
    // while its rows are still read) or too many are kept; the caller then prepares its own.
    PreparedStatement *preparedStatement(const QString &sql);
    // Told of every statement that failed: on PostgreSQL it spoils the transaction it ran in.
    void statementFailed();
    // The group running now, a number of its own; 0 outside one.
    quint64 groupNumber() const { return m_grouped ? m_groupNumber : 0; }
    // Counts every rollback: what was read before one may be gone since.
    quint64 undone() const { return m_undone; }

private:
    enum class Dialect { Sqlite, Postgres };
    bool begin(QList<Lock> locks);
    bool beginInGroup(const QList<Lock> &locks);
    bool beginOutermost();
    // Takes the locks in their order, waiting for each.
    bool waitForLocks(const QList<Lock> &locks);
    // Takes the locks of a transaction at `depth` in the group without waiting while the group
    // holds others. False when they could not be had, or the group ended on the way.
    bool takeLocksInGroup(const QList<Lock> &locks, int depth);
    // Commits what the group holds so far and goes on in a new group; false when none began.
    bool commitGroupSoFar();
    bool commit();
    void rollback();
    void undo(const QString &sql);

    QString m_connectionName;
    QSqlDatabase m_db;
    Dialect m_dialect = Dialect::Sqlite;
    bool m_leading = false;
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_prepared;
    bool m_grouped = false;
    // False once a statement failed outside a savepoint: PostgreSQL has then aborted the group,
    // and its COMMIT would roll back without an error.
    bool m_groupIntact = true;
    std::function<void(bool)> m_committedSoFar;
    int m_savepoints = 0; // transactions open inside the group, or 1 for one on its own
    // The outermost open transaction a statement failed in: on PostgreSQL its commit must fail.
    static constexpr int NoFailure = 1 << 30;
    int m_failedDepth = NoFailure;
    quint64 m_undone = 0;
    quint64 m_groupNumber = 0;
    Metrics *m_metrics = &Metrics::none();
};

// Writers serialise where they touch the same data. On SQLite a transaction takes the one
// writers' lock at its start (BEGIN IMMEDIATE). On PostgreSQL it takes the locks it names,
// transaction-scoped advisory locks that every instance sharing the database agrees on; the
// statements' own row locks and guards (a balance that may not go below 0, a play id or a
// ticket marked used once, a draw stored once) do the rest.
class StoreConnection::Transaction
{
public:
    explicit Transaction(StoreConnection &connection, QList<Lock> locks = {})
        : m_connection(connection), m_started(startedNow()), m_open(connection.begin(std::move(locks)))
    {
    }
    ~Transaction()
    {
        if (m_open)
            m_connection.rollback();
        m_connection.metrics().storeTransaction(double(m_started.nsecsElapsed()) / 1e9);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_connection.commit();
    }

private:
    // Started before the locks are taken: waiting for them is part of the transaction's time.
    static QElapsedTimer startedNow()
    {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }

    StoreConnection &m_connection;
    QElapsedTimer m_started;
    bool m_open;
};

} // namespace arcade::server
