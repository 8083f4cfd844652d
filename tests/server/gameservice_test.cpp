/*
 * Calls the game endpoints and the operator's control actions directly as C++ functions, on a test
 * store with a clock that the tests move by hand. A test usually logs in for a token, puts the
 * store into some state through a control action or the ledger, then checks the JSON reply of an
 * endpoint. The two services are given the same store, clock and settings, which is how a control
 * action shows up in a later game reply. Order matters with tokens, because a newer login of the
 * same user ends the earlier one. Tests that move money also compare the balance with the sum of
 * the ledger. Form decoding is tested apart, without a store.
 */
#include "games/gamecatalog.h"
#include "games/gameservice.h"
#include "operator/controlservice.h"
#include "operator/serversettings.h"
#include "support.h"

#include <QJsonArray>
#include <QJsonObject>

namespace arcade::server::test {

namespace {

const QString Login = QStringLiteral("/game/gamelogin");

// Gives each test two accounts: QXdemo, which does the playing, and QXother, whose money and
// credits must stay out of QXdemo's reach.
class GameServiceTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before accounts are made on a store that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // TokensEndByLifetimeControlAndANewerLogin counts on this number: it steps 3599 seconds
        // and then one more.
        m_settings.tokenLifetimeSeconds = 3600;
        m_demo = makeAccount(QStringLiteral("QXdemo"), 5000, QStringLiteral("demo1234"));
        m_other = makeAccount(QStringLiteral("QXother"), 10, QStringLiteral("other1234"));
    }

    // Returns the whole reply, so that refusals can be examined too. The token argument is empty,
    // since a login is what hands one out.
    QJsonObject login(const QString &user, const QString &password)
    {
        return m_games.handle(Login, {},
            { { QStringLiteral("username"), user }, { QStringLiteral("password"), password },
                { QStringLiteral("store_id"), QStringLiteral("1") }, { QStringLiteral("dev"), QStringLiteral("2") } });
    }
    // Yields an empty string when the login is refused, because the reply then has no api_token.
    // Each successful call is a real login and so ends the token this user held before; fetch a
    // new one after any login made in between.
    QString tokenFor(const QString &user, const QString &password)
    {
        return login(user, password).value(QStringLiteral("api_token")).toString();
    }
    QJsonObject call(const QString &path, const QString &token, const FormFields &fields = {})
    {
        return m_games.handle(path, token, fields);
    }
    // An unknown action becomes an empty object, in which "ok" is undefined. Undefined does not
    // equal false, so a misspelt action cannot pass for a refusal in a test that compares with
    // QJsonValue(false).
    QJsonObject control(const QString &action, const QJsonObject &request)
    {
        return m_control.run(action, request).value_or(QJsonObject {});
    }
    // The uid sent is QXdemo's whichever token is passed; the token is what identifies the player.
    QJsonObject startGame(const QString &token, const QString &gameId)
    {
        return call(QStringLiteral("/game/startgame"), token,
            { { QStringLiteral("uid"), QString::number(m_demo) }, { QStringLiteral("game_id"), gameId } });
    }
    // One bet on a spot counted from 0, with zeros elsewhere: betsOn(10, 6, 5) gives
    // 0,0,0,0,0,0,5,0,0,0. The array length has to match the number of spots of the game.
    static QJsonArray betsOn(int spotCount, int spot, double amount)
    {
        QJsonArray bets;
        for (int i = 0; i < spotCount; ++i)
            bets.append(i == spot ? amount : 0);
        return bets;
    }

    // Members are built in the order of declaration, so the settings and results must stay above
    // the two services whose constructors receive them.
    ServerSettings m_settings;
    FixedResults m_results;
    GameService m_games { m_store, m_clock, m_results, m_settings, m_hasher };
    ControlService m_control { m_store, m_clock, m_settings, m_hasher };
    // Account ids, 0 until SetUp has made the accounts.
    qint64 m_demo = 0;
    qint64 m_other = 0;
};

