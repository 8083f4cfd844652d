/*
 * Reads and changes the accounts table: creation, lookups by name, id or session token, and the
 * session columns kept on the same row. The lookups of an Account share one column list and one
 * row reader. Changes to an existing row go through changeAccount(), which locks the account,
 * updates and commits, and is true only when all of that worked. Money is left to the ledger:
 * createAccount() books an opening balance inside its own transaction, so the account, its balance
 * and the ledger row are committed together.
 */
#include "store/accountstore.h"
#include "store/ledgerstore.h"
#include "store/storequery.h"

// Plain SQL only, bound values and no engine's own functions: these queries must run unchanged
// on every database the store is kept in.

namespace arcade::server {

namespace {

// readAccount() takes the columns by position, so this order and the indexes there must change
// together. The trailing space lets a WHERE or ORDER BY clause follow directly.
const char *const AccountColumns
    = "SELECT id, username, password_hash, balance_cents, agent, stock, blocked FROM accounts ";

QString accountQuery(const char *where)
{
    return QString::fromLatin1(AccountColumns) + QString::fromLatin1(where);
}

// Consumes one row per call, which serves a single lookup as well as the loop in accounts(). The
// query must have been run before.
std::optional<Account> readAccount(StoreQuery &q)
{
    if (!q.next())
        return std::nullopt;
    Account a;
    a.id = q.integer(0);
    a.username = q.value(1).toString();
    a.passwordHash = q.value(2).toString();
    a.balance = q.integer(3);
    a.agent = q.value(4).toString();
    a.stock = q.value(5).toString();
    a.blocked = q.value(6).toBool();
    return a;
}

// Takes the query as a temporary, so a lookup is built, run and read in one expression. A failed
// query and a missing row both come back as nothing.
std::optional<Account> oneAccount(StoreQuery &&q)
{
    if (!q.run())
        return std::nullopt;
    return readAccount(q);
}

// One change of the account's row, true when it changed. Under the account's lock, as every
// booking on it: the row is then never held by one instance's group while a transaction of
// another instance waits for it holding that lock.
bool changeAccount(StoreConnection &db, qint64 userId, const QString &sql, StoreQuery::Values values)
{
    StoreConnection::Transaction tx(db, { StoreConnection::accountLock(userId) });
    // The chain stops at the first failure: no update without an open transaction, and no commit
    // unless the update reported its one changed row.
    return tx.isOpen() && StoreQuery(db, sql, values).changedOne() && tx.commit();
}

} // namespace

bool AccountStore::hasAccounts()
{
    StoreQuery q(m_db, QStringLiteral("SELECT COUNT(*) FROM accounts"));
    return q.first() && q.integer(0) > 0;
}

StoreResult<qint64> AccountStore::createAccount(const QString &username, const QString &passwordHash,
    Cents openingBalance, const QString &agent, const QString &stock, qint64 nowMs)
{
    if (!isStorableAmount(openingBalance))
        return StoreResult<qint64>::fail(QStringLiteral("balance out of range"));
    // No account lock here, unlike in changeAccount(): the lock is made from the account's id, and
    // there is none until the insert returns it.
    StoreConnection::Transaction tx(m_db);
    if (!tx.isOpen())
        return StoreResult<qint64>::fail(QStringLiteral("database busy"));

    // The opening balance is deliberately not a column of this insert. bookDelta() adds it below,
    // so an opening balance of 5000 also leaves a ledger row with a delta of 5000.
    StoreQuery insert(m_db,
        QStringLiteral("INSERT INTO accounts (username, password_hash, agent, stock, created_ms) "
                       "VALUES (:name, :hash, :agent, :stock, :now) RETURNING id"),
        { { ":name", username }, { ":hash", passwordHash }, { ":agent", storedText(agent) },
            { ":stock", storedText(stock) }, { ":now", nowMs } });
    if (!insert.first())
        return StoreResult<qint64>::fail(QStringLiteral("account exists"));
    const qint64 id = insert.integer(0);
    // The statement is finished once its id is read and before the booking and the commit use the
    // same connection.
    insert.finish();

    // An opening balance of 0 writes no ledger row; ledgerCheck() counts an account without rows
    // as a sum of 0.
    if (openingBalance > 0
        && !m_ledger.bookDelta(id, openingBalance, QStringLiteral("opening"), QStringLiteral("account"), nowMs))
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    if (!tx.commit())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    return StoreResult<qint64>::ok(id);
}

std::optional<Account> AccountStore::accountByName(const QString &username)
{
    return oneAccount(StoreQuery(m_db, accountQuery("WHERE username = :name"), { { ":name", username } }));
}

std::optional<Account> AccountStore::accountById(qint64 id)
{
    return oneAccount(StoreQuery(m_db, accountQuery("WHERE id = :id"), { { ":id", id } }));
}

QList<Account> AccountStore::accounts()
{
    StoreQuery q(m_db, accountQuery("ORDER BY id"));
    QList<Account> all;
    // A failed query gives the same empty list as a table without accounts.
    if (!q.run())
        return all;
    while (auto account = readAccount(q))
        all.append(*account);
    return all;
}

bool AccountStore::setPasswordHash(qint64 userId, const QString &passwordHash)
{
    return changeAccount(m_db, userId, QStringLiteral("UPDATE accounts SET password_hash = :hash WHERE id = :id"),
        { { ":hash", passwordHash }, { ":id", userId } });
}

bool AccountStore::setUserBlocked(qint64 userId, bool blocked)
{
    // Bound as 1 or 0 rather than as a boolean, to match the comparison with 0 in liveSessions().
    return changeAccount(m_db, userId, QStringLiteral("UPDATE accounts SET blocked = :blocked WHERE id = :id"),
        { { ":blocked", blocked ? 1 : 0 }, { ":id", userId } });
}

// An account has room for one token: a new hash overwrites the former one, whose session can then
// no longer be found.
bool AccountStore::setToken(qint64 userId, const QByteArray &tokenHash, qint64 expiresAtMs)
{
    return changeAccount(m_db, userId,
        QStringLiteral("UPDATE accounts SET token_hash = :hash, token_expires_ms = :exp WHERE id = :id"),
        { { ":hash", tokenHash }, { ":exp", expiresAtMs }, { ":id", userId } });
}

std::optional<Account> AccountStore::accountByToken(const QByteArray &tokenHash, qint64 nowMs)
{
    if (tokenHash.isEmpty())
        return std::nullopt;
    // The expiry is exclusive: a token with token_expires_ms 1000 is found at 999 and not at 1000.
    // Blocked accounts are returned too, with their flag set, so the caller has to look at it.
    return oneAccount(StoreQuery(m_db, accountQuery("WHERE token_hash = :hash AND token_expires_ms > :now"),
        { { ":hash", tokenHash }, { ":now", nowMs } }));
}

// Moving the expiry to now is enough, as the lookups ask for a later one. The hash stays in the
// row, so a clock set back before nowMs would find the session again; endSession() rules that out.
bool AccountStore::expireToken(qint64 userId, qint64 nowMs)
{
    return changeAccount(m_db, userId, QStringLiteral("UPDATE accounts SET token_expires_ms = :now WHERE id = :id"),
        { { ":now", nowMs }, { ":id", userId } });
}

bool AccountStore::endSession(qint64 userId)
{
    // In SQL a NULL hash equals nothing, so accountByToken() cannot match this row at any time.
    return changeAccount(m_db, userId,
        QStringLiteral("UPDATE accounts SET token_hash = NULL, token_expires_ms = 0 WHERE id = :id"),
        { { ":id", userId } });
}

std::optional<QHash<QByteArray, qint64>> AccountStore::liveSessions(qint64 nowMs)
{
    StoreQuery q(m_db,
        QStringLiteral("SELECT token_hash, id FROM accounts "
                       "WHERE token_hash IS NOT NULL AND token_expires_ms > :now AND blocked = 0"),
        { { ":now", nowMs } });
    q.forwardOnly();
    // A failure must not look like an empty map: that would say no session is live, and a sweep
    // going by it would close them all.
    if (!q.run())
        return std::nullopt;
    QHash<QByteArray, qint64> sessions;
    while (q.next())
        sessions.insert(q.value(0).toByteArray(), q.integer(1));
    return sessions;
}

std::optional<qint64> AccountStore::liveSessionCount(qint64 nowMs)
{
    // Unlike liveSessions(), this also counts the sessions of blocked accounts, so the two can
    // differ.
    StoreQuery q(m_db,
        QStringLiteral("SELECT COUNT(*) FROM accounts WHERE token_hash IS NOT NULL AND token_expires_ms > :now"),
        { { ":now", nowMs } });
    if (!q.run() || !q.next())
        return std::nullopt;
    return q.integer(0);
}

} // namespace arcade::server
