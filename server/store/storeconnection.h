#pragma once

#include "common/metrics.h"

#include <QElapsedTimer>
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
    // that commit held; on false none of them is stored. When the group cannot begin, `work`
    // runs with each transaction on its own.
    bool inGroup(const std::function<void()> &work);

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

private:
    enum class Dialect { Sqlite, Postgres };
    bool begin();
    bool beginOutermost();
    bool lockWriters();
    bool commit();
    void rollback();

    QString m_connectionName;
    QSqlDatabase m_db;
    Dialect m_dialect = Dialect::Sqlite;
    bool m_leading = false;
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_prepared;
    bool m_grouped = false;
    bool m_groupHoldsWriterLock = false;
    int m_savepoints = 0; // transactions open inside the group
    Metrics *m_metrics = &Metrics::none();
};

// Writers take one lock at the start, so two connections booking the same credit serialise
// instead of both reading it as pending: SQLite's write lock (BEGIN IMMEDIATE), and on PostgreSQL a
// transaction-scoped advisory lock that every instance sharing the database takes. Under it each
// statement sees everything committed before, exactly as on SQLite.
class StoreConnection::Transaction
{
public:
    explicit Transaction(StoreConnection &connection)
        : m_connection(connection), m_started(startedNow()), m_open(connection.begin())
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
    // Started before the writers' lock is taken: waiting for it is part of the transaction's time.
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
