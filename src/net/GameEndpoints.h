#pragma once

#include "net/FormFields.h"
#include "rules/GameCatalog.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace endpoint {
inline const QString StartGame = QStringLiteral("/game/startgame");
inline const QString PreStart = QStringLiteral("/game/prestart");
inline const QString PlayBet = QStringLiteral("/game/playbet");
inline const QString DrawBet = QStringLiteral("/game/drawbet");
inline const QString ClaimAllBet = QStringLiteral("/game/claimallbet");
inline const QString UpdateTime = QStringLiteral("/game/updatetime");
inline const QString Recall = QStringLiteral("/game/recall");
} // namespace endpoint

// The catalogue's ids under the name the client has always used for them.
namespace gameid {
using arcade::rules::gameid::LiveRoulette;
using arcade::rules::gameid::NumberWheel;
using arcade::rules::gameid::SpinRoulette;
using arcade::rules::gameid::ThreeWheel;
using arcade::rules::gameid::TimedTable32;
using arcade::rules::gameid::TimedTable33;

// The games played through startgame, playbet, drawbet and claimallbet: 23, 32 and 33.
bool isTimedGame(const QString &gameId);
// Entries of a per-spot array ("bet_values", "playdetails") of a known game; 0 for an unknown id.
int ticketSpotCount(const QString &gameId);
// Pockets a result can name ("00" is 37) of a known game; 0 for an unknown id.
int pocketCount(const QString &gameId);
} // namespace gameid

inline constexpr int DrawCycleSeconds = arcade::rules::TimedCycleSeconds;

// A list of numbers as JSON array text without spaces, each in its shortest form: "[0,5,2.5]".
QString numberArrayText(const QList<double> &values);
// True when every entry is above 0; an empty list is no full house.
bool isFullHouse(const QList<double> &betValues);
// "hh:mm" of a "YYYY-MM-DD hh:mm:ss" timestamp (characters 11 to 15); empty when the text is
// too short or those characters are not two digits, a colon and two digits.
QString nextDrawHoursMinutes(const QString &timestamp);

// One bet spot of a ticket, in the game's spot order.
struct TicketSpot {
    double bet = 0;
    QList<int> covered; // the pockets the spot covers; unused on the number wheel
    double payout = 0; // the factor applied to the bet when a covered pocket comes
};
QList<double> betValues(const QList<TicketSpot> &spots);
// Entry n: what the ticket wins if pocket n comes, the sum of bet x payout over the spots
// covering n. A spot listing n twice still counts once.
QList<double> winValues(const QList<TicketSpot> &spots, int pocketCount);

FormFields startGameFields(double uid, const QString &gameId);
FormFields preStartFields(const QString &gameId);
FormFields drawBetFields(double uid, const QString &gameId, const QString &dev);
FormFields claimAllBetFields(double uid, const QString &gameId, const QString &dev);
FormFields updateTimeFields(const QString &gameId);

// The ticket of the number wheel (23) and the timed tables (32, 33).
struct TimedTicket {
    double uid = 0;
    QString gameId;
    QString dev;
    QList<TicketSpot> spots; // exactly ticketSpotCount(gameId) of them
    double currentBalance = 0; // already net of the stakes
};
// "total_bet" is the sum of the spots' bets, so it cannot disagree with "bet_values"; the
// tables add "win_values". Nothing rather than a malformed ticket: a game without this ticket,
// the wrong number of spots, a bet below 0 or not finite, a payout not finite, a covered pocket
// off the table.
std::optional<FormFields> timedPlayBetFields(const TimedTicket &ticket);

// The spin roulette's ticket (game 11): bets, the result the device drew and its win.
struct SpinTicket {
    double uid = 0;
    QString dev;
    QList<double> betValues; // exactly ticketSpotCount(gameid::SpinRoulette) entries
    double currentBalance = 0;
    QString playId; // "uniqid": the play id of the latest prestart or playbet reply
    double won = 0;
    int winPosition = 0; // 0 to 36; the spin roulette never draws 00
};
// "bet" is the sum of the bets and "bonus" always 1. Nothing for the wrong number of entries,
// a bet below 0 or not finite, a win not finite or below 0, a position off the wheel or an
// empty play id.
std::optional<FormFields> spinPlayBetFields(const SpinTicket &ticket);

// startgame (23, 32, 33).
struct StartGameRefused {
    QString message;
};
struct StartGameAccepted {
    double userCredit = 0;
    int gameTime = 0; // seconds gone in the current cycle, 0 to 60
    int winPosition = -1; // -1: no result yet
    double totalBet = 0;
    double winAmount = 0; // above 0: a win awaits its take
    double flag = 0;
    QList<double> playDetails; // ticketSpotCount(gameId) entries
    QList<int> history; // newest first; never empty: [-1] when no result exists
    QString nextDraw; // the full timestamp
    int bonusVariable = 1; // number wheel only: the centre's visual state
    double bonus = 1; // tables only
    QJsonObject stored; // keys kept as sent, with no behaviour on them

