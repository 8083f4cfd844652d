#include "store/recallstore.h"
#include "store/storequery.h"

#include <QHash>
#include <QStringList>

// Plain SQL only, bound values and no engine's own functions: these queries must run unchanged
// on every database the store is kept in.

namespace arcade::server {

namespace {

// The ledger reference each round's rows are booked under, as the bookings write it.
QString ticketReference(qint64 ticketId)
{
    return QStringLiteral("ticket %1").arg(ticketId);
}

QString spinReference(qint64 playId)
{
    return QStringLiteral("spin %1").arg(playId);
}

// The balance after the latest of the user's ledger rows under each reference. Matched here
// rather than joined in SQL: a reference is text that would need building from a number there.
std::optional<QHash<QString, Cents>> balancesAfter(StoreConnection &db, qint64 userId, const QStringList &references)
{
    QHash<QString, Cents> balances;
    if (references.isEmpty())
        return balances;
    QStringList placeholders;
    for (int i = 0; i < references.size(); ++i)
        placeholders.append(QStringLiteral(":ref%1").arg(i));
    StoreQuery q(db,
        QStringLiteral("SELECT reference, balance_after_cents FROM ledger "
                       "WHERE user_id = :user AND reference IN (%1) ORDER BY id")
            .arg(placeholders.join(QStringLiteral(", "))),
        { { ":user", userId } });
    for (int i = 0; i < references.size(); ++i)
        q.bind(placeholders.at(i), references.at(i));
    if (!q.run())
        return std::nullopt;
    // Oldest first, so the latest row of each reference is the one left standing.
    while (q.next())
        balances.insert(q.value(0).toString(), q.integer(1));
    return balances;
}

using Rounds = StoreResult<QList<PlayedRound>>;

Rounds withBalances(StoreConnection &db, qint64 userId, QList<PlayedRound> rounds, const QStringList &references)
{
    const auto balances = balancesAfter(db, userId, references);
    if (!balances)
        return Rounds::fail(QStringLiteral("database error"));
    for (int i = 0; i < rounds.size(); ++i) {
        const auto balance = balances->constFind(references.at(i));
        if (balance != balances->constEnd())
            rounds[i].balanceAfter = *balance;
    }
    return Rounds::ok(std::move(rounds));
}

} // namespace

Rounds RecallStore::ticketRounds(qint64 userId, const QString &gameId, int limit)
{
    QList<PlayedRound> rounds;
    QStringList references;
    StoreQuery q(m_db,
        QStringLiteral("SELECT t.id, t.cycle, t.total_bet_cents, t.win_cents, t.created_ms, d.result, d.drawn_ms "
                       "FROM tickets t LEFT JOIN draws d ON d.game_id = t.game_id AND d.cycle = t.cycle "
                       "WHERE t.user_id = :user AND t.game_id = :game ORDER BY t.cycle DESC LIMIT :limit"),
        { { ":user", userId }, { ":game", gameId }, { ":limit", limit } });
    if (!q.run())
        return Rounds::fail(QStringLiteral("database error"));
    while (q.next()) {
        PlayedRound round;
        round.round = q.value(1).toLongLong();
        round.stake = q.value(2).toLongLong();
        const bool drawn = !q.value(5).isNull();
        // A draw whose win rule left the ticket unsettled won nothing.
        round.win = drawn ? q.value(3).toLongLong() : 0;
        if (drawn)
            round.result = q.value(5).toInt();
        round.timeMs = drawn ? q.value(6).toLongLong() : q.value(4).toLongLong();
        rounds.append(round);
        references.append(ticketReference(q.value(0).toLongLong()));
    }
    q.finish();
    return withBalances(m_db, userId, std::move(rounds), references);
}

Rounds RecallStore::spinRounds(qint64 userId, int limit)
{
    QList<PlayedRound> rounds;
    QStringList references;
    // A replaced play id is marked used too, but only a booked spin has a result.
    StoreQuery q(m_db,
        QStringLiteral("SELECT id, total_bet_cents, win_cents, result, used_ms FROM spin_plays "
                       "WHERE user_id = :user AND result IS NOT NULL ORDER BY id DESC LIMIT :limit"),
        { { ":user", userId }, { ":limit", limit } });
    if (!q.run())
        return Rounds::fail(QStringLiteral("database error"));
    while (q.next()) {
        PlayedRound round;
        round.round = q.value(0).toLongLong();
        round.stake = q.value(1).toLongLong();
        round.win = q.value(2).toLongLong();
        round.result = q.value(3).toInt();
        round.timeMs = q.value(4).toLongLong();
        rounds.append(round);
        references.append(spinReference(round.round));
    }
    q.finish();
    return withBalances(m_db, userId, std::move(rounds), references);
}

} // namespace arcade::server
