#pragma once

#include "store/storeconnection.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace arcade::server {

class LedgerStore;

struct Account {
    qint64 id = 0;
    QString username;
    QString passwordHash;
    Cents balance = 0;
    QString agent;
    QString stock;
    bool blocked = false;
};

// The accounts and their sessions.
class AccountStore
{
public:
    AccountStore(StoreConnection &connection, LedgerStore &ledger) : m_db(connection), m_ledger(ledger) { }

    bool hasAccounts();
    // The account with its opening balance booked, in one transaction.
    StoreResult<qint64> createAccount(const QString &username, const QString &passwordHash, Cents openingBalance,
        const QString &agent, const QString &stock, qint64 nowMs);
    std::optional<Account> accountByName(const QString &username);
    std::optional<Account> accountById(qint64 id);
    // Every account, by id.
    QList<Account> accounts();
    bool setPasswordHash(qint64 userId, const QString &passwordHash);
    bool setUserBlocked(qint64 userId, bool blocked);

    // Tokens are kept only as their SHA-256, so a copy of the database grants no session.
    bool setToken(qint64 userId, const QByteArray &tokenHash, qint64 expiresAtMs);
    std::optional<Account> accountByToken(const QByteArray &tokenHash, qint64 nowMs);
    bool expireToken(qint64 userId, qint64 nowMs);
    // Ends the user's session whatever the clock says: the token is forgotten.
    bool endSession(qint64 userId);
    // The live sessions of players not blocked, by token hash: what a feed's sweep keeps open.
    std::optional<QHash<QByteArray, qint64>> liveSessions(qint64 nowMs);
    // How many accounts have a session that has not expired at `nowMs`; nothing when the database fails.
    std::optional<qint64> liveSessionCount(qint64 nowMs);

private:
    StoreConnection &m_db;
    LedgerStore &m_ledger;
};

} // namespace arcade::server
