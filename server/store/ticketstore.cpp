/*
 * Stakes are stored as tickets, draws settle them, and wins are booked to the ledger. A ticket
 * moves through three states held in its row: open while win_cents is NULL, settled once win_cents
 * is set, taken once taken_ms is set. createTicket() writes the first state, settleDraw() the
 * second through setWins(), takeWins() and bookDrawWins() the third through bookWins(). Account
 * locks order the bookings of one user, while the draw's lock keeps open stakes and the settling
 * of their cycle apart. Updates repeat the state they expect in their WHERE clause, so running one
 * again changes nothing.
 */
#include "store/ticketstore.h"
#include "store/ledgerstore.h"
#include "store/storequery.h"

namespace arcade::server {

namespace {

// A stake on a cycle not drawn yet shares the draw's lock, so that the draw waits for it.
QList<StoreConnection::Lock> ticketLocks(qint64 userId, const QString &gameId, qint64 cycle, bool open)
{
    // The account's lock is needed for either kind of ticket, because the stake is booked off the
    // balance in the same transaction.
    QList<StoreConnection::Lock> locks { StoreConnection::accountLock(userId) };
    if (open)
        locks.append(StoreConnection::drawLock(gameId, cycle, true));
    return locks;
}

// The columns readTicket() reads, in its order.
const char *const TicketColumns = "SELECT id, cycle, bet_values, total_bet_cents, win_cents, client_wins FROM tickets ";

// The two parts are joined with nothing between them: TicketColumns ends in a space, so 'where'
// can start right at its keyword.
QString ticketQuery(const char *where)
{
    return QString::fromLatin1(TicketColumns) + QString::fromLatin1(where);
}

// Reads by position, so the order here and in TicketColumns must change together. A NULL win_cents
// leaves 'win' empty, which means not settled; a stored 0 becomes a win of 0, which means settled
// without a prize.
Ticket readTicket(const StoreQuery &q)
{
    Ticket t;
    t.id = q.integer(0);
    t.cycle = q.integer(1);
    t.betValues = readStoredArray(q.value(2).toString());
    t.totalBet = q.integer(3);
    if (!q.value(4).isNull())
        t.win = q.integer(4);
    if (!q.value(5).isNull())
        t.clientWins = readStoredArray(q.value(5).toString());
    return t;
}

// Reads the first row and ignores further ones, so a query that can match several tickets must
// order them itself, as untakenWin() does. No row gives nullopt.
std::optional<Ticket> oneTicket(StoreQuery &&q)
{
    if (!q.first())
        return std::nullopt;
    return readTicket(q);
}

// Expects the columns cycle, result, bonus, drawn_ms in this order; recentDraws() and drawFor()
// each spell out that list in their own SELECT.
Draw readDraw(const StoreQuery &q)
{
    return Draw { q.integer(0), q.value(1).toInt(), q.value(2).toInt(), q.integer(3) };
}

} // namespace

// Newest first, and 'beforeCycle' itself is left out: with beforeCycle 100, limit 3 and no gaps
// the list holds 99, 98, 97. If the query fails the list is empty.
QList<Draw> TicketStore::recentDraws(const QString &gameId, qint64 beforeCycle, int limit)
{
    QList<Draw> draws;
    StoreQuery q(m_db,
        QStringLiteral("SELECT cycle, result, bonus, drawn_ms FROM draws "
                       "WHERE game_id = :game AND cycle < :before ORDER BY cycle DESC LIMIT :limit"),
        { { ":game", gameId }, { ":before", beforeCycle }, { ":limit", limit } });
    if (q.run()) {
        while (q.next())
            draws.append(readDraw(q));
    }
    return draws;
}

// Answers from m_knownDraws when it can and from the table otherwise. settleDraw() calls this
// inside its own transaction, so a draw can be remembered before it is committed; the comparison
// with undone() is what drops it again after a rollback.
std::optional<Draw> TicketStore::drawFor(const QString &gameId, qint64 cycle)
{
    // A draw read inside a transaction rolled back since may not exist.
    constexpr qsizetype MaxKnownDraws = 64;
    // The whole cache is emptied, whichever of the two reasons applies, so no order of use has to
    // be tracked. The size test keeps it at 64 entries or fewer.
    if (m_knownSince != m_db.undone() || m_knownDraws.size() >= MaxKnownDraws) {
        m_knownDraws.clear();
        m_knownSince = m_db.undone();
    }
    const auto key = std::make_pair(gameId, cycle);
    if (const auto known = m_knownDraws.constFind(key); known != m_knownDraws.constEnd())
        return *known;
    StoreQuery q(m_db,
        QStringLiteral("SELECT cycle, result, bonus, drawn_ms FROM draws "
                       "WHERE game_id = :game AND cycle = :cycle"),
        { { ":game", gameId }, { ":cycle", cycle } });
    // A missing draw is not remembered: it may be made at any moment, and a remembered absence
    // would hide it.
    if (!q.first())
        return std::nullopt;
    const Draw draw = readDraw(q);
    m_knownDraws.insert(key, draw);
    return draw;
}

// An empty 'win' makes an open stake that waits for its draw; a given one, 0 included, stores the
// ticket as settled from the start. That choice also decides whether the draw's lock is taken.
StoreResult<qint64> TicketStore::createTicket(qint64 userId, const QString &gameId, qint64 cycle,
    const QJsonArray &betValues, Cents totalBet, std::optional<Cents> win, qint64 nowMs, const QJsonArray &clientWins)
{
    // Both amounts are checked before the transaction opens, so a refused one takes no lock.
    if (!isStorableAmount(totalBet))
        return StoreResult<qint64>::fail(QStringLiteral("stake out of range"));
    if (win && !isStorableAmount(*win))
        return StoreResult<qint64>::fail(QStringLiteral("win out of range"));
    StoreConnection::Transaction tx(m_db, ticketLocks(userId, gameId, cycle, !win));
    if (!tx.isOpen())
        return StoreResult<qint64>::fail(QStringLiteral("database busy"));
    const auto id = insertTicket(userId, gameId, cycle, betValues, totalBet, win, nowMs, clientWins);
    // Returning without commit() gives up the ticket row too, for instance when the ledger refused
    // the stake after the insert.
    if (!id)
        return id;
    if (!tx.commit())
        return StoreResult<qint64>::fail(QStringLiteral("database error"));
    // Counted after the commit, so that a stake that was not kept does not show in the metrics.
    m_db.metrics().staked(gameId, totalBet);
    return id;
}

// The caller's transaction must hold the locks ticketLocks() names for this ticket, and the caller
// must not commit it when this fails. Amounts are not range-checked here; createTicket() does that
// before it calls.
StoreResult<qint64> TicketStore::insertTicket(qint64 userId, const QString &gameId, qint64 cycle,
    const QJsonArray &betValues, Cents totalBet, std::optional<Cents> win, qint64 nowMs, const QJsonArray &clientWins)
{
    // An open stake on a draw already made would know its result: the insert looks for the draw
    // itself. Under the draw's lock (see ticketLocks()) no instance can make the draw between
    // that look and the ticket.
    StoreQuery insert(m_db,
        QStringLiteral("INSERT INTO tickets (user_id, game_id, cycle, bet_values, total_bet_cents, "
                       "win_cents, client_wins, created_ms) "
                       "SELECT CAST(:user AS BIGINT), CAST(:game AS TEXT), CAST(:cycle AS BIGINT), "
                       "CAST(:bets AS TEXT), CAST(:total AS BIGINT), CAST(:win AS BIGINT), "
                       "CAST(:clientWins AS TEXT), CAST(:now AS BIGINT) "
                       "WHERE CAST(:settled AS INTEGER) = 1 OR NOT EXISTS "
                       "(SELECT 1 FROM draws WHERE game_id = :drawGame AND cycle = :drawCycle) RETURNING id"),
        { { ":user", userId }, { ":game", gameId }, { ":cycle", cycle }, { ":bets", storedArray(betValues) },
            { ":total", totalBet }, { ":win", win ? QVariant(*win) : QVariant(QMetaType::fromType<qint64>()) },
            { ":clientWins",
                clientWins.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(storedArray(clientWins)) },
            { ":now", nowMs }, { ":settled", win ? 1 : 0 }, { ":drawGame", gameId }, { ":drawCycle", cycle } });
    if (!insert.run())
        return StoreResult<qint64>::fail(QStringLiteral("ticket exists for this draw"));
    // The statement ran but its WHERE let no row through: the stake is open (:settled is 0) and
    // the cycle has its draw. With a win given, :settled is 1 and an existing draw does not
    // matter.
    if (!insert.next())
        return StoreResult<qint64>::fail(QStringLiteral("draw already made"));
    const qint64 id = insert.integer(0);
    insert.finish();

    // A ticket without a stake gets no ledger row. Otherwise the delta is negative: a stake of 250
    // on ticket 17 is booked as -250, kind "bet", reference "ticket 17".
    if (totalBet > 0) {
        const auto booked
            = m_ledger.bookDelta(userId, -totalBet, QStringLiteral("bet"), QStringLiteral("ticket %1").arg(id), nowMs);
        // The ticket is already inserted at this point, and only leaving the transaction
        // uncommitted removes it.
        if (!booked)
            return StoreResult<qint64>::fail(booked.error);
    }
    return StoreResult<qint64>::ok(id);
}

std::optional<Ticket> TicketStore::ticketFor(qint64 userId, const QString &gameId, qint64 cycle)
{
    return oneTicket(StoreQuery(m_db, ticketQuery("WHERE user_id = :user AND game_id = :game AND cycle = :cycle"),
        { { ":user", userId }, { ":game", gameId }, { ":cycle", cycle } }));
}

std::optional<Ticket> TicketStore::untakenWin(qint64 userId, const QString &gameId, qint64 beforeCycle)
{
    return oneTicket(StoreQuery(m_db,
        ticketQuery("WHERE user_id = :user AND game_id = :game AND cycle < :before "
                    "AND win_cents > 0 AND taken_ms IS NULL ORDER BY cycle DESC LIMIT 1"),
        { { ":user", userId }, { ":game", gameId }, { ":before", beforeCycle } }));
}

// Sums the same tickets untakenWin() picks its latest from. COALESCE turns the NULL sum of no rows
// into 0, and the cast is there because PostgreSQL sums BIGINT values as NUMERIC.
Cents TicketStore::untakenWinTotal(qint64 userId, const QString &gameId, qint64 beforeCycle)
{
    StoreQuery q(m_db,
        QStringLiteral("SELECT CAST(COALESCE(SUM(win_cents), 0) AS BIGINT) FROM tickets "
                       "WHERE user_id = :user AND game_id = :game AND cycle < :before "
                       "AND win_cents > 0 AND taken_ms IS NULL"),
        { { ":user", userId }, { ":game", gameId }, { ":before", beforeCycle } });
    if (!q.first())
        return 0;
    return q.integer(0);
}

// Can be called again for a cycle that has its draw: the insert then does nothing, and tickets
// still open get another try. The result and bonus passed in count only for the first call. If 7
// is stored and a later call passes 3, winOf still sees 7.
StoreResult<SettledDraw> TicketStore::settleDraw(
    const QString &gameId, qint64 cycle, int result, int bonus, qint64 closedAtMs, const WinOf &winOf)
{
    // The draw's lock alone: every open stake on the cycle is stored before, none after.
    StoreConnection::Transaction tx(m_db, { StoreConnection::drawLock(gameId, cycle, false) });
    if (!tx.isOpen())
        return StoreResult<SettledDraw>::fail(QStringLiteral("database busy"));

    StoreQuery insert(m_db,
        QStringLiteral("INSERT INTO draws (game_id, cycle, result, bonus, drawn_ms) "
                       "VALUES (:game, :cycle, :result, :bonus, :now) ON CONFLICT DO NOTHING"),
        { { ":game", gameId }, { ":cycle", cycle }, { ":result", result }, { ":bonus", bonus },
            { ":now", closedAtMs } });
    if (!insert.run())
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    // A conflict with an existing draw affects no row, so 1 means this call stored it.
    const bool created = insert.rowsAffected() == 1;
    insert.finish();

    // Read back instead of built from the arguments, since the stored draw may be an earlier one
    // with other values.
    const auto draw = drawFor(gameId, cycle);
    if (!draw)
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));

    // The open tickets are read in full and the query finished before winOf runs and setWins()
    // updates the same table.
    StoreQuery open(m_db, ticketQuery("WHERE game_id = :game AND cycle = :cycle AND win_cents IS NULL ORDER BY id"),
        { { ":game", gameId }, { ":cycle", cycle } });
    if (!open.run())
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    QList<Ticket> unsettled;
    while (open.next())
        unsettled.append(readTicket(open));
    open.finish();

    QList<std::pair<qint64, Cents>> wins;
    for (const Ticket &ticket : unsettled) {
        const auto win = winOf(ticket, *draw);
        // Without a win the ticket keeps its NULL, so unsettledCycles() goes on listing its cycle
        // and a later settleDraw() finds it again. A losing ticket must therefore get 0, not
        // nothing.
        if (!win)
            continue;
        // One unstorable win is skipped by itself, so it does not hold up the other tickets of the
        // draw.
        if (!isStorableAmount(*win)) {
            qCWarning(lcStore) << "win of ticket" << ticket.id << "out of range; left unsettled";
            continue;
        }
        wins.append({ ticket.id, *win });
    }
    if (!setWins(wins))
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    if (!tx.commit())
        return StoreResult<SettledDraw>::fail(QStringLiteral("database error"));
    // Settling leftover tickets of an older draw must not count that draw a second time.
    if (created)
        m_db.metrics().drawMade(gameId);
    return StoreResult<SettledDraw>::ok({ *draw, created });
}

