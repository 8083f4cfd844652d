/*
 * Answers two health questions with one small query each: whether the database responds, and how
 * many sessions are live.
 */
#include "store.h"
#include "storequery.h"

#include <QSqlQuery>

// What the operators' port asks the store about itself.

namespace arcade::server {

bool Store::answers()
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT 1"));
    return runStoreQuery(q) && q.next() && q.value(0).toInt() == 1;
}

// A session expiring exactly at nowMs no longer counts. An empty result means the query failed,
// not zero sessions.
std::optional<qint64> Store::liveSessionCount(qint64 nowMs)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE token_hash IS NOT NULL AND token_expires_ms > :now"));
    q.bindValue(QStringLiteral(":now"), nowMs);
    if (!runStoreQuery(q) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

} // namespace arcade::server
