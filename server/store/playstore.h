#pragma once

#include "store/storeconnection.h"

#include <QJsonArray>
#include <QString>

#include <optional>

namespace arcade::server {

class LedgerStore;
class TicketStore;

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

// A spin roulette play id and what was sent with it: the setting in force for its player and the
// margin, both fixed when the id was issued.
struct SpinPlay {
    qint64 id = 0;
    qint64 userId = 0;
    QString setting;
    Cents margin = 0;
    bool used = false;
};

// One checked spin, booked under its play id.
struct SpinBooking {
    qint64 playId = 0;
    qint64 userId = 0;
    QJsonArray betValues;
    Cents totalBet = 0;
    int result = 0;
    Cents win = 0;
    // The id issued for the next spin, with what goes with it.
    QString nextSetting;
    Cents nextMargin = 0;
};

struct BookedSpin {
    Cents balance = 0;
    qint64 nextPlayId = 0;
};

// The play ids of the games that draw on a feed (the live roulette and the three-wheel game),
// in the store's database so that any instance on a shared one can take the bet of a prestart
// another instance answered; and the spin roulette's, each issued with the win setting it goes
// out with and booked with its spin.
class PlayStore
{
public:
    PlayStore(StoreConnection &connection, LedgerStore &ledger, TicketStore &tickets)
        : m_db(connection), m_ledger(ledger), m_tickets(tickets)
    {
    }

    // Creates the table of the feed games' play ids; the store calls it with its own schema.
    static bool createSchema(StoreConnection &connection);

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

    // A fresh spin roulette play id for the user with the setting and margin that go out with it.
    StoreResult<qint64> issueSpinPlay(qint64 userId, const QString &setting, Cents margin, qint64 nowMs);
    std::optional<SpinPlay> spinPlay(qint64 playId);
    // In one transaction: marks the play id used (refused when it already is), books the stake
    // and the win with their ledger rows, records the spin and issues the next play id.
    StoreResult<BookedSpin> bookSpin(const SpinBooking &spin, qint64 nowMs);

private:
    // issueSpinPlay() inside a transaction the caller holds.
    StoreResult<qint64> insertSpinPlay(qint64 userId, const QString &setting, Cents margin, qint64 nowMs);

    StoreConnection &m_db;
    LedgerStore &m_ledger;
    TicketStore &m_tickets;
};

} // namespace arcade::server
