/*
 * Takes tickets on one timed wheel game, reports the draw that closed last and pays out wins. The
 * constructor hooks the three handlers into GameService and gives the draw desk the rule that
 * turns a stored ticket and a draw into a win. The handlers work out the running cycle from the
 * clock and the store, have the closed draw settled, and then read or book in the store. playBet
 * leaves the checks to refusalFor, which reads the ticket through readTicket. Amounts are compared
 * and summed in hundredths and go out as points.
 */
#include "numberwheelservice.h"

#include "clock.h"
#include "drawdesk.h"
#include "gamecatalog.h"

#include "rules/NumberWheelRules.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcWheel, "arcade.server.numberwheel")

namespace arcade::server {

namespace wheel = arcade::rules::numberwheel;

namespace {

const QString GameId = QStringLiteral("23");

const TimedGame &wheelGame()
{
    static const TimedGame game = *timedGame(GameId);
    return game;
}

QJsonObject statusWait()
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("wait") } };
}

} // namespace

// Reads a JSON array with one number per spot, all or nothing: a wrong count or one entry such as
// "5" in quotes refuses the whole board. Whether the numbers are valid stakes is left to
// readTicket.
std::optional<QList<double>> readStakes(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() != wheel::SpotCount)
        return std::nullopt;
    QList<double> stakes;
    for (const QJsonValue &value : array) {
        if (!value.isDouble())
            return std::nullopt;
        stakes.append(value.toDouble());
    }
    return stakes;
}

namespace {

// Balances are kept in hundredths; a stake finer than that could not be booked exactly.
bool isWholeCents(double points)
{
    // The tolerance absorbs binary rounding: 0.29 * 100 comes out a hair below 29 and passes,
    // while 0.125 gives 12.5, which is 0.5 from the nearest whole number, and fails.
    return std::abs(points * 100.0 - std::round(points * 100.0)) < 1e-6;
}

} // namespace

// Gives either the checked board or the message for the player. The wheel's own rules come first,
// then whole cents, and last the client's total against the sum made here.
std::variant<StakeBoard, QString> readTicket(const QString &betValues, const QString &totalBet)
{
    const auto board = readStakes(betValues);
    if (!board)
        return QStringLiteral("Invalid bet_values");
    switch (wheel::checkTicket(*board)) {
    case wheel::TicketFault::None:
        break;
    case wheel::TicketFault::WrongSpotCount:
    case wheel::TicketFault::BadStake:
        return QStringLiteral("Invalid bet_values");
    case wheel::TicketFault::OverSpotLimit:
        return QStringLiteral("Spot limit is %1").arg(wheel::SpotLimit);
    case wheel::TicketFault::BelowMinimum:
        return QStringLiteral("Minimum bet is %1").arg(wheel::MinimumTicket);
    }
    StakeBoard ticket;
    for (double stake : *board) {
        if (!isWholeCents(stake))
            return QStringLiteral("Invalid bet_values");
        // Summing whole cents keeps the total exact: ten stakes of 0.1 make 100, where adding the
        // doubles would end just below 1.
        ticket.total += toCents(stake);
        ticket.stakes.append(stake);
    }
    bool ok = false;
    const double claimedTotal = totalBet.toDouble(&ok);
    if (!ok || !std::isfinite(claimedTotal) || toCents(claimedTotal) != ticket.total)
        return QStringLiteral("Total bet mismatch");
    return ticket;
}

// The endpoint handlers capture this, so the service must neither move nor go away while games can
// still call them. The win rule captures nothing and gets all it needs from the ticket and the
// draw.
NumberWheelService::NumberWheelService(GameService &games, Store &store, const Clock &clock)
    : m_draws(games.draws()), m_store(store), m_clock(clock)
{
    m_draws.setWinRule(GameId, [](const QJsonArray &betValues, const Draw &draw) -> std::optional<Cents> {
        QList<double> stakes;
        for (const QJsonValue &value : betValues)
            stakes.append(value.toDouble());
        return toCents(wheel::win(stakes, draw.result, draw.bonus));
    });
    games.addGameEndpoint(QStringLiteral("/game/playbet"), GameId,
        [this](const Account &a, const FormFields &f) { return playBet(a, f); });
    games.addGameEndpoint(
        QStringLiteral("/game/drawbet"), GameId, [this](const Account &a, const FormFields &) { return drawBet(a); });
    games.addGameEndpoint(QStringLiteral("/game/claimallbet"), GameId,
        [this](const Account &a, const FormFields &) { return claimAllBet(a); });
}