TEST_F(GameServiceTest, LoginRepliesWithEveryKeyTheClientReads)
{
    const QJsonObject reply = login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    // Comparing with a QJsonValue checks the type as well as the value. A missing key, or "true"
    // sent as a string, fails here, where toBool() would turn both into a plain false.
    EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(reply.value(QStringLiteral("gameversion")).toString(), QStringLiteral("1.65"));
    EXPECT_EQ(reply.value(QStringLiteral("userid")), QJsonValue(double(m_demo)));
    EXPECT_EQ(reply.value(QStringLiteral("usercredit")), QJsonValue(5000.0));
    // The bad-token test depends on this length when it cuts a token to 63 characters.
    EXPECT_EQ(reply.value(QStringLiteral("api_token")).toString().size(), 64);
    EXPECT_EQ(reply.value(QStringLiteral("username")).toString(), QStringLiteral("QXdemo"));
    // Asked by type because toArray() gives an empty array for a missing key as well, which would
    // hide its absence.
    EXPECT_TRUE(reply.value(QStringLiteral("blockedgames")).isArray());
    for (const char *key : { "useragent", "userstocke", "welcome_message", "updatedBuild_name_apk" })
        EXPECT_TRUE(reply.value(QLatin1String(key)).isString()) << key;
}

TEST_F(GameServiceTest, LoginRefusalsSayWhy)
{
    // A password with one character too many, an empty one, an unknown name, an empty name and a
    // name in the wrong case. The message is the same for the five, so a reply does not tell
    // whether the name or the password was wrong.
    const struct {
        const char *user;
        const char *password;
        const char *message;
    } cases[] = {
        { "QXdemo", "demo12345", "Invalid User Name or Password" },
        { "QXdemo", "", "Invalid User Name or Password" },
        { "QXnobody", "demo1234", "Invalid User Name or Password" },
        { "", "demo1234", "Invalid User Name or Password" },
        { "qxdemo", "demo1234", "Invalid User Name or Password" },
    };
    for (const auto &c : cases) {
        const QJsonObject reply = login(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false)) << c.user;
        EXPECT_EQ(reply.value(QStringLiteral("message")).toString(), QLatin1String(c.message)) << c.user;
        // The key has to be absent, not just empty.
        EXPECT_FALSE(reply.contains(QStringLiteral("api_token")));
    }
}

TEST_F(GameServiceTest, BadTokensAreAnsweredExpiredOnEveryEndpoint)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    const QString paths[] = { QStringLiteral("/game/passwordchange"), QStringLiteral("/game/creditpending"),
        QStringLiteral("/game/addpendingcredit"), QStringLiteral("/game/startgame") };
    // No token, a short made-up one, one character too few, the right letters in the wrong case,
    // and one character too many. Matching must therefore be exact, neither by prefix nor
    // regardless of case.
    const QString badTokens[]
        = { QString(), QStringLiteral("0"), token.left(63), token.toUpper(), token + QLatin1Char('0') };
    for (const QString &path : paths) {
        for (const QString &bad : badTokens)
            EXPECT_EQ(call(path, bad), GameService::expiredReply()) << path.toStdString() << " " << bad.toStdString();
        // The counter-check: with the good token and the same missing fields, an endpoint may
        // still refuse, but not as expired. It also shows that the bad attempts before it did not
        // end the good token.
        EXPECT_NE(call(path, token), GameService::expiredReply()) << path.toStdString();
    }
}

