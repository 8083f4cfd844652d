// Logins cannot stall play, and passwords cannot be guessed at full speed.
#include "common/hashpool.h"
#include "front/loginthrottle.h"
#include "games/gameservice.h"
#include "operator/serversettings.h"
#include "serverharness.h"
#include "support.h"

#include <QNetworkAccessManager>

#include <memory>
#include <vector>

namespace arcade::server::test {

namespace {

// These two peers sit in address ranges reserved for documentation, so neither can be a real host.
// The tests use them to show that a lockout of one peer leaves the other able to log in.
const QHostAddress Attacker(QStringLiteral("192.0.2.7"));
const QHostAddress Player(QStringLiteral("198.51.100.3"));
// Milliseconds, the unit of both the clock values passed in and the result of waitMs. It is also
// the length the tests expect of a first lockout.
constexpr qint64 Minute = 60'000;

// Checks before each failure that no lockout runs yet, so a limit reached too early fails here
// with the index of the attempt. With 5 times the lockout may start only after the last record. A
// failed ASSERT leaves just this helper, and the calling test goes on.
void failTimes(LoginThrottle &throttle, const QString &name, const QHostAddress &from, qint64 now, int times)
{
    for (int i = 0; i < times; ++i) {
        ASSERT_EQ(throttle.waitMs(name, from, now), 0) << i;
        throttle.record(name, from, now, false);
    }
}

QHostAddress spareAddress(int i)
{
    // The index becomes the last octet, so it has to stay within 0 to 255; the tests use 0 to 49.
    return QHostAddress(QStringLiteral("203.0.113.%1").arg(i));
}

TEST(LoginThrottle, FiveFailuresOfANameFromOneAddressLockThatPairForAWindowThenLonger)
{
    LoginThrottle throttle;
    const QString name = QStringLiteral("QXdemo");
    qint64 now = 1'000'000;
    failTimes(throttle, name, Attacker, now, 5);
    EXPECT_EQ(throttle.waitMs(name, Attacker, now), Minute);
    EXPECT_EQ(throttle.waitMs(name, Player, now), 0) << "the name still works from an address that has not failed";
    EXPECT_EQ(throttle.waitMs(QStringLiteral("QXother"), Attacker, now), 0) << "another name from it as well";

    now += Minute - 1;
    EXPECT_EQ(throttle.waitMs(name, Attacker, now), 1);
    // Now the wait must be exactly 0, which the first check inside failTimes verifies: a lockout
    // ends at its last millisecond, not one later.
    now += 1;
    failTimes(throttle, name, Attacker, now, 5);
    EXPECT_EQ(throttle.waitMs(name, Attacker, now), 2 * Minute) << "the second lockout lasts two windows";
}

TEST(LoginThrottle, TwentyFailuresFromAnAddressLockItOutWhateverTheNames)
{
    LoginThrottle throttle;
    const qint64 now = 1'000'000;
    // A new name each time keeps every pair of name and address at one failure, so only the count
    // kept for the address can reach its limit of 20.
    for (int i = 0; i < 20; ++i)
        failTimes(throttle, QStringLiteral("QXname%1").arg(i), Attacker, now, 1);
    EXPECT_EQ(throttle.waitMs(QStringLiteral("QXnext"), Attacker, now), Minute);
    EXPECT_EQ(throttle.waitMs(QStringLiteral("QXnext"), Player, now), 0) << "another address is not";
}

// Guesses spread over many addresses lock the name everywhere only at the account-wide limit.
TEST(LoginThrottle, OnlyAHundredFailuresFromEverywhereLockANameOnEveryAddress)
{
    LoginThrottle throttle;
    const QString name = QStringLiteral("QXdemo");
    const qint64 now = 1'000'000;
    // Three failures per address stay under the limit of five for a pair and 20 for an address,
    // which leaves only the count for the name: 33 * 3 = 99.
    for (int i = 0; i < 33; ++i)
        failTimes(throttle, name, spareAddress(i), now, 3);
    EXPECT_EQ(throttle.waitMs(name, Player, now), 0) << "99 failures";
    // Address 40 lies outside the 0 to 32 used above, so its single failure can trip no limit but
    // the name's.
    failTimes(throttle, name, spareAddress(40), now, 1);
    EXPECT_EQ(throttle.waitMs(name, Player, now), Minute) << "the hundredth";
    EXPECT_EQ(throttle.waitMs(QStringLiteral("QXother"), Player, now), 0);
}

TEST(LoginThrottle, ARightPasswordClearsTheNamesFailuresButNotTheAddresss)
{
    LoginThrottle throttle;
    const QString name = QStringLiteral("QXdemo");
    const qint64 now = 1'000'000;
    // Each right password comes after four failures and so resets the pair just before its fifth.
    // The address keeps its count through all rounds: 4 * 4 = 16.
    for (int round = 0; round < 4; ++round) {
        failTimes(throttle, name, Player, now, 4);
        throttle.record(name, Player, now, true);
    }
    EXPECT_EQ(throttle.waitMs(name, Player, now), 0) << "16 failures, never five in a row";
    // These bring the address to 16 + 4 = 20 while the pair with QXother has only four, so the
    // lockout below can only come from the address.
    failTimes(throttle, QStringLiteral("QXother"), Player, now, 4);
    EXPECT_EQ(throttle.waitMs(QStringLiteral("QXother"), Player, now), Minute) << "the address's 20th";

    // A fresh throttle is needed because Player is locked out in the first one. There are 75
    // failures before the right password and 75 after it; without a reset the count would pass 100
    // and failTimes would already report a wait.
    LoginThrottle wide;
    for (int i = 0; i < 25; ++i)
        failTimes(wide, name, spareAddress(i), now, 3);
    wide.record(name, Player, now, true);
    for (int i = 25; i < 50; ++i)
        failTimes(wide, name, spareAddress(i), now, 3);
    EXPECT_EQ(wide.waitMs(name, Player, now), 0) << "the account-wide count starts again after a right one";
}

// Past ten thousand keys the stale ones are swept out; a lockout still running is not.
TEST(LoginThrottle, SweepingStaleEntriesKeepsTheLockoutsThatRun)
{
    LoginThrottle throttle;
    const QString name = QStringLiteral("QXdemo");
    qint64 now = 1'000'000;
    failTimes(throttle, name, Attacker, now, 5);
    now += Minute;
    failTimes(throttle, name, Attacker, now, 5); // locked for two windows
    // The second lockout began at 1,060,000 and runs to 1,180,000. The clock now stands at
    // 1,121,000, which leaves the 59,000 ms expected at the end.
    now += Minute + 1000; // the window is over, the lockout is not
    // Each round uses its own name and its own address, so the entries pile up without any of them
    // nearing a limit.
    for (int i = 0; i < 10'050; ++i)
        throttle.record(QStringLiteral("QXspray%1").arg(i), QHostAddress(quint32(0x0a000000 + i)), now, false);
    EXPECT_EQ(throttle.waitMs(name, Attacker, now), Minute - 1000);
}

// Calls GameService directly and passes the peer address in, so the throttle is exercised through
// the real login path with no network and with a clock the test moves by hand.
class LoginLimitTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that method, so it has to be
        // checked before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeAccount(QStringLiteral("QXdemo"), 5000, QStringLiteral("demo1234"));
    }
    QJsonObject login(const QString &user, const QString &password, const QHostAddress &peer)
    {
        return m_games
            .answer(QStringLiteral("/game/gamelogin"), {},
                { { QStringLiteral("username"), user }, { QStringLiteral("password"), password } }, peer)
            .json;
    }

