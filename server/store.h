#pragma once

#include "metrics.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace arcade::server {

// Amounts are held as whole hundredths of a point so that balances and ledger sums stay exact.
using Cents = qint64;

// The largest amount the store takes or holds anywhere: an opening balance, a credit, a stake,
// a win, and every balance after a booking (ten billion points). Far above any real balance and
// small enough that a balance plus any amount, and a ledger sum over millions of rows, stay exact
// in a qint64 and in the double of a JSON number (below 2^53). Whatever enters the store, from
// the game port, the control port or an operator's command, is checked against it.
constexpr Cents MaxAmountCents = 1'000'000'000'000;
constexpr bool isStorableAmount(Cents cents)
{
    return cents >= 0 && cents <= MaxAmountCents;
}

// Points to cents, rounded to the nearest cent. A number that is not finite or beyond the maximum
// amount comes out just beyond it (MaxAmountCents + 1, or its negative), which the store refuses.
Cents toCents(double points);
double toPoints(Cents cents);

struct Account {
    qint64 id = 0;
    QString username;
    QString passwordHash;
    Cents balance = 0;
    QString agent;
    QString stock;
    bool blocked = false;
};

struct PendingCredit {
    qint64 slid = 0;
    QString from;
    Cents amount = 0;
    QString type;
};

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

// The spin roulette's win setting of one account, as its prestart and playbet replies carry it.
// 'targetUser' and 'userSetting' count only under "player_setting".
struct SpinSetting {
    QString setting = QStringLiteral("low");
    Cents margin = 0;
    qint64 targetUser = 0;
    QString userSetting;
};

// A spin roulette play id and what was sent with it: the setting in force for its player and the
// margin, both fixed when the id was issued.
struct SpinPlay {
    qint64 id = 0;
    qint64 userId = 0;
    QString setting;
    Cents margin = 0;
    bool used = false;
};

// One checked spin, booked under its play id.
struct SpinBooking {
    qint64 playId = 0;
    qint64 userId = 0;
    QJsonArray betValues;
    Cents totalBet = 0;
    int result = 0;
    Cents win = 0;
    // The id issued for the next spin, with what goes with it.
    QString nextSetting;
    Cents nextMargin = 0;
};

struct BookedSpin {
    Cents balance = 0;
    qint64 nextPlayId = 0;
};

struct LedgerRow {
    qint64 id = 0;
    Cents delta = 0;
    QString cause;
    QString reference;
    Cents balanceAfter = 0;
    qint64 createdMs = 0;
};

struct LedgerCheck {
    Cents balance = 0;
    Cents ledgerSum = 0;
};

// Whether a database location names a PostgreSQL database (postgresql://...) rather than a file.
bool isDatabaseUrl(const QString &location);
// A connection of its own to a SQLite file or a PostgreSQL database; nothing and the reason when
// it cannot be opened.
std::optional<QSqlDatabase> openConnection(const QString &location, const QString &connectionName, QString *error);
// Sends a notice on `channel` to every connection listening on the same PostgreSQL database;
// nothing to do on SQLite. False when it could not be sent.
bool sendNotice(QSqlDatabase &db, const QString &channel, const QString &payload);

// A failure is a value: either the wanted value or a reason.
template<typename T> struct StoreResult {
    std::optional<T> value;
    QString error;

    static StoreResult ok(T v) { return { std::move(v), {} }; }
    static StoreResult fail(QString why) { return { std::nullopt, std::move(why) }; }
    explicit operator bool() const { return value.has_value(); }
};

// All persistent state of the server: one SQLite file, or a PostgreSQL database that several
// server instances share. Each Store owns its own connection and must be used from the thread
// that opened it. Every change of a balance runs in one transaction together with its ledger row,
// and the writers of every instance take their turns.
class Store
{
public:
    Store() = default;
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // 'location' is a SQLite file's path or postgresql://user@host:port/name.
    bool open(const QString &location, QString *error);
    bool isShared() const { return m_dialect == Dialect::Postgres; }
    // Whether this instance makes the draws: always on SQLite; on a shared database the one
    // instance that holds the leader's lock, which it keeps until its connection ends.
    bool tryLead();
    // Tells every instance listening on a shared database that something happened (a draw was
    // made, the moved clock went on); nothing to do on SQLite, where this process is alone.
    bool announce(const QString &channel, const QString &payload);
    // Whether this instance leads now, without trying to.
    bool leads() const { return m_dialect == Dialect::Sqlite || m_leading; }
    bool hasAccounts();
    // Draws made, stakes and wins booked and the time of every transaction go to `metrics`.
    void setMetrics(Metrics &metrics) { m_metrics = &metrics; }
    // Whether the database answers a query now.
    bool answers();
    // Accounts whose session has not expired at `nowMs`; nothing when the database fails.
    std::optional<qint64> liveSessionCount(qint64 nowMs);

