#include "store.h"
#include "storequery.h"

#include <QSqlQuery>
#include <QVariant>

// Plain SQL only, bound values and no engine's own functions: these queries must run unchanged
// on every database the store is kept in.

namespace arcade::server {

bool Store::endSession(qint64 userId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE accounts SET token_hash = NULL, token_expires_ms = 0 WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), userId);
    return runStoreQuery(q) && q.numRowsAffected() == 1;
}

std::optional<QHash<QByteArray, qint64>> Store::liveSessions(qint64 nowMs)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT token_hash, id FROM accounts "
                             "WHERE token_hash IS NOT NULL AND token_expires_ms > :now AND blocked = 0"));
    q.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(q))
        return std::nullopt;
    QHash<QByteArray, qint64> sessions;
    while (q.next())
        sessions.insert(q.value(0).toByteArray(), q.value(1).toLongLong());
    return sessions;
}

} // namespace arcade::server