TEST_F(GameServiceTest, TokensEndByLifetimeControlAndANewerLogin)
{
    const QString creditPending = QStringLiteral("/game/creditpending");

    QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    m_clock.advanceSeconds(3599);
    // Still valid at an age of 3599 seconds and expired at 3600, so the age must stay below the
    // lifetime. The request made here does not extend it: the lifetime runs from the login, not
    // from the last use.
    EXPECT_NE(call(creditPending, token), GameService::expiredReply());
    m_clock.advanceSeconds(1);
    EXPECT_EQ(call(creditPending, token), GameService::expiredReply());

    token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    // The "ok" is checked so that the expiry seen next can be put down to this action; the token
    // is new and no time has passed.
    EXPECT_TRUE(control(QStringLiteral("expire-token"), { { QStringLiteral("username"), QStringLiteral("QXdemo") } })
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_EQ(call(creditPending, token), GameService::expiredReply());

    // Two logins in a row without moving the clock: the tokens must differ even so, and the second
    // one ends the first.
    const QString first = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    const QString second = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    EXPECT_NE(first, second);
    EXPECT_EQ(call(creditPending, first), GameService::expiredReply());
    EXPECT_NE(call(creditPending, second), GameService::expiredReply());
}

TEST_F(GameServiceTest, PendingCreditsBelongToTheTokenNotToTheUidField)
{
    // The ledger takes amounts converted by toCents, while replies carry them in whole units with
    // a fraction, so the 75.5 added below comes back as 75.5.
    m_store.ledger().addPendingCredit(m_demo, QStringLiteral("QXagent01"), toCents(250), QStringLiteral("transfer"), 1);
    m_store.ledger().addPendingCredit(m_demo, QStringLiteral("QXagent01"), toCents(75.5), QStringLiteral("bonus"), 1);
    const auto foreign
        = m_store.ledger().addPendingCredit(m_other, QStringLiteral("QXagent02"), toCents(9), QStringLiteral("x"), 1);
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));

    // The uid names the other account on purpose. The reply must still list QXdemo's two credits
    // and not the 9 waiting for QXother.
    const QJsonObject list
        = call(QStringLiteral("/game/creditpending"), token, { { QStringLiteral("uid"), QString::number(m_other) } });
    EXPECT_EQ(list.value(QStringLiteral("status")), QJsonValue(true));
    // The reply holds parallel arrays, in the order the credits were added: entry 0 of each
    // describes the 250 transfer, entry 1 the 75.5 bonus. "slid" carries the ids by which a single
    // credit is taken.
    EXPECT_EQ(list.value(QStringLiteral("pending_credit")).toArray(), (QJsonArray { 250, 75.5 }));
    EXPECT_EQ(list.value(QStringLiteral("credit_from")).toArray(), (QJsonArray { "QXagent01", "QXagent01" }));
    EXPECT_EQ(list.value(QStringLiteral("credit_type")).toArray(), (QJsonArray { "transfer", "bonus" }));
    EXPECT_EQ(list.value(QStringLiteral("slid")).toArray().size(), 2);

    // A valid token with the id of someone else's credit. Besides the refusal, the credit must
    // still be pending for its owner afterwards.
    const QJsonObject stolen = call(QStringLiteral("/game/addpendingcredit"), token,
        { { QStringLiteral("all"), QStringLiteral("0") },
            { QStringLiteral("slid"), QString::number(*foreign.value) } });
    EXPECT_EQ(stolen.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(m_store.ledger().pendingCredits(m_other).size(), 1);
}

TEST_F(GameServiceTest, ReceivingCreditsRepliesTheNewBalance)
{
    const auto first
        = m_store.ledger().addPendingCredit(m_demo, QStringLiteral("a"), toCents(250), QStringLiteral("t"), 1);
    m_store.ledger().addPendingCredit(m_demo, QStringLiteral("a"), toCents(75.5), QStringLiteral("t"), 1);
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    const QString path = QStringLiteral("/game/addpendingcredit");

    // The steps run in order on one balance. Taking the first credit gives 5000 + 250 = 5250, and
    // taking it again succeeds without paying twice. A slid that is no number, an "all" of 2 and a
    // request without fields are refused. "all" set to 1 then takes the remaining 75.5, giving
    // 5325.5, and a repeat with nothing left succeeds with the same balance.
    const struct {
        FormFields fields;
        bool status;
        double credit;
    } steps[] = {
        { { { QStringLiteral("all"), QStringLiteral("0") }, { QStringLiteral("slid"), QString::number(*first.value) } },
            true, 5250 },
        { { { QStringLiteral("all"), QStringLiteral("0") }, { QStringLiteral("slid"), QString::number(*first.value) } },
            true, 5250 },
        { { { QStringLiteral("all"), QStringLiteral("0") }, { QStringLiteral("slid"), QStringLiteral("x") } }, false,
            0 },
        { { { QStringLiteral("all"), QStringLiteral("2") } }, false, 0 },
        { {}, false, 0 },
        { { { QStringLiteral("all"), QStringLiteral("1") } }, true, 5325.5 },
        { { { QStringLiteral("all"), QStringLiteral("1") } }, true, 5325.5 },
    };
    for (const auto &step : steps) {
        const QJsonObject reply = call(path, token, step.fields);
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(step.status));
        // The credit column of a refused step is a mere filler; such a reply is checked for a
        // reason instead.
        if (step.status)
            EXPECT_EQ(reply.value(QStringLiteral("credit")), QJsonValue(step.credit));
        else
            EXPECT_FALSE(reply.value(QStringLiteral("msg")).toString().isEmpty());
    }
    // The repeated steps must have booked nothing extra. The sum equals the balance only if the
    // opening 5000 is a ledger entry too.
    const auto check = m_store.ledger().ledgerCheck(m_demo);
    EXPECT_EQ(check.value->balance, toCents(5325.5));
    EXPECT_EQ(check.value->ledgerSum, check.value->balance);
}