// Returns true for an empty list without touching the database, which is the case of a draw nobody
// staked on. Chunks before a failing one have already run, so the caller has to drop the
// transaction on false.
bool TicketStore::setWins(const QList<std::pair<qint64, Cents>> &wins)
{
    // A draw settles thousands of tickets: a statement per ticket would be a round trip each
    // on PostgreSQL, so they go a chunk of them per statement.
    constexpr qsizetype Chunk = 128;
    // With 300 wins the statements carry 128, 128 and 44 rows; mid() shortens the last chunk by
    // itself.
    for (qsizetype from = 0; from < wins.size(); from += Chunk) {
        const auto chunk = wins.mid(from, Chunk);
        QStringList rows;
        // One arg() call fills both %1 marks, so row 5 reads :id5 and :win5. The numbers restart
        // with each chunk and must match the names bound below. The casts give PostgreSQL the
        // types that bare parameters in VALUES lack.
        for (qsizetype i = 0; i < chunk.size(); ++i)
            rows.append(QStringLiteral("(CAST(:id%1 AS BIGINT), CAST(:win%1 AS BIGINT))").arg(i));
        StoreQuery settle(m_db,
            QStringLiteral("WITH settled(id, win) AS (VALUES %1) "
                           "UPDATE tickets SET win_cents = settled.win FROM settled "
                           "WHERE tickets.id = settled.id AND tickets.win_cents IS NULL")
                .arg(rows.join(QLatin1Char(','))));
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            settle.bind(QStringLiteral(":id%1").arg(i), chunk[i].first);
            settle.bind(QStringLiteral(":win%1").arg(i), chunk[i].second);
        }
        if (!settle.run())
            return false;
    }
    return true;
}

