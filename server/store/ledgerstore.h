#pragma once

#include "store/storeconnection.h"

#include <QList>
#include <QString>

#include <optional>

namespace arcade::server {

struct PendingCredit {
    qint64 slid = 0;
    QString from;
    Cents amount = 0;
    QString type;
};

struct LedgerRow {
    qint64 id = 0;
    Cents delta = 0;
    QString cause;
    QString reference;
    Cents balanceAfter = 0;
    qint64 createdMs = 0;
};

struct LedgerCheck {
    Cents balance = 0;
    Cents ledgerSum = 0;
};

// The balances, the ledger every change of one is written to, and the credits an agent sends,
// waiting until the player takes them.
class LedgerStore
{
public:
    explicit LedgerStore(StoreConnection &connection) : m_db(connection) { }

    StoreResult<qint64> addPendingCredit(
        qint64 userId, const QString &from, Cents amount, const QString &type, qint64 nowMs);
    QList<PendingCredit> pendingCredits(qint64 userId);
    // Books the user's pending credit 'slid' (or all of them when unset) exactly once and returns
    // the balance afterwards. A credit already booked is skipped, not booked again.
    StoreResult<Cents> acceptPendingCredits(qint64 userId, std::optional<qint64> slid, qint64 nowMs);

    StoreResult<LedgerCheck> ledgerCheck(qint64 userId);
    // The user's latest 'limit' ledger rows, oldest first.
    QList<LedgerRow> ledgerRows(qint64 userId, int limit);

    // Inside a transaction the caller holds: applies 'delta' and writes its ledger row; refuses to
    // go below 0 or above the maximum amount.
    StoreResult<Cents> bookDelta(
        qint64 userId, Cents delta, const QString &cause, const QString &reference, qint64 nowMs);
    std::optional<Cents> balanceOf(qint64 userId);

private:
    StoreConnection &m_db;
};

} // namespace arcade::server