TEST_F(GameServiceTest, PasswordChangeNeedsTheOldPasswordAndReplacesIt)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    const QString path = QStringLiteral("/game/passwordchange");

    // "password" is the new one here. The old one given, "demo", is the beginning of the right
    // one, so a partial match must not be enough.
    const QJsonObject wrongOld = call(path, token,
        { { QStringLiteral("password"), QStringLiteral("new-pass") },
            { QStringLiteral("oldpassword"), QStringLiteral("demo") } });
    EXPECT_EQ(wrongOld.value(QStringLiteral("status")), QJsonValue(false));
    // The reason comes under "msg" on this endpoint and on addpendingcredit, whereas login and
    // startgame use "message".
    EXPECT_FALSE(wrongOld.value(QStringLiteral("msg")).toString().isEmpty());
    const QJsonObject empty = call(path, token,
        { { QStringLiteral("password"), QString() }, { QStringLiteral("oldpassword"), QStringLiteral("demo1234") } });
    EXPECT_EQ(empty.value(QStringLiteral("status")), QJsonValue(false));
    // Neither refusal may have touched the stored password.
    EXPECT_EQ(
        login(QStringLiteral("QXdemo"), QStringLiteral("demo1234")).value(QStringLiteral("status")), QJsonValue(true));

    // The login just above ended the first token, so the change needs a new one; with the old
    // token the reply would be the expired one.
    const QString fresh = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    const QJsonObject changed = call(path, fresh,
        { { QStringLiteral("password"), QStringLiteral("new-pass") },
            { QStringLiteral("oldpassword"), QStringLiteral("demo1234") } });
    EXPECT_EQ(changed.value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(
        login(QStringLiteral("QXdemo"), QStringLiteral("demo1234")).value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(
        login(QStringLiteral("QXdemo"), QStringLiteral("new-pass")).value(QStringLiteral("status")), QJsonValue(true));
}

TEST_F(GameServiceTest, TheLongestNameAndPasswordsAreTakenAndOneCharacterMoreIsNot)
{
    // 2 + 62 = 64 characters for the name, and 256 for the password.
    const QString name = QStringLiteral("QX") + QStringLiteral("n").repeated(62);
    const QString password = QStringLiteral("p").repeated(256);
    makeAccount(name, 0, password);
    EXPECT_EQ(login(name, password).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(login(name + QLatin1Char('n'), password).value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(login(name, password + QLatin1Char('p')).value(QStringLiteral("status")), QJsonValue(false));

    const QString path = QStringLiteral("/game/passwordchange");
    const QString longer = QStringLiteral("q").repeated(257);
    // 257 characters, one too many, although the old password is right.
    EXPECT_EQ(call(path, tokenFor(name, password),
                  { { QStringLiteral("password"), longer }, { QStringLiteral("oldpassword"), password } })
                  .value(QStringLiteral("status")),
        QJsonValue(false));
    // Logging in here with the old password also relies on the refused change having left it in
    // place. Dropping one character brings the new password to 256, which is accepted.
    EXPECT_EQ(call(path, tokenFor(name, password),
                  { { QStringLiteral("password"), longer.chopped(1) }, { QStringLiteral("oldpassword"), password } })
                  .value(QStringLiteral("status")),
        QJsonValue(true));
    EXPECT_EQ(login(name, longer.chopped(1)).value(QStringLiteral("status")), QJsonValue(true));
}

TEST_F(GameServiceTest, StartGameRefusals)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    // No game has the id 9 here; an empty id is refused likewise.
    EXPECT_EQ(startGame(token, QStringLiteral("9")).value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(startGame(token, QString()).value(QStringLiteral("status")), QJsonValue(false));

    control(QStringLiteral("set-game-blocked"),
        { { QStringLiteral("game_id"), "32" }, { QStringLiteral("blocked"), true } });
    EXPECT_EQ(startGame(token, QStringLiteral("32")).value(QStringLiteral("message")).toString(),
        QStringLiteral("Game blocked"));
    EXPECT_EQ(startGame(token, QStringLiteral("33")).value(QStringLiteral("status")), QJsonValue(true));
    // The login reply lists the blocked ids as strings. This login also ends the token used so
    // far.
    EXPECT_EQ(
        login(QStringLiteral("QXdemo"), QStringLiteral("demo1234")).value(QStringLiteral("blockedgames")).toArray(),
        (QJsonArray { "32" }));

    // A blocked user still logs in and learns of the block when a game starts.
    control(QStringLiteral("set-user-blocked"),
        { { QStringLiteral("username"), "QXdemo" }, { QStringLiteral("blocked"), true } });
    const QString blockedToken = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    // Without a token the replies below would be the expired one and say nothing about the block.
    ASSERT_FALSE(blockedToken.isEmpty());
    // Game 32 is still blocked from above, so this also fixes which reason wins: the user's block
    // is reported before the game's.
    for (const char *game : { "23", "32", "33" }) {
        const QJsonObject reply = startGame(blockedToken, QLatin1String(game));
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false)) << game;
        EXPECT_EQ(reply.value(QStringLiteral("message")).toString(), QStringLiteral("User blocked")) << game;
    }
}

TEST_F(GameServiceTest, StartGameRepliesPerGame)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    // Per game: the number of spots, the keys under which the history and the next draw are sent,
    // and the history key of the other kind of game, which must not appear. Games 32 and 33 share
    // their keys but differ in spots.
    const struct {
        const char *game;
        int spots;
        const char *history;
        const char *nextDraw;
        const char *absent;
    } cases[] = {
        { "23", 10, "dravelhistory", "dravelnextdraw", "roulhistory" },
        { "32", 156, "roulhistory", "roulnextdraw", "dravelhistory" },
        { "33", 161, "roulhistory", "roulnextdraw", "dravelhistory" },
    };
    m_results.setNext(5);
    for (const auto &c : cases) {
        const QJsonObject reply = startGame(token, QLatin1String(c.game));
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true)) << c.game;
        EXPECT_EQ(reply.value(QStringLiteral("usercredit")), QJsonValue(5000.0));
        // Without a ticket the array still has one entry per spot, so its length tells the games
        // apart.
        EXPECT_EQ(reply.value(QStringLiteral("playdetails")).toArray().size(), c.spots) << c.game;
        // On a new store the first start of a game brings a single draw into its history, and
        // "winposition" repeats that latest result.
        EXPECT_EQ(reply.value(QLatin1String(c.history)).toArray(), (QJsonArray { 5 })) << c.game;
        EXPECT_EQ(reply.value(QStringLiteral("winposition")), QJsonValue(5)) << c.game;
        EXPECT_EQ(reply.value(QLatin1String(c.nextDraw)).toString().size(), 19) << c.game;
        EXPECT_FALSE(reply.contains(QLatin1String(c.absent))) << c.game;
        EXPECT_EQ(reply.value(QStringLiteral("flag")), QJsonValue(0));
        EXPECT_EQ(reply.value(QStringLiteral("winamount")), QJsonValue(0.0));
    }
}

