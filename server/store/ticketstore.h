#pragma once

#include "store/storeconnection.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace arcade::server {

class LedgerStore;

struct Draw {
    qint64 cycle = 0;
    int result = 0;
    int bonus = 1;
    qint64 drawnAtMs = 0;
};

struct Ticket {
    qint64 id = 0;
    qint64 cycle = 0;
    QJsonArray betValues;
    Cents totalBet = 0;
    std::optional<Cents> win; // known once the draw is settled
    // The wins the client worked out for itself, kept to compare with the server's; empty when
    // it sent none.
    QJsonArray clientWins;
};

// A draw as stored, and whether this call was the one that stored it.
struct SettledDraw {
    Draw draw;
    bool created = false;
};

// What one take booked.
struct TakenWins {
    int tickets = 0;
    Cents total = 0;
    Cents balance = 0;
};

// The draws of the drawn games and the tickets staked on them, settled and taken.
class TicketStore
{
public:
    TicketStore(StoreConnection &connection, LedgerStore &ledger) : m_db(connection), m_ledger(ledger) { }

    QList<Draw> recentDraws(const QString &gameId, qint64 beforeCycle, int limit);
    std::optional<Draw> drawFor(const QString &gameId, qint64 cycle);

    // The win of a ticket on a draw; nothing leaves the ticket unsettled.
    using WinOf = std::function<std::optional<Cents>(const Ticket &, const Draw &)>;
    // In one transaction: stores the draw unless the cycle has one already (the stored one
    // stands), then gives every unsettled ticket of that cycle its win. A ticket is settled once:
    // its win is never overwritten.
    StoreResult<SettledDraw> settleDraw(
        const QString &gameId, qint64 cycle, int result, int bonus, qint64 closedAtMs, const WinOf &winOf);
    // Cycles before 'beforeCycle' holding tickets without a win yet, oldest first, at most 'limit'.
    QList<qint64> unsettledCycles(const QString &gameId, qint64 beforeCycle, int limit);

    // Books the stake off the balance and stores the ticket, in one transaction.
    StoreResult<qint64> createTicket(qint64 userId, const QString &gameId, qint64 cycle, const QJsonArray &betValues,
        Cents totalBet, std::optional<Cents> win, qint64 nowMs, const QJsonArray &clientWins = {});
    // createTicket() inside a transaction the caller holds.
    StoreResult<qint64> insertTicket(qint64 userId, const QString &gameId, qint64 cycle, const QJsonArray &betValues,
        Cents totalBet, std::optional<Cents> win, qint64 nowMs, const QJsonArray &clientWins);
    std::optional<Ticket> ticketFor(qint64 userId, const QString &gameId, qint64 cycle);
    // The latest settled, winning, not yet taken ticket before 'beforeCycle'.
    std::optional<Ticket> untakenWin(qint64 userId, const QString &gameId, qint64 beforeCycle);
    Cents untakenWinTotal(qint64 userId, const QString &gameId, qint64 beforeCycle);
    // Books every settled, winning, not yet taken ticket of the user on this game, each exactly
    // once, in one transaction with its ledger row.
    StoreResult<TakenWins> takeWins(qint64 userId, const QString &gameId, qint64 nowMs);
    // Books every settled, winning, not yet taken ticket of one draw, whoever holds it, each
    // exactly once with its ledger row, all in one transaction: the games that pay at the draw.
    StoreResult<TakenWins> bookDrawWins(const QString &gameId, qint64 cycle, qint64 nowMs);

private:
    // Sets the win of each ticket (id, win) not settled yet.
    bool setWins(const QList<std::pair<qint64, Cents>> &wins);

    struct Win {
        qint64 ticket;
        qint64 user;
        Cents amount;
    };
    // Inside an open transaction: marks each ticket taken and books its win, skipping one already
    // taken; counts what was booked into 'taken'. The failure's reason, if any.
    std::optional<QString> bookWins(const QList<Win> &wins, qint64 nowMs, TakenWins &taken);

    StoreConnection &m_db;
    LedgerStore &m_ledger;
    // Draws read lately: a stored draw never changes, and every request of a game asks for the
    // same few. Kept only while nothing was rolled back since they were read.
    QHash<std::pair<QString, qint64>, Draw> m_knownDraws;
    quint64 m_knownSince = 0;
};

} // namespace arcade::server
