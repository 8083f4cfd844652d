/*
 * Keeps a row for each play id issued and lets it carry one bet at most. issue retires the
 * player's open row for the game and inserts a new one, openPlay looks the open one up, and stake
 * marks it used and stores the ticket in the same transaction. A row is open while used_ms and
 * retired_ms are both NULL; all three methods test this in their SQL, so a change to the rule must
 * reach each of them.
 */
#include "playstore.h"
#include "storequery.h"

#include <QSqlQuery>
#include <QVariant>

// Plain SQL only, bound values and no engine's own functions: these queries must run unchanged
// on every database the store is kept in.

namespace arcade::server {

bool PlayStore::createSchema(Store &store)
{
    static const char *const statements[] = {
        // One row per play id issued; a prestart retires the player's open one on that game.
        "CREATE TABLE IF NOT EXISTS game_plays ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " game_id TEXT NOT NULL,"
        " cycle INTEGER NOT NULL,"
        " issued_ms INTEGER NOT NULL,"
        " used_ms INTEGER,"
        " retired_ms INTEGER)",
        "CREATE INDEX IF NOT EXISTS game_plays_user ON game_plays(user_id, game_id)",
    };
    // The table comes before the index that refers to it. IF NOT EXISTS lets this run at each
    // start, but it also means that a column added to the text above does not reach a table that
    // already exists.
    for (const char *sql : statements) {
        if (!store.exec(store.inDialect(QString::fromLatin1(sql))))
            return false;
    }
    return true;
}

StoreResult<qint64> PlayStore::issue(qint64 userId, const QString &gameId, qint64 cycle, qint64 nowMs)
{
    using Result = StoreResult<qint64>;
    // Under the writers' lock: two prestarts on two instances leave one open play id.
    Store::Transaction tx(m_store);
    if (!tx.isOpen())
        return Result::fail(QStringLiteral("database busy"));
    // Retiring must come before the insert: the new row meets the same condition and would be
    // retired at once. Changing no row is fine here, as on a player's first prestart.
    QSqlQuery retire(m_store.m_db);
    retire.prepare(QStringLiteral("UPDATE game_plays SET retired_ms = :now "
                                  "WHERE user_id = :user AND game_id = :game AND used_ms IS NULL "
                                  "AND retired_ms IS NULL"));
    retire.bindValue(QStringLiteral(":now"), nowMs);
    retire.bindValue(QStringLiteral(":user"), userId);
    retire.bindValue(QStringLiteral(":game"), gameId);
    if (!runStoreQuery(retire))
        return Result::fail(QStringLiteral("database error"));
    QSqlQuery insert(m_store.m_db);
    insert.prepare(QStringLiteral("INSERT INTO game_plays (user_id, game_id, cycle, issued_ms) "
                                  "VALUES (:user, :game, :cycle, :now) RETURNING id"));
    insert.bindValue(QStringLiteral(":user"), userId);
    insert.bindValue(QStringLiteral(":game"), gameId);
    insert.bindValue(QStringLiteral(":cycle"), cycle);
    insert.bindValue(QStringLiteral(":now"), nowMs);
    // RETURNING makes the insert answer with a row, which next() must fetch before the id can be
    // read.
    if (!runStoreQuery(insert) || !insert.next())
        return Result::fail(QStringLiteral("database error"));
    const qint64 id = insert.value(0).toLongLong();
    // The statement still has its result open after one next(); SQLite, for one, can refuse a
    // commit while a writing statement is unfinished.
    insert.finish();
    if (!tx.commit())
        return Result::fail(QStringLiteral("database error"));
    return Result::ok(id);
}

// nullopt stands for a failed query as well as for no open play. The answer holds no lock, so a
// later prestart or bet can outdate it; stake checks again for itself.
std::optional<Play> PlayStore::openPlay(qint64 userId, const QString &gameId)
{
    QSqlQuery select(m_store.m_db);
    // Should more than one row be open, the newest id wins.
    select.prepare(QStringLiteral("SELECT id, cycle FROM game_plays "
                                  "WHERE user_id = :user AND game_id = :game AND used_ms IS NULL "
                                  "AND retired_ms IS NULL ORDER BY id DESC LIMIT 1"));
    select.bindValue(QStringLiteral(":user"), userId);
    select.bindValue(QStringLiteral(":game"), gameId);
    if (!runStoreQuery(select) || !select.next())
        return std::nullopt;
    return Play { select.value(0).toLongLong(), userId, gameId, select.value(1).toLongLong() };
}

StoreResult<qint64> PlayStore::stake(const PlayStake &stake, qint64 nowMs)
{
    using Result = StoreResult<qint64>;
    Store::Transaction tx(m_store);
    if (!tx.isOpen())
        return Result::fail(QStringLiteral("database busy"));
    // The used mark is the guard: of two bets on one play id only the first changes the row.
    QSqlQuery use(m_store.m_db);
    // User and game are part of the condition, so a play id issued to another player or for
    // another game matches nothing.
    use.prepare(QStringLiteral("UPDATE game_plays SET used_ms = :now "
                               "WHERE id = :id AND user_id = :user AND game_id = :game AND used_ms IS NULL "
                               "AND retired_ms IS NULL"));
    use.bindValue(QStringLiteral(":now"), nowMs);
    use.bindValue(QStringLiteral(":id"), stake.playId);
    use.bindValue(QStringLiteral(":user"), stake.userId);
    use.bindValue(QStringLiteral(":game"), stake.gameId);
    if (!runStoreQuery(use))
        return Result::fail(QStringLiteral("database error"));
    // If play 7 is followed by a prestart that issues 8, a bet on 7 changes 0 rows and is refused;
    // so is a second bet on 8. An unknown id gets the same answer.
    if (use.numRowsAffected() != 1)
        return Result::fail(QStringLiteral("not the play id of the latest prestart"));
    use.finish();
    const auto ticket = m_store.insertTicket(
        stake.userId, stake.gameId, stake.cycle, stake.betValues, stake.total, std::nullopt, nowMs, stake.clientWins);
    // Returns before the commit, so the used mark is not committed without its ticket. The reason
    // from insertTicket reaches the caller unchanged.
    if (!ticket)
        return ticket;
    if (!tx.commit())
        return Result::fail(QStringLiteral("database error"));
    // Counted after the commit, so that a stake that was not booked stays out of the metrics.
    m_store.m_metrics->staked(stake.gameId, stake.total);
    return ticket;
}

} // namespace arcade::server