TEST_F(GameServiceTest, GametimeFollowsTheClockAndTheControlledOffset)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    for (int wanted : { 0, 15, 45, 59 }) {
        // "seconds" is the position in the cycle that the game is to have now, so the same number
        // comes back as "gametime", both from the action and from the next start.
        const QJsonObject set = control(QStringLiteral("set-cycle-offset"),
            { { QStringLiteral("game_id"), "23" }, { QStringLiteral("seconds"), wanted } });
        EXPECT_EQ(set.value(QStringLiteral("gametime")), QJsonValue(wanted));
        EXPECT_EQ(startGame(token, QStringLiteral("23")).value(QStringLiteral("gametime")), QJsonValue(wanted));
    }
    m_clock.advanceSeconds(3);
    // The loop left the game at 59; three seconds later it stands at 62, which wraps round the
    // 60-second cycle to 2.
    EXPECT_EQ(startGame(token, QStringLiteral("23")).value(QStringLiteral("gametime")), QJsonValue(2));
    // Other games keep their own cycle.
    EXPECT_EQ(startGame(token, QStringLiteral("32")).value(QStringLiteral("gametime")),
        QJsonValue(cyclePosition(m_clock.nowMs(), 0).elapsed));
    // Positions run from 0 to 59, so 60 is refused rather than wrapped to 0.
    EXPECT_FALSE(control(
        QStringLiteral("set-cycle-offset"), { { QStringLiteral("game_id"), "23" }, { QStringLiteral("seconds"), 60 } })
                     .value(QStringLiteral("ok"))
                     .toBool());
}

