/*
 * Runs two timed roulette games with one set of handlers, each game having its own Table of
 * catalogue entry, board rules and ticket desk. The constructor calls addTable per game, which
 * builds the Table, gives the draw desk a win rule for it and registers three endpoints bound to
 * its address. A bet is parsed into a board and passed to that table's desk along with the
 * client's own win list; the win rule later works out the amount from the stored stakes and uses
 * the list for a logged comparison. drawBet shows the wins not yet taken, and claimAllBet takes
 * them.
 */
#include "games/roulettetableservice.h"

#include "games/drawdesk.h"
#include "games/gamecatalog.h"

#include "rules/GameCatalog.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcTable, "arcade.server.roulette")

namespace arcade::server {

namespace roulette = arcade::rules::roulette;

namespace {

// The table's own rule, on a board the stake reader took: a ticket reaches the table minimum.
std::optional<QString> tableRuleFault(const QList<double> &stakes)
{
    // Summed in cents because fractions drift as doubles: ten stakes of 0.1 add up to just under 1
    // and would miss a minimum of 1.
    Cents total = 0;
    for (double stake : stakes)
        total += toCents(stake);
    if (total < toCents(TableMinimumTicket))
        return QStringLiteral("Minimum bet is %1").arg(TableMinimumTicket);
    return std::nullopt;
}

// The win list as sent, one entry per number the table can draw; empty when it is not that.
QJsonArray readClientWins(const QString &text, int pocketCount)
{
    const auto wins = readNumberArray(text, pocketCount);
    if (!wins)
        return {};
    // One non-finite entry drops the whole list. The empty array then means "no list", which
    // playBet logs and the size test in tableWin skips.
    for (double win : *wins)
        if (!std::isfinite(win))
            return {};
    return jsonArray(*wins);
}

std::optional<Cents> tableWin(const TimedGame &game, roulette::BoardRules board, const Ticket &ticket, const Draw &draw)
{
    QList<double> stakes;
    for (const QJsonValue &value : ticket.betValues)
        stakes.append(value.toDouble());
    // Whole-cent stakes times whole-number factors: the plain win is whole cents, and the bonus
    // multiplies it exactly.
    const Cents plain = toCents(roulette::winFor(board, stakes, draw.result));
    // The client's list is compared without any bonus factor, so only draws with bonus 1 are
    // checked. The size test also covers a ticket stored with an empty list.
    if (draw.bonus == 1 && draw.result < ticket.clientWins.size()) {
        const double claimed = ticket.clientWins.at(draw.result).toDouble();
        // A mismatch is only logged; the amount returned below stays the one computed here.
        if (toCents(claimed) != plain)
            qCWarning(lcTable) << "ticket" << ticket.id << "of game" << game.id << "on" << draw.result << "won"
                               << toPoints(plain) << "but its client reckoned" << claimed;
    }
    // A plain win of 350 cents on a draw with bonus 3 comes to 1050.
    return plain * draw.bonus;
}

} // namespace

std::variant<StakeBoard, QString> readTableTicket(
    roulette::Layout layout, const QString &betValues, const QString &totalBet)
{
    return readStakeBoard(betValues, totalBet, roulette::spotCount(layout), tableRuleFault);
}

struct RouletteTableService::Table {
    TimedGame game;
    roulette::BoardRules board;
    TicketDesk desk;
};

RouletteTableService::RouletteTableService(GameService &games, Store &store, const Clock &clock)
    : m_store(store), m_draws(games.draws())
{
    addTable(games, clock, rules::gameid::TimedTable32);
    addTable(games, clock, rules::gameid::TimedTable33);
}

// Defaulted here and not in the header because destroying the unique_ptr elements needs the
// complete Table type.
RouletteTableService::~RouletteTableService() = default;

void RouletteTableService::addTable(GameService &games, const Clock &clock, const QString &gameId)
{
    // This lookup and the boardRules one below are dereferenced unchecked, so gameId must be known
    // to both.
    const TimedGame game = *timedGame(gameId);
    // The 0 is the number of seconds left at which betting ends, so tickets are taken until the
    // cycle closes; DrawDueSecondsLeft decides which draw a drawbet is about.
    m_tables.push_back(std::make_unique<Table>(Table {
        game, *roulette::boardRules(gameId), TicketDesk(games, m_store, clock, game, { 0, DrawDueSecondsLeft }) }));
    // The address stays good when the next table is added: a growing vector moves the unique_ptr,
    // not the Table it owns.
    Table *table = m_tables.back().get();

    m_draws.setWinRule(gameId,
        [table](const Ticket &ticket, const Draw &draw) { return tableWin(table->game, table->board, ticket, draw); });
    games.addGameEndpoint(QStringLiteral("/game/playbet"), gameId,
        [this, table](const Account &a, const FormFields &f) { return playBet(*table, a, f); });
    games.addGameEndpoint(QStringLiteral("/game/drawbet"), gameId,
        [this, table](const Account &a, const FormFields &) { return drawBet(*table, a); });
    games.addGameEndpoint(QStringLiteral("/game/claimallbet"), gameId,
        [this, table](const Account &a, const FormFields &) { return claimAllBet(*table, a); });
}

GameReply RouletteTableService::playBet(Table &table, const Account &account, const FormFields &fields)
{
    const auto board = readTableTicket(
        table.board.layout, fields.value(QStringLiteral("bet_values")), fields.value(QStringLiteral("total_bet")));
    const QJsonArray clientWins = readClientWins(fields.value(QStringLiteral("win_values")), table.game.pocketCount);
    // A missing list never stops the bet. The note is written only for a board that was accepted,
    // since otherwise board carries the refusal text and the desk gets that instead.
    if (clientWins.isEmpty() && std::holds_alternative<StakeBoard>(board))
        qCInfo(lcTable) << "ticket of user" << account.id << "on game" << table.game.id << "came without a win list";
    return table.desk.playBet(account, fields, board, clientWins);
}

GameReply RouletteTableService::drawBet(Table &table, const Account &account)
{
    const auto asked = table.desk.askedDraw();
    if (const auto *standIn = std::get_if<GameReply>(&asked))
        return *standIn;
    const auto &[draw, now] = std::get<TicketDesk::AskedDraw>(asked);

    // What the take will book, so that the count-up shows it: this draw's win and any earlier
    // one still waiting.
    const Cents win = m_store.tickets().untakenWinTotal(account.id, table.game.id, now.cycle);
    const DrawHistory history = drawHistory(m_store.tickets(), table.game.id, now.cycle);
    return { QJsonObject {
                 { QStringLiteral("status"), true },
                 { QStringLiteral("usercredit"), toPoints(account.balance) },
                 { QStringLiteral("win_number"), draw.result },
                 { QStringLiteral("win_amount"), toPoints(win) },
                 { QStringLiteral("gamebonus"), draw.bonus },
                 { QStringLiteral("next_draw"), drawTimestamp(now.nextDrawSecs) },
                 { QStringLiteral("amruolhistory"), history.results },
                 { QStringLiteral("amruolhistory_bonus"), history.bonuses },
                 { QStringLiteral("gameplay"), QString::number(draw.cycle) },
             },
        std::nullopt };
}

GameReply RouletteTableService::claimAllBet(Table &table, const Account &account)
{
    const auto taken = table.desk.take(account);
    if (const auto *refusal = std::get_if<GameReply>(&taken))
        return *refusal;
    // The credit is the balance after the take, not the one in account, and the position is read
    // afresh for the history.
    return { QJsonObject {
                 { QStringLiteral("status"), true },
                 { QStringLiteral("credit"), toPoints(std::get<TakenWins>(taken).balance) },
                 { QStringLiteral("amruolhistory"),
                     drawHistory(m_store.tickets(), table.game.id, table.desk.position().cycle).results },
                 { QStringLiteral("bonus"), m_draws.nextBonus(table.game.id) },
             },
        std::nullopt };
}

} // namespace arcade::server
