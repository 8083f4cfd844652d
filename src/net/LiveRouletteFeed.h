#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The live roulette's feed messages: what the server's feed says, read defensively, and the
// bets the client sends over it (the greeting before them is protocol/FeedGreeting.h).
// Nothing here touches a socket.
namespace livefeed {

// Both histories always hold this many entries, oldest first; Absent marks a missing one.
inline constexpr int HistoryLength = 10;
inline constexpr int Absent = -1;

// "initial_start": how far the draw under way has gone.
struct InitialStart {
    int timeLeft = 0;
    QList<int> history;
    QList<double> bonusHistory;
};
// "start_timer": a new draw starts now.
struct StartTimer {
    QList<int> history;
    QList<double> bonusHistory;
};
// "win_no": the draw's number, 0 to 37 (37 is the double zero).
struct WinNumber {
    int number = 0;
};
// "game idle": the server ends the game.
struct GameIdle {
};
using Message = std::variant<InitialStart, StartTimer, WinNumber, GameIdle>;

// Nothing for a message that is not JSON, names no message we know, or lacks a value the
// screen needs or carries one no draw could have: a time left that is no whole number of
// seconds within a day, a result that is no number or is off the wheel. The histories are
// only shown, so they never make a message unreadable: one of the wrong length or with odd
// entries is made exactly HistoryLength long, odd entries Absent (bonuses 0).
std::optional<Message> readMessage(const QByteArray &message);

struct Bets {
    double uid = 0;
    QString playId;
    QString dev;
    double totalBet = 0;
    double currentBalance = 0;
    QList<double> betValues;
    QList<double> winValues;
    QString agentId;
    QString stockId;
};
// The "values" message; the play id goes as a number whenever it reads as one.
QByteArray betsMessage(const Bets &bets);

} // namespace livefeed