TEST_F(GameServiceTest, HistoryGrowsByOneDrawPerCompletedCycle)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    QJsonArray expected;
    // The newest draw comes first: the history reads 3, then 8,3, then 1,8,3.
    for (int result : { 3, 8, 1 }) {
        m_results.setNext(result);
        expected.prepend(result);
        EXPECT_EQ(startGame(token, QStringLiteral("33")).value(QStringLiteral("roulhistory")).toArray(), expected);
        // Asking again within the same cycle draws nothing new.
        m_results.setNext(0);
        // Had this call drawn again, the 0 set just above would stand at the front.
        EXPECT_EQ(startGame(token, QStringLiteral("33")).value(QStringLiteral("roulhistory")).toArray(), expected);
        m_clock.advanceSeconds(CycleSeconds);
    }
}

TEST_F(GameServiceTest, TicketOnTheRunningDrawIsReported)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    const QJsonArray bets = betsOn(10, 6, 5);
    // With no "draw" field the ticket goes on the running draw. The 5 is taken from the balance at
    // once, hence the credit of 4995 below.
    const QJsonObject created = control(QStringLiteral("create-ticket"),
        { { QStringLiteral("username"), "QXdemo" }, { QStringLiteral("game_id"), "23" },
            { QStringLiteral("bet_values"), bets } });
    ASSERT_TRUE(created.value(QStringLiteral("ok")).toBool())
        << created.value(QStringLiteral("error")).toString().toStdString();

    const QJsonObject reply = startGame(token, QStringLiteral("23"));
    EXPECT_EQ(reply.value(QStringLiteral("flag")), QJsonValue(1));
    EXPECT_EQ(reply.value(QStringLiteral("playdetails")).toArray(), bets);
    EXPECT_EQ(reply.value(QStringLiteral("totalbet")), QJsonValue(5.0));
    EXPECT_EQ(reply.value(QStringLiteral("usercredit")), QJsonValue(4995.0));
    EXPECT_EQ(reply.value(QStringLiteral("winamount")), QJsonValue(0.0));

    // Once the draw has closed the ticket no longer counts as held.
    m_clock.advanceSeconds(CycleSeconds);
    EXPECT_EQ(startGame(token, QStringLiteral("23")).value(QStringLiteral("flag")), QJsonValue(0));
}

