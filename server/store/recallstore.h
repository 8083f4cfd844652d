#pragma once

#include "store/storeconnection.h"

#include <QList>
#include <QString>

#include <optional>

namespace arcade::server {

// A player's round as stored, for recalling it: a ticket with its draw, or a booked spin.
struct PlayedRound {
    qint64 round = 0; // the ticket's cycle, or the spin's play id
    Cents stake = 0;
    Cents win = 0;
    std::optional<int> result; // none while the draw is not made
    qint64 timeMs = 0; // the draw's time once made, else when the stake was booked
    // After the latest ledger row booked under the round; none when nothing was booked.
    std::optional<Cents> balanceAfter;
};

// A player's latest rounds as the tickets, the spins and the ledger hold them.
class RecallStore
{
public:
    explicit RecallStore(StoreConnection &connection) : m_db(connection) { }

    // The user's latest 'limit' tickets of a game, newest draw first.
    StoreResult<QList<PlayedRound>> ticketRounds(qint64 userId, const QString &gameId, int limit);
    // The user's latest 'limit' booked spins, newest first; play ids never used are no rounds.
    StoreResult<QList<PlayedRound>> spinRounds(qint64 userId, int limit);

private:
    StoreConnection &m_db;
};

} // namespace arcade::server
