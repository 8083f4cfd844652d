#pragma once

#include "store.h"

#include <QJsonArray>
#include <QString>

#include <optional>

namespace arcade::server {

// A play id as the store keeps it: issued to one player on one game by a prestart, used by the
// one staked bet that goes on it, retired by the player's next prestart on that game.
struct Play {
    qint64 id = 0;
    qint64 userId = 0;
    QString gameId;
    // The draw it was issued for.
    qint64 cycle = 0;
};

// A staked bet under a play id.
struct PlayStake {
    qint64 playId = 0;
    qint64 userId = 0;
    QString gameId;
    // The draw the ticket goes on.
    qint64 cycle = 0;
    QJsonArray betValues;
    Cents total = 0;
    // Kept with the ticket to compare; never booked.
    QJsonArray clientWins;
};

// The play ids of the games that draw on a feed (the live roulette and the three-wheel game),
// in the store's database so that any instance on a shared one can take the bet of a prestart
// another instance answered. A view on the store: it holds no state of its own.
class PlayStore
{
public:
    explicit PlayStore(Store &store) : m_store(store) { }

    // Creates the table; the store calls it with its own schema.
    static bool createSchema(Store &store);

    // A new play id of the player on the game, for the draw `cycle`; the one the player held
    // there before, unused, is retired.
    StoreResult<qint64> issue(qint64 userId, const QString &gameId, qint64 cycle, qint64 nowMs);
    // The player's play id on the game that a bet may still go on: the latest issued, neither
    // used nor retired.
    std::optional<Play> openPlay(qint64 userId, const QString &gameId);
    // In one transaction: uses the play id (refused unless it is the player's open one on that
    // game), stores the ticket and books its stake. Of two bets on one play id, whichever
    // instance takes them, only the first is booked.
    StoreResult<qint64> stake(const PlayStake &stake, qint64 nowMs);

private:
    Store &m_store;
};

} // namespace arcade::server