CyclePosition NumberWheelService::position() const
{
    return cyclePosition(m_clock.nowMs(), m_store.cycleOffset(GameId));
}

GameReply NumberWheelService::playBet(const Account &account, const FormFields &fields)
{
    // Taken once for both the checks and the booking. Read again later, the cycle could have
    // turned and the ticket would go to a draw that was never checked.
    const CyclePosition now = position();
    QJsonArray stakes;
    Cents total = 0;
    if (const auto why = refusalFor(account, fields, now, &stakes, &total)) {
        qCInfo(lcWheel) << "ticket of user" << account.id << "refused:" << *why;
        return { QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), *why },
                     { QStringLiteral("credit"), toPoints(account.balance) } },
            std::nullopt };
    }

    const auto created
        = m_store.createTicket(account.id, GameId, now.cycle, stakes, total, std::nullopt, m_clock.nowMs());
    // account was read before the booking, so the balance is fetched again; if that fails, the
    // older figure is sent.
    const auto after = m_store.accountById(account.id);
    const Cents balance = after ? after->balance : account.balance;
    if (!created) {
        // Lost a race with another request of the same user, or the store failed.
        const bool exists = m_store.ticketFor(account.id, GameId, now.cycle).has_value();
        const QString why = exists ? QStringLiteral("Ticket exists") : QStringLiteral("Server busy, try again");
        qCWarning(lcWheel) << "ticket of user" << account.id << "not stored:" << created.error;
        return { QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), why },
                     { QStringLiteral("credit"), toPoints(balance) } },
            std::nullopt };
    }

    // The server's ledger decides; the client's own figure is only compared.
    bool ok = false;
    const double claimed = fields.value(QStringLiteral("current_balance")).toDouble(&ok);
    if (ok && toCents(claimed) != balance)
        qCInfo(lcWheel) << "user" << account.id << "reported balance" << claimed << "but holds" << toPoints(balance);
    qCInfo(lcWheel) << "ticket" << *created.value << "of user" << account.id << "on draw" << now.cycle << "stake"
                    << toPoints(total);
    return { QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("credit"), toPoints(balance) } },
        std::nullopt };
}

// Returns the first reason against the ticket, or nullopt. stakes and total are filled as soon as
// the ticket reads well, so they may be set even when a later check refuses. It also settles the
// closed draw, which the check for an untaken win relies on.
std::optional<QString> NumberWheelService::refusalFor(
    const Account &account, const FormFields &fields, const CyclePosition &now, QJsonArray *stakes, Cents *total)
{
    if (account.blocked)
        return QStringLiteral("User blocked");
    if (m_store.isGameBlocked(GameId))
        return QStringLiteral("Game blocked");

    const auto ticket
        = readTicket(fields.value(QStringLiteral("bet_values")), fields.value(QStringLiteral("total_bet")));
    if (const auto *why = std::get_if<QString>(&ticket))
        return *why;
    const StakeBoard &board = std::get<StakeBoard>(ticket);
    for (double stake : board.stakes)
        stakes->append(stake);
    *total = board.total;
    const Cents sum = board.total;

    // A second of grace: the client's countdown runs up to a second behind the server's
    // (elapsed seconds are rounded down), and its last ticket leaves at 11 seconds left.
    if (CycleSeconds - now.elapsed < LastBetSecondsLeft - 1)
        return QStringLiteral("No more bets");
    // The draw that closed last may hold a win of this user that is still to be taken.
    m_draws.settleClosed(wheelGame(), now);
    // A draw already stored for the running cycle has a fixed result, so betting ends even with
    // time left.
    if (m_store.drawFor(GameId, now.cycle))
        return QStringLiteral("No more bets");
    if (m_store.untakenWin(account.id, GameId, now.cycle))
        return QStringLiteral("win_exists");
    // One ticket per user and draw. Two requests at once can both get past this, and playBet then
    // handles the one that createTicket turns down.
    if (m_store.ticketFor(account.id, GameId, now.cycle))
        return QStringLiteral("Ticket exists");
    if (account.balance < sum)
        return QStringLiteral("Insufficient balance");
    return std::nullopt;
}