TEST_F(GameServiceTest, UntakenWinIsReportedWithItsBets)
{
    const QString token = tokenFor(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
    const QJsonArray wonBets = betsOn(156, 17, 10);
    const QJsonArray runningBets = betsOn(156, 3, 2);
    // "draw" set to "previous" puts the ticket on a draw already closed, and "win_amount" states
    // the win outright, so the test does not depend on how a payout is worked out.
    ASSERT_TRUE(control(QStringLiteral("create-ticket"),
        { { QStringLiteral("username"), "QXdemo" }, { QStringLiteral("game_id"), "32" },
            { QStringLiteral("bet_values"), wonBets }, { QStringLiteral("draw"), "previous" },
            { QStringLiteral("win_amount"), 360 } })
                    .value(QStringLiteral("ok"))
                    .toBool());
    ASSERT_TRUE(control(QStringLiteral("create-ticket"),
        { { QStringLiteral("username"), "QXdemo" }, { QStringLiteral("game_id"), "32" },
            { QStringLiteral("bet_values"), runningBets } })
                    .value(QStringLiteral("ok"))
                    .toBool());

    // With both tickets present, "playdetails" shows the bets of the untaken win and not those on
    // the running draw, while "flag" still reports the running ticket.
    const QJsonObject reply = startGame(token, QStringLiteral("32"));
    EXPECT_EQ(reply.value(QStringLiteral("winamount")), QJsonValue(360.0));
    EXPECT_EQ(reply.value(QStringLiteral("playdetails")).toArray(), wonBets);
    EXPECT_EQ(reply.value(QStringLiteral("flag")), QJsonValue(1));
    // The win is per game.
    EXPECT_EQ(startGame(token, QStringLiteral("33")).value(QStringLiteral("winamount")), QJsonValue(0.0));

    const auto check = m_store.ledger().ledgerCheck(m_demo);
    // Both stakes are paid, 10 + 2, leaving 4988. The win of 360 is reported but not yet part of
    // the balance.
    EXPECT_EQ(check.value->balance, toCents(5000 - 12));
    EXPECT_EQ(check.value->ledgerSum, check.value->balance);
}

TEST_F(GameServiceTest, ControlActionsRefuseBadInput)
{
    // The less obvious rows: a name already in use, an amount of 0, an amount sent as the string
    // "5", two bets for a game with ten spots, and a stake of 6000 against a balance of 5000.
    const struct {
        const char *action;
        QJsonObject request;
    } cases[] = {
        { "create-account", { { "username", "QXdemo" }, { "password", "x" }, { "balance", 1 } } },
        { "create-account", { { "username", "QXnew" }, { "password", "x" }, { "balance", -1 } } },
        { "create-account", { { "username", "QXnew" }, { "password", "" }, { "balance", 1 } } },
        { "add-pending-credit", { { "username", "QXnobody" }, { "from", "a" }, { "amount", 1 }, { "type", "t" } } },
        { "add-pending-credit", { { "username", "QXdemo" }, { "from", "a" }, { "amount", 0 }, { "type", "t" } } },
        { "add-pending-credit", { { "username", "QXdemo" }, { "from", "a" }, { "amount", "5" }, { "type", "t" } } },
        { "balance", { { "username", "QXnobody" } } },
        { "set-version", {} },
        { "set-cycle-offset", { { "game_id", "9" }, { "seconds", 1 } } },
        { "create-ticket", { { "username", "QXdemo" }, { "game_id", "23" }, { "bet_values", QJsonArray { 1, 2 } } } },
        { "create-ticket", { { "username", "QXdemo" }, { "game_id", "23" }, { "bet_values", betsOn(10, 0, 6000) } } },
    };
    for (const auto &c : cases) {
        const QJsonObject reply = control(QLatin1String(c.action), c.request);
        EXPECT_EQ(reply.value(QStringLiteral("ok")), QJsonValue(false)) << c.action;
        EXPECT_FALSE(reply.value(QStringLiteral("error")).toString().isEmpty()) << c.action;
    }
    // An unknown action gives no reply at all, unlike a known one that refuses with an error text.
    EXPECT_FALSE(m_control.run(QStringLiteral("no-such-action"), {}));
    // The refused credits and tickets must have left the balance as it was.
    const auto check = m_store.ledger().ledgerCheck(m_demo);
    EXPECT_EQ(check.value->balance, toCents(5000));
}

TEST_F(GameServiceTest, SetVersionChangesWhatLoginReports)
{
    // The login test expects 1.65 when this action has not been run; here the very next login must
    // report the new value.
    control(QStringLiteral("set-version"), { { QStringLiteral("version"), "1.66" } });
    EXPECT_EQ(
        login(QStringLiteral("QXdemo"), QStringLiteral("demo1234")).value(QStringLiteral("gameversion")).toString(),
        QStringLiteral("1.66"));
}

TEST(FormParsing, DecodesFormEncoding)
{
    // The pairs have to be split before they are decoded: "%26" and "%3D" become "&" and "="
    // inside the password without ending it, and "+" becomes a space. A key with an empty value is
    // kept, and of a repeated key the last value counts.
    const FormFields fields = parseForm("username=QXdemo&password=a%26b+c%3D&empty=&x=1&x=2");
    EXPECT_EQ(fields.value(QStringLiteral("username")), QStringLiteral("QXdemo"));
    EXPECT_EQ(fields.value(QStringLiteral("password")), QStringLiteral("a&b c="));
    EXPECT_TRUE(fields.contains(QStringLiteral("empty")));
    EXPECT_EQ(fields.value(QStringLiteral("x")), QStringLiteral("2"));
}

} // namespace

} // namespace arcade::server::test
