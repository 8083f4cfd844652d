/*
 * Tests the game with id 8 inside a running server, from login to booked win. A test takes a play
 * id from the prestart, stores it in playId, has bet() build a board around it and hands that to
 * the game. Moving the fake clock with seconds() then brings on the draw, and the balance, ledger
 * and tickets are checked. Results and bonuses are forced beforehand where a win is expected, so
 * that payouts can be worked out exactly.
 */
#include "serverharness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace arcade::server::test {

namespace {

// The harness's clock starts on a cycle's first second.
class ThreeWheelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (TestDatabase::wantsPostgres() && TestDatabase::clusterUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
        // The harness gets the database that the test also holds, so countBehindTheStore and
        // execBehindTheStore reach the server's own rows.
        h.useDatabase(database.location());
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // started server and a login.
        ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
        const QJsonObject login
            = h.post(QStringLiteral("/game/gamelogin?0.25"), "username=QXdemo&password=demo1234&store_id=1&dev=2")
                  .json();
        token = login.value(QStringLiteral("api_token")).toString();
        uid = login.value(QStringLiteral("userid")).toDouble();
        ASSERT_FALSE(token.isEmpty());
        // The tests count seconds from here: from second 0, seconds(CountdownSeconds) lands
        // exactly on the draw.
        ASSERT_EQ(game().position(h.clock().nowMs()).secondsIn, 0);
    }

    ThreeWheelService &game() { return h.server().threeWheel(); }
    QJsonObject prestart() { return h.post(QStringLiteral("/game/prestart?api_token=") + token, "game_id=8").json(); }
    // Read from the store each time, so it shows what was booked and not what a reply claimed.
    double balance() { return toPoints(h.server().store().accounts().accountById(qint64(uid))->balance); }
    // The game is polled once after the whole step, however long it is, so a large count skips
    // over the moments in between.
    void seconds(int count)
    {
        h.clock().advanceSeconds(count);
        game().poll();
    }

    // A board with the given stakes, as the client builds it: 10 singles, 100 doubles and
    // ten windows of 100 triples.
    QJsonObject bet(const std::map<int, double> &singles, const std::map<int, double> &doubles,
        const std::map<int, double> &triples, std::optional<double> total = std::nullopt)
    {
        // Turns a sparse map into a full list with 0 for cells not named. 'from' shifts the
        // window: triple 407 is found with from = 400 and lands at index 7 of the list for n = 4.
        const auto list = [](int count, const std::map<int, double> &stakes, int from = 0) {
            QJsonArray values;
            for (int i = 0; i < count; ++i) {
                const auto it = stakes.find(from + i);
                values.append(it == stakes.end() ? 0.0 : it->second);
            }
            return values;
        };
        // The sum is the default total; passing 'total' lets a test send one that disagrees with
        // the stakes.
        double sum = 0;
        for (const auto *kind : { &singles, &doubles, &triples })
            for (const auto &[cell, stake] : *kind)
                sum += stake;
        QJsonObject object { { QStringLiteral("hello"), QStringLiteral("values") },
            { QStringLiteral("api_token"), token }, { QStringLiteral("uid"), uid },
            { QStringLiteral("uniqid"), playId }, { QStringLiteral("total_bet"), total.value_or(sum) },
            { QStringLiteral("current_balance"), 0 } };
        // The lists are left out only when all three maps are empty. A map such as { { 3, 0 } }
        // still sends all twelve, which is how a test builds an empty board with lists.
        if (!singles.empty() || !doubles.empty() || !triples.empty()) {
            object.insert(QStringLiteral("single_betvalues"), list(10, singles));
            object.insert(QStringLiteral("double_betvalues"), list(100, doubles));
            for (int n = 0; n < 10; ++n)
                object.insert(QStringLiteral("tripple_betvalues_%1").arg(n), list(100, triples, n * 100));
        }
        return object;
    }

    // Call it before the clock reaches the draw it is meant for. A bonus of 1 leaves the win as it
    // is.
    void force(int number, int bonus = 1)
    {
        h.control(QStringLiteral("force-next-result"), { { "game_id", "8" }, { "number", number } });
        h.control(QStringLiteral("force-next-bonus"), { { "game_id", "8" }, { "bonus", bonus } });
    }
    int winRows() const
    {
        return int(countBehindTheStore(database, QStringLiteral("SELECT COUNT(*) FROM ledger WHERE cause = 'win'")));
    }