    StoreResult<qint64> createAccount(const QString &username, const QString &passwordHash, Cents openingBalance,
        const QString &agent, const QString &stock, qint64 nowMs);
    std::optional<Account> accountByName(const QString &username);
    std::optional<Account> accountById(qint64 id);
    bool setPasswordHash(qint64 userId, const QString &passwordHash);
    bool setUserBlocked(qint64 userId, bool blocked);

    // Tokens are kept only as their SHA-256, so a copy of the database grants no session.
    bool setToken(qint64 userId, const QByteArray &tokenHash, qint64 expiresAtMs);
    std::optional<Account> accountByToken(const QByteArray &tokenHash, qint64 nowMs);
    bool expireToken(qint64 userId, qint64 nowMs);
    // Ends the user's session whatever the clock says: the token is forgotten.
    bool endSession(qint64 userId);
    // The live sessions of players not blocked, by token hash: what a feed's sweep keeps open.
    std::optional<QHash<QByteArray, qint64>> liveSessions(qint64 nowMs);

    StoreResult<qint64> addPendingCredit(
        qint64 userId, const QString &from, Cents amount, const QString &type, qint64 nowMs);
    QList<PendingCredit> pendingCredits(qint64 userId);
    // Books the user's pending credit 'slid' (or all of them when unset) exactly once and returns
    // the balance afterwards. A credit already booked is skipped, not booked again.
    StoreResult<Cents> acceptPendingCredits(qint64 userId, std::optional<qint64> slid, qint64 nowMs);

    StoreResult<LedgerCheck> ledgerCheck(qint64 userId);
    // The user's latest 'limit' ledger rows, oldest first.
    QList<LedgerRow> ledgerRows(qint64 userId, int limit);
    // Every account, by id.
    QList<Account> accounts();

    bool setGameBlocked(const QString &gameId, bool blocked);
    bool isGameBlocked(const QString &gameId);
    QStringList blockedGames();
    bool setCycleOffset(const QString &gameId, int seconds);
    int cycleOffset(const QString &gameId);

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

    bool setSpinSetting(qint64 userId, const SpinSetting &setting);
    SpinSetting spinSetting(qint64 userId);
    // A fresh play id for the user with the setting and margin that go out with it.
    StoreResult<qint64> issueSpinPlay(qint64 userId, const QString &setting, Cents margin, qint64 nowMs);
    std::optional<SpinPlay> spinPlay(qint64 playId);
    // In one transaction: marks the play id used (refused when it already is), books the stake
    // and the win with their ledger rows, records the spin and issues the next play id.
    StoreResult<BookedSpin> bookSpin(const SpinBooking &spin, qint64 nowMs);

    // A player's round as stored, for recalling it: a ticket with its draw, or a booked spin.
    struct PlayedRound {
        qint64 round = 0; // the ticket's cycle, or the spin's play id
        Cents stake = 0;
        Cents win = 0;
        std::optional<int> result; // none while the draw is not made
        qint64 timeMs = 0; // the draw's time once made, else when the stake was booked
        // After the latest ledger row booked under the round; none when nothing was booked.
        std::optional<Cents> balanceAfter;
    };
    // The user's latest 'limit' tickets of a game, newest draw first.
    StoreResult<QList<PlayedRound>> ticketRounds(qint64 userId, const QString &gameId, int limit);
    // The user's latest 'limit' booked spins, newest first; play ids never used are no rounds.
    StoreResult<QList<PlayedRound>> spinRounds(qint64 userId, int limit);

private:
    // The play ids and what goes on them, kept in tables of this database.
    friend class PlayStore;
    enum class Dialect { Sqlite, Postgres };
    class Transaction;
    bool begin();
    bool exec(const QString &sql);
    QString inDialect(const QString &sql) const;
    bool createSchema();
    // Adds the columns later versions brought to a database an earlier version made.
    bool upgradeSchema();
    // Inside an open transaction: applies 'delta' and writes its ledger row; refuses to go below 0.
    StoreResult<Cents> bookDelta(
        qint64 userId, Cents delta, const QString &cause, const QString &reference, qint64 nowMs);
    std::optional<Cents> balanceOf(qint64 userId);
    // createTicket() inside a transaction the caller holds.
    StoreResult<qint64> insertTicket(qint64 userId, const QString &gameId, qint64 cycle, const QJsonArray &betValues,
        Cents totalBet, std::optional<Cents> win, qint64 nowMs, const QJsonArray &clientWins);

    QString m_connectionName;
    QSqlDatabase m_db;
    Dialect m_dialect = Dialect::Sqlite;
    bool m_leading = false;
    Metrics *m_metrics = &Metrics::none();
};

} // namespace arcade::server
