/*
 * Follows a number wheel ticket from stake to draw to take by calling the game port's handler in
 * process and reading the replies with the readers of net/GameEndpoints.h. Time stands still
 * unless a test moves it: atSecond() shifts the wheel's cycle offset, nextCycleAt() advances the
 * clock until the running draw has closed. A closed cycle is drawn and its ticket settled by the
 * next request that comes, so tests set the result first, close the cycle and then ask. A win
 * stays outside the balance until claim() books it, and balances are checked against the ledger's
 * sum along the way.
 */
#include "gameportfixture.h"
#include "games/gamecatalog.h"
#include "games/numberwheelservice.h"

#include "net/GameEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <thread>
#include <vector>

namespace arcade::server::test {

namespace {

const QString Wheel = QStringLiteral("23");
const QString PlayBet = QStringLiteral("/game/playbet");
const QString DrawBet = QStringLiteral("/game/drawbet");
const QString ClaimAllBet = QStringLiteral("/game/claimallbet");
const QString UpdateTime = QStringLiteral("/game/updatetime");
const QString StartGame = QStringLiteral("/game/startgame");

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Builds the ten stakes from the few that matter, with the array index as the wheel number: { { 6,
// 5 } } becomes [0,0,0,0,0,0,5,0,0,0]. Numbers must lie in 0 to 9, and a number given twice keeps
// its last stake.
QJsonArray board(std::initializer_list<std::pair<int, double>> stakes)
{
    QJsonArray values;
    for (int i = 0; i < 10; ++i)
        values.append(0);
    for (const auto &[number, stake] : stakes)
        values[number] = stake;
    return values;
}

QString boardText(const QJsonArray &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// The wheel with its game service, draws and control actions on a fresh database, at second 20 of
// a cycle (where the fake clock starts).
class NumberWheelFixture : public GamePortFixture
{
protected:
    void SetUp() override
    {
        GamePortFixture::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function, so it has
        // to be looked up here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A day outlasts the clock jumps made in these tests, so a token ends only where a test
        // expires it.
        m_settings.tokenLifetimeSeconds = 24 * 3600;
        // Makes the draw actions that force() and the mode tests send available through control().
        m_games.draws().addControlActions(m_control);
        m_demo = makeAccount(QStringLiteral("QXdemo"), 5000, QStringLiteral("demo1234"));
        m_token = loginToken(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
        ASSERT_FALSE(m_token.isEmpty());
        // The tests count from this second, so a different start must show here and not as odd
        // failures further down.
        ASSERT_EQ(elapsed(), 20);
    }

    int elapsed() { return cyclePosition(m_clock.nowMs(), m_store.settings().cycleOffset(Wheel)).elapsed; }
    qint64 cycle() { return cyclePosition(m_clock.nowMs(), m_store.settings().cycleOffset(Wheel)).cycle; }
    // Moves the wheel's offset and leaves the clock alone. The offset only goes forward, so a
    // second that has already passed lands in the next cycle: from 55, atSecond(10) closes the
    // running draw.
    void atSecond(int seconds)
    {
        ASSERT_TRUE(control(QStringLiteral("set-cycle-offset"), { { "game_id", Wheel }, { "seconds", seconds } })
                        .value(QStringLiteral("ok"))
                        .toBool());
    }
    // To the given second of the next cycle, so that the running draw closes.
    void nextCycleAt(int seconds)
    {
        // From second 20, nextCycleAt(0) advances 60 - 20 + 0 = 40 seconds, and nextCycleAt(30)
        // advances 70.
        m_clock.advanceSeconds(CycleSeconds - elapsed() + seconds);
        ASSERT_EQ(elapsed(), seconds);
    }
    // Queues a number and a bonus that the first draw stored afterwards takes. Place the ticket
    // first: its request may still have to draw the cycle before, and that draw would use up the
    // forced result. The bonus is forced even when it is 1, so the win is fully determined.
    void force(int number, int bonus = 1)
    {
        ASSERT_TRUE(control(QStringLiteral("force-next-result"), { { "game_id", Wheel }, { "number", number } })
                        .value(QStringLiteral("ok"))
                        .toBool());
        ASSERT_TRUE(control(QStringLiteral("force-next-bonus"), { { "game_id", Wheel }, { "bonus", bonus } })
                        .value(QStringLiteral("ok"))
                        .toBool());
    }

    // Takes stakes and total as raw text, so a test can send forms that no array or number could
    // express. A null token means the demo player's; an empty but non-null one is sent as it is.
    QJsonObject playBet(const QString &bets, const QString &total, const QString &token = {})
    {
        return m_games.handle(PlayBet, token.isNull() ? m_token : token,
            { { QStringLiteral("uid"), QString::number(m_demo) }, { QStringLiteral("game_id"), Wheel },
                { QStringLiteral("dev"), QStringLiteral("2") }, { QStringLiteral("print_stat"), QStringLiteral("1") },
                { QStringLiteral("bet_values"), bets }, { QStringLiteral("current_balance"), QStringLiteral("0") },
                { QStringLiteral("total_bet"), total }, { QStringLiteral("house"), QStringLiteral("false") } });
    }
    QJsonObject playBet(const QJsonArray &bets)
    {
        double total = 0;
        for (const QJsonValue &bet : bets)
            total += bet.toDouble();
        // QString::number writes six significant digits, which is enough for these totals; a
        // longer one belongs in the text form above.
        return playBet(boardText(bets), QString::number(total));
    }
    QJsonObject gameCall(const QString &path, const QString &gameId = QStringLiteral("23"))
    {
        return m_games.handle(path, m_token,
            { { QStringLiteral("uid"), QString::number(m_demo) }, { QStringLiteral("game_id"), gameId },
                { QStringLiteral("dev"), QStringLiteral("2") } });
    }
    QJsonObject drawBet() { return gameCall(DrawBet); }
    QJsonObject claim() { return gameCall(ClaimAllBet); }
    QJsonObject startGame() { return gameCall(StartGame); }

    // Balance and ledger sum must agree after every step; returns the balance.
    double reconciledBalance()
    {
        const QJsonObject check = control(QStringLiteral("balance"), { { "username", "QXdemo" } });
        EXPECT_EQ(check.value(QStringLiteral("balance")), check.value(QStringLiteral("ledger_sum")));
        return check.value(QStringLiteral("balance")).toDouble();
    }

    // An ASSERT cannot be used in a function that returns a value, so a wrong reply is recorded as
    // a failure and an empty result lets the test run on.
    static DrawResult readResult(const QJsonObject &reply)
    {
        const auto read = readDrawBetReply(text(reply), gameid::NumberWheel);
        if (!read || !std::holds_alternative<DrawResult>(*read)) {
            ADD_FAILURE() << "not a draw result: " << text(reply).toStdString();
            return {};
        }
        return std::get<DrawResult>(*read);
    }
    static StartGameAccepted readStart(const QJsonObject &reply)
    {
        const auto read = readStartGameReply(text(reply), gameid::NumberWheel);
        if (!read || !std::holds_alternative<StartGameAccepted>(*read)) {
            ADD_FAILURE() << "not an accepted start: " << text(reply).toStdString();
            return {};
        }
        return std::get<StartGameAccepted>(*read);
    }

    // No test calls it by name; requests reach it through m_games, which it receives here. The
    // three objects it is given belong to the base class, so they are built before it and
    // destroyed after it.
    NumberWheelService m_wheel { m_games, m_store, m_clock };
    qint64 m_demo = 0;
    QString m_token;
};

// --- Ticket refusals -----------------------------------------------------------------------------

enum class Before { Nothing, TicketHeld, WinAwaiting, NineSecondsLeft, PoorUser, TokenExpired, GameBlocked };

// One refused ticket: the raw stakes and total to send, the state to bring about first, the table
// asked for and the message expected back. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct RefusalCase {
    const char *name;
    const char *bets;
    const char *total;
    Before before;
    const char *gameId;
    const char *msg;
};

// GoogleTest finds this by argument lookup and prints the case's name; otherwise it would show the
// struct as raw bytes.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class TicketRefusal : public NumberWheelFixture, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(TicketRefusal, IsRefusedWithTheBalanceAndBooksNothing)
{
    const RefusalCase &c = GetParam();
    QString token = m_token;
    qint64 user = m_demo;
    switch (c.before) {
    case Before::Nothing:
        break;
    case Before::TicketHeld:
        ASSERT_EQ(playBet(board({ { 1, 5 } })).value(QStringLiteral("status")), QJsonValue(true));
        break;
    case Before::WinAwaiting:
        // The source goes on giving 3, so it does no harm that the ticket's own request may first
        // draw the cycle before. Closing the cycle then leaves a win of number 3 waiting for its
        // take.
        m_results.setNext(3);
        ASSERT_EQ(playBet(board({ { 3, 5 } })).value(QStringLiteral("status")), QJsonValue(true));
        nextCycleAt(20);
        break;
    case Before::NineSecondsLeft:
        // Second 51 leaves nine seconds and is the first to be refused; the accepted tickets below
        // go up to second 50.
        atSecond(51);
        break;
    case Before::PoorUser:
        // One cent less than the stake of 20, which tests the edge of the balance check. User and
        // token change together, since the checks below look at this account.
        user = makeAccount(QStringLiteral("QXpoor"), 19.99, QStringLiteral("poor1234"));
        token = loginToken(QStringLiteral("QXpoor"), QStringLiteral("poor1234"));
        break;
    case Before::TokenExpired:
        control(QStringLiteral("expire-token"), { { "username", "QXdemo" } });
        break;
    case Before::GameBlocked:
        control(QStringLiteral("set-game-blocked"), { { "game_id", Wheel }, { "blocked", true } });
        break;
    }
    // Works for whichever account the case uses, where reconciledBalance() knows only the demo
    // player.
    const auto reconciled = [this, user] {
        const auto check = m_store.ledger().ledgerCheck(user);
        EXPECT_EQ(check.value->balance, check.value->ledgerSum);
        return toPoints(check.value->balance);
    };
    // Both readings come after the preparation, so a stake already booked for TicketHeld is part
    // of the starting point and not mistaken for an effect of the refused request.
    const double before = reconciled();
    const bool ticketBefore = m_store.tickets().ticketFor(user, Wheel, cycle()).has_value();

    // The form names no user, so the token alone says who plays. The current_balance of 1 fits no
    // account here, which shows that the credit in the reply comes from the ledger.
    const QJsonObject reply = m_games.handle(PlayBet, token,
        { { QStringLiteral("game_id"), QLatin1String(c.gameId) },
            { QStringLiteral("bet_values"), QLatin1String(c.bets) },
            { QStringLiteral("total_bet"), QLatin1String(c.total) },
            { QStringLiteral("current_balance"), QStringLiteral("1") } });
    const auto read = readTimedPlayBetReply(text(reply));
    ASSERT_TRUE(read) << text(reply).toStdString();
    // With an expired token the reply is exactly the status and the message: it carries no credit,
    // unlike the other refusals.
    if (c.before == Before::TokenExpired) {
        EXPECT_EQ(reply, (QJsonObject { { "status", false }, { "msg", "Expired" } }));
        EXPECT_TRUE(std::holds_alternative<TicketExpired>(*read));
    } else {
        ASSERT_TRUE(std::holds_alternative<TicketRefused>(*read)) << text(reply).toStdString();
        EXPECT_EQ(std::get<TicketRefused>(*read).msg, QLatin1String(c.msg));
        EXPECT_EQ(std::get<TicketRefused>(*read).credit, before);
    }
    // For WinAwaiting the refused request also settles the closed draw, yet the balance must not
    // move, because only a take books a win.
    EXPECT_EQ(reconciled(), before);
    EXPECT_EQ(m_store.tickets().ticketFor(user, Wheel, cycle()).has_value(), ticketBefore);
}

// The rows keep the rest of the ticket in order so that the named rule is the one that answers.
// The negative entry still adds up to 5, and 1+1+1+1+0.99 matches its total of 4.99 but misses the
// minimum of 5. The stake of 5000.01 exceeds the demo balance of 5000 as well, so its message
// shows that the spot limit is tested before the balance.
INSTANTIATE_TEST_SUITE_P(NumberWheel, TicketRefusal,
    ::testing::Values(
        RefusalCase { "NineEntries", "[5,0,0,0,0,0,0,0,0]", "5", Before::Nothing, "23", "Invalid bet_values" },
        RefusalCase { "ElevenEntries", "[5,0,0,0,0,0,0,0,0,0,0]", "5", Before::Nothing, "23", "Invalid bet_values" },
        RefusalCase { "NotAnArray", "{\"0\":5}", "5", Before::Nothing, "23", "Invalid bet_values" },
        RefusalCase { "NotJson", "5,0,0,0,0,0,0,0,0,0", "5", Before::Nothing, "23", "Invalid bet_values" },
        RefusalCase { "TextEntry", "[\"5\",0,0,0,0,0,0,0,0,0]", "5", Before::Nothing, "23", "Invalid bet_values" },
        RefusalCase { "NegativeEntry", "[10,-5,0,0,0,0,0,0,0,0]", "5", Before::Nothing, "23", "Invalid bet_values" },
        RefusalCase {
            "FinerThanCents", "[5.001,0,0,0,0,0,0,0,0,0]", "5.001", Before::Nothing, "23", "Invalid bet_values" },
        RefusalCase {
            "OverSpotLimit", "[5000.01,0,0,0,0,0,0,0,0,0]", "5000.01", Before::Nothing, "23", "Spot limit is 5000" },
        RefusalCase { "SumMismatch", "[5,1,0,0,0,0,0,0,0,0]", "5", Before::Nothing, "23", "Total bet mismatch" },
        RefusalCase { "TotalNotANumber", "[5,0,0,0,0,0,0,0,0,0]", "five", Before::Nothing, "23", "Total bet mismatch" },
        RefusalCase { "TotalMissing", "[5,0,0,0,0,0,0,0,0,0]", "", Before::Nothing, "23", "Total bet mismatch" },
        RefusalCase { "BelowMinimum", "[1,1,1,1,0.99,0,0,0,0,0]", "4.99", Before::Nothing, "23", "Minimum bet is 5" },
        RefusalCase { "BalanceShort", "[10,10,0,0,0,0,0,0,0,0]", "20", Before::PoorUser, "23", "Insufficient balance" },
        RefusalCase { "SecondTicket", "[0,0,5,0,0,0,0,0,0,0]", "5", Before::TicketHeld, "23", "Ticket exists" },
        RefusalCase { "NineSecondsLeft", "[0,0,5,0,0,0,0,0,0,0]", "5", Before::NineSecondsLeft, "23", "No more bets" },
        RefusalCase { "WinAwaitsItsTake", "[0,0,5,0,0,0,0,0,0,0]", "5", Before::WinAwaiting, "23", "win_exists" },
        RefusalCase { "GameBlocked", "[0,0,5,0,0,0,0,0,0,0]", "5", Before::GameBlocked, "23", "Game blocked" },
        RefusalCase { "TableNotServedHere", "[0,0,5,0,0,0,0,0,0,0]", "5", Before::Nothing, "32", "Unknown game" },
        RefusalCase { "ExpiredToken", "[0,0,5,0,0,0,0,0,0,0]", "5", Before::TokenExpired, "23", "Expired" }),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// --- Accepted tickets ----------------------------------------------------------------------------

TEST_F(NumberWheelFixture, TicketsAreAcceptedUpToElevenSecondsLeftWithTheTotalInAnyNumberForm)
{
    m_results.setNext(9); // no case stakes on 9, so no win holds up the next ticket
    // Doubles the balance to 10000. The stakes below add up to 5034.01, more than the 5000 the
    // account starts with, so without this the later tickets would be refused for want of balance.
    m_store.ledger().addPendingCredit(m_demo, QStringLiteral("QXagent"), toCents(5000), QStringLiteral("t"), 1);
    m_store.ledger().acceptPendingCredits(m_demo, std::nullopt, 1);
    const struct {
        int second;
        const char *bets;
        const char *total;
    } cases[] = {
        { 0, "[5,0,0,0,0,0,0,0,0,0]", "5" },
        { 49, "[5,0,0,0,0,0,0,0,0,0]", "5.0" },
        { 50, "[5,0,0,0,0,0,0,0,0,0]", "5" }, // the client's last ticket, a second behind
        { 30, "[2.5,2.5,0,0,0,0,0,0,0,0]", "5.00" },
        { 10, "[1,1,1,1,1,1,1,1,1,0]", "9" },
        { 20, "[0,0,0,0,0,0,0,0,5000,0]", "5000" },
        { 40, "[0.5,0.25,1.25,3,0.01,0,0,0,0,0]", "5.01" },
    };
    double balance = 10000;
    for (const auto &c : cases) {
        // Each round after the first begins at second 0, so the wanted second is reached without
        // leaving the cycle.
        atSecond(c.second);
        const QJsonObject reply = playBet(QLatin1String(c.bets), QLatin1String(c.total));
        for (const QJsonValue &bet : QJsonDocument::fromJson(c.bets).array())
            balance -= bet.toDouble();
        ASSERT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true))
            << c.bets << " " << text(reply).toStdString();
        // The expected balance is reduced in floating point, stake by stake, so tiny rounding
        // differences from the cents in the ledger are allowed.
        EXPECT_NEAR(reply.value(QStringLiteral("credit")).toDouble(), balance, 1e-9) << c.bets;
        EXPECT_NEAR(reconciledBalance(), balance, 1e-9) << c.bets;
        const auto read = readTimedPlayBetReply(text(reply));
        ASSERT_TRUE(read);
        EXPECT_TRUE(std::holds_alternative<TicketAccepted>(*read));
        // Closes the cycle, because a player may hold only one ticket per draw.
        nextCycleAt(0);
    }
}

TEST_F(NumberWheelFixture, ATicketFormedByTheClientIsBookedAndReportedByStartGame)
{
    TimedTicket ticket;
    ticket.uid = double(m_demo);
    ticket.gameId = gameid::NumberWheel;
    ticket.dev = QStringLiteral("2");
    // Places 5 on number 6 and 10 on number 2, a total of 15, which takes the balance from 5000 to
    // 4985. The form itself is written by timedPlayBetFields(), so the service is tested on the
    // fields a client really sends.
    for (int number = 0; number < 10; ++number)
        ticket.spots.append(TicketSpot { number == 6 ? 5.0 : number == 2 ? 10.0 : 0.0, {}, 9 });
    ticket.currentBalance = 4985;
    const auto clientFields = timedPlayBetFields(ticket);
    ASSERT_TRUE(clientFields);
    FormFields fields;
    for (const auto &[name, value] : clientFields->items())
        fields.insert(name, value);

    const QJsonObject reply = m_games.handle(PlayBet, m_token, fields);
    EXPECT_EQ(reply, (QJsonObject { { "status", true }, { "credit", 4985 } }));
    EXPECT_EQ(reconciledBalance(), 4985);

    // The draw is still open, so the start reports the ticket as held, with its stakes by number
    // and no win.
    const StartGameAccepted start = readStart(startGame());
    EXPECT_TRUE(start.ticketHeld());
    EXPECT_EQ(start.totalBet, 15);
    EXPECT_EQ(start.playDetails, (QList<double> { 0, 0, 10, 0, 0, 0, 5, 0, 0, 0 }));
    EXPECT_EQ(start.userCredit, 4985);
    EXPECT_EQ(start.winAmount, 0);
}

// --- The draw ------------------------------------------------------------------------------------

TEST_F(NumberWheelFixture, DrawIsAnsweredWaitFromFiveSecondsLeftUntilTheCycleEnds)
{
    ASSERT_EQ(playBet(board({ { 6, 5 } })).value(QStringLiteral("status")), QJsonValue(true));
    // Kept from before the cycle ends, since the result must name the cycle of the ticket and not
    // the one in which it is asked for.
    const qint64 ticketCycle = cycle();
    force(6);
    atSecond(55);

    // The client asks at 5 seconds left and again one second after every "wait".
    int requests = 0;
    QJsonObject reply;
    for (;;) {
        reply = drawBet();
        ++requests;
        const auto read = readDrawBetReply(text(reply), gameid::NumberWheel);
        ASSERT_TRUE(read) << text(reply).toStdString();
        if (!std::holds_alternative<DrawWait>(*read))
            break;
        // Ends the loop with a failure if the waiting does not stop, instead of running forever.
        ASSERT_LT(requests, 8) << "still waiting at second " << elapsed();
        m_clock.advanceSeconds(1);
    }
    // Seconds 55 to 59 give five waits, and the sixth request falls on second 0 of the next cycle
    // and gets the draw.
    EXPECT_EQ(requests, 6);
    EXPECT_EQ(elapsed(), 0);
    EXPECT_EQ(cycle(), ticketCycle + 1);

    const DrawResult result = readResult(reply);
    EXPECT_EQ(result.winNumber, 6);
    // 5 staked, times 9, times a bonus of 1. The credit two lines on is 5000 - 5 = 4995, still
    // without the win.
    EXPECT_EQ(result.winAmount, 45);
    EXPECT_EQ(result.gameBonus, 1);
    EXPECT_EQ(result.userCredit, 4995);
    EXPECT_EQ(result.bonusVariable, 1);
    EXPECT_EQ(result.history.first(), 6);
    // The cycle has just begun, so the next draw is one full cycle ahead.
    const QString nextDraw = QDateTime::fromSecsSinceEpoch(m_clock.nowMs() / 1000 + CycleSeconds)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(result.nextDraw, nextDraw);
    EXPECT_EQ(result.stored.value(QStringLiteral("gameplay")).toString(), QString::number(ticketCycle));
    EXPECT_EQ(result.stored.value(QStringLiteral("fortune_finalposition")), QJsonValue(6));
    EXPECT_EQ(result.stored.value(QStringLiteral("dravelhistory_bonus")).toArray().first(), QJsonValue(1));

    // The retries that follow a cycle end get the same draw; nothing is drawn again.
    for (int second = 1; second <= 8; ++second) {
        m_clock.advanceSeconds(1);
        // The whole reply is compared, including the time of the next draw, so that time has to
        // follow the cycle and not the moment of asking.
        EXPECT_EQ(drawBet(), reply) << "second " << second;
    }
}

TEST_F(NumberWheelFixture, DrawAskedEarlyInACycleIsTheDrawBefore)
{
    m_results.setNext(4);
    // Second 54 is the last that still answers with the draw before; one second later the reply
    // turns to wait.
    nextCycleAt(54);
    const DrawResult result = readResult(drawBet());
    EXPECT_EQ(result.winNumber, 4);
    EXPECT_EQ(result.winAmount, 0);
    // Just one entry, although earlier cycles have passed: only the latest closed one is drawn
    // when nobody held a ticket.
    EXPECT_EQ(result.history, (QList<int> { 4 }));
    atSecond(55);
    EXPECT_EQ(drawBet(), (QJsonObject { { "status", "wait" } }));
}

// A win is the stake on the drawn number times 9 times the bonus, and the other stakes are lost.
// With 10 on 0 and 20 on 9, a 9 with bonus 2 pays 20 x 9 x 2 = 360, which leaves the player 360 -
// 30 = 330 ahead after the take.
TEST_F(NumberWheelFixture, WinIsTheStakeTimesNineTimesTheBonus)
{
    const struct {
        QJsonArray bets;
        int number;
        int bonus;
        double win;
    } cases[] = {
        { board({ { 6, 5 } }), 6, 1, 45 },
        { board({ { 6, 5 } }), 6, 3, 135 },
        { board({ { 6, 5 } }), 5, 3, 0 },
        { board({ { 0, 10 }, { 9, 20 } }), 9, 2, 360 },
        { board({ { 0, 10 }, { 9, 20 } }), 0, 1, 90 },
        { board({ { 3, 2.5 }, { 4, 2.5 } }), 3, 10, 225 },
        { board({ { 7, 5000 } }), 7, 1, 45000 },
    };
    for (const auto &c : cases) {
        const double before = reconciledBalance();
        ASSERT_EQ(playBet(c.bets).value(QStringLiteral("status")), QJsonValue(true));
        force(c.number, c.bonus);
        nextCycleAt(0);

        const DrawResult result = readResult(drawBet());
        EXPECT_EQ(result.winNumber, c.number);
        EXPECT_EQ(result.gameBonus, c.bonus);
        EXPECT_EQ(result.winAmount, c.win) << "number " << c.number << " bonus " << c.bonus;
        // The draw reply and the start reply report the same waiting win, and neither of them
        // books it.
        EXPECT_EQ(readStart(startGame()).winAmount, c.win);

        // Also clears the way for the next round, since a win left waiting would have its ticket
        // refused with win_exists. Where nothing was won, the claim must fail.
        const QJsonObject taken = claim();
        EXPECT_EQ(taken.value(QStringLiteral("status")), QJsonValue(c.win > 0)) << text(taken).toStdString();
        double stake = 0;
        for (const QJsonValue &bet : c.bets)
            stake += bet.toDouble();
        EXPECT_DOUBLE_EQ(reconciledBalance(), before - stake + c.win);
        nextCycleAt(20);
    }
}

TEST_F(NumberWheelFixture, ATicketIsSettledOnceEvenWhenNobodyAskedForItsDraw)
{
    ASSERT_EQ(playBet(board({ { 2, 10 } })).value(QStringLiteral("status")), QJsonValue(true));
    const qint64 ticketCycle = cycle();
    force(2);
    // Several cycles pass without a request; the next one settles the ticket on its own draw,
    // which takes the forced result as the first draw stored after it.
    m_clock.advanceSeconds(5 * CycleSeconds);
    m_results.setNext(8);
    EXPECT_EQ(readStart(startGame()).winAmount, 90);
    // One request makes two draws: the ticket's own cycle takes the forced 2, and the latest
    // closed cycle takes 8 from the source. The cycles between stay undrawn, which is why 8 and 2
    // stand side by side in the history below.
    EXPECT_EQ(m_store.tickets().drawFor(Wheel, ticketCycle)->result, 2);
    EXPECT_EQ(m_store.tickets().drawFor(Wheel, cycle() - 1)->result, 8);

    // Forcing after the fact changes no settled draw and no win.
    force(5, 3);
    const StartGameAccepted again = readStart(startGame());
    EXPECT_EQ(again.winAmount, 90);
    EXPECT_EQ(m_store.tickets().ticketFor(m_demo, Wheel, ticketCycle)->win, toCents(90));
    EXPECT_EQ(again.history.mid(0, 2), (QList<int> { 8, 2 }));
    // The pending bonus shows in the centre look until the draw that takes it.
    EXPECT_EQ(again.bonusVariable, 2);
    nextCycleAt(0);
    const DrawResult next = readResult(drawBet());
    EXPECT_EQ(next.winNumber, 5);
    EXPECT_EQ(next.gameBonus, 3);
    EXPECT_EQ(next.bonusVariable, 1);
    nextCycleAt(0);
    // The forced 5 was used up by one draw, so the source's 8 is back.
    EXPECT_EQ(readResult(drawBet()).winNumber, 8);
}

// A drawn cycle whose ticket is still without its win (its draw made where no win rule was known)
// is settled by the next request, although its draw needs no making.
TEST_F(NumberWheelFixture, ATicketLeftUnsettledOnADrawnCycleIsSettledByTheNextRequest)
{
    ASSERT_EQ(playBet(board({ { 2, 10 } })).value(QStringLiteral("status")), QJsonValue(true));
    const qint64 ticketCycle = cycle();
    force(2);
    nextCycleAt(20);
    EXPECT_EQ(readStart(startGame()).winAmount, 90);
    // Only the win is removed and the stored draw stays, so settling cannot hang on a draw being
    // made.
    ASSERT_TRUE(execBehindTheStore(m_database, QStringLiteral("UPDATE tickets SET win_cents = NULL")));

    // The reply does not matter here; any state it changes is read from the store on the next
    // line.
    startGame();
    EXPECT_EQ(m_store.tickets().ticketFor(m_demo, Wheel, ticketCycle)->win, toCents(90));
}

// --- The take ------------------------------------------------------------------------------------

TEST_F(NumberWheelFixture, TakeBooksTheWinExactlyOnce)
{
    ASSERT_EQ(playBet(board({ { 1, 7 } })).value(QStringLiteral("status")), QJsonValue(true));
    // The draw is still open, so there is nothing to take and the claim changes no balance.
    EXPECT_EQ(claim(), (QJsonObject { { "status", false }, { "msg", "No win" } }));
    force(1);
    nextCycleAt(2);
    readResult(drawBet());
    // 5000 - 7: the draw has been made and the win is known, but it is not credited yet.
    EXPECT_EQ(reconciledBalance(), 4993);

    const QJsonObject first = claim();
    const auto booked = readClaimAllBetReply(text(first), gameid::NumberWheel);
    ASSERT_TRUE(booked && std::holds_alternative<WinBooked>(*booked)) << text(first).toStdString();
    // The win is 7 x 9 = 63, so the credit becomes 5056.
    EXPECT_EQ(std::get<WinBooked>(*booked).credit, 4993 + 63);
    // The ticket's own request drew the cycle before it (7, from the result source).
    EXPECT_EQ(std::get<WinBooked>(*booked).history, (QList<int> { 1, 7 }));

    // The first take has marked the win as booked, so a repeated request, such as a client's
    // retry, finds none and leaves the balance alone.
    const QJsonObject second = claim();
    EXPECT_EQ(second, (QJsonObject { { "status", false }, { "msg", "No win" } }));
    const auto notBooked = readClaimAllBetReply(text(second), gameid::NumberWheel);
    ASSERT_TRUE(notBooked);
    EXPECT_TRUE(std::holds_alternative<WinNotBooked>(*notBooked));
    EXPECT_EQ(reconciledBalance(), 4993 + 63);
    EXPECT_EQ(readStart(startGame()).winAmount, 0);
    // The take frees the board for the running draw.
    EXPECT_EQ(playBet(board({ { 1, 5 } })).value(QStringLiteral("status")), QJsonValue(true));
}

TEST_F(NumberWheelFixture, ConcurrentTakesOnSeparateConnectionsBookOnce)
{
    ASSERT_EQ(playBet(board({ { 4, 100 } })).value(QStringLiteral("status")), QJsonValue(true));
    force(4);
    nextCycleAt(0);
    // Settles the ticket before the threads start, so they compete for the take alone and not for
    // the draw.
    readResult(drawBet());

    constexpr int Threads = 6;
    std::atomic<int> ready { 0 };
    std::atomic<int> booked { 0 };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&] {
            // Each thread opens its own connection, as Qt allows a database connection to be used
            // only in the thread that created it. This puts the guard against double booking in
            // the database and not in this process.
            Store store;
            QString error;
            if (!store.open(dbPath(), &error)) {
                ++failures;
                return;
            }
            ++ready;
            while (ready.load() < Threads)
                std::this_thread::yield();
            const auto taken = store.tickets().takeWins(m_demo, Wheel, 1);
            if (!taken)
                ++failures;
            else
                booked += taken.value->tickets;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // The threads only count, and the checks follow after the joins, on the test's own thread.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(booked.load(), 1);
    // 5000 less the stake of 100, plus one win of 100 x 9. A second booking would show as 6700.
    EXPECT_EQ(reconciledBalance(), 4900 + 900);
}

// --- Start, clock and control --------------------------------------------------------------------

TEST_F(NumberWheelFixture, StartGameOpensOnAWaitingTakeWithItsTicketAndNumber)
{
    ASSERT_EQ(playBet(board({ { 8, 5 }, { 0, 5 } })).value(QStringLiteral("status")), QJsonValue(true));
    force(8);
    nextCycleAt(30);
    m_results.setNext(3);
    // Another draw passes before the player comes back for the take.
    nextCycleAt(30);

    // This single request makes both missing draws, the ticket's cycle first, so the forced 8 goes
    // to the ticket and 3 to the cycle after it. The 7 at the end of the history was drawn when
    // the ticket was placed.
    const StartGameAccepted start = readStart(startGame());
    EXPECT_EQ(start.winAmount, 45);
    // While a win waits, the position and stakes are those of the winning ticket, not of the
    // latest draw, which was 3.
    EXPECT_EQ(start.winPosition, 8);
    EXPECT_EQ(start.playDetails, (QList<double> { 5, 0, 0, 0, 0, 0, 0, 0, 5, 0 }));
    EXPECT_EQ(start.totalBet, 10);
    EXPECT_FALSE(start.ticketHeld());
    EXPECT_EQ(start.history, (QList<int> { 3, 8, 7 }));
    EXPECT_EQ(start.gameTime, 30);

    ASSERT_EQ(claim().value(QStringLiteral("status")), QJsonValue(true));
    const StartGameAccepted after = readStart(startGame());
    EXPECT_EQ(after.winAmount, 0);
    // With the win taken, the start falls back to the latest draw and an empty board.
    EXPECT_EQ(after.winPosition, 3);
    EXPECT_EQ(after.totalBet, 0);
}

TEST_F(NumberWheelFixture, UpdateTimeRepliesTheSecondsOfTheCycleOnly)
{
    // The order matters little to the reply but shows both kinds of move: 25 to 59 stay within one
    // cycle, while 0 lies in the next.
    for (int second : { 25, 37, 50, 59, 0, 15 }) {
        atSecond(second);
        const QJsonObject reply = m_games.handle(UpdateTime, m_token, { { QStringLiteral("game_id"), Wheel } });
        // The whole object is compared, so the reply must hold the seconds and no other field.
        EXPECT_EQ(reply, (QJsonObject { { "seconds", second } }));
        EXPECT_EQ(readUpdateTimeReply(text(reply)), second);
    }
    m_clock.advanceSeconds(7);
    // Here the clock moves and not the offset: 15 + 7 = 22.
    EXPECT_EQ(
        readUpdateTimeReply(text(m_games.handle(UpdateTime, m_token, { { QStringLiteral("game_id"), Wheel } }))), 22);
    EXPECT_EQ(m_games.handle(UpdateTime, QStringLiteral("stale"), { { QStringLiteral("game_id"), Wheel } })
                  .value(QStringLiteral("msg")),
        QJsonValue(QStringLiteral("Expired")));
    // Another table's id gets no time from the wheel, even with a valid token.
    EXPECT_FALSE(m_games.handle(UpdateTime, m_token, { { QStringLiteral("game_id"), QStringLiteral("9") } })
                     .contains(QStringLiteral("seconds")));
}

TEST_F(NumberWheelFixture, CycleOffsetOnlyMovesForward)
{
    const qint64 start = cycle();
    atSecond(55);
    EXPECT_EQ(cycle(), start);
    // Second 10 has passed, so the offset runs on through the end of the cycle. Asking for 10
    // again right after is a move of zero and must not skip a whole cycle.
    atSecond(10);
    EXPECT_EQ(cycle(), start + 1);
    atSecond(10);
    EXPECT_EQ(cycle(), start + 1);
    EXPECT_EQ(readStart(startGame()).gameTime, 10);
}

TEST_F(NumberWheelFixture, DrawBetModes)
{
    nextCycleAt(10);
    // Taken before any mode is set, as the draw the normal mode has to return to at the end.
    const QJsonObject normal = drawBet();
    ASSERT_EQ(normal.value(QStringLiteral("status")), QJsonValue(true));

    const auto setMode = [this](const char *mode) {
        return control(QStringLiteral("drawbet-mode"), { { "game_id", Wheel }, { "mode", mode } })
            .value(QStringLiteral("ok"))
            .toBool();
    };
    // At second 10 the draw would be answered at once, so these waits come from the mode and not
    // from the time.
    ASSERT_TRUE(setMode("wait"));
    for (int i = 0; i < 3; ++i) {
        const auto read = readDrawBetReply(text(drawBet()), gameid::NumberWheel);
        ASSERT_TRUE(read);
        EXPECT_TRUE(std::holds_alternative<DrawWait>(*read));
        m_clock.advanceSeconds(1);
    }

    ASSERT_TRUE(setMode("fail"));
    EXPECT_EQ(drawBet(), (QJsonObject { { "status", false }, { "msg", "fail" } }));
    const auto failed = readDrawBetReply(text(drawBet()), gameid::NumberWheel);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(std::holds_alternative<DrawFailed>(*failed));

    ASSERT_TRUE(setMode("garbage"));
    // Uses answer() and not handle(), because the body is deliberately not a JSON object and is
    // delivered as raw bytes, which the client's reader must reject.
    const GameReply garbage = m_games.answer(DrawBet, m_token, { { QStringLiteral("game_id"), Wheel } });
    ASSERT_TRUE(garbage.rawBody);
    EXPECT_FALSE(readDrawBetReply(QString::fromUtf8(*garbage.rawBody), gameid::NumberWheel));
    // The fault is drawbet's alone.
    EXPECT_EQ(
        readUpdateTimeReply(text(m_games.handle(UpdateTime, m_token, { { QStringLiteral("game_id"), Wheel } }))), 13);

    ASSERT_TRUE(setMode("normal"));
    // The modes change only the reply: the stored draw is the same as before them.
    EXPECT_EQ(drawBet().value(QStringLiteral("win_number")), normal.value(QStringLiteral("win_number")));
}

TEST_F(NumberWheelFixture, DrawControlsRefuseBadInput)
{
    // The wheel takes whole numbers from 0 to 9, so 10, -1, 2.5 and the text "3" are refused, as
    // is 37 for game 9. A bonus must lie between 1 and DrawDesk::MaxBonus. Missing values, unknown
    // modes and game ids without such a draw are refused as well.
    const struct {
        const char *action;
        QJsonObject request;
    } cases[] = {
        { "force-next-result", { { "game_id", "23" }, { "number", 10 } } },
        { "force-next-result", { { "game_id", "23" }, { "number", -1 } } },
        { "force-next-result", { { "game_id", "23" }, { "number", 2.5 } } },
        { "force-next-result", { { "game_id", "23" }, { "number", "3" } } },
        { "force-next-result", { { "game_id", "9" }, { "number", 37 } } },
        { "force-next-result", { { "game_id", "11" }, { "number", 3 } } },
        { "force-next-result", { { "game_id", "23" } } },
        { "force-next-bonus", { { "game_id", "23" }, { "bonus", 0 } } },
        { "force-next-bonus", { { "game_id", "23" }, { "bonus", DrawDesk::MaxBonus + 1 } } },
        { "force-next-bonus", { { "game_id", "11" }, { "bonus", 2 } } },
        { "drawbet-mode", { { "game_id", "23" }, { "mode", "sometimes" } } },
        { "drawbet-mode", { { "game_id", "23" } } },
        { "drawbet-mode", { { "game_id", "8" }, { "mode", "wait" } } },
    };
    for (const auto &c : cases) {
        const QJsonObject reply = control(QLatin1String(c.action), c.request);
        EXPECT_EQ(reply.value(QStringLiteral("ok")), QJsonValue(false))
            << c.action << " " << text(c.request).toStdString();
        EXPECT_FALSE(reply.value(QStringLiteral("error")).toString().isEmpty());
    }
    // Nothing was forced: the draw comes from the result source.
    m_results.setNext(7);
    nextCycleAt(0);
    const DrawResult result = readResult(drawBet());
    // The source's 7 with bonus 1 shows that no refused request left a number or a bonus queued.
    EXPECT_EQ(result.winNumber, 7);
    EXPECT_EQ(result.gameBonus, 1);
}

TEST_F(NumberWheelFixture, ExpiredTokenOnEveryWheelEndpoint)
{
    control(QStringLiteral("expire-token"), { { "username", "QXdemo" } });
    // gameCall() sends no stakes, so the answer for playbet also shows that the token is checked
    // before the form: otherwise it would complain about bet_values.
    for (const QString &path : { PlayBet, ClaimAllBet })
        EXPECT_EQ(gameCall(path), (QJsonObject { { "status", false }, { "msg", "Expired" } })) << path.toStdString();
    // The polling client stops on "fail" only.
    EXPECT_EQ(gameCall(DrawBet), (QJsonObject { { "status", false }, { "msg", "fail" } }));
}

} // namespace

} // namespace arcade::server::test
