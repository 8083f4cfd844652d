/*
 * Ends a player's session in five different ways and checks that the game calls and the two feeds
 * then turn the player away with the books unchanged. The parameterised test collects play ids and
 * opens feed connections while the session is live, applies one end, then sends its requests and
 * compares the replies. A companion test sends the booking requests in a live session, to show
 * that they are good in themselves. The last tests cover the feeds: the sweep on its timer and by
 * direct call, several messages in one write, a block on one game, and a password change by the
 * player.
 */
#include "allgamesfixture.h"
#include "front/feedgate.h"
#include "games/threewheelservice.h"
#include "operator/admincommands.h"

#include <QTextStream>

namespace arcade::server::test {

namespace {

const QString StartGame = QStringLiteral("/game/startgame");
const QString DrawBet = QStringLiteral("/game/drawbet");
const QString ClaimAllBet = QStringLiteral("/game/claimallbet");
const QString UpdateTime = QStringLiteral("/game/updatetime");
// These three are played through startgame, ticket and updatetime. The three that AllGames adds,
// 9, 11 and 8, start with prestart and bet against the play id it returns.
const QStringList TimedGames { QStringLiteral("23"), QStringLiteral("32"), QStringLiteral("33") };
// A block covers one game id per request, so the GameBlocked end walks this list. An id left out
// would stay open and its refusal checks would fail.
const QStringList AllGames { QStringLiteral("23"), QStringLiteral("32"), QStringLiteral("33"), QStringLiteral("9"),
    QStringLiteral("11"), QStringLiteral("8") };

// How a player's session stops admitting them.
enum class End { PlayerBlocked, GameBlocked, TokenExpired, NewerLogin, PasswordSetByOperator };

struct EndCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char *name;
    End end;
    // What the refusals say.
    const char *text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class GateTest : public AllGamesFixture, public ::testing::WithParamInterface<EndCase>
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base only returns from the base's SetUp, so the check after it
        // keeps h.server() from being used on a half-built fixture.
        AllGamesFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Each bets message is checked on its own here; the sweep has tests of its own.
        h.server().setFeedSweeping(false);
    }

    // A missing or non-boolean "ok" reads as false, so an unexpected reply counts as a failure.
    bool ok(const WireResponse &response) { return response.json().value(QStringLiteral("ok")).toBool(); }

    // Returns void because the ASSERT macros need it. A failed one leaves only this function, so
    // the caller must look at HasFatalFailure() before going on.
    void end(End how)
    {
        const QJsonObject player { { QStringLiteral("username"), QStringLiteral("QXdemo") } };
        switch (how) {
        case End::PlayerBlocked: {
            QJsonObject request = player;
            request.insert(QStringLiteral("blocked"), true);
            ASSERT_TRUE(ok(h.control(QStringLiteral("set-user-blocked"), request)));
            break;
        }
        case End::GameBlocked:
            for (const QString &game : AllGames)
                ASSERT_TRUE(ok(h.control(QStringLiteral("set-game-blocked"),
                    { { QStringLiteral("game_id"), game }, { QStringLiteral("blocked"), true } })));
            break;
        case End::TokenExpired:
            ASSERT_TRUE(ok(h.control(QStringLiteral("expire-token"), player)));
            break;
        case End::NewerLogin:
            // The login is itself the end. The fixture's token is not reassigned, so it remains
            // the older of the two.
            ASSERT_NE(h.loginToken(), token);
            break;
        case End::PasswordSetByOperator:
            ASSERT_EQ(operatorSetsPassword(), 0);
            break;
        }
    }

    // The operator's command, on the running server's database, as the command line runs it.
    int operatorSetsPassword()
    {
        // The command's output is gathered here and dropped; the return code alone decides, with 0
        // for success.
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        PasswordHasher hasher(TestIterations);
        // The lambda hands over the new password, so nothing has to be typed in.
        AdminCommands commands(
            h.server().store(), hasher, h.clock(), [] { return std::optional<QString>(QStringLiteral("n3w-pw")); },
            outStream, errStream);
        return commands.run({ QStringLiteral("set-password"), QStringLiteral("demo") });
    }
};