GameReply NumberWheelService::drawBet(const Account &account)
{
    switch (m_draws.drawBetMode(GameId)) {
    case DrawBetMode::Normal:
        break;
    case DrawBetMode::Wait:
        return { statusWait(), std::nullopt };
    case DrawBetMode::Garbage:
        // The second member carries a raw body that is not JSON; the other replies here leave it
        // unset.
        return { {}, QByteArrayLiteral("<html><body>502 Bad Gateway</body></html>") };
    case DrawBetMode::Fail:
        return { QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), QStringLiteral("fail") } },
            std::nullopt };
    }

    const CyclePosition now = position();
    if (CycleSeconds - now.elapsed <= DrawDueSecondsLeft)
        return { statusWait(), std::nullopt };
    const auto draw = m_draws.settleClosed(wheelGame(), now);
    if (!draw)
        return { statusWait(), std::nullopt };

    // Looked up by the draw's own cycle, not the running one. No ticket, or one without a win set,
    // is reported as 0.
    const auto ticket = m_store.ticketFor(account.id, GameId, draw->cycle);
    const Cents win = ticket ? ticket->win.value_or(0) : 0;
    const DrawHistory history = drawHistory(m_store, GameId, now.cycle);
    return { QJsonObject {
                 { QStringLiteral("status"), true },
                 { QStringLiteral("usercredit"), toPoints(account.balance) },
                 { QStringLiteral("win_number"), draw->result },
                 { QStringLiteral("win_amount"), toPoints(win) },
                 { QStringLiteral("gamebonus"), draw->bonus },
                 { QStringLiteral("bonus_variable"), m_draws.bonusVariable(GameId) },
                 { QStringLiteral("next_draw"), drawTimestamp(now.nextDrawSecs) },
                 { QStringLiteral("dravelhistory"), history.results },
                 { QStringLiteral("dravelhistory_bonus"), history.bonuses },
                 { QStringLiteral("gameplay"), QString::number(draw->cycle) },
                 { QStringLiteral("fortune_finalposition"), draw->result },
             },
        std::nullopt };
}

GameReply NumberWheelService::claimAllBet(const Account &account)
{
    const CyclePosition now = position();
    // Settled first so that a draw which closed a moment ago has its wins on record; otherwise
    // they would be missed by this take.
    m_draws.settleClosed(wheelGame(), now);
    const auto taken = m_store.takeWins(account.id, GameId, m_clock.nowMs());
    if (!taken) {
        qCWarning(lcWheel) << "take of user" << account.id << "failed:" << taken.error;
        return { QJsonObject {
                     { QStringLiteral("status"), false }, { QStringLiteral("msg"), QStringLiteral("Server busy") } },
            std::nullopt };
    }
    if (taken.value->tickets == 0)
        return { QJsonObject {
                     { QStringLiteral("status"), false }, { QStringLiteral("msg"), QStringLiteral("No win") } },
            std::nullopt };
    qCInfo(lcWheel) << "user" << account.id << "took" << toPoints(taken.value->total) << "from" << taken.value->tickets
                    << "tickets";
    // The credit comes from the take itself, since account.balance dates from before it.
    return { QJsonObject { { QStringLiteral("status"), true },
                 { QStringLiteral("credit"), toPoints(taken.value->balance) },
                 { QStringLiteral("dravelhistory"), drawHistory(m_store, GameId, now.cycle).results } },
        std::nullopt };
}

} // namespace arcade::server
