/*
 * Keeps a movable time in row 1 of manual_clock, over a database connection of its own. open()
 * creates or joins that row and prepares the one query nowMs() repeats; advance() moves the row
 * and then notifies the other instances. m_lastMs holds the highest time read so far, and nowMs()
 * answers with it when a read fails.
 */
#include "store/sharedclock.h"

#include "store/drawnotices.h"
#include "store/store.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QUuid>
#include <QVariant>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSharedClock, "arcade.server.clock")

namespace arcade::server {

SharedManualClock::~SharedManualClock()
{
    // The query and the m_db handle must both be gone before removeDatabase(), since Qt expects no
    // user of a connection to be left when its name is removed.
    m_read.reset();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool SharedManualClock::open(const QString &location, qint64 startMs, QString *error)
{
    // Qt registers connections by name, so a random one keeps two clocks in one process from
    // replacing each other's.
    m_connectionName = QStringLiteral("arcade-clock-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const auto db = openConnection(location, m_connectionName, error);
    if (!db)
        return false;
    m_db = *db;
    QSqlQuery q(m_db);
    const bool made = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS manual_clock ("
                                            " id INTEGER PRIMARY KEY, now_ms BIGINT NOT NULL)"));
    // With the row at 1500, an instance joining with startMs 9000 inserts nothing and reads 1500
    // below.
    q.prepare(QStringLiteral("INSERT INTO manual_clock (id, now_ms) VALUES (1, :start) ON CONFLICT DO NOTHING"));
    q.bindValue(QStringLiteral(":start"), startMs);
    if (!made || !q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    m_read = std::make_unique<QSqlQuery>(m_db);
    m_read->prepare(QStringLiteral("SELECT now_ms FROM manual_clock WHERE id = 1"));
    // The time the first instance started, not this one's start: a joining instance follows it.
    const bool read = m_read->exec() && m_read->next();
    if (read)
        m_lastMs = m_read->value(0).toLongLong();
    else if (error)
        *error = m_read->lastError().text();
    // Ends the read but keeps the statement prepared, so no result stays open on the connection
    // between calls.
    m_read->finish();
    return read;
}

qint64 SharedManualClock::nowMs() const
{
    // With 5000 read before, a row now at 4000 still answers 5000.
    if (m_read && m_read->exec() && m_read->next())
        m_lastMs = std::max(m_lastMs, m_read->value(0).toLongLong());
    else
        qCWarning(lcSharedClock) << "the shared clock could not be read";
    if (m_read)
        m_read->finish();
    return m_lastMs;
}

bool SharedManualClock::advance(qint64 ms)
{
    if (ms < 0 || ms > MaxStepMs || !m_db.isValid())
        return false;
    QSqlQuery q(m_db);
    // The database does the adding, so steps of 100 and 200 from two instances take 1000 to 1300
    // and neither is lost.
    q.prepare(QStringLiteral("UPDATE manual_clock SET now_ms = now_ms + :ms WHERE id = 1"));
    q.bindValue(QStringLiteral(":ms"), ms);
    // An update that matches no row runs without error, so the count is checked as well.
    if (!q.exec() || q.numRowsAffected() != 1) {
        qCWarning(lcSharedClock) << "the shared clock could not be moved:" << q.lastError().text();
        return false;
    }
    // The other instances look at the time at once rather than at their next poll.
    sendNotice(m_db, DrawNotices::ClockChannel, QString());
    return true;
}

} // namespace arcade::server