    // Declared before the harness, so it is destroyed after it: the server is gone when the
    // database is dropped.
    TestDatabase database;
    ServerHarness h;
    QString token;
    double uid = 0;
    // A double like uid, because JSON numbers arrive as doubles.
    double playId = 0;
};

TEST_F(ThreeWheelTest, PrestartGivesTheBalanceAndThePlayIdOfTheDrawBetsGoOn)
{
    const QJsonObject first = prestart();
    EXPECT_EQ(first.value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(first.value(QStringLiteral("credit")).toDouble(), balance());
    const double running = first.value(QStringLiteral("play_id")).toDouble();
    // The cast makes the id print as a plain integer.
    EXPECT_EQ(first.value(QStringLiteral("triple_game_id")).toString(), QStringLiteral("TW-%1").arg(qint64(running)));
    // In the result phase the next countdown's draw is the one bets go on.
    seconds(ThreeWheelService::CountdownSeconds);
    EXPECT_EQ(prestart().value(QStringLiteral("play_id")).toDouble(), running + 1);
}

TEST_F(ThreeWheelTest, EachRefusedBoardBooksNothing)
{
    // A genuine play id from a prestart, so that no case is refused merely for lacking one.
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    const double start = balance();
    struct Case {
        const char *name;
        // The boards are built through a ThreeWheelTest reference, so the fixture's members have
        // to be public: the test's derived class could not reach protected ones that way.
        std::function<QJsonObject(ThreeWheelTest &)> board;
    };
    const Case cases[] = {
        { "unknown token",
            [](ThreeWheelTest &t) {
                QJsonObject b = t.bet({ { 1, 10 } }, {}, {});
                b.insert(QStringLiteral("api_token"), QStringLiteral("nope"));
                return b;
            } },
        { "another user's id",
            [](ThreeWheelTest &t) {
                QJsonObject b = t.bet({ { 1, 10 } }, {}, {});
                b.insert(QStringLiteral("uid"), t.uid + 1);
                return b;
            } },
        { "an old play id",
            [](ThreeWheelTest &t) {
                QJsonObject b = t.bet({ { 1, 10 } }, {}, {});
                b.insert(QStringLiteral("uniqid"), t.playId - 1);
                return b;
            } },
        { "a short list",
            [](ThreeWheelTest &t) {
                QJsonObject b = t.bet({ { 1, 10 } }, {}, {});
                // Two values where the board has 100 doubles; the singles and the total are still
                // right.
                b.insert(QStringLiteral("double_betvalues"), QJsonArray { 1, 2 });
                return b;
            } },
        { "a triple above its limit",
            [](ThreeWheelTest &t) {
                // Cell 517 is index 17 in the window for n = 5.
                return t.bet({}, {}, { { 517, 101 } });
            } },
        { "a double above its limit",
            [](ThreeWheelTest &t) {
                return t.bet({}, { { 5, 1001 } }, {});
            } },
        { "a total that is not the sum",
            [](ThreeWheelTest &t) {
                return t.bet({ { 1, 10 } }, {}, {}, 11);
            } },
        { "a negative stake",
            [](ThreeWheelTest &t) {
                // The stakes add up to 10, so neither the sum nor the total gives the negative one
                // away.
                return t.bet({ { 1, -10 }, { 2, 20 } }, {}, {});
            } },
        { "a stake of a thousandth",
            [](ThreeWheelTest &t) {
                // A tenth of a cent, less than the smallest amount the store's cents can hold.
                return t.bet({ { 1, 0.001 } }, {}, {});
            } },
        { "more than the balance",
            [](ThreeWheelTest &t) {
                return t.bet({ { 1, 9000 }, { 2, 9000 } }, {}, {});
            } },
    };
    for (const Case &c : cases) {
        // All cases share the same checks, so the name is needed to tell which one failed.
        SCOPED_TRACE(c.name);
        const QJsonObject reply = game().placeBet(c.board(*this));
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false));
        // One start value serves every pass, because no case may change the balance.
        EXPECT_EQ(balance(), start);
    }
}

