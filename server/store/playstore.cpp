/*
 * Issues play ids and lets each be used for one bet at most. Ids in game_plays belong to a game
 * and are staked as a ticket through the ticket store; ids in spin_plays carry a setting and a
 * margin, and their bet and win are booked straight to the ledger. Issuing an id closes the
 * player's open one first. A bet marks its id as used with a guarded update in the same
 * transaction as the money, under the account's lock, and the metrics are told only after the
 * commit.
 */
#include "store/playstore.h"

#include "rules/GameCatalog.h"
#include "store/ledgerstore.h"
#include "store/storequery.h"
#include "store/ticketstore.h"

// Plain SQL only, bound values and no engine's own functions: these queries must run unchanged
// on every database the store is kept in.

namespace arcade::server {

bool PlayStore::createSchema(StoreConnection &connection)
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
    // The order matters, as the index needs its table, and the first failure ends the loop. IF NOT
    // EXISTS lets the statements run again on a database that already has them.
    for (const char *sql : statements) {
        if (!connection.exec(connection.inDialect(QString::fromLatin1(sql))))
            return false;
    }
    return true;
}

// An id is open while it is neither used nor retired. If 41 is open on this game, the call retires
// it and returns a new id; open ids on the player's other games are left alone.
StoreResult<qint64> PlayStore::issue(qint64 userId, const QString &gameId, qint64 cycle, qint64 nowMs)
{
    using Result = StoreResult<qint64>;
    // Under the account's lock: two prestarts on two instances leave one open play id.
    StoreConnection::Transaction tx(m_db, { StoreConnection::accountLock(userId) });
    if (!tx.isOpen())
        return Result::fail(QStringLiteral("database busy"));
    StoreQuery retire(m_db,
        QStringLiteral("UPDATE game_plays SET retired_ms = :now "
                       "WHERE user_id = :user AND game_id = :game AND used_ms IS NULL "
                       "AND retired_ms IS NULL"),
        { { ":now", nowMs }, { ":user", userId }, { ":game", gameId } });
    // Only a failed statement counts. Changing no row is normal, as the player may have had no
    // open id on this game.
    if (!retire.run())
        return Result::fail(QStringLiteral("database error"));
    StoreQuery insert(m_db,
        QStringLiteral("INSERT INTO game_plays (user_id, game_id, cycle, issued_ms) "
                       "VALUES (:user, :game, :cycle, :now) RETURNING id"),
        { { ":user", userId }, { ":game", gameId }, { ":cycle", cycle }, { ":now", nowMs } });
    if (!insert.first())
        return Result::fail(QStringLiteral("database error"));
    const qint64 id = insert.integer(0);
    insert.finish();
    // Retiring and inserting are committed together, so a failure does not cost the player the id
    // that was open before.
    if (!tx.commit())
        return Result::fail(QStringLiteral("database error"));
    return Result::ok(id);
}

std::optional<Play> PlayStore::openPlay(qint64 userId, const QString &gameId)
{
    // issue() leaves one open id per player and game; the ordering makes the newest win should
    // there be more. The answer is taken without a lock and may be outdated by the time of the
    // bet, where the guard in stake() decides.
    StoreQuery select(m_db,
        QStringLiteral("SELECT id, cycle FROM game_plays "
                       "WHERE user_id = :user AND game_id = :game AND used_ms IS NULL "
                       "AND retired_ms IS NULL ORDER BY id DESC LIMIT 1"),
        { { ":user", userId }, { ":game", gameId } });
    if (!select.first())
        return std::nullopt;
    return Play { select.integer(0), userId, gameId, select.integer(1) };
}

StoreResult<qint64> PlayStore::stake(const PlayStake &stake, qint64 nowMs)
{
    using Result = StoreResult<qint64>;
    // As a ticket's: the account's lock and the draw's, shared.
    StoreConnection::Transaction tx(m_db,
        { StoreConnection::accountLock(stake.userId), StoreConnection::drawLock(stake.gameId, stake.cycle, true) });
    if (!tx.isOpen())
        return Result::fail(QStringLiteral("database busy"));
    // The used mark is the guard: of two bets on one play id only the first changes the row.
    StoreQuery use(m_db,
        QStringLiteral("UPDATE game_plays SET used_ms = :now "
                       "WHERE id = :id AND user_id = :user AND game_id = :game AND used_ms IS NULL "
                       "AND retired_ms IS NULL"),
        { { ":now", nowMs }, { ":id", stake.playId }, { ":user", stake.userId }, { ":game", stake.gameId } });
    if (!use.run())
        return Result::fail(QStringLiteral("database error"));
    // No changed row can mean an id that was used, retired, issued for another game or given to
    // another player; all get the same answer.
    if (use.rowsAffected() != 1)
        return Result::fail(QStringLiteral("not the play id of the latest prestart"));
    use.finish();
    const auto ticket = m_tickets.insertTicket(
        stake.userId, stake.gameId, stake.cycle, stake.betValues, stake.total, std::nullopt, nowMs, stake.clientWins);
    // Returning before the commit means the used mark is not kept either, so a bet refused by the
    // ticket store does not use up the play id.
    if (!ticket)
        return ticket;
    if (!tx.commit())
        return Result::fail(QStringLiteral("database error"));
    // Counted only after the commit, so a bet that was not kept never reaches the metrics.
    m_db.metrics().staked(stake.gameId, stake.total);
    return ticket;
}