    // The order matters: m_games is built from the two members above it, and being declared last
    // it is also destroyed before them.
    ServerSettings m_settings;
    FixedResults m_results;
    GameService m_games { m_store, m_clock, m_results, m_settings, m_hasher };
};

const QJsonValue LockedForAMinute("Too many failed attempts, try again in 1 minute");

// Probe: any number of guesses were checked, each at full cost; and five wrong passwords from
// anywhere locked the player out everywhere.
TEST_F(LoginLimitTest, TheAttemptAfterTheLimitIsRefusedWithoutHashingAndSaysHowLongToWait)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("guess%1").arg(i), Attacker).value("status"),
            QJsonValue(false));
    // Taken after the five guesses, which may hash, and before the refused attempt, so an equal
    // count afterwards proves that this attempt derived nothing.
    const qint64 hashed = m_hasher.derivations();
    // The password is the right one on purpose: the refusal must come from the lockout and not
    // from a failed comparison.
    const QJsonObject refused = login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Attacker);
    EXPECT_EQ(refused.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(refused.value(QStringLiteral("message")), LockedForAMinute);
    EXPECT_EQ(refused.value(QStringLiteral("retry_after")), QJsonValue(60));
    EXPECT_EQ(m_hasher.derivations(), hashed) << "refused without hashing";
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Player).value("status"), QJsonValue(true))
        << "the player's own address is not locked out";

    // One second before the end the message has to switch from minutes to seconds, and to the
    // singular.
    m_clock.advanceSeconds(59);
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Attacker).value("message"),
        QJsonValue("Too many failed attempts, try again in 1 second"));
    m_clock.advanceSeconds(1);
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Attacker).value("status"), QJsonValue(true))
        << "the right password works once the lockout is over";
}

TEST_F(LoginLimitTest, AnAddressGuessingManyNamesIsRefusedWithoutHashing)
{
    // One guess for each name, so only the address reaches its limit. QXdemo has no failure of its
    // own when it is refused below.
    for (int i = 0; i < 20; ++i)
        login(QStringLiteral("QXnobody%1").arg(i), QStringLiteral("pw"), Attacker);
    const qint64 hashed = m_hasher.derivations();
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Attacker).value("message"), LockedForAMinute);
    EXPECT_EQ(m_hasher.derivations(), hashed);
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Player).value("status"), QJsonValue(true));
}

