/*
 * Keeps balances and the ledger in step, and holds credits until they are taken. bookDelta() makes
 * the balance changes here: a guarded update of the account followed by a ledger insert, both in
 * the caller's transaction. acceptPendingCredits() opens such a transaction under the account's
 * lock, marks each credit as taken and books it through bookDelta(), so mark and money are
 * committed together or not at all. ledgerCheck() returns the stored balance beside the sum of the
 * ledger for comparison.
 */
#include "store/ledgerstore.h"
#include "store/storequery.h"

namespace arcade::server {

// Opens no transaction itself. When the ledger insert fails, the balance has already been updated,
// so on any failure the caller must leave its transaction uncommitted.
StoreResult<Cents> LedgerStore::bookDelta(
    qint64 userId, Cents delta, const QString &cause, const QString &reference, qint64 nowMs)
{
    // Both ends are checked before SQLite adds anything: past 2^63 it would turn the sum into a
    // real number, and past the maximum a balance could no longer be shown exactly.
    if (delta < -MaxAmountCents || delta > MaxAmountCents)
        return StoreResult<Cents>::fail(QStringLiteral("amount out of range"));
    // The guarded update is the check: it takes the account's row, so a booking on another
    // connection waits and then sees this one's balance. Only a refusal reads the balance again,
    // to tell why.
    StoreQuery update(m_db,
        QStringLiteral("UPDATE accounts SET balance_cents = balance_cents + :delta "
                       "WHERE id = :id AND balance_cents + :delta2 >= 0 AND balance_cents + :delta3 <= :max "
                       "RETURNING balance_cents"),
        { { ":delta", delta }, { ":delta2", delta }, { ":delta3", delta }, { ":max", MaxAmountCents },
            { ":id", userId } });
    if (!update.run())
        return StoreResult<Cents>::fail(QStringLiteral("database error"));
    // No row means the guard refused or the account does not exist; in the second case balanceOf()
    // finds nothing either, and the answer is a database error.
    if (!update.next()) {
        const auto balance = balanceOf(userId);
        if (!balance)
            return StoreResult<Cents>::fail(QStringLiteral("database error"));
        // With a balance of 300 and a delta of -500 the guard sees -200 and refuses; 300 - 500 is
        // not above the maximum, so the reason given is the insufficient balance.
        return StoreResult<Cents>::fail(*balance + delta > MaxAmountCents ? QStringLiteral("balance limit reached")
                                                                          : QStringLiteral("insufficient balance"));
    }
    const Cents after = update.integer(0);
    update.finish();

    // The balance written to the row is the one the update returned, not a second read, so it is
    // exactly the result of this delta.
    StoreQuery ledger(m_db,
        QStringLiteral("INSERT INTO ledger (user_id, delta_cents, cause, reference, balance_after_cents, created_ms) "
                       "VALUES (:user, :delta, :cause, :ref, :after, :now)"),
        { { ":user", userId }, { ":delta", delta }, { ":cause", storedText(cause) }, { ":ref", storedText(reference) },
            { ":after", after }, { ":now", nowMs } });
    if (!ledger.run())
        return StoreResult<Cents>::fail(QStringLiteral("database error"));
    return StoreResult<Cents>::ok(after);
}

// Uses the store's own connection, so inside a transaction it sees the bookings made there but not
// yet committed. acceptPendingCredits() relies on that.
std::optional<Cents> LedgerStore::balanceOf(qint64 userId)
{
    StoreQuery select(m_db, QStringLiteral("SELECT balance_cents FROM accounts WHERE id = :id"), { { ":id", userId } });
    if (!select.first())
        return std::nullopt;
    return select.integer(0);
}

// Only records the credit. The balance stays as it is until acceptPendingCredits() books the row.
StoreResult<qint64> LedgerStore::addPendingCredit(
    qint64 userId, const QString &from, Cents amount, const QString &type, qint64 nowMs)
{
    if (amount <= 0)
        return StoreResult<qint64>::fail(QStringLiteral("amount must be above 0"));
    if (!isStorableAmount(amount))
        return StoreResult<qint64>::fail(QStringLiteral("amount out of range"));
    StoreQuery q(m_db,
        QStringLiteral("INSERT INTO pending_credits (user_id, sender, amount_cents, kind, created_ms) "
                       "VALUES (:user, :from, :amount, :kind, :now) RETURNING id"),
        { { ":user", userId }, { ":from", storedText(from) }, { ":amount", amount }, { ":kind", storedText(type) },
            { ":now", nowMs } });
    if (!q.first())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    return StoreResult<qint64>::ok(q.integer(0));
}

QList<PendingCredit> LedgerStore::pendingCredits(qint64 userId)
{
    QList<PendingCredit> credits;
    StoreQuery q(m_db,
        QStringLiteral("SELECT id, sender, amount_cents, kind FROM pending_credits "
                       "WHERE user_id = :user AND taken_ms IS NULL ORDER BY id"),
        { { ":user", userId } });
    // A failed query gives the same empty list as a player with nothing waiting.
    if (!q.run())
        return credits;
    while (q.next())
        credits.append({ q.integer(0), q.value(1).toString(), q.integer(2), q.value(3).toString() });
    return credits;
}

StoreResult<Cents> LedgerStore::acceptPendingCredits(qint64 userId, std::optional<qint64> slid, qint64 nowMs)
{
    StoreConnection::Transaction tx(m_db, { StoreConnection::accountLock(userId) });
    if (!tx.isOpen())
        return StoreResult<Cents>::fail(QStringLiteral("database busy"));

    // The form for a single credit does not filter on taken_ms, so that a credit already booked
    // can be told from one that does not exist.
    StoreQuery select(m_db,
        slid ? QStringLiteral("SELECT id, amount_cents, taken_ms FROM pending_credits "
                              "WHERE user_id = :user AND id = :id")
             : QStringLiteral("SELECT id, amount_cents, taken_ms FROM pending_credits "
                              "WHERE user_id = :user AND taken_ms IS NULL ORDER BY id"),
        { { ":user", userId } });
    if (slid)
        select.bind(QStringLiteral(":id"), *slid);
    if (!select.run())
        return StoreResult<Cents>::fail(QStringLiteral("database error"));

    // All rows are collected before the first update, because the updates change taken_ms, the
    // column the select filters on.
    QList<std::pair<qint64, Cents>> toBook;
    bool found = false;
    while (select.next()) {
        found = true;
        if (select.value(2).isNull())
            toBook.append({ select.integer(0), select.integer(1) });
    }
    // Asking again for credit 7 after it was booked finds the row but leaves toBook empty, so the
    // call succeeds with the current balance. An id that is unknown or belongs to another user is
    // refused here.
    if (slid && !found)
        return StoreResult<Cents>::fail(QStringLiteral("No such pending credit"));

    for (const auto &[id, amount] : toBook) {
        // The guard on taken_ms makes the booking idempotent even if a row was read stale.
        StoreQuery take(m_db,
            QStringLiteral("UPDATE pending_credits SET taken_ms = :now "
                           "WHERE id = :id AND taken_ms IS NULL"),
            { { ":now", nowMs }, { ":id", id } });
        if (!take.run())
            return StoreResult<Cents>::fail(QStringLiteral("database error"));
        // The credit was taken since it was read: it is skipped without a booking, and the others
        // go on.
        if (take.rowsAffected() != 1)
            continue;
        const auto booked = bookDelta(userId, amount, QStringLiteral("pending_credit"), QString::number(id), nowMs);
        // One refused booking ends the whole call before the commit. If of two credits the second
        // would pass the balance limit, the first is not kept as booked either.
        if (!booked)
            return StoreResult<Cents>::fail(booked.error);
    }

    // Read afresh rather than taken from the last booking, since there may have been none.
    const auto after = balanceOf(userId);
    select.finish();
    if (!after || !tx.commit())
        return StoreResult<Cents>::fail(QStringLiteral("database error"));
    return StoreResult<Cents>::ok(*after);
}

StoreResult<LedgerCheck> LedgerStore::ledgerCheck(qint64 userId)
{
    // SUM over no rows is NULL, which COALESCE turns into 0, and the cast keeps the sum a 64-bit
    // integer on databases that widen it. Bookings of 5000 and -1200 give a ledgerSum of 3800. The
    // outer select is on accounts, so only a missing account gives no row.
    StoreQuery q(m_db,
        QStringLiteral("SELECT a.balance_cents, "
                       "(SELECT CAST(COALESCE(SUM(delta_cents), 0) AS BIGINT) FROM ledger WHERE user_id = a.id) "
                       "FROM accounts a WHERE a.id = :id"),
        { { ":id", userId } });
    if (!q.first())
        return StoreResult<LedgerCheck>::fail(QStringLiteral("no such account"));
    return StoreResult<LedgerCheck>::ok({ q.integer(0), q.integer(1) });
}

QList<LedgerRow> LedgerStore::ledgerRows(qint64 userId, int limit)
{
    // The inner select takes the newest rows and the outer one turns them round: of ids 1 to 5
    // with a limit of 3 it picks 5, 4, 3 and returns 3, 4, 5.
    StoreQuery q(m_db,
        QStringLiteral(
            "SELECT id, delta_cents, cause, reference, balance_after_cents, created_ms FROM "
            "(SELECT * FROM ledger WHERE user_id = :user ORDER BY id DESC LIMIT :limit) AS latest ORDER BY id"),
        { { ":user", userId }, { ":limit", limit } });
    QList<LedgerRow> rows;
    if (!q.run())
        return rows;
    while (q.next())
        rows.append(
            { q.integer(0), q.integer(1), q.value(2).toString(), q.value(3).toString(), q.integer(4), q.integer(5) });
    return rows;
}

} // namespace arcade::server
