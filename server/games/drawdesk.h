#pragma once

#include "store/storeconnection.h"
#include "store/ticketstore.h"

#include <QHash>
#include <QJsonArray>
#include <QString>

#include <functional>
#include <optional>

namespace arcade::server {

class ControlService;
class ResultSource;
struct CyclePosition;
struct TimedGame;

// The latest results of a game before a cycle, newest first, with their bonuses and times of
// day; [-1] when no result exists yet.
struct DrawHistory {
    static constexpr int Length = 10;
    static constexpr int NoResultYet = -1;
    QJsonArray results;
    QJsonArray bonuses;
    QJsonArray times;
};
DrawHistory drawHistory(TicketStore &tickets, const QString &gameId, qint64 beforeCycle);

// A draw's date and time as the client reads it: "yyyy-MM-dd HH:mm:ss", local time.
QString drawTimestamp(qint64 epochSecs);

// How drawbet answers. Everything but Normal is a fault that a test asks for.
enum class DrawBetMode { Normal, Wait, Garbage, Fail };

// The draws of the timed games. A closed cycle gets its result the first time anyone needs it,
// and every ticket on it its win in the same transaction, so a draw is settled exactly once.
// Tests can force the next result and bonus of a game.
class DrawDesk
{
public:
    // The win of a ticket on this draw; nothing leaves the ticket unsettled.
    using WinRule = std::function<std::optional<Cents>(const Ticket &ticket, const Draw &draw)>;

    static constexpr int MaxBonus = 10;

    DrawDesk(StoreConnection &connection, TicketStore &tickets, ResultSource &results);

    void setWinRule(const QString &gameId, WinRule rule);

    // The draw of the cycle that closed last (the one before 'position'), settled now if nobody
    // asked for it yet. Older cycles still holding unsettled tickets are settled first, so a
    // ticket never waits on a draw that nobody happened to ask for.
    std::optional<Draw> settleClosed(const TimedGame &game, const CyclePosition &position);
    // The draw of one cycle of a game on a cycle of its own, stored with its tickets' wins
    // unless it exists; the forced result goes into it if one waits. On a shared database only
    // the leading instance makes draws: elsewhere nothing until the leader has made it.
    // 'mayHoldUnsettled' false says that a look just now found no ticket of the cycle waiting:
    // a draw made already then needs no transaction.
    std::optional<Draw> settle(const TimedGame &game, qint64 cycle, qint64 closedAtMs, bool mayHoldUnsettled = true);

    // The draw of one cycle of a game that draws on its own schedule, settled now if it is not yet.
    std::optional<Draw> settleCycle(const TimedGame &game, qint64 cycle, qint64 closedAtMs)
    {
        return settle(game, cycle, closedAtMs);
    }

    void forceNextResult(const QString &gameId, int result);
    void forceNextBonus(const QString &gameId, int bonus);
    // The bonus the game's next stored draw gets: the forced one, else 1.
    int nextBonus(const QString &gameId) const;
    // The number wheel's centre look until its next draw: 2 announces a bonus on that draw, 1 is
    // the plain look.
    int bonusVariable(const QString &gameId) const;

    DrawBetMode drawBetMode(const QString &gameId) const;
    void setDrawBetMode(const QString &gameId, DrawBetMode mode);

    // force-next-result, force-next-bonus and drawbet-mode.
    void addControlActions(ControlService &control);

private:
    StoreConnection &m_connection;
    TicketStore &m_tickets;
    ResultSource &m_results;
    QHash<QString, WinRule> m_rules;
    QHash<QString, int> m_forcedResults;
    QHash<QString, int> m_forcedBonuses;
    QHash<QString, DrawBetMode> m_modes;
};

} // namespace arcade::server
