#pragma once

#include "games/gamecatalog.h"
#include "games/gameservice.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace arcade::server {

class Clock;
class DrawDesk;

// A per-spot array as sent: a JSON array of exactly 'count' plain numbers. Anything else is none.
std::optional<QList<double>> readNumberArray(const QString &text, int count);
QJsonArray jsonArray(const QList<double> &numbers);

// A ticket's stakes as the game port reads them (through the stake reader): every stake in whole
// cents, 'total' their sum.
struct StakeBoard {
    QList<double> stakes;
    Cents total = 0;
};
// Why a game's own rules refuse a board of the right size, or nothing.
using BoardCheck = std::function<std::optional<QString>(const QList<double> &stakes)>;
// 'bet_values' a board of 'spotCount' stakes as the stake reader takes them, with 'total_bet'
// their sum, that 'check' (the game's own rules) then accepts; either that or why not.
std::variant<StakeBoard, QString> readStakeBoard(
    const QString &betValues, const QString &totalBet, int spotCount, const BoardCheck &check);

// The ticket, draw and take work every timed game does alike, for one game: the checks a ticket
// passes before it is booked with its stake, the draw a drawbet is about, and the take. The
// games only read their boards and word their replies.
class TicketDesk
{
public:
    struct Timing {
        // No ticket is taken with fewer seconds than this left in the cycle; 0 takes one up to
        // the cycle end. Either way a ticket goes on the draw running when its request arrives.
        int betsCloseSecondsLeft = 0;
        // From this many seconds left a drawbet is about the running draw, and waits for it to
        // close; asked earlier (the retries after a cycle end) it is about the draw before.
        int drawDueSecondsLeft = 0;
    };

    // The settled draw a drawbet is about, and when it was asked.
    struct AskedDraw {
        Draw draw;
        CyclePosition now;
    };

    TicketDesk(GameService &games, Store &store, const Clock &clock, TimedGame game, Timing timing);

    CyclePosition position() const;

    // Checks the ticket and books it on the running draw, its stake in the same transaction:
    // {"status":true,"credit"} or a refusal. 'clientWins' is kept with the ticket as sent.
    GameReply playBet(const Account &account, const FormFields &fields, const std::variant<StakeBoard, QString> &board,
        const QJsonArray &clientWins = {});
    // The draw a drawbet asks about, or the reply that stands for it: "wait", or a fault a test
    // asked for.
    std::variant<AskedDraw, GameReply> askedDraw();
    // Books every win of the account that awaits its take, each exactly once, and what that made
    // of the balance; or the refusal: {"status":false,"msg":"No win"} when nothing awaits, so a
    // repeated take books nothing and leaves the client's Take as it was.
    std::variant<TakenWins, GameReply> take(const Account &account);

    static GameReply refused(const QString &why, Cents balance);

private:
    std::optional<QString> refusalFor(
        const Account &account, const std::variant<StakeBoard, QString> &board, const CyclePosition &now);

    TimedGame m_game;
    Timing m_timing;
    DrawDesk &m_draws;
    Store &m_store;
    const Clock &m_clock;
};

} // namespace arcade::server