    bool ticketHeld() const { return flag == 1 || flag == 3; }
};
using StartGameReply = std::variant<StartGameRefused, StartGameAccepted>;
// Nothing when unreadable: not an object, a needed key missing, a value out of its range
// (a game time outside 0..60, per-spot bets of the wrong length, a history that is not a list
// of the game's numbers), or a game without a start.
std::optional<StartGameReply> readStartGameReply(const QString &text, const QString &gameId);

// The spin roulette's outcome settings.
struct SpinSettings {
    static inline const QString PlayerSetting = QStringLiteral("player_setting");
    static inline const QString Percentage = QStringLiteral("percentage");

    QString setting;
    double autoBonus = 0;
    double bonus = 1;
    double margin = 0; // read only with "percentage"
    std::optional<double> user;
    QString userSetting; // read only with "player_setting"

    // The setting in force for this player: a "player_setting" aimed at this uid takes the
    // user's own setting; aimed at someone else it stays "player_setting".
    QString effectiveSetting(double uid) const;
};

// prestart (9, 11, 8).
struct PreStartRefused {
    QString message;
};
struct PreStartAccepted {
    double credit = 0;
    QString playId; // as sent: a number in its shortest form, or text
    QString tripleGameId; // game 8 only
    std::optional<SpinSettings> spin; // game 11 only
};
using PreStartReply = std::variant<PreStartRefused, PreStartAccepted>;
std::optional<PreStartReply> readPreStartReply(const QString &text, const QString &gameId);

// playbet of the number wheel and the timed tables.
struct TicketAccepted {
};
// Any refusal but "Expired" ("win_exists", "No more bets", ...): the bet was not booked.
struct TicketRefused {
    QString msg;
    double credit = 0;
};
struct TicketExpired {
};
// A status neither true nor false: the game closes.
struct TicketStatusUnknown {
};
using TimedPlayBetReply = std::variant<TicketAccepted, TicketRefused, TicketExpired, TicketStatusUnknown>;
std::optional<TimedPlayBetReply> readTimedPlayBetReply(const QString &text);

// playbet of the spin roulette.
struct SpinBetAccepted {
    double credit = 0;
    QString playId;
    SpinSettings settings;
};
struct SpinBetRefused {
    QString message;
};
using SpinPlayBetReply = std::variant<SpinBetAccepted, SpinBetRefused>;
std::optional<SpinPlayBetReply> readSpinPlayBetReply(const QString &text);

// drawbet (23, 32, 33).
struct DrawWait {
};
struct DrawResult {
    double userCredit = 0;
    int winNumber = 0; // 0..9, 0..36 or 0..37 by game
    double winAmount = 0;
    double gameBonus = 1;
    QString nextDraw;
    int bonusVariable = 1; // number wheel only
    QList<int> history; // never empty: [-1] when no result exists
    QJsonObject stored;
};
// "fail" or "Fail": the game closes.
struct DrawFailed {
};
// Any other reply: nothing happens, nothing is retried.
struct DrawIgnored {
};
using DrawBetReply = std::variant<DrawWait, DrawResult, DrawFailed, DrawIgnored>;
std::optional<DrawBetReply> readDrawBetReply(const QString &text, const QString &gameId);

// claimallbet (23, 32, 33).
struct WinBooked {
    double credit = 0;
    QList<int> history; // never empty: [-1] when no result exists
    double bonus = 1; // tables only: the coming draw's multiplier
};
struct WinNotBooked {
};
using ClaimAllBetReply = std::variant<WinBooked, WinNotBooked>;
std::optional<ClaimAllBetReply> readClaimAllBetReply(const QString &text, const QString &gameId);

// updatetime: the seconds gone in the server's cycle, 0 to 60. The reply has no status.
std::optional<int> readUpdateTimeReply(const QString &text);

// recall: the player's latest rounds of one game, newest first.
struct RecalledRound {
    QString time; // "yyyy-MM-dd HH:mm:ss"
    QString round; // the draw number, or the spin's play id
    double stake = 0;
    QString result; // as the game shows it; empty while the round is open
    double win = 0;
    double balance = 0;
    bool open = false;

    bool operator==(const RecalledRound &) const = default;
};
inline constexpr int RecallRoundLimit = 10;
// The longest texts a round keeps: a longer one is cut, so no server can flood the panel.
inline constexpr int RecallTimeLength = 19;
inline constexpr int RecallRoundLength = 16;
inline constexpr int RecallResultLength = 3;
// Amounts beyond this are no points a player can hold: the reply is unreadable.
inline constexpr double RecallAmountLimit = 1e12;

FormFields recallFields(const QString &gameId);
// Nothing for anything but status true with a list of rounds that each carry every key in its
// type; the first RecallRoundLimit rounds when there are more. Texts lose control characters
// and are cut to their longest; an open round's result reads as empty.
std::optional<QList<RecalledRound>> readRecallReply(const QString &text);
