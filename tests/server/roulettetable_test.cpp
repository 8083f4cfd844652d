/*
 * Tests the two roulette tables, 32 with a single zero and 33 with a double zero, from ticket to
 * draw to take. The fixture sets the clock, the cycle offsets and the coming results, sends
 * requests through m_games.handle, and reads many replies with the client's own reply readers, so
 * both sides must agree on the format. A usual round is playBet, force, nextCycleAt, drawBet and
 * claim, in that order: a number must be forced before its draw is made, and a win stays out of
 * the balance until it is taken. The last test plays one round through the server's game and
 * control ports.
 */
#include "gameportfixture.h"
#include "games/gamecatalog.h"
#include "games/roulettetableservice.h"
#include "serverharness.h"

#include "net/GameEndpoints.h"
#include "rules/RouletteRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <utility>
#include <vector>

namespace arcade::server::test {

namespace {

namespace roulette = arcade::rules::roulette;

const QString Table32 = QStringLiteral("32");
const QString Table33 = QStringLiteral("33");
const QString PlayBet = QStringLiteral("/game/playbet");
const QString DrawBet = QStringLiteral("/game/drawbet");
const QString ClaimAllBet = QStringLiteral("/game/claimallbet");
const QString UpdateTime = QStringLiteral("/game/updatetime");
const QString StartGame = QStringLiteral("/game/startgame");
// The full reply to a take with nothing to book; tests compare it whole.
const QJsonObject NoWin { { "status", false }, { "msg", "No win" } };

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString text(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Any id other than 33 gets the single-zero layout.
roulette::Layout layoutOf(const QString &table)
{
    return table == Table33 ? roulette::Layout::DoubleZero : roulette::Layout::SingleZero;
}

// A board is sent as a plain array, so a spot's place in roulette::spots is its index on the wire.
// An unknown name fails the test but still returns 0, since a function with a return value cannot
// use ASSERT.
int spotIndex(const QString &table, const QString &name)
{
    const QList<roulette::Spot> &spots = roulette::spots(layoutOf(table));
    for (qsizetype i = 0; i < spots.size(); ++i)
        if (spots[i].name == name)
            return int(i);
    ADD_FAILURE() << "no spot " << name.toStdString() << " on table " << table.toStdString();
    return 0;
}

using Stakes = std::vector<std::pair<const char *, double>>;

// A table's board with these stakes on the named spots and nothing elsewhere.
QJsonArray board(const QString &table, const Stakes &stakes)
{
    // Starts with a zero for each spot: 156 entries on table 32 and 161 on table 33. A spot named
    // twice keeps the last stake.
    QJsonArray values;
    for (int i = 0; i < roulette::spotCount(layoutOf(table)); ++i)
        values.append(0);
    for (const auto &[name, stake] : stakes)
        values[spotIndex(table, QLatin1String(name))] = stake;
    return values;
}

double sum(const QJsonArray &values)
{
    double total = 0;
    for (const QJsonValue &value : values)
        total += value.toDouble();
    return total;
}

// Collects the warnings of the tables' log category while it lives.
class TableWarnings
{
public:
    // Qt's message handler is one for the whole process and a plain function without context,
    // hence the static pointer to the living object's list. Two of these must not overlap, since
    // the second would take over s_lines.
    TableWarnings() : m_previous(qInstallMessageHandler(&TableWarnings::handle)) { s_lines = &m_lines; }
    ~TableWarnings()
    {
        // The old handler goes back first, so that no new message reaches handle() while the list
        // is going away.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Other messages are dropped while this object lives; they are not passed on to the
        // previous handler. The null check covers the moment between installing the handler and
        // setting s_lines.
        if (s_lines && type == QtWarningMsg
            && QLatin1String(context.category) == QLatin1String("arcade.server.roulette"))
            s_lines->append(message);
    }

    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// Both tables with the game service, draws and control actions on a fresh database, at second 20
// of a cycle (where the fake clock starts).
class RouletteTableFixture : public GamePortFixture
{
protected:
    void SetUp() override
    {
        GamePortFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Tests step through several cycles, and the token must outlive them.
        m_settings.tokenLifetimeSeconds = 24 * 3600;
        m_games.draws().addControlActions(m_control);
        m_demo = makeAccount(QStringLiteral("QXdemo"), 5000, QStringLiteral("demo1234"));
        m_token = loginToken(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
        ASSERT_FALSE(m_token.isEmpty());
        // Later steps count from second 20, so a different starting point is caught here and not
        // in some later sum.
        ASSERT_EQ(elapsed(Table32), 20);
        // Unless a test says otherwise, the draws name a number no test stakes on.
        m_results.setNext(NumberNobodyStakes);
    }

    static constexpr int NumberNobodyStakes = 11;

    // The cycle and the seconds elapsed in it come from the clock and the table's offset together,
    // so the two tables may differ.
    CyclePosition position(const QString &table)
    {
        return cyclePosition(m_clock.nowMs(), m_store.settings().cycleOffset(table));
    }
    int elapsed(const QString &table) { return position(table).elapsed; }
    qint64 cycle(const QString &table) { return position(table).cycle; }
    // Both tables to this second, so that they keep in step.
    void atSecond(int seconds)
    {
        for (const QString &table : { Table32, Table33 })
            ASSERT_TRUE(control(QStringLiteral("set-cycle-offset"), { { "game_id", table }, { "seconds", seconds } })
                            .value(QStringLiteral("ok"))
                            .toBool());
    }
    // To the given second of the next cycle, so that the running draws close.
    void nextCycleAt(int seconds)
    {
        // From second 20 to second 20 of the next cycle this is a full CycleSeconds; from second
        // 56 to second 0 it is the 4 seconds left. It is measured on table 32, so table 33 follows
        // only while both have the same offset.
        m_clock.advanceSeconds(CycleSeconds - elapsed(Table32) + seconds);
        ASSERT_EQ(elapsed(Table32), seconds);
    }
    // The number and the bonus are for the table's next draw. Without an argument the bonus is
    // forced to 1, which leaves the win as it is and rules out a random factor.
    void force(const QString &table, int number, int bonus = 1)
    {
        ASSERT_TRUE(control(QStringLiteral("force-next-result"), { { "game_id", table }, { "number", number } })
                        .value(QStringLiteral("ok"))
                        .toBool());
        ASSERT_TRUE(control(QStringLiteral("force-next-bonus"), { { "game_id", table }, { "bonus", bonus } })
                        .value(QStringLiteral("ok"))
                        .toBool());
    }

    // The bets and the total are passed as text so that a test can send malformed ones. A null
    // token means the demo player's. The uid stays m_demo even with another player's token, so the
    // account charged has to come from the token.
    QJsonObject playBet(const QString &table, const QString &bets, const QString &total,
        const QString &wins = QStringLiteral("[]"), const QString &token = {})
    {
        return m_games.handle(PlayBet, token.isNull() ? m_token : token,
            { { QStringLiteral("uid"), QString::number(m_demo) }, { QStringLiteral("game_id"), table },
                { QStringLiteral("dev"), QStringLiteral("2") }, { QStringLiteral("print_stat"), QStringLiteral("1") },
                { QStringLiteral("bet_values"), bets }, { QStringLiteral("win_values"), wins },
                { QStringLiteral("current_balance"), QStringLiteral("0") }, { QStringLiteral("total_bet"), total },
                { QStringLiteral("house"), QStringLiteral("false") } });
    }
    // The total is the sum of the entries, so it agrees with the board. QString::number keeps six
    // significant digits: 1234.567 would go out as 1234.57, so a total that needs more digits
    // belongs in the text overload.
    QJsonObject playBet(const QString &table, const QJsonArray &bets, const QJsonArray &wins = {})
    {
        return playBet(table, text(bets), QString::number(sum(bets)), text(wins));
    }
    // Records the reply's text on a refusal and also returns the outcome, so a test can stop with
    // ASSERT_TRUE.
    bool accepted(const QString &table, const Stakes &stakes)
    {
        const QJsonObject reply = playBet(table, board(table, stakes));
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true)) << text(reply).toStdString();
        return reply.value(QStringLiteral("status")) == QJsonValue(true);
    }
    QJsonObject gameCall(const QString &path, const QString &table)
    {
        return m_games.handle(path, m_token,
            { { QStringLiteral("uid"), QString::number(m_demo) }, { QStringLiteral("game_id"), table },
                { QStringLiteral("dev"), QStringLiteral("2") } });
    }
    QJsonObject drawBet(const QString &table) { return gameCall(DrawBet, table); }
    QJsonObject claim(const QString &table) { return gameCall(ClaimAllBet, table); }
    QJsonObject startGame(const QString &table) { return gameCall(StartGame, table); }

    // Balance and ledger sum must agree after every step; returns the balance.
    double reconciledBalance()
    {
        // Asks through the control action rather than the store, and always about QXdemo; a test
        // with another player has to check the ledger itself.
        const QJsonObject check = control(QStringLiteral("balance"), { { "username", "QXdemo" } });
        EXPECT_EQ(check.value(QStringLiteral("balance")), check.value(QStringLiteral("ledger_sum")));
        return check.value(QStringLiteral("balance")).toDouble();
    }
    // Points reach an account in two steps, a pending credit and its acceptance. The balance
    // changes with the second.
    void credit(double points)
    {
        ASSERT_TRUE(m_store.ledger().addPendingCredit(
            m_demo, QStringLiteral("QXagent"), toCents(points), QStringLiteral("t"), 1));
        ASSERT_TRUE(m_store.ledger().acceptPendingCredits(m_demo, std::nullopt, 1));
    }

    // Parses with the client's reader, so a reply that the client could not use fails here. After
    // a failure an empty result is returned and the test goes on, with the failure recorded.
    static DrawResult readResult(const QJsonObject &reply, const QString &table)
    {
        const auto read = readDrawBetReply(text(reply), table);
        if (!read || !std::holds_alternative<DrawResult>(*read)) {
            ADD_FAILURE() << "not a draw result: " << text(reply).toStdString();
            return {};
        }
        return std::get<DrawResult>(*read);
    }
    // As readResult, for the reply that opens a table.
    static StartGameAccepted readStart(const QJsonObject &reply, const QString &table)
    {
        const auto read = readStartGameReply(text(reply), table);
        if (!read || !std::holds_alternative<StartGameAccepted>(*read)) {
            ADD_FAILURE() << "not an accepted start: " << text(reply).toStdString();
            return {};
        }
        return std::get<StartGameAccepted>(*read);
    }
    // As readResult, for a take that booked a win. A "No win" reply counts as a failure here;
    // tests expecting one compare with NoWin.
    static WinBooked readTaken(const QJsonObject &reply, const QString &table)
    {
        const auto read = readClaimAllBetReply(text(reply), table);
        if (!read || !std::holds_alternative<WinBooked>(*read)) {
            ADD_FAILURE() << "not a booked win: " << text(reply).toStdString();
            return {};
        }
        return std::get<WinBooked>(*read);
    }

    RouletteTableService m_tables { m_games, m_store, m_clock };
    qint64 m_demo = 0;
    QString m_token;
};

// --- Ticket refusals -----------------------------------------------------------------------------

enum class Before { Nothing, TicketHeld, WinAwaiting, ClockSteppedBack, PoorUser, TokenExpired, GameBlocked };

// One ticket to be refused: the table, the board to send, the state to set up first and the
// message expected.
struct RefusalCase {
    const char *name;
    const char *table;
    // Length of the board sent, which need not be the table's own.
    int entries;
    std::vector<std::pair<int, const char *>> stakes; // index and the entry as JSON text
    const char *total;
    Before before;
    const char *msg;
    const char *rawBets = nullptr; // sent as is instead of the entries
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

// Writes the entries as they stand, so a case can send text or too many decimals: 3 entries with
// "5" at index 1 give [0,5,0]. An index must be below the number of entries.
QString betsText(const RefusalCase &c)
{
    if (c.rawBets)
        return QLatin1String(c.rawBets);
    QStringList entries(c.entries, QStringLiteral("0"));
    for (const auto &[index, entry] : c.stakes)
        entries[index] = QLatin1String(entry);
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

class TableTicketRefusal : public RouletteTableFixture, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(TableTicketRefusal, IsRefusedWithTheBalanceAndBooksNothing)
{
    const RefusalCase &c = GetParam();
    const QString table = QLatin1String(c.table);
    QString token = m_token;
    qint64 user = m_demo;
    switch (c.before) {
    case Before::Nothing:
        break;
    case Before::TicketHeld:
        ASSERT_TRUE(accepted(table, { { "obj_1", 5 } }));
        break;
    case Before::WinAwaiting:
        // No draw is asked for after the cycle has ended. The ticket request itself has to settle
        // the closed draw and find the win on 3.
        ASSERT_TRUE(accepted(table, { { "obj_3", 5 } }));
        force(table, 3);
        nextCycleAt(20);
        break;
    case Before::ClockSteppedBack:
        // The running draw is made, then the wall clock steps back into its cycle.
        nextCycleAt(20);
        // Opening the table makes the draw of the cycle that has just closed. The reply is read
        // only to check that the table did open.
        readStart(startGame(table), table);
        m_clock.advanceSeconds(-CycleSeconds);
        // Confirms the setup: the clock is back in a cycle that already has its draw, so a stake
        // now could be placed on a known number.
        ASSERT_TRUE(m_store.tickets().drawFor(table, cycle(table)));
        break;
    case Before::PoorUser:
        // One cent short of the total of 20.
        user = makeAccount(QStringLiteral("QXpoor"), 19.99, QStringLiteral("poor1234"));
        token = loginToken(QStringLiteral("QXpoor"), QStringLiteral("poor1234"));
        break;
    case Before::TokenExpired:
        control(QStringLiteral("expire-token"), { { "username", "QXdemo" } });
        break;
    case Before::GameBlocked:
        control(QStringLiteral("set-game-blocked"), { { "game_id", table }, { "blocked", true } });
        break;
    }
    // Follows 'user', which is the poor player in one case, so the helper that always asks about
    // QXdemo will not do.
    const auto reconciled = [this, user] {
        const auto check = m_store.ledger().ledgerCheck(user);
        EXPECT_EQ(check.value->balance, check.value->ledgerSum);
        return toPoints(check.value->balance);
    };
    const double before = reconciled();
    // In the TicketHeld case a ticket is already there, so the check at the end is that nothing
    // changed, not that there is none.
    const bool ticketBefore = m_store.tickets().ticketFor(user, table, cycle(table)).has_value();

    const QJsonObject reply = playBet(table, betsText(c), QLatin1String(c.total), QStringLiteral("[]"), token);
    const auto read = readTimedPlayBetReply(text(reply));
    ASSERT_TRUE(read) << text(reply).toStdString();
    if (c.before == Before::TokenExpired) {
        // An expired token gets its own short reply without a credit, so the client can tell it
        // from a refused ticket.
        EXPECT_EQ(reply, (QJsonObject { { "status", false }, { "msg", "Expired" } }));
        EXPECT_TRUE(std::holds_alternative<TicketExpired>(*read));
    } else {
        ASSERT_TRUE(std::holds_alternative<TicketRefused>(*read)) << text(reply).toStdString();
        EXPECT_EQ(std::get<TicketRefused>(*read).msg, QLatin1String(c.msg));
        // A refusal carries the balance, which must be the one from before the request.
        EXPECT_EQ(std::get<TicketRefused>(*read).credit, before);
    }
    EXPECT_EQ(reconciled(), before);
    EXPECT_EQ(m_store.tickets().ticketFor(user, table, cycle(table)).has_value(), ticketBefore);
}

// The other fields are kept valid where possible, so that a case fails for the reason it names.
// NegativeEntry adds up to its total, 10 - 5 = 5, so the sum check cannot be what refuses it.
// SumMismatch stakes 5 + 1 = 6 against a total of 5, and BelowMinimum adds up to 0.99, a cent
// under the minimum. The first two cases send each table a complete board of the other.
INSTANTIATE_TEST_SUITE_P(RouletteTables, TableTicketRefusal,
    ::testing::Values(
        RefusalCase { "SingleZeroBoardOn33", "33", 156, { { 1, "5" } }, "5", Before::Nothing, "Invalid bet_values" },
        RefusalCase { "DoubleZeroBoardOn32", "32", 161, { { 1, "5" } }, "5", Before::Nothing, "Invalid bet_values" },
        RefusalCase { "ShortBoardOn32", "32", 155, { { 1, "5" } }, "5", Before::Nothing, "Invalid bet_values" },
        RefusalCase { "LongBoardOn33", "33", 162, { { 1, "5" } }, "5", Before::Nothing, "Invalid bet_values" },
        RefusalCase { "NotAnArray", "32", 0, {}, "5", Before::Nothing, "Invalid bet_values", "{\"0\":5}" },
        RefusalCase { "TextEntry", "33", 161, { { 3, "\"5\"" } }, "5", Before::Nothing, "Invalid bet_values" },
        RefusalCase {
            "NegativeEntry", "32", 156, { { 0, "10" }, { 1, "-5" } }, "5", Before::Nothing, "Invalid bet_values" },
        RefusalCase { "AboveTheLargestAmount", "33", 161, { { 37, "10000000000.01" } }, "10000000000.01",
            Before::Nothing, "Spot limit is 10000000000" },
        RefusalCase { "FinerThanCents", "32", 156, { { 0, "1.005" } }, "1.005", Before::Nothing, "Invalid bet_values" },
        RefusalCase {
            "SumMismatch", "33", 161, { { 0, "5" }, { 40, "1" } }, "5", Before::Nothing, "Total bet mismatch" },
        RefusalCase { "TotalNotANumber", "32", 156, { { 0, "5" } }, "five", Before::Nothing, "Total bet mismatch" },
        RefusalCase { "ZeroTotal", "32", 156, {}, "0", Before::Nothing, "Minimum bet is 1" },
        RefusalCase {
            "BelowMinimum", "33", 161, { { 0, "0.5" }, { 37, "0.49" } }, "0.99", Before::Nothing, "Minimum bet is 1" },
        RefusalCase {
            "BalanceShort", "32", 156, { { 0, "10" }, { 45, "10" } }, "20", Before::PoorUser, "Insufficient balance" },
        RefusalCase { "SecondTicket", "33", 161, { { 2, "5" } }, "5", Before::TicketHeld, "Ticket exists" },
        RefusalCase { "WinAwaitsItsTake", "32", 156, { { 2, "5" } }, "5", Before::WinAwaiting, "win_exists" },
        RefusalCase { "DrawAlreadyMade", "33", 161, { { 2, "5" } }, "5", Before::ClockSteppedBack, "No more bets" },
        RefusalCase { "GameBlocked", "32", 156, { { 2, "5" } }, "5", Before::GameBlocked, "Game blocked" },
        RefusalCase { "ExpiredToken", "33", 161, { { 2, "5" } }, "5", Before::TokenExpired, "Expired" }),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// --- Accepted tickets ----------------------------------------------------------------------------

TEST_F(RouletteTableFixture, TicketsAreTakenUpToTheCycleEnd)
{
    // Seconds from the first to the last of a cycle, on both tables, with whole and fractional
    // stakes.
    const struct {
        const char *table;
        int second;
        Stakes stakes;
    } cases[] = {
        { "32", 0, { { "obj_17", 5 } } },
        { "33", 30, { { "obj_37", 2.5 }, { "objRed", 0.5 } } }, // 00 is a stake of its own
        { "32", 49, { { "objSplit_0_1", 1 } } }, // the wheel's betting would be closed
        { "33", 56, { { "objLine_0", 1.25 } } }, // 4 seconds left: a slow trip
        { "32", 59, { { "twelveObj_3", 7000 } } }, // the last second, with more than the wheel's spot limit
    };
    // The last stake of 7000 is more than the opening 5000, so the account is raised to 15000
    // first.
    credit(10000);
    double balance = 15000;
    for (const auto &c : cases) {
        const QString table = QLatin1String(c.table);
        atSecond(c.second);
        const QJsonArray bets = board(table, c.stakes);
        const QJsonObject reply = playBet(table, bets);
        ASSERT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true)) << c.second << text(reply).toStdString();
        // No draw adds to the balance: the draws fall on 11, which is black and lies on none of
        // the numbers staked before the last case. The stakes come to 7010.25 in all, so the run
        // ends at 7989.75.
        balance -= sum(bets);
        EXPECT_DOUBLE_EQ(reply.value(QStringLiteral("credit")).toDouble(), balance) << c.table << " " << c.second;
        EXPECT_DOUBLE_EQ(reconciledBalance(), balance);
        // The stored ticket must hold the board exactly as sent, zeros included.
        EXPECT_EQ(m_store.tickets().ticketFor(m_demo, table, cycle(table))->betValues, bets);
        nextCycleAt(0);
    }
}

TEST_F(RouletteTableFixture, ASingleStakeMayBeTheLargestAmount)
{
    // Tops the balance up to exactly the largest amount, so that one stake can use all of it and
    // leave 0.
    credit(toPoints(MaxAmountCents) - 5000);
    ASSERT_TRUE(accepted(Table33, { { "obj_37", toPoints(MaxAmountCents) } }));
    EXPECT_EQ(reconciledBalance(), 0);
}

TEST_F(RouletteTableFixture, ATicketFormedByTheClientIsBookedAndStartGameRestoresIt)
{
    const Stakes stakes { { "objSplit_0_00", 2 }, { "objRed", 3 }, { "obj_37", 1 } };
    const QJsonArray bets = board(Table33, stakes);
    // The stakes 2 + 3 + 1 come to 6, and 4994 is what remains of the 5000.
    TimedTicket ticket { double(m_demo), gameid::TimedTable33, QStringLiteral("2"), {}, 4994 };
    const QList<roulette::Spot> &spots = roulette::spots(roulette::Layout::DoubleZero);
    // Builds the client's ticket in the order of the layout's spots, with the numbers each covers
    // and the timed payout for that many numbers.
    for (qsizetype i = 0; i < spots.size(); ++i)
        ticket.spots.append(TicketSpot { bets[i].toDouble(), spots[i].numbers,
            roulette::payout(roulette::PayoutTable::Timed, int(spots[i].numbers.size())) });
    // The client's own code writes the fields, so the server is tested against what the client
    // really sends, not against this file's idea of it.
    const auto clientFields = timedPlayBetFields(ticket);
    ASSERT_TRUE(clientFields);
    FormFields fields;
    for (const auto &[name, value] : clientFields->items())
        fields.insert(name, value);

    EXPECT_EQ(m_games.handle(PlayBet, m_token, fields), (QJsonObject { { "status", true }, { "credit", 4994 } }));
    EXPECT_EQ(reconciledBalance(), 4994);
    // The client's own win list is kept with the ticket: 00 would pay 36 + 36.
    const QJsonArray kept = m_store.tickets().ticketFor(m_demo, Table33, cycle(Table33))->clientWins;
    // One entry for each number of table 33, 0 to 36 and then 00 at index 37. The 1 on 00 pays 36
    // and the 2 on the split pays 2 x 18 = 36.
    ASSERT_EQ(kept.size(), 38);
    EXPECT_EQ(kept[37], QJsonValue(72));

    // The cycle does not end in this test, so the number is never drawn; the bonus is what
    // matters, since the opening reply shows it in advance.
    force(Table33, 2, 2);
    const StartGameAccepted start = readStart(startGame(Table33), Table33);
    // The flag is 1 while the player holds a ticket for the running draw.
    EXPECT_EQ(start.flag, 1);
    EXPECT_EQ(start.totalBet, 6);
    EXPECT_EQ(start.winAmount, 0);
    EXPECT_EQ(start.bonus, 2); // the running draw's, as forced
    // Built by spot name, independently of the board that was sent, so a reply that put stakes on
    // the wrong spots would be noticed.
    QList<double> expected(161, 0);
    expected[spotIndex(Table33, QStringLiteral("objSplit_0_00"))] = 2;
    expected[spotIndex(Table33, QStringLiteral("objRed"))] = 3;
    expected[37] = 1;
    EXPECT_EQ(start.playDetails, expected);
}

// --- The draw ------------------------------------------------------------------------------------

TEST_F(RouletteTableFixture, DrawIsAnsweredWaitFromFiveSecondsLeftUntilTheCycleEnds)
{
    // Four seconds are left and the client asks once a second: seconds 56, 57, 58 and 59 answer
    // wait, and the fifth request falls on second 0 of the next cycle.
    atSecond(56);
    ASSERT_TRUE(accepted(Table32, { { "obj_9", 5 } }));
    const qint64 ticketCycle = cycle(Table32);
    force(Table32, 9);

    int requests = 0;
    QJsonObject reply;
    for (;;) {
        reply = drawBet(Table32);
        ++requests;
        const auto read = readDrawBetReply(text(reply), gameid::TimedTable32);
        ASSERT_TRUE(read) << text(reply).toStdString();
        if (!std::holds_alternative<DrawWait>(*read))
            break;
        // Ends the loop if the draw never comes.
        ASSERT_LT(requests, 8) << "still waiting at second " << elapsed(Table32);
        m_clock.advanceSeconds(1);
    }
    EXPECT_EQ(requests, 5);
    EXPECT_EQ(cycle(Table32), ticketCycle + 1);

    const DrawResult result = readResult(reply, Table32);
    EXPECT_EQ(result.winNumber, 9);
    // 5 on a single number pays 5 x 36 = 180. The credit below is still 4995, because the win is
    // shown but not yet booked.
    EXPECT_EQ(result.winAmount, 180);
    EXPECT_EQ(result.gameBonus, 1);
    EXPECT_EQ(result.userCredit, 4995);
    // The ticket's own request drew the cycle before it.
    EXPECT_EQ(result.history, (QList<int> { 9, NumberNobodyStakes }));
    // The reply comes at second 0, so the next draw is one full cycle away. The clock's
    // milliseconds are cut to whole seconds, as the format shows none.
    EXPECT_EQ(result.nextDraw,
        QDateTime::fromSecsSinceEpoch(m_clock.nowMs() / 1000 + CycleSeconds)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(result.stored.value(QStringLiteral("gameplay")).toString(), QString::number(ticketCycle));
    EXPECT_EQ(result.stored.value(QStringLiteral("amruolhistory_bonus")), QJsonValue(QJsonArray { 1, 1 }));

    // The retries after the cycle end get the same draw; the other table drew on its own.
    m_clock.advanceSeconds(3);
    // The whole reply is compared although three seconds have passed, so its next draw time must
    // follow the cycle and not the moment of asking.
    EXPECT_EQ(drawBet(Table32), reply);
    EXPECT_EQ(readResult(drawBet(Table33), Table33).winNumber, NumberNobodyStakes);
}

TEST_F(RouletteTableFixture, WinIsEveryCoveringStakeTimesItsTimedFactorTimesTheBonus)
{
    // The factors are 36 for one number, 18 for two, 12 for three, 9 for four, 6 for a line, 3 for
    // a column or dozen and 2 for red or a half. The second case on number 1 pays 5 x 18 + 3 x 12
    // + 4 x 9 + 3 x 12 + 2 x 6 = 210. The one with bonus 3 pays (5 x 18 + 2 x 6 + 3 x 12) x 3 =
    // 414.
    const struct {
        const char *table;
        Stakes stakes;
        int number;
        int bonus;
        double win;
    } cases[] = {
        { "32", { { "obj_17", 5 } }, 17, 1, 180 },
        { "32", { { "obj_17", 5 } }, 17, 2, 360 },
        { "32", { { "objRed", 10 }, { "objBlack", 10 } }, 0, 1, 0 },
        { "32", { { "objRed", 10 }, { "rowObj_3", 5 }, { "twelveObj_1", 5 }, { "obj_19To36", 5 } }, 1, 1, 50 },
        { "32",
            { { "objSplit_0_1", 5 }, { "objTrio_0_1_2", 3 }, { "objSqr_1_2_4_5", 4 }, { "objStreet_1", 3 },
                { "objLine_1", 2 } },
            1, 1, 210 },
        // 00 pays its own spots only: red, a column and 0 lose.
        { "33", { { "obj_37", 5 }, { "obj_0", 5 }, { "objRed", 10 }, { "rowObj_1", 10 } }, 37, 1, 180 },
        { "33", { { "objSplit_0_00", 5 }, { "objLine_0", 2 }, { "objTrio_00_2_3", 3 } }, 37, 3, 414 },
        { "33", { { "obj_36", 2.5 }, { "obj_19To36", 7.5 }, { "obj_37", 1 } }, 36, 1, 105 },
    };
    for (const auto &c : cases) {
        const QString table = QLatin1String(c.table);
        const double before = reconciledBalance();
        const QJsonArray bets = board(table, c.stakes);
        ASSERT_EQ(playBet(table, bets).value(QStringLiteral("status")), QJsonValue(true));
        force(table, c.number, c.bonus);
        nextCycleAt(0);

        const DrawResult result = readResult(drawBet(table), table);
        EXPECT_EQ(result.winNumber, c.number);
        EXPECT_EQ(result.gameBonus, c.bonus);
        EXPECT_EQ(result.winAmount, c.win) << c.table << " number " << c.number << " bonus " << c.bonus;
        // A round without a win has nothing to take and answers false. A win must be taken here,
        // or the next ticket on this table would be refused with win_exists.
        EXPECT_EQ(claim(table).value(QStringLiteral("status")), QJsonValue(c.win > 0));
        EXPECT_DOUBLE_EQ(reconciledBalance(), before - sum(bets) + c.win);
        // Moves to a cycle without a ticket, so the next case starts afresh.
        nextCycleAt(20);
    }
}

TEST_F(RouletteTableFixture, AWrongWinListIsLoggedAndNeverBooked)
{
    const QJsonArray bets = board(Table33, { { "obj_37", 5 }, { "objRed", 10 } });
    // Claims 1000 on each of the 38 numbers, while this board pays 180 on 00: 5 x 36, with red
    // losing.
    QJsonArray claimed;
    for (int number = 0; number < 38; ++number)
        claimed.append(1000);
    // Created before the bet, so a warning from any step of the round is collected.
    TableWarnings warnings;
    ASSERT_EQ(playBet(Table33, bets, claimed).value(QStringLiteral("status")), QJsonValue(true));
    force(Table33, 37);
    nextCycleAt(0);

    EXPECT_EQ(readResult(drawBet(Table33), Table33).winAmount, 180);
    EXPECT_EQ(readTaken(claim(Table33), Table33).credit, 5000 - 15 + 180);
    EXPECT_EQ(reconciledBalance(), 5000 - 15 + 180);
    // One warning for the round, though the draw and the take both deal with the same win. The
    // next line makes sure the log does not give away the player's token.
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_FALSE(warnings.lines().first().contains(m_token));
}

TEST_F(RouletteTableFixture, TheWinListIsComparedOnlyOnADrawWithoutBonus)
{
    // What the board wins by number, before any bonus: 38 on 17 (36 and black's 2), 2 on any
    // other black, 0 else.
    const QJsonArray bets = board(Table32, { { "obj_17", 1 }, { "objBlack", 1 } });
    QJsonArray plainWins;
    for (int number = 0; number < 37; ++number)
        plainWins.append(number == 17 ? 38 : roulette::colourOf(number) == roulette::Colour::Black ? 2 : 0);
    TableWarnings warnings;
    ASSERT_EQ(playBet(Table32, bets, plainWins).value(QStringLiteral("status")), QJsonValue(true));
    // With bonus 3 the win is 38 x 3 = 114 while the list says 38. Comparing the two would log a
    // warning about a correct list.
    force(Table32, 17, 3);
    nextCycleAt(0);
    EXPECT_EQ(readResult(drawBet(Table32), Table32).winAmount, 114);
    ASSERT_EQ(claim(Table32).value(QStringLiteral("status")), QJsonValue(true));

    // The same list on a plain draw agrees; a list of the wrong length is no list at all.
    ASSERT_EQ(playBet(Table32, bets, plainWins).value(QStringLiteral("status")), QJsonValue(true));
    // 20 is black and not 17, so both the list and the draw say 2.
    force(Table32, 20);
    nextCycleAt(0);
    EXPECT_EQ(readResult(drawBet(Table32), Table32).winAmount, 2);
    ASSERT_EQ(claim(Table32).value(QStringLiteral("status")), QJsonValue(true));
    // Leaves 36 entries for 37 numbers. The list also says 0 for number 0, where this board wins
    // 36, so comparing it all the same would log a warning.
    plainWins.removeLast();
    ASSERT_EQ(playBet(Table32, board(Table32, { { "obj_0", 1 } }), plainWins).value(QStringLiteral("status")),
        QJsonValue(true));
    EXPECT_TRUE(m_store.tickets().ticketFor(m_demo, Table32, cycle(Table32))->clientWins.isEmpty());
    force(Table32, 0);
    nextCycleAt(0);
    EXPECT_EQ(readResult(drawBet(Table32), Table32).winAmount, 36);
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join(QLatin1Char('\n')).toStdString();
}

// --- The take ------------------------------------------------------------------------------------

TEST_F(RouletteTableFixture, AWinAwaitingItsTakeIsWhatTheDrawShowsAndTheTakeBooksOnce)
{
    ASSERT_TRUE(accepted(Table32, { { "obj_7", 5 } }));
    // The ticket is booked but its cycle is still running, so there is no win to take yet.
    EXPECT_EQ(claim(Table32), NoWin);
    force(Table32, 7);
    nextCycleAt(2);
    EXPECT_EQ(readResult(drawBet(Table32), Table32).winAmount, 180);
    // Another draw passes without a ticket; its drawbet still shows the win the take will book.
    m_results.setNext(31);
    nextCycleAt(2);
    const DrawResult later = readResult(drawBet(Table32), Table32);
    EXPECT_EQ(later.winNumber, 31);
    EXPECT_EQ(later.winAmount, 180);
    // Two draws have shown the win and the balance is still only the stake down.
    EXPECT_EQ(reconciledBalance(), 4995);

    force(Table32, 4, 5); // the bonus of the coming draw
    const WinBooked booked = readTaken(claim(Table32), Table32);
    EXPECT_EQ(booked.credit, 4995 + 180);
    // The newest draw comes first. Only two entries are compared, since the draw before the
    // ticket's own is in the history as well.
    EXPECT_EQ(booked.history.mid(0, 2), (QList<int> { 31, 7 }));
    EXPECT_EQ(booked.bonus, 5);

    // A second take books nothing and answers as if nothing awaited: the client's Take stays as it was.
    EXPECT_EQ(claim(Table32), NoWin);
    // Unchanged by the second take; booking the win twice would give 5355.
    EXPECT_EQ(reconciledBalance(), 4995 + 180);
    EXPECT_EQ(readResult(drawBet(Table32), Table32).winAmount, 0);
    EXPECT_EQ(readStart(startGame(Table32), Table32).winAmount, 0);
    // The take frees the table for the running draw.
    EXPECT_TRUE(accepted(Table32, { { "obj_1", 5 } }));
}

TEST_F(RouletteTableFixture, AWinOnOneTableHoldsNoTicketOnTheOther)
{
    ASSERT_TRUE(accepted(Table32, { { "obj_7", 5 } }));
    force(Table32, 7);
    nextCycleAt(20);
    // The refusal shows the win is already known, although no draw was asked for on this table.
    EXPECT_EQ(playBet(Table32, board(Table32, { { "obj_1", 5 } })).value(QStringLiteral("msg")),
        QJsonValue(QStringLiteral("win_exists")));
    EXPECT_TRUE(accepted(Table33, { { "obj_1", 5 } }));
    EXPECT_EQ(claim(Table33), NoWin);
    // Both stakes of 5 have left the account, one on each table, before the win of 180 is added.
    EXPECT_EQ(readTaken(claim(Table32), Table32).credit, 4990 + 180);
}

// --- Start, clock and control --------------------------------------------------------------------

TEST_F(RouletteTableFixture, StartGameOpensOnAWaitingTakeWithItsTicketAndNumber)
{
    const QJsonArray bets = board(Table33, { { "obj_37", 5 }, { "objSplit_0_00", 5 } });
    ASSERT_EQ(playBet(Table33, bets).value(QStringLiteral("status")), QJsonValue(true));
    force(Table33, 37);
    // The first step closes the ticket's cycle at 37, the second closes one without a ticket at
    // 11. No request comes in between, so the opening finds two cycles to draw, and the forced
    // number must go to the earlier one.
    nextCycleAt(30);
    nextCycleAt(30);

    const StartGameAccepted start = readStart(startGame(Table33), Table33);
    // 00 is covered twice: 5 x 36 + 5 x 18 = 270.
    EXPECT_EQ(start.winAmount, 270);
    // The number of the waiting win, not the 11 drawn after it, so the table opens on what is to
    // be taken.
    EXPECT_EQ(start.winPosition, 37);
    // There is no ticket for the running draw; the stakes shown belong to the round that was won.
    EXPECT_EQ(start.flag, 0);
    EXPECT_EQ(start.totalBet, 10);
    EXPECT_EQ(start.history, (QList<int> { NumberNobodyStakes, 37, NumberNobodyStakes }));
    EXPECT_EQ(start.gameTime, 30);
    EXPECT_EQ(start.bonus, 1);
    QList<double> expected;
    for (const QJsonValue &bet : bets)
        expected.append(bet.toDouble());
    EXPECT_EQ(start.playDetails, expected);

    ASSERT_EQ(claim(Table33).value(QStringLiteral("status")), QJsonValue(true));
    const StartGameAccepted after = readStart(startGame(Table33), Table33);
    EXPECT_EQ(after.winAmount, 0);
    // With the win taken, the position goes back to the latest draw and the board opens empty.
    EXPECT_EQ(after.winPosition, NumberNobodyStakes);
    EXPECT_EQ(after.totalBet, 0);
    EXPECT_EQ(after.playDetails, QList<double>(161, 0));
}

TEST_F(RouletteTableFixture, UpdateTimeRepliesEachTablesSeconds)
{
    // Both offsets are set before either is read, so a setting that also moved the other table
    // would show.
    for (const auto &[table, seconds] : { std::pair { Table32, 41 }, std::pair { Table33, 7 } })
        ASSERT_TRUE(control(QStringLiteral("set-cycle-offset"), { { "game_id", table }, { "seconds", seconds } })
                        .value(QStringLiteral("ok"))
                        .toBool());
    for (const auto &[table, seconds] : { std::pair { Table32, 41 }, std::pair { Table33, 7 } }) {
        const QJsonObject reply = m_games.handle(UpdateTime, m_token, { { QStringLiteral("game_id"), table } });
        EXPECT_EQ(reply, (QJsonObject { { "seconds", seconds } })) << table.toStdString();
    }
}

TEST_F(RouletteTableFixture, ForcedResultsStayOnTheirTableAndWithinIt)
{
    // Table 33 has 0 to 37 and table 32 ends at 36, so 37 is accepted on one and refused on the
    // other.
    const struct {
        const char *table;
        int number;
        bool ok;
    } cases[] = {
        { "32", 37, false },
        { "32", -1, false },
        { "33", 38, false },
        { "33", 37, true },
        { "32", 36, true },
    };
    for (const auto &c : cases) {
        const QJsonObject reply
            = control(QStringLiteral("force-next-result"), { { "game_id", c.table }, { "number", c.number } });
        EXPECT_EQ(reply.value(QStringLiteral("ok")), QJsonValue(c.ok)) << c.table << " " << c.number;
    }
    ASSERT_TRUE(control(QStringLiteral("force-next-bonus"), { { "game_id", "33" }, { "bonus", 4 } })
                    .value(QStringLiteral("ok"))
                    .toBool());
    // Both tables close in the same step. Each must show its own accepted number, and the bonus of
    // 4 must stay on table 33.
    nextCycleAt(0);
    const DrawResult on32 = readResult(drawBet(Table32), Table32);
    const DrawResult on33 = readResult(drawBet(Table33), Table33);
    EXPECT_EQ(on32.winNumber, 36);
    EXPECT_EQ(on32.gameBonus, 1);
    EXPECT_EQ(on33.winNumber, 37);
    EXPECT_EQ(on33.gameBonus, 4);
}

TEST_F(RouletteTableFixture, DrawBetModesHoldForTheirTableOnly)
{
    nextCycleAt(10);
    const auto setMode = [this](const QString &table, const char *mode) {
        return control(QStringLiteral("drawbet-mode"), { { "game_id", table }, { "mode", mode } })
            .value(QStringLiteral("ok"))
            .toBool();
    };
    ASSERT_TRUE(setMode(Table33, "wait"));
    // At second 10 a draw is ready, so the wait comes from the mode alone; table 32 shows that by
    // answering normally.
    EXPECT_EQ(drawBet(Table33), (QJsonObject { { "status", "wait" } }));
    EXPECT_EQ(drawBet(Table32).value(QStringLiteral("status")), QJsonValue(true));
    ASSERT_TRUE(setMode(Table33, "fail"));
    EXPECT_EQ(drawBet(Table33), (QJsonObject { { "status", false }, { "msg", "fail" } }));
    ASSERT_TRUE(setMode(Table32, "garbage"));
    // The garbled body is not JSON, so answer() is called here: handle() returns an object and
    // could not carry it.
    const GameReply garbage = m_games.answer(DrawBet, m_token, { { QStringLiteral("game_id"), Table32 } });
    ASSERT_TRUE(garbage.rawBody);
    // The client's reader must reject the body, which is what the mode is for.
    EXPECT_FALSE(readDrawBetReply(QString::fromUtf8(*garbage.rawBody), gameid::TimedTable32));
    ASSERT_TRUE(setMode(Table33, "normal"));
    EXPECT_EQ(readResult(drawBet(Table33), Table33).winNumber, NumberNobodyStakes);
}

TEST_F(RouletteTableFixture, ExpiredTokenOnEveryTableEndpoint)
{
    control(QStringLiteral("expire-token"), { { "username", "QXdemo" } });
    for (const QString &table : { Table32, Table33 }) {
        // The bet request carries no board at all, so the token has to be checked before the
        // ticket.
        for (const QString &path : { PlayBet, ClaimAllBet })
            EXPECT_EQ(gameCall(path, table), (QJsonObject { { "status", false }, { "msg", "Expired" } }))
                << table.toStdString() << path.toStdString();
        // The polling client stops on "fail" only.
        EXPECT_EQ(gameCall(DrawBet, table), (QJsonObject { { "status", false }, { "msg", "fail" } }))
            << table.toStdString();
    }
}

// --- Through both ports --------------------------------------------------------------------------

TEST(RouletteTableWire, DoubleZeroRoundThroughBothPorts)
{
    ServerHarness h;
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    const QString token = h.loginToken();
    const auto game = [&](const char *path, const QString &body) {
        // The token is added after arg() has run, so a percent sign in it cannot be taken for a
        // place marker.
        return h.post(QStringLiteral("/game/%1?api_token=").arg(QLatin1String(path)) + token, body.toUtf8()).json();
    };
    const auto ok = [&](const char *action, const QJsonObject &body) {
        return h.control(QLatin1String(action), body).json().value(QStringLiteral("ok")).toBool();
    };
    // The starting balance is read from the server, so the sums below do not depend on what the
    // harness gives the account.
    const double before = h.control(QStringLiteral("balance"), { { "username", "QXdemo" } })
                              .json()
                              .value(QStringLiteral("balance"))
                              .toDouble();

    ASSERT_TRUE(ok("set-cycle-offset", { { "game_id", "33" }, { "seconds", 30 } }));
    // The board's brackets, commas and quotes must be escaped to pass through a form body.
    const QString bets = QString::fromUtf8(QUrl::toPercentEncoding(text(board(Table33, { { "obj_37", 10 } }))));
    EXPECT_EQ(game("playbet",
                  QStringLiteral("uid=1&game_id=33&dev=2&print_stat=1&bet_values=%1&win_values=%5B%5D"
                                 "&current_balance=0&total_bet=10&house=false")
                      .arg(bets))
                  .value(QStringLiteral("status")),
        QJsonValue(true));
    ASSERT_TRUE(ok("force-next-result", { { "game_id", "33" }, { "number", 37 } }));
    ASSERT_TRUE(ok("force-next-bonus", { { "game_id", "33" }, { "bonus", 2 } }));
    // Going from second 30 to second 1 has to land in the next cycle: the ticket's draw is
    // expected at once, without waiting for real time to pass.
    ASSERT_TRUE(ok("set-cycle-offset", { { "game_id", "33" }, { "seconds", 1 } }));

    const QJsonObject draw = game("drawbet", QStringLiteral("uid=1&game_id=33&dev=2"));
    EXPECT_EQ(draw.value(QStringLiteral("win_number")), QJsonValue(37));
    // 10 on 00 pays 10 x 36, doubled by the bonus to 720.
    EXPECT_EQ(draw.value(QStringLiteral("win_amount")), QJsonValue(720));
    const QJsonObject taken = game("claimallbet", QStringLiteral("uid=1&game_id=33&dev=2"));
    EXPECT_EQ(taken.value(QStringLiteral("credit")).toDouble(), before - 10 + 720);
    EXPECT_EQ(taken.value(QStringLiteral("amruolhistory")).toArray().first(), QJsonValue(37));
    const QJsonObject check = h.control(QStringLiteral("balance"), { { "username", "QXdemo" } }).json();
    EXPECT_EQ(check.value(QStringLiteral("balance")).toDouble(), before - 10 + 720);
    // The books must still agree after a stake and a win that came in over the network.
    EXPECT_EQ(check.value(QStringLiteral("ledger_sum")), check.value(QStringLiteral("balance")));
    EXPECT_EQ(game("updatetime", QStringLiteral("game_id=33")), (QJsonObject { { "seconds", 1 } }));
}

} // namespace

} // namespace arcade::server::test
