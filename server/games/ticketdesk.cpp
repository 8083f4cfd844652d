/*
 * Turns a sent bet into a checked board, and runs the ticket, drawbet and take requests of one
 * timed game against the store and the clock. Text goes through the stake reader and the game's
 * own check. The resulting board, or the reason there is none, is handed to playBet, which books
 * it on the running cycle. The desk keeps no ticket or balance itself: each request reads the
 * clock and store again, and settles the last closed draw before it looks for wins.
 */
#include "games/ticketdesk.h"

#include "common/clock.h"
#include "games/drawdesk.h"
#include "games/stakereader.h"

#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTickets, "arcade.server.tickets")

namespace arcade::server {

namespace {

QJsonObject statusWait()
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("wait") } };
}

GameReply failure(const QString &msg)
{
    return { QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), msg } }, std::nullopt };
}

} // namespace

QJsonArray jsonArray(const QList<double> &numbers)
{
    QJsonArray array;
    for (double number : numbers)
        array.append(number);
    return array;
}

// All or nothing: one entry that is no number discards the whole list. Sign, size and fineness are
// not checked here, unlike in the stake reader, so -1 or 0.001 passes.
std::optional<QList<double>> readNumberArray(const QString &text, int count)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() != count)
        return std::nullopt;
    QList<double> numbers;
    for (const QJsonValue &value : array) {
        if (!value.isDouble())
            return std::nullopt;
        numbers.append(value.toDouble());
    }
    return numbers;
}

// The amounts and their sum are checked first, so 'check' sees a board of the right size in whole
// cents. It gets the stakes in points, while the total stays in cents.
std::variant<StakeBoard, QString> readStakeBoard(
    const QString &betValues, const QString &totalBet, int spotCount, const BoardCheck &check)
{
    const auto read = readStakes(betValues, spotCount, totalBet);
    if (const auto *fault = std::get_if<StakeFault>(&read)) {
        if (*fault == StakeFault::OverMaximum)
            return QStringLiteral("Spot limit is %1").arg(MaxAmountCents / 100);
        // What is left for the other text is a wrong count or a bad entry.
        const bool totalWrong = *fault == StakeFault::BadTotal || *fault == StakeFault::TotalMismatch;
        return totalWrong ? QStringLiteral("Total bet mismatch") : QStringLiteral("Invalid bet_values");
    }
    const Stakes &stakes = std::get<Stakes>(read);
    StakeBoard ticket { stakes.points(), stakes.total };
    if (const auto why = check(ticket.stakes))
        return *why;
    return ticket;
}

TicketDesk::TicketDesk(GameService &games, Store &store, const Clock &clock, TimedGame game, Timing timing)
    : m_game(std::move(game)), m_timing(timing), m_draws(games.draws()), m_store(store), m_clock(clock)
{
}

CyclePosition TicketDesk::position() const
{
    return cyclePosition(m_clock.nowMs(), m_store.settings().cycleOffset(m_game.id));
}

GameReply TicketDesk::refused(const QString &why, Cents balance)
{
    return { QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), why },
                 { QStringLiteral("credit"), toPoints(balance) } },
        std::nullopt };
}

GameReply TicketDesk::playBet(const Account &account, const FormFields &fields,
    const std::variant<StakeBoard, QString> &board, const QJsonArray &clientWins)
{
    // Read once and used for both the checks and the booking: a second reading could fall in the
    // next cycle, and the ticket would go on a draw it was not checked for.
    const CyclePosition now = position();
    if (const auto why = refusalFor(account, board, now)) {
        qCInfo(lcTickets) << "ticket of user" << account.id << "on game" << m_game.id << "refused:" << *why;
        return refused(*why, account.balance);
    }

    // A board that holds a reason instead of stakes was refused above, so this get cannot throw.
    const StakeBoard &stakes = std::get<StakeBoard>(board);
    const auto created = m_store.tickets().createTicket(account.id, m_game.id, now.cycle, jsonArray(stakes.stakes),
        stakes.total, std::nullopt, m_clock.nowMs(), clientWins);
    // 'account' was read before the stake was booked; the reply needs the balance as it is now, on
    // success and on failure alike.
    const auto after = m_store.accounts().accountById(account.id);
    const Cents balance = after ? after->balance : account.balance;
    if (!created) {
        // Lost a race with another request of the same user, or the store failed.
        const bool exists = m_store.tickets().ticketFor(account.id, m_game.id, now.cycle).has_value();
        qCWarning(lcTickets) << "ticket of user" << account.id << "on game" << m_game.id
                             << "not stored:" << created.error;
        return refused(exists ? QStringLiteral("Ticket exists") : QStringLiteral("Server busy, try again"), balance);
    }

    // The server's ledger decides; the client's own figure is only compared.
    bool ok = false;
    // Text that is no number leaves 'ok' false and skips the comparison. A difference is logged
    // and changes nothing in the reply.
    const double claimed = fields.value(QStringLiteral("current_balance")).toDouble(&ok);
    if (ok && toCents(claimed) != balance)
        qCInfo(lcTickets) << "user" << account.id << "reported balance" << claimed << "but holds" << toPoints(balance);
    qCInfo(lcTickets) << "ticket" << *created.value << "of user" << account.id << "on game" << m_game.id << "draw"
                      << now.cycle << "stake" << toPoints(stakes.total);
    return { QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("credit"), toPoints(balance) } },
        std::nullopt };
}