// Gives insertSpinPlay() the transaction it needs when an id is issued on its own; bookSpin()
// calls the same helper inside its own transaction.
StoreResult<qint64> PlayStore::issueSpinPlay(qint64 userId, const QString &setting, Cents margin, qint64 nowMs)
{
    StoreConnection::Transaction tx(m_db, { StoreConnection::accountLock(userId) });
    if (!tx.isOpen())
        return StoreResult<qint64>::fail(QStringLiteral("database busy"));
    const auto id = insertSpinPlay(userId, setting, margin, nowMs);
    // A failed insert skips the commit and falls through, so its own error is returned.
    if (id && !tx.commit())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    return id;
}

// The caller must hold a transaction under the account's lock. Replaced ids get used_ms as if they
// had been played, so spinPlay() reports them as used and bookSpin() refuses them.
StoreResult<qint64> PlayStore::insertSpinPlay(qint64 userId, const QString &setting, Cents margin, qint64 nowMs)
{
    // Only the newest id is good: an older one would still carry the setting it went out with.
    StoreQuery retire(m_db,
        QStringLiteral("UPDATE spin_plays SET used_ms = :now WHERE user_id = :user AND used_ms IS NULL"),
        { { ":now", nowMs }, { ":user", userId } });
    if (!retire.run())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    StoreQuery insert(m_db,
        QStringLiteral("INSERT INTO spin_plays (user_id, setting, margin_cents, issued_ms) "
                       "VALUES (:user, :setting, :margin, :now) RETURNING id"),
        { { ":user", userId }, { ":setting", storedText(setting) }, { ":margin", margin }, { ":now", nowMs } });
    if (!insert.first())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    return StoreResult<qint64>::ok(insert.integer(0));
}

// Looks the id up whoever it belongs to and also finds used ones. The caller has to compare userId
// and the used flag; bookSpin() checks both again in its guard.
std::optional<SpinPlay> PlayStore::spinPlay(qint64 playId)
{
    StoreQuery select(m_db,
        QStringLiteral("SELECT id, user_id, setting, margin_cents, used_ms IS NOT NULL FROM spin_plays WHERE id = :id"),
        { { ":id", playId } });
    if (!select.first())
        return std::nullopt;
    return SpinPlay { select.integer(0), select.integer(1), select.value(2).toString(), select.integer(3),
        select.value(4).toBool() };
}

StoreResult<BookedSpin> PlayStore::bookSpin(const SpinBooking &spin, qint64 nowMs)
{
    using Result = StoreResult<BookedSpin>;
    // Checked before the transaction, so an amount out of range neither takes the lock nor uses up
    // the play id.
    if (!isStorableAmount(spin.totalBet) || !isStorableAmount(spin.win))
        return Result::fail(QStringLiteral("amount out of range"));
    StoreConnection::Transaction tx(m_db, { StoreConnection::accountLock(spin.userId) });
    if (!tx.isOpen())
        return Result::fail(QStringLiteral("database busy"));

    // The used mark is the guard: of two reports under one id only the first changes the row.
    StoreQuery use(m_db,
        QStringLiteral("UPDATE spin_plays SET used_ms = :now, bet_values = :bets, total_bet_cents = :total, "
                       "result = :result, win_cents = :win "
                       "WHERE id = :id AND user_id = :user AND used_ms IS NULL"),
        { { ":now", nowMs }, { ":bets", storedArray(spin.betValues) }, { ":total", spin.totalBet },
            { ":result", spin.result }, { ":win", spin.win }, { ":id", spin.playId }, { ":user", spin.userId } });
    if (!use.run())
        return Result::fail(QStringLiteral("database error"));
    // Also the answer for an unknown id or one of another player, as the guard asks for the user
    // too.
    if (use.rowsAffected() != 1)
        return Result::fail(QStringLiteral("play id already used"));
    use.finish();

    // Bet and win get the same reference, which ties both ledger rows to this play id.
    const QString reference = QStringLiteral("spin %1").arg(spin.playId);
    StoreResult<Cents> booked = StoreResult<Cents>::ok(0);
    // The bet is booked before the win and must be covered by the balance alone. With a balance of
    // 100, a bet of 200 and a win of 500, the first booking would reach -100 and is refused,
    // although the spin as a whole would gain 300. An amount of 0 writes no ledger row.
    if (spin.totalBet > 0) {
        booked = m_ledger.bookDelta(spin.userId, -spin.totalBet, QStringLiteral("bet"), reference, nowMs);
        if (!booked)
            return Result::fail(booked.error);
    }
    if (spin.win > 0) {
        booked = m_ledger.bookDelta(spin.userId, spin.win, QStringLiteral("win"), reference, nowMs);
        if (!booked)
            return Result::fail(booked.error);
    }
    // Read after both bookings, and needed even when bet and win are 0 and nothing was booked.
    const auto balance = m_ledger.balanceOf(spin.userId);
    // Must come after the used mark above: insertSpinPlay() closes every open id of the player, so
    // run earlier it would close the one being booked and the guard would find no row. In the same
    // transaction, a booked spin always comes with the id for the next one.
    const auto next = insertSpinPlay(spin.userId, spin.nextSetting, spin.nextMargin, nowMs);
    if (!balance || !next)
        return Result::fail(QStringLiteral("database error"));
    if (!tx.commit())
        return Result::fail(QStringLiteral("database error"));
    // After the commit, as in stake(), so only spins that were kept are counted.
    m_db.metrics().staked(rules::gameid::SpinRoulette, spin.totalBet);
    m_db.metrics().won(rules::gameid::SpinRoulette, spin.win);
    return Result::ok({ *balance, *next.value });
}

} // namespace arcade::server