TEST_F(LoginLimitTest, OldPasswordGuessesAtPasswordChangeCountAsWell)
{
    // The token is obtained from Player while the guesses come from the other address, so a valid
    // session does not exempt its holder from the throttle.
    const QString token = login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Player)
                              .value(QStringLiteral("api_token"))
                              .toString();
    for (int i = 0; i < 5; ++i)
        m_games.answer(QStringLiteral("/game/passwordchange"), token,
            { { QStringLiteral("oldpassword"), QStringLiteral("guess%1").arg(i) },
                { QStringLiteral("password"), QStringLiteral("new-pw") } },
            Attacker);
    const qint64 hashed = m_hasher.derivations();
    // The old password is right this time, yet the lockout answers first. This endpoint carries
    // the text in "msg", where the login uses "message".
    EXPECT_EQ(m_games
                  .answer(QStringLiteral("/game/passwordchange"), token,
                      { { QStringLiteral("oldpassword"), QStringLiteral("demo1234") },
                          { QStringLiteral("password"), QStringLiteral("new-pw") } },
                      Attacker)
                  .json.value(QStringLiteral("msg")),
        LockedForAMinute);
    EXPECT_EQ(m_hasher.derivations(), hashed);
}

// A pool that is full refuses at once instead of queueing without end.
TEST(HashPool, RefusesWorkPastItsBound)
{
    HashPool pool(1, 2);
    std::atomic<bool> release { false };
    int finished = 0;
    // The job only spins on the atomic flag, which keeps it in the pool for as long as the test
    // wants. The count rises in the returned Finish, so it shows that the second stage ran as
    // well.
    const auto slow = [&]() -> HashPool::Finish {
        while (!release.load())
            QThread::msleep(1);
        return [&] { ++finished; };
    };
    EXPECT_TRUE(pool.run(slow));
    EXPECT_TRUE(pool.run(slow));
    // Both accepted jobs are still held by the flag, so the bound of two is reached. EXPECT rather
    // than ASSERT matters up to here: an early return would leave release false and the job
    // spinning for ever.
    EXPECT_FALSE(pool.run(slow));
    release = true;
    EXPECT_TRUE(pumpUntil([&] { return finished == 2; }, 5000));
    EXPECT_EQ(pool.jobs(), 0);
}

// Hashing runs beside the event loop: another player's requests are answered while logins
// are still waiting for their hashes. How fast they are answered is the load command's figure
// (scripts/load.sh --game login), not this test's.
TEST(LoginFlood, AnotherPlayersRequestsAreAnsweredDuringIt)
{
    ServerHarness h;
    QString error;
    // The production cost of a hash on two workers: the flood lasts a few seconds.
    ASSERT_TRUE(h.start("pbkdf2_iterations=60000\npassword_hash_threads=2\nmax_connections_per_address=100\n", &error))
        << error.toStdString();
    const QString token = h.loginToken();
    ASSERT_FALSE(token.isEmpty());
    // Shows that the request works before the flood, so a later error can be put down to the load.
    ASSERT_EQ(
        h.post(QStringLiteral("/game/updatetime?api_token=") + token, "game_id=23").error, QNetworkReply::NoError);

    std::vector<std::unique_ptr<QNetworkAccessManager>> clients;
    int floodLeft = 0;
    int floodRefused = 0;
    for (int c = 0; c < 20; ++c) {
        clients.push_back(std::make_unique<QNetworkAccessManager>());
        // Two logins for each of 20 managers make 40. A single manager would hold most of them
        // back, since Qt opens only a few connections at once to one host.
        for (int l = 0; l < 2; ++l) {
            QNetworkReply *reply = clients.back()->post(
                h.request(h.gameUrl(QStringLiteral("/game/gamelogin?0.5")), "application/x-www-form-urlencoded"),
                "username=QXguest&password=guest1234&store_id=1&dev=2");
            ++floodLeft;
            // The counters are captured by reference, so the test must not end normally while
            // replies are pending. The reply is freed with deleteLater because it is still
            // emitting its own signal here.
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                --floodLeft;
                if (reply->error() != QNetworkReply::NoError)
                    ++floodRefused;
                reply->deleteLater();
            });
        }
    }

    int answeredDuringFlood = 0;
    while (floodLeft > 0 && answeredDuringFlood < 400) {
        const WireResponse reply = h.post(QStringLiteral("/game/updatetime?api_token=") + token, "game_id=23");
        ASSERT_EQ(reply.error, QNetworkReply::NoError);
        // Counted only if logins are still open once the answer is in; an answer that arrives
        // after the last login proves nothing. The cap of 400 ends the loop if the flood drags on.
        if (floodLeft > 0)
            ++answeredDuringFlood;
    }
    // Drains the logins left when the cap ended the loop, so that floodRefused covers all 40.
    ASSERT_TRUE(pumpUntil([&] { return floodLeft == 0; }, 30000));
    EXPECT_EQ(floodRefused, 0);
    // A loop blocked by the hashes would answer at most the request it was reading when the
    // flood began before the last login.
    EXPECT_GE(answeredDuringFlood, 2);
}

} // namespace

} // namespace arcade::server::test