// The first reason found wins, so the order decides what the client is told: an unreadable board
// is refused before the clock or the store is asked.
std::optional<QString> TicketDesk::refusalFor(
    const Account &account, const std::variant<StakeBoard, QString> &board, const CyclePosition &now)
{
    if (const auto *why = std::get_if<QString>(&board))
        return *why;

    // With a limit of 5, a ticket at 5 seconds left is taken and one at 4 is refused.
    if (CycleSeconds - now.elapsed < m_timing.betsCloseSecondsLeft)
        return QStringLiteral("No more bets");
    // The draw that closed last may hold a win of this user that is still to be taken.
    m_draws.settleClosed(m_game, now);
    // Only when the clock stepped back onto a cycle already drawn: its result is known.
    if (m_store.tickets().drawFor(m_game.id, now.cycle))
        return QStringLiteral("No more bets");
    if (m_store.tickets().untakenWin(account.id, m_game.id, now.cycle))
        return QStringLiteral("win_exists");
    if (m_store.tickets().ticketFor(account.id, m_game.id, now.cycle))
        return QStringLiteral("Ticket exists");
    // A stake equal to the whole balance passes.
    if (account.balance < std::get<StakeBoard>(board).total)
        return QStringLiteral("Insufficient balance");
    return std::nullopt;
}

// A test mode other than Normal answers before the clock is read or a draw settled.
std::variant<TicketDesk::AskedDraw, GameReply> TicketDesk::askedDraw()
{
    switch (m_draws.drawBetMode(m_game.id)) {
    case DrawBetMode::Normal:
        break;
    case DrawBetMode::Wait:
        return GameReply { statusWait(), std::nullopt };
    case DrawBetMode::Garbage:
        return GameReply { {}, QByteArrayLiteral("<html><body>502 Bad Gateway</body></html>") };
    case DrawBetMode::Fail:
        return failure(QStringLiteral("fail"));
    }

    const CyclePosition now = position();
    // Unlike the bet limit this one includes its own second: with 10, a request at 10 seconds left
    // waits, and one at 11 gets the draw that closed last.
    if (CycleSeconds - now.elapsed <= m_timing.drawDueSecondsLeft)
        return GameReply { statusWait(), std::nullopt };
    const auto draw = m_draws.settleClosed(m_game, now);
    if (!draw)
        return GameReply { statusWait(), std::nullopt };
    return AskedDraw { *draw, now };
}

std::variant<TakenWins, GameReply> TicketDesk::take(const Account &account)
{
    // Settled first so that a win on the draw just closed is part of this take. The result is not
    // looked at: wins of earlier draws can be taken even when this one is not there yet.
    m_draws.settleClosed(m_game, position());
    const auto taken = m_store.tickets().takeWins(account.id, m_game.id, m_clock.nowMs());
    if (!taken) {
        qCWarning(lcTickets) << "take of user" << account.id << "on game" << m_game.id << "failed:" << taken.error;
        return failure(QStringLiteral("Server busy"));
    }
    // The store call succeeded but found nothing to take, which the client hears as a different
    // message from a failed one.
    if (taken.value->tickets == 0)
        return failure(QStringLiteral("No win"));
    qCInfo(lcTickets) << "user" << account.id << "took" << toPoints(taken.value->total) << "from"
                      << taken.value->tickets << "tickets on game" << m_game.id;
    return *taken.value;
}

} // namespace arcade::server
