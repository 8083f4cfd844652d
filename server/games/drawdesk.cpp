#include "games/drawdesk.h"

#include <QDateTime>

#include "games/gamecatalog.h"
#include "games/resultsource.h"
#include "operator/controlservice.h"
#include "store/drawnotices.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcDraw, "arcade.server.draw")

namespace arcade::server {

DrawHistory drawHistory(TicketStore &tickets, const QString &gameId, qint64 beforeCycle)
{
    DrawHistory history;
    for (const Draw &draw : tickets.recentDraws(gameId, beforeCycle, DrawHistory::Length)) {
        history.results.append(draw.result);
        history.bonuses.append(draw.bonus);
        history.times.append(QDateTime::fromMSecsSinceEpoch(draw.drawnAtMs).toString(QStringLiteral("HH:mm")));
    }
    if (history.results.isEmpty())
        history.results.append(DrawHistory::NoResultYet);
    return history;
}

QString drawTimestamp(qint64 epochSecs)
{
    return QDateTime::fromSecsSinceEpoch(epochSecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// Bounds the work one request can cause when many old cycles wait for their draw.
constexpr int MaxCatchUpCycles = 50;
constexpr int PlainLook = 1;
constexpr int BonusAnnouncedLook = 2;

std::optional<int> integerIn(const QJsonValue &value, int lowest, int highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < lowest || number > highest)
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<DrawBetMode> modeNamed(const QString &name)
{
    const std::pair<const char *, DrawBetMode> modes[] = {
        { "normal", DrawBetMode::Normal },
        { "wait", DrawBetMode::Wait },
        { "garbage", DrawBetMode::Garbage },
        { "fail", DrawBetMode::Fail },
    };
    for (const auto &[text, mode] : modes) {
        if (name == QLatin1String(text))
            return mode;
    }
    return std::nullopt;
}

} // namespace

DrawDesk::DrawDesk(StoreConnection &connection, TicketStore &tickets, ResultSource &results)
    : m_connection(connection), m_tickets(tickets), m_results(results)
{
}

void DrawDesk::setWinRule(const QString &gameId, WinRule rule)
{
    m_rules.insert(gameId, std::move(rule));
}

std::optional<Draw> DrawDesk::settleClosed(const TimedGame &game, const CyclePosition &position)
{
    const auto closedAtMs = [&position](qint64 cycle) {
        return (position.nextDrawSecs - CycleSeconds * (position.cycle - cycle)) * 1000;
    };
    const qint64 closed = position.cycle - 1;
    // An instance that does not lead settles nothing: a draw made is all it needs, and only a
    // draw missing makes it try to lead.
    if (!m_connection.leads()) {
        if (const auto made = m_tickets.drawFor(game.id, closed))
            return made;
    }
    bool closedWaits = true;
    if (m_rules.contains(game.id)) {
        // One look finds the older cycles still waiting and whether the closed one is among them.
        // Past the bound the closed one may be waiting unseen.
        QList<qint64> waiting = m_tickets.unsettledCycles(game.id, closed + 1, MaxCatchUpCycles + 1);
        closedWaits = waiting.removeAll(closed) > 0 || waiting.size() > MaxCatchUpCycles;
        for (qint64 cycle : waiting.first(qMin(waiting.size(), MaxCatchUpCycles)))
            settle(game, cycle, closedAtMs(cycle));
    }
    return settle(game, closed, closedAtMs(closed), closedWaits);
}

std::optional<Draw> DrawDesk::settle(const TimedGame &game, qint64 cycle, qint64 closedAtMs, bool mayHoldUnsettled)
{
    // Without a win rule there are no tickets to settle, and an existing draw needs no write:
    // once it is stored no ticket can join its cycle.
    const auto existing = m_tickets.drawFor(game.id, cycle);
    const auto rule = m_rules.constFind(game.id);
    if (existing && (rule == m_rules.constEnd() || !mayHoldUnsettled))
        return existing;
    // On a shared database one instance makes the draws and settles their tickets; the others
    // show what it made, once it has.
    if (!m_connection.tryLead())
        return existing;

    int result = 0;
    int bonus = 1;
    if (existing) {
        result = existing->result;
        bonus = existing->bonus;
    } else {
        // Forced values go to the first draw stored after they were set, oldest cycle first.
        result = m_forcedResults.contains(game.id) ? m_forcedResults.value(game.id)
                                                   : m_results.nextResult(game.id, game.pocketCount);
        bonus = nextBonus(game.id);
    }

    const TicketStore::WinOf winOf = [&rule, this](const Ticket &ticket, const Draw &draw) -> std::optional<Cents> {
        if (rule == m_rules.constEnd())
            return std::nullopt;
        return (*rule)(ticket, draw);
    };
    const auto settled = m_tickets.settleDraw(game.id, cycle, result, bonus, closedAtMs, winOf);
    if (!settled) {
        qCWarning(lcDraw) << "could not settle draw" << cycle << "of game" << game.id << settled.error;
        return std::nullopt;
    }
    // A forced value is used up only by the draw it went into.
    if (settled.value->created) {
        // The other instances broadcast it on their feeds as soon as they hear.
        m_connection.announce(DrawNotices::DrawChannel, game.id);
        m_forcedResults.remove(game.id);
        m_forcedBonuses.remove(game.id);
        qCInfo(lcDraw) << "game" << game.id << "draw" << cycle << "result" << settled.value->draw.result << "bonus"
                       << settled.value->draw.bonus;
    }
    return settled.value->draw;
}

void DrawDesk::forceNextResult(const QString &gameId, int result)
{
    m_forcedResults.insert(gameId, result);
}

void DrawDesk::forceNextBonus(const QString &gameId, int bonus)
{
    m_forcedBonuses.insert(gameId, bonus);
}

int DrawDesk::nextBonus(const QString &gameId) const
{
    return m_forcedBonuses.value(gameId, 1);
}

int DrawDesk::bonusVariable(const QString &gameId) const
{
    return nextBonus(gameId) > 1 ? BonusAnnouncedLook : PlainLook;
}

DrawBetMode DrawDesk::drawBetMode(const QString &gameId) const
{
    return m_modes.value(gameId, DrawBetMode::Normal);
}

void DrawDesk::setDrawBetMode(const QString &gameId, DrawBetMode mode)
{
    m_modes.insert(gameId, mode);
}

void DrawDesk::addControlActions(ControlService &control)
{
    control.addAction(QStringLiteral("force-next-result"), [this](const QJsonObject &request) {
        const auto game = drawnGame(request.value(QStringLiteral("game_id")).toString());
        if (!game)
            return ControlService::error(QStringLiteral("unknown game"));
        const auto number = integerIn(request.value(QStringLiteral("number")), 0, game->pocketCount - 1);
        if (!number)
            return ControlService::error(
                QStringLiteral("number must be a whole number from 0 to %1").arg(game->pocketCount - 1));
        forceNextResult(game->id, *number);
        return ControlService::ok();
    });
    control.addAction(QStringLiteral("force-next-bonus"), [this](const QJsonObject &request) {
        const auto game = drawnGame(request.value(QStringLiteral("game_id")).toString());
        if (!game)
            return ControlService::error(QStringLiteral("unknown game"));
        const auto bonus = integerIn(request.value(QStringLiteral("bonus")), 1, MaxBonus);
        if (!bonus)
            return ControlService::error(QStringLiteral("bonus must be a whole number from 1 to %1").arg(MaxBonus));
        forceNextBonus(game->id, *bonus);
        return ControlService::ok();
    });
    control.addAction(QStringLiteral("drawbet-mode"), [this](const QJsonObject &request) {
        const auto game = timedGame(request.value(QStringLiteral("game_id")).toString());
        if (!game)
            return ControlService::error(QStringLiteral("unknown game"));
        const auto mode = modeNamed(request.value(QStringLiteral("mode")).toString());
        if (!mode)
            return ControlService::error(QStringLiteral("mode must be normal, wait, garbage or fail"));
        setDrawBetMode(game->id, *mode);
        return ControlService::ok();
    });
}

} // namespace arcade::server