// A cycle is listed once however many open tickets it holds. A failed query gives an empty list,
// the same as nothing left to settle.
QList<qint64> TicketStore::unsettledCycles(const QString &gameId, qint64 beforeCycle, int limit)
{
    QList<qint64> cycles;
    StoreQuery q(m_db,
        QStringLiteral("SELECT DISTINCT cycle FROM tickets "
                       "WHERE game_id = :game AND cycle < :before AND win_cents IS NULL "
                       "ORDER BY cycle LIMIT :limit"),
        { { ":game", gameId }, { ":before", beforeCycle }, { ":limit", limit } });
    if (q.run()) {
        while (q.next())
            cycles.append(q.integer(0));
    }
    return cycles;
}

// Marks the ticket before booking it, so that the row count of the update decides whether this
// call may pay. After an error some tickets may be marked and 'taken' partly counted; the caller
// must then leave without committing. The balance in 'taken' is not touched here.
std::optional<QString> TicketStore::bookWins(const QList<Win> &wins, qint64 nowMs, TakenWins &taken)
{
    for (const Win &win : wins) {
        // Guarded like the pending credits: a row already taken is skipped, never booked twice.
        StoreQuery take(m_db, QStringLiteral("UPDATE tickets SET taken_ms = :now WHERE id = :id AND taken_ms IS NULL"),
            { { ":now", nowMs }, { ":id", win.ticket } });
        if (!take.run())
            return QStringLiteral("database error");
        // No row changed means the ticket was taken since the caller read it, so it is neither
        // paid nor counted.
        if (take.rowsAffected() != 1)
            continue;
        const auto booked = m_ledger.bookDelta(
            win.user, win.amount, QStringLiteral("win"), QStringLiteral("ticket %1").arg(win.ticket), nowMs);
        if (!booked)
            return booked.error;
        ++taken.tickets;
        taken.total += win.amount;
    }
    return std::nullopt;
}