TEST_P(GateTest, EveryGameRefusesInItsOwnFormAndBooksNothing)
{
    const EndCase &c = GetParam();
    const QString said = QString::fromLatin1(c.text);
    // True for the three ends whose text is "Expired". It decides below whether a refused ticket
    // carries the balance.
    const bool dead = c.end != End::PlayerBlocked && c.end != End::GameBlocked;

    // Everything that would book, made ready while the session is live.
    const QString spinPlayId
        = QString::number(prestart(QStringLiteral("11")).value(QStringLiteral("play_id")).toDouble(), 'f', 0);
    // Play ids must be fetched before the end, since prestart is refused afterwards. This one
    // stays a QJsonValue and goes back as it came. The spin's id above is sent as text, hence 'f'
    // with no decimals: the default format would turn 1234567 into 1.23457e+06.
    const QJsonValue livePlayId = prestart(QStringLiteral("9")).value(QStringLiteral("play_id"));
    const double wheelPlayId = prestart(QStringLiteral("8")).value(QStringLiteral("play_id")).toDouble();
    // Two connections on the same feed: one will send after the end, the other stays silent, so
    // closing on a message and closing by the sweep are seen apart.
    auto liveTalker = admitted(h.server().liveRouletteFeed());
    auto liveListener = admitted(h.server().liveRouletteFeed());
    auto wheelListener = admitted(h.server().threeWheelFeed());
    const int ticketsBefore = h.server().liveRoulette().ticketsBooked();

    end(c.end);
    if (HasFatalFailure())
        return;
    // Taken after the end, so the comparison at the bottom covers just the refused requests and
    // not what the end itself may have changed.
    const Books before = books();

    const QJsonObject refused { { QStringLiteral("status"), false }, { QStringLiteral("message"), said } };
    for (const QString &game : TimedGames) {
        SCOPED_TRACE(game.toStdString());
        // The lobby: "User blocked" and "Expired" lead to the login screen, "Game blocked" stays.
        EXPECT_EQ(
            call(StartGame, { { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("game_id"), game } }),
            (QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("message"), said },
                { QStringLiteral("msg"), said } }));
        // A ticket: "Expired" closes the game; a block is a ticket not accepted, with the balance.
        QJsonObject ticketRefusal { { QStringLiteral("status"), false }, { QStringLiteral("msg"), said } };
        // A blocked player still sees the balance in points; an "Expired" reply must not have the
        // key at all, as the whole object is compared.
        if (!dead)
            ticketRefusal.insert(QStringLiteral("credit"), toPoints(before.balance));
        EXPECT_EQ(ticket(game), ticketRefusal);
        // "fail" is the one text that ends the client's polling.
        EXPECT_EQ(
            call(DrawBet, { { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("game_id"), game } }),
            (QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), QStringLiteral("fail") } }));
        // Only the status is checked here; the rest of the reply is left open.
        EXPECT_EQ(
            call(ClaimAllBet, { { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("game_id"), game } })
                .value(QStringLiteral("status")),
            QJsonValue(false));
        // Without "seconds" the clock's game closes.
        const QJsonObject time = call(UpdateTime, { { QStringLiteral("game_id"), game } });
        EXPECT_FALSE(time.contains(QStringLiteral("seconds")));
        EXPECT_EQ(time.value(QStringLiteral("status")), QJsonValue(false));
    }

    // The alerts of 9, 11 and 8 show "message".
    for (const QString &game : { QStringLiteral("9"), QStringLiteral("11"), QStringLiteral("8") })
        EXPECT_EQ(prestart(game), refused) << game.toStdString();
    // Both bets use play ids issued before the end, so the refusal cannot come from a missing id.
    EXPECT_EQ(spin(spinPlayId, text(redBoard(10)), QStringLiteral("10")), refused);
    EXPECT_EQ(wheelBet(wheelBoard(oneStake(1110, 5), 5, wheelPlayId)), refused);

    // A bets message that arrives after the end closes its connection unread.
    sendLiveBets(*liveTalker, liveBets(text(oneStake(156, 5)).toUtf8(), "5", livePlayId));
    EXPECT_TRUE(pumpUntil([&] { return liveTalker->closed(); }));
    EXPECT_EQ(h.server().liveRoulette().ticketsBooked(), ticketsBefore);
    // The silent ones go at the next sweep, each feed's own.
    EXPECT_FALSE(liveListener->closed());
    // Two are left to close, liveListener and wheelListener. The talker is already gone and no
    // longer counts, and the timed sweep is off, so neither was closed earlier.
    EXPECT_EQ(h.server().sweepFeedSessions(), 2);
    EXPECT_TRUE(pumpUntil([&] { return liveListener->closed() && wheelListener->closed(); }));
    // And no feed takes the session again.
    for (FeedListener *feed : { h.server().liveRouletteFeed(), h.server().threeWheelFeed() }) {
        auto again = greeted(feed);
        EXPECT_TRUE(pumpUntil([&] { return again->closed(); }));
        // The connection must close without a single message having been delivered to it.
        EXPECT_TRUE(again->messages.isEmpty());
    }

    EXPECT_EQ(books(), before) << "nothing booked";
    EXPECT_TRUE(audited());
}