TEST_F(ThreeWheelTest, OneBoardPerCycleTakenUntilTheDrawAndAnEmptyOneBooksNothing)
{
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    const double start = balance();
    // An empty board is accepted but does not use up the cycle's one board: the board with stakes
    // further down still goes through.
    EXPECT_EQ(game().placeBet(bet({}, {}, {})).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(balance(), start);
    // The stake lists of an empty board, sent all the same, book nothing either.
    EXPECT_EQ(game().placeBet(bet({ { 3, 0 } }, {}, {}, 0)).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(balance(), start);
    seconds(85); // the client sends at 5 seconds left
    EXPECT_EQ(game().placeBet(bet({ { 3, 10 } }, {}, {})).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(balance(), start - 10);
    // Refused although the countdown is still running and the play id is right, because this cycle
    // already has its board.
    EXPECT_EQ(game().placeBet(bet({ { 4, 10 } }, {}, {})).value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(balance(), start - 10);

    // After the draw the next cycle's play id is needed, and bets wait for its countdown.
    seconds(5);
    // The prestart in the result phase already names the next cycle, so the refusal below comes
    // from the phase and not from the id.
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    EXPECT_EQ(game().placeBet(bet({ { 4, 10 } }, {}, {})).value(QStringLiteral("status")), QJsonValue(false));
    // From the end of the countdown to the first second of the next cycle. The play id fetched
    // before is still good there, without another prestart.
    seconds(game().periodSeconds() - ThreeWheelService::CountdownSeconds);
    EXPECT_EQ(game().placeBet(bet({ { 4, 10 } }, {}, {})).value(QStringLiteral("status")), QJsonValue(true));
}

TEST_F(ThreeWheelTest, AStakeOfTheWholeBalanceIsTakenAndACentMoreIsNot)
{
    ASSERT_TRUE(
        h.control(QStringLiteral("create-account"),
             { { QStringLiteral("username"), QStringLiteral("QXsmall") },
                 { QStringLiteral("password"), QStringLiteral("small1234") }, { QStringLiteral("balance"), 5 } })
            .json()
            .value(QStringLiteral("ok"))
            .toBool());
    const QJsonObject login
        = h.post(QStringLiteral("/game/gamelogin?0.25"), "username=QXsmall&password=small1234&store_id=1&dev=2").json();
    // Replacing the token and uid makes prestart(), bet() and balance() act for the new account
    // from here on.
    token = login.value(QStringLiteral("api_token")).toString();
    uid = login.value(QStringLiteral("userid")).toDouble();
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    // The game's own check refuses it, before the store would.
    EXPECT_EQ(game().placeBet(bet({ { 1, 5.01 } }, {}, {})).value(QStringLiteral("message")),
        QLatin1String("Insufficient balance"));
    EXPECT_EQ(balance(), 5);
    // 2 on a single and 3 on a triple make exactly the 5 points held, so the sum over all kinds is
    // what counts against the balance.
    EXPECT_EQ(game().placeBet(bet({ { 1, 2 } }, {}, { { 3, 3 } })).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(balance(), 0);
}

TEST_F(ThreeWheelTest, TheDrawSettlesEveryKindOfCellWithTheBonusAndTheLedgerAgrees)
{
    // 407 wins for the triple 407, for the double 07 by its last two digits and for the single 7
    // by its last digit.
    h.control(QStringLiteral("force-next-result"), { { "game_id", "8" }, { "number", 407 } });
    h.control(QStringLiteral("force-next-bonus"), { { "game_id", "8" }, { "bonus", 2 } });
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    const double start = balance();
    // Winning cells 407, 07 and 7, and losing ones of every kind.
    ASSERT_EQ(game()
                  .placeBet(bet({ { 7, 3 }, { 1, 5 } }, { { 7, 2 }, { 70, 5 } }, { { 407, 1 }, { 470, 5 } }))
                  .value(QStringLiteral("status")),
        QJsonValue(true));
    // 3 + 5 on singles, 2 + 5 on doubles and 1 + 5 on triples make 21.
    EXPECT_EQ(balance(), start - 21);
    seconds(ThreeWheelService::CountdownSeconds);
    // The bonus of 2 doubles the whole win: 2 * (900 + 180 + 27) = 2214, which leaves the balance
    // 2193 above the start.
    EXPECT_EQ(balance(), start - 21 + 2 * (1 * 900 + 2 * 90 + 3 * 9));
    const QJsonObject next = prestart();
    EXPECT_EQ(next.value(QStringLiteral("credit")).toDouble(), balance());
    const auto ledger = h.server().store().ledger().ledgerCheck(qint64(uid));
    ASSERT_TRUE(ledger);
    // The balance is kept beside the ledger, so a booking that touched only one of them would show
    // here.
    EXPECT_EQ(ledger.value->balance, ledger.value->ledgerSum);
}

// A server that stops between a board and its draw forgets nothing: the board is in the store,
// the draw made after the restart settles it and books the win, once.
TEST_F(ThreeWheelTest, ABoardOutlivesARestartAndItsDrawBooksTheWinOnce)
{
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    const double start = balance();
    ASSERT_EQ(game().placeBet(bet({ { 7, 3 } }, {}, {})).value(QStringLiteral("status")), QJsonValue(true));
    h.stop();
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    // Forced after the restart, so the test does not depend on a forced result outliving the
    // server.
    h.control(QStringLiteral("force-next-result"), { { "game_id", "8" }, { "number", 407 } });
    h.control(QStringLiteral("force-next-bonus"), { { "game_id", "8" }, { "bonus", 1 } });
    seconds(ThreeWheelService::CountdownSeconds);
    // The stake of 3 is gone and 27 comes back, 24 more than at the start.
    EXPECT_EQ(balance(), start - 3 + 3 * 9);

    // The prestart books wins left open, so an unchanged credit shows that the draw left it
    // nothing to book. It also uses the token from before the restart.
    EXPECT_EQ(prestart().value(QStringLiteral("credit")).toDouble(), start - 3 + 3 * 9) << "booked once";
    const auto ledger = h.server().store().ledger().ledgerCheck(qint64(uid));
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger.value->balance, ledger.value->ledgerSum);
}

TEST_F(ThreeWheelTest, TheBetEndpointListensOnItsOwnPortAndReadsTheOneField)
{
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    const double start = balance();
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/index").arg(h.server().threeWheelBetPort()));
    const auto send = [&](const QByteArray &body) {
        return ServerHarness::wait(h.network().post(h.request(url, "application/x-www-form-urlencoded"), body));
    };
    QUrlQuery form;
    // The whole board travels as compact JSON inside the single form field "test1".
    form.addQueryItem(QStringLiteral("test1"),
        QString::fromUtf8(QJsonDocument(bet({ { 2, 5 } }, {}, {})).toJson(QJsonDocument::Compact)));
    const WireResponse accepted = send(form.toString(QUrl::FullyEncoded).toUtf8());
    EXPECT_EQ(accepted.status, 200);
    EXPECT_EQ(accepted.json().value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(balance(), start - 5);
    // The field is there but does not parse as JSON; the client still gets a JSON answer with a
    // false status.
    EXPECT_EQ(send("test1=%7Bnot%20json").json().value(QStringLiteral("status")), QJsonValue(false));
    const WireResponse elsewhere = ServerHarness::wait(h.network().post(
        h.request(QUrl(QStringLiteral("https://127.0.0.1:%1/other").arg(h.server().threeWheelBetPort())),
            "application/x-www-form-urlencoded"),
        QByteArray("test1=1")));
    EXPECT_EQ(elsewhere.status, 404);
    // The right path with the wrong method gives 405, where the unknown path above gives 404.
    EXPECT_EQ(ServerHarness::wait(h.network().get(h.request(url, "text/plain"))).status, 405);
}

// A board goes only on the play id of the player's prestart for the running countdown: one of
// an earlier countdown, or none at all, books nothing even when "uniqid" names the running one.
TEST_F(ThreeWheelTest, ABoardWithoutAPrestartOfItsCountdownIsRefused)
{
    const double start = balance();
    // Worked out from the clock without asking the server, so the id is right but no prestart
    // stands behind it.
    playId = ThreeWheelService::playIdAt(game().position(h.clock().nowMs()));
    EXPECT_EQ(
        game().placeBet(bet({ { 3, 10 } }, {}, {})).value(QStringLiteral("message")), QLatin1String("Wrong play id"))
        << "no prestart";
    // Confirms that the id refused above was the running one, so only the prestart was lacking.
    ASSERT_EQ(prestart().value(QStringLiteral("play_id")).toDouble(), playId);
    seconds(game().periodSeconds());
    // One whole period later the running id is one higher. The board names it correctly, while the
    // player's last prestart belongs to the countdown before.
    playId += 1;
    EXPECT_EQ(
        game().placeBet(bet({ { 3, 10 } }, {}, {})).value(QStringLiteral("message")), QLatin1String("Wrong play id"))
        << "the prestart of the countdown before";
    EXPECT_EQ(balance(), start);
    ASSERT_EQ(prestart().value(QStringLiteral("play_id")).toDouble(), playId);
    EXPECT_EQ(game().placeBet(bet({ { 3, 10 } }, {}, {})).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(balance(), start - 10);
}

// A clock moved on by more than a whole cycle after a board still makes the board's draw and
// books its win, although no feed sees that draw.
TEST_F(ThreeWheelTest, AClockThatJumpsOverWholeCyclesMakesTheSkippedDrawAndBooksIt)
{
    force(407);
    playId = prestart().value(QStringLiteral("play_id")).toDouble();
    const double start = balance();
    ASSERT_EQ(game().placeBet(bet({ { 7, 3 } }, {}, {})).value(QStringLiteral("status")), QJsonValue(true));
    // A single poll has to catch up on more than three cycles, ending at the end of a later
    // countdown.
    seconds(3 * game().periodSeconds() + ThreeWheelService::CountdownSeconds);
    const auto ticket = h.server().store().tickets().ticketFor(qint64(uid), QStringLiteral("8"), qint64(playId));
    ASSERT_TRUE(ticket && ticket->win);
    // Tickets count in cents: 3 points at 9 times the stake are 2700.
    EXPECT_EQ(*ticket->win, 3 * 9 * 100);
    // The forced number went to the board's own draw and not to that of the cycle the clock landed
    // in.
    EXPECT_EQ(h.server().store().tickets().drawFor(QStringLiteral("8"), qint64(playId))->result, 407);
    EXPECT_EQ(balance(), start - 3 + 27);
    // The database is fresh, so this counts the wins of this test alone; catching up must not book
    // one twice.
    EXPECT_EQ(winRows(), 1);
}

// The prestart books a win left unbooked and answers the balance that holds it.
TEST_F(ThreeWheelTest, ThePrestartCreditHoldsTheWinItHasJustBooked)
{
    const double start = balance();
    // Three cycles back, so the draw of this ticket is long past and no later poll is needed for
    // it.
    const qint64 earlier = game().position(h.clock().nowMs()).cycle - 3;
    QJsonArray values;
    // The store takes one flat list of 1110 cells with the singles first, so index 7 is the single
    // 7.
    for (int i = 0; i < 10 + 100 + 1000; ++i)
        values.append(i == 7 ? 1 : 0);
    // Written straight to the store with a stake of 100 cents and a win of 900 already set, which
    // leaves a win that is known but not yet booked.
    ASSERT_TRUE(h.server().store().tickets().createTicket(
        qint64(uid), QStringLiteral("8"), earlier, values, 100, Cents(900), h.clock().nowMs()));
    // One point staked and nine won put the credit 8 above the start; the balance is checked too,
    // so the reply and the store must agree.
    EXPECT_EQ(prestart().value(QStringLiteral("credit")).toDouble(), start - 1 + 9);
    EXPECT_EQ(balance(), start - 1 + 9);
}

TEST_F(ThreeWheelTest, APrestartWhosePlayIdCannotBeStoredIsRefused)
{
    // Dropping the table makes storing the play id fail while the login and the account stay
    // intact.
    ASSERT_TRUE(execBehindTheStore(database, QStringLiteral("DROP TABLE game_plays")));
    const QJsonObject reply = prestart();
    EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_FALSE(reply.value(QStringLiteral("message")).toString().isEmpty());
}

} // namespace

} // namespace arcade::server::test