// Unlike bookDrawWins(), this knows its one account beforehand and takes the lock before reading
// the tickets. With nothing to take it still succeeds, with zero counts and the current balance.
StoreResult<TakenWins> TicketStore::takeWins(qint64 userId, const QString &gameId, qint64 nowMs)
{
    StoreConnection::Transaction tx(m_db, { StoreConnection::accountLock(userId) });
    if (!tx.isOpen())
        return StoreResult<TakenWins>::fail(QStringLiteral("database busy"));

    StoreQuery select(m_db,
        QStringLiteral("SELECT id, win_cents FROM tickets "
                       "WHERE user_id = :user AND game_id = :game AND win_cents > 0 "
                       "AND taken_ms IS NULL ORDER BY cycle"),
        { { ":user", userId }, { ":game", gameId } });
    if (!select.run())
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    QList<Win> wins;
    while (select.next())
        wins.append({ select.integer(0), userId, select.integer(1) });
    select.finish();

    TakenWins taken;
    if (const auto failed = bookWins(wins, nowMs, taken))
        return StoreResult<TakenWins>::fail(*failed);
    // Read after the bookings and inside the transaction, so the balance returned includes the
    // wins just booked.
    const auto balance = m_ledger.balanceOf(userId);
    if (!balance)
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    taken.balance = *balance;
    if (!tx.commit())
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    m_db.metrics().won(gameId, taken.total);
    return StoreResult<TakenWins>::ok(taken);
}