// The last argument names each case, giving for example
// SessionEnds/GateTest.EveryGameRefusesInItsOwnFormAndBooksNothing/TokenExpired.
INSTANTIATE_TEST_SUITE_P(SessionEnds, GateTest,
    ::testing::Values(EndCase { "PlayerBlocked", End::PlayerBlocked, "User blocked" },
        EndCase { "GameBlocked", End::GameBlocked, "Game blocked" },
        EndCase { "TokenExpired", End::TokenExpired, "Expired" }, EndCase { "NewerLogin", End::NewerLogin, "Expired" },
        EndCase { "PasswordSetByOperator", End::PasswordSetByOperator, "Expired" }),
    [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

// The requests the table above sends, in a live session: every one is taken, so its refusal there
// is the gate's doing.
TEST_F(AllGamesFixture, TheGatesRequestsAreTakenInALiveSession)
{
    const QString spinPlayId
        = QString::number(prestart(QStringLiteral("11")).value(QStringLiteral("play_id")).toDouble(), 'f', 0);
    const QJsonValue livePlayId = prestart(QStringLiteral("9")).value(QStringLiteral("play_id"));
    const double wheelPlayId = prestart(QStringLiteral("8")).value(QStringLiteral("play_id")).toDouble();
    auto live = admitted(h.server().liveRouletteFeed());
    const Books before = books();

    for (const QString &game : TimedGames) {
        EXPECT_EQ(
            call(StartGame, { { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("game_id"), game } })
                .value(QStringLiteral("status")),
            QJsonValue(true));
        EXPECT_EQ(ticket(game).value(QStringLiteral("status")), QJsonValue(true)) << game.toStdString();
        EXPECT_TRUE(call(UpdateTime, { { QStringLiteral("game_id"), game } }).contains(QStringLiteral("seconds")));
    }
    EXPECT_EQ(
        spin(spinPlayId, text(redBoard(10)), QStringLiteral("10")).value(QStringLiteral("status")), QJsonValue(true));
    EXPECT_EQ(
        wheelBet(wheelBoard(oneStake(1110, 5), 5, wheelPlayId)).value(QStringLiteral("status")), QJsonValue(true));
    sendLiveBets(*live, liveBets(text(oneStake(156, 5)).toUtf8(), "5", livePlayId));
    // Read without pumping first, so this relies on sendLiveBets returning after the server has
    // handled the message.
    EXPECT_EQ(h.server().liveRoulette().ticketsBooked(), 1);
    EXPECT_FALSE(live->closed());

    // Three tickets of 10, a spin of 10, a board of 5 and bets of 5.
    EXPECT_EQ(books().balance, before.balance - toCents(50));
    EXPECT_TRUE(audited());
}

// Unlike GateTest, this leaves the timed sweep as the fixture sets it up, which the first test
// below depends on.
class FeedSessionTest : public AllGamesFixture
{
};

TEST_F(FeedSessionTest, TheTimedSweepClosesAConnectionWhoseSessionEndedAndItBooksNothingAfter)
{
    const QJsonValue playId = prestart(QStringLiteral("9")).value(QStringLiteral("play_id"));
    auto live = admitted(h.server().liveRouletteFeed());
    auto wheel = admitted(h.server().threeWheelFeed());
    const Books before = books();
    // A second login ends the session that both connections were admitted with.
    ASSERT_NE(h.loginToken(), token);
    // No call, no message: the sweep on its own timer, within a second by its period.
    EXPECT_TRUE(pumpUntil([&] { return live->closed() && wheel->closed(); }, 10 * FeedGate::SweepMs));
    live->sendMessage(liveBets(text(oneStake(156, 5)).toUtf8(), "5", playId));
    // The condition is never met, so this simply runs the event loop for 50 ms, time for a late
    // message to arrive before the counts are read.
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(h.server().liveRoulette().ticketsBooked(), 0);
    EXPECT_EQ(books(), before);
}

TEST_F(FeedSessionTest, EveryMessageOfAChunkIsCheckedAndRead)
{
    const QJsonValue playId = prestart(QStringLiteral("9")).value(QStringLiteral("play_id"));
    auto live = admitted(h.server().liveRouletteFeed());
    const int read = h.server().liveRoulette().betsRead();
    // Two frames in one write: an all-zero board books nothing and keeps the play id for the next.
    live->send(*FeedFramer::frame(liveBets(text(zeros(156)).toUtf8(), "0", playId))
        + *FeedFramer::frame(liveBets(text(oneStake(156, 5)).toUtf8(), "5", playId)));
    // Counts from the earlier value: starting at 0, it waits for 2. If only the first frame of the
    // write were read, the count would stop at 1 and the wait would run out.
    ASSERT_TRUE(pumpUntil([&] { return h.server().liveRoulette().betsRead() == read + 2; }));
    EXPECT_EQ(h.server().liveRoulette().ticketsBooked(), 1);
    EXPECT_FALSE(live->closed());
}

TEST_F(FeedSessionTest, AGameBlockClosesThatGamesFeedOnlyAndAnUnblockLetsItBackIn)
{
    auto live = admitted(h.server().liveRouletteFeed());
    auto wheel = admitted(h.server().threeWheelFeed());
    ASSERT_TRUE(h.control(QStringLiteral("set-game-blocked"),
                     { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("blocked"), true } })
                    .json()
                    .value(QStringLiteral("ok"))
                    .toBool());
    // Only the connection to game 9 is closed; the one for game 8 must survive the same sweep.
    EXPECT_EQ(h.server().sweepFeedSessions(), 1);
    EXPECT_TRUE(pumpUntil([&] { return live->closed(); }));
    EXPECT_FALSE(wheel->closed());
    EXPECT_EQ(prestart(QStringLiteral("8")).value(QStringLiteral("status")), QJsonValue(true));

    h.control(QStringLiteral("set-game-blocked"),
        { { QStringLiteral("game_id"), QStringLiteral("9") }, { QStringLiteral("blocked"), false } });
    // The closed connection is not revived; the player has to open a new one after the unblock.
    auto back = admitted(h.server().liveRouletteFeed());
    EXPECT_EQ(h.server().sweepFeedSessions(), 0);
    EXPECT_FALSE(back->closed());
}

TEST_F(FeedSessionTest, APasswordChangedByThePlayerKeepsTheSessionThatChangedIt)
{
    auto live = admitted(h.server().liveRouletteFeed());
    const QJsonObject changed = call(QStringLiteral("/game/passwordchange"),
        { { QStringLiteral("oldpassword"), QStringLiteral("demo1234") },
            { QStringLiteral("password"), QStringLiteral("n3w-pw") } });
    ASSERT_EQ(changed.value(QStringLiteral("status")), QJsonValue(true));
    // The contrast to PasswordSetByOperator, where the session expires: here the sweep finds
    // nothing to close.
    EXPECT_EQ(h.server().sweepFeedSessions(), 0);
    EXPECT_FALSE(live->closed());
    // The feed is only half the proof, so one timed game and one prestart game are also called
    // with the same session.
    EXPECT_EQ(
        call(StartGame,
            { { QStringLiteral("uid"), QString::number(uid) }, { QStringLiteral("game_id"), QStringLiteral("23") } })
            .value(QStringLiteral("status")),
        QJsonValue(true));
    EXPECT_EQ(prestart(QStringLiteral("9")).value(QStringLiteral("status")), QJsonValue(true));
}

} // namespace

} // namespace arcade::server::test
