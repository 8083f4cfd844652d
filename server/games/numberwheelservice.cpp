/*
 * Serves a timed wheel game over three endpoints by joining the wheel's rules to the shared ticket
 * desk and draw desk. The constructor gives the draw desk a win rule and registers playbet,
 * drawbet and claimallbet. A bet is parsed into a board and handed to the ticket desk; drawbet
 * reports the result and the caller's win on it; claimallbet takes the waiting wins and reports
 * the new balance. The last two may end early with a reply the ticket desk has already built.
 */
#include "games/numberwheelservice.h"

#include "games/drawdesk.h"
#include "games/gamecatalog.h"

#include "rules/NumberWheelRules.h"

namespace arcade::server {

namespace wheel = arcade::rules::numberwheel;

namespace {

const QString GameId = QStringLiteral("23");

const TimedGame &wheelGame()
{
    // The lookup is dereferenced unchecked, so GameId has to stay a timed game of the catalogue.
    static const TimedGame game = *timedGame(GameId);
    return game;
}

std::optional<QString> wheelRuleFault(const QList<double> &stakes)
{
    switch (wheel::checkTicket(stakes)) {
    case wheel::TicketFault::None:
        return std::nullopt;
    case wheel::TicketFault::WrongSpotCount:
    case wheel::TicketFault::BadStake:
        return QStringLiteral("Invalid bet_values");
    case wheel::TicketFault::OverSpotLimit:
        return QStringLiteral("Spot limit is %1").arg(wheel::SpotLimit);
    case wheel::TicketFault::BelowMinimum:
        return QStringLiteral("Minimum bet is %1").arg(wheel::MinimumTicket);
    }
    // Reached only if checkTicket returns a value the switch does not name; the ticket is then
    // refused, where nullopt would accept it.
    return QStringLiteral("Invalid bet_values");
}

} // namespace

std::optional<QList<double>> readStakes(const QString &text)
{
    return readNumberArray(text, wheel::SpotCount);
}

std::variant<StakeBoard, QString> readTicket(const QString &betValues, const QString &totalBet)
{
    return readStakeBoard(betValues, totalBet, wheel::SpotCount, wheelRuleFault);
}

NumberWheelService::NumberWheelService(GameService &games, Store &store, const Clock &clock)
    // A second of grace: the client's countdown runs up to a second behind the server's
    // (elapsed seconds are rounded down), and its last ticket leaves at 11 seconds left.
    : m_desk(games, store, clock, wheelGame(), { LastBetSecondsLeft - 1, DrawDueSecondsLeft }),
      m_draws(games.draws()),
      m_store(store)
{
    m_draws.setWinRule(GameId, [](const Ticket &ticket, const Draw &draw) -> std::optional<Cents> {
        QList<double> stakes;
        // Order matters: a stake's position in the list is the spot it lies on, so the array is
        // copied without skipping or sorting.
        for (const QJsonValue &value : ticket.betValues)
            stakes.append(value.toDouble());
        return toCents(wheel::win(stakes, draw.result, draw.bonus));
    });
    // The handlers capture this, so the service must stay alive at the same address while games
    // can still call them.
    games.addGameEndpoint(QStringLiteral("/game/playbet"), GameId, [this](const Account &a, const FormFields &f) {
        return m_desk.playBet(
            a, f, readTicket(f.value(QStringLiteral("bet_values")), f.value(QStringLiteral("total_bet"))));
    });
    games.addGameEndpoint(
        QStringLiteral("/game/drawbet"), GameId, [this](const Account &a, const FormFields &) { return drawBet(a); });
    games.addGameEndpoint(QStringLiteral("/game/claimallbet"), GameId,
        [this](const Account &a, const FormFields &) { return claimAllBet(a); });
}

GameReply NumberWheelService::drawBet(const Account &account)
{
    const auto asked = m_desk.askedDraw();
    if (const auto *standIn = std::get_if<GameReply>(&asked))
        return *standIn;
    const auto &[draw, now] = std::get<TicketDesk::AskedDraw>(asked);

    const auto ticket = m_store.tickets().ticketFor(account.id, GameId, draw.cycle);
    // No ticket on that draw and a ticket whose win is not set both show as 0.
    const Cents win = ticket ? ticket->win.value_or(0) : 0;
    // The history is read by the running cycle, not by draw.cycle, which may be an earlier one.
    const DrawHistory history = drawHistory(m_store.tickets(), GameId, now.cycle);
    return { QJsonObject {
                 { QStringLiteral("status"), true },
                 { QStringLiteral("usercredit"), toPoints(account.balance) },
                 { QStringLiteral("win_number"), draw.result },
                 { QStringLiteral("win_amount"), toPoints(win) },
                 { QStringLiteral("gamebonus"), draw.bonus },
                 { QStringLiteral("bonus_variable"), m_draws.bonusVariable(GameId) },
                 { QStringLiteral("next_draw"), drawTimestamp(now.nextDrawSecs) },
                 { QStringLiteral("dravelhistory"), history.results },
                 { QStringLiteral("dravelhistory_bonus"), history.bonuses },
                 { QStringLiteral("gameplay"), QString::number(draw.cycle) },
                 { QStringLiteral("fortune_finalposition"), draw.result },
             },
        std::nullopt };
}

GameReply NumberWheelService::claimAllBet(const Account &account)
{
    const auto taken = m_desk.take(account);
    if (const auto *refusal = std::get_if<GameReply>(&taken))
        return *refusal;
    // The balance comes from the take, since account still holds the figure from before it.
    return { QJsonObject { { QStringLiteral("status"), true },
                 { QStringLiteral("credit"), toPoints(std::get<TakenWins>(taken).balance) },
                 { QStringLiteral("dravelhistory"),
                     drawHistory(m_store.tickets(), GameId, m_desk.position().cycle).results } },
        std::nullopt };
}

} // namespace arcade::server