StoreResult<TakenWins> TicketStore::bookDrawWins(const QString &gameId, qint64 cycle, qint64 nowMs)
{
    // The winners are read first, for their accounts' locks; a ticket taken meanwhile is skipped
    // by bookWins()' guard.
    StoreQuery select(m_db,
        QStringLiteral("SELECT id, user_id, win_cents FROM tickets "
                       "WHERE game_id = :game AND cycle = :cycle AND win_cents > 0 AND taken_ms IS NULL"),
        { { ":game", gameId }, { ":cycle", cycle } });
    if (!select.run())
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    QList<Win> wins;
    QList<StoreConnection::Lock> locks;
    while (select.next()) {
        wins.append({ select.integer(0), select.integer(1), select.integer(2) });
        locks.append(StoreConnection::accountLock(wins.back().user));
    }
    select.finish();
    // A draw without untaken winners is a success with zero counts, and no transaction is opened
    // for it.
    if (wins.isEmpty())
        return StoreResult<TakenWins>::ok({});

    StoreConnection::Transaction tx(m_db, locks);
    if (!tx.isOpen())
        return StoreResult<TakenWins>::fail(QStringLiteral("database busy"));
    // The balance in the result stays 0 here: the tickets can belong to many users, so no single
    // balance would fit.
    TakenWins taken;
    if (const auto failed = bookWins(wins, nowMs, taken))
        return StoreResult<TakenWins>::fail(*failed);
    if (!tx.commit())
        return StoreResult<TakenWins>::fail(QStringLiteral("database error"));
    m_db.metrics().won(gameId, taken.total);
    return StoreResult<TakenWins>::ok(taken);
}

} // namespace arcade::server
