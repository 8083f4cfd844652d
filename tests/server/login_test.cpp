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

const QHostAddress Attacker(QStringLiteral("192.0.2.7"));
const QHostAddress Player(QStringLiteral("198.51.100.3"));
constexpr qint64 Minute = 60'000;

TEST(LoginThrottle, FiveFailuresOfANameLockItOutForAWindowThenLonger)
{
    LoginThrottle throttle;
    qint64 now = 1'000'000;
    const QString name = QStringLiteral("QXdemo");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(throttle.begin(name, Attacker, now)) << i;
        throttle.end(name, Attacker, now, false);
    }
    EXPECT_FALSE(throttle.begin(name, Attacker, now));
    EXPECT_FALSE(throttle.begin(name, Player, now)) << "the name is locked from every address";
    EXPECT_TRUE(throttle.begin(QStringLiteral("QXother"), Attacker, now)) << "another name is not";
    throttle.end(QStringLiteral("QXother"), Attacker, now, true);

    now += Minute - 1;
    EXPECT_FALSE(throttle.begin(name, Attacker, now));
    now += 1;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(throttle.begin(name, Attacker, now)) << i;
        throttle.end(name, Attacker, now, false);
    }
    now += Minute;
    EXPECT_FALSE(throttle.begin(name, Attacker, now)) << "the second lockout lasts two windows";
    now += Minute;
    EXPECT_TRUE(throttle.begin(name, Attacker, now));
}

TEST(LoginThrottle, TwentyFailuresFromAnAddressLockItOutWhateverTheNames)
{
    LoginThrottle throttle;
    const qint64 now = 1'000'000;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("QXguess%1").arg(i);
        ASSERT_TRUE(throttle.begin(name, Attacker, now)) << i;
        throttle.end(name, Attacker, now, false);
    }
    EXPECT_FALSE(throttle.begin(QStringLiteral("QXnext"), Attacker, now));
    EXPECT_TRUE(throttle.begin(QStringLiteral("QXnext"), Player, now)) << "another address is not";
}

TEST(LoginThrottle, ChecksStillRunningCountSoABurstGetsNoFurther)
{
    LoginThrottle throttle;
    const qint64 now = 1'000'000;
    int begun = 0;
    for (int i = 0; i < 50; ++i)
        begun += throttle.begin(QStringLiteral("QXdemo"), Attacker, now);
    EXPECT_EQ(begun, 5);
}

TEST(LoginThrottle, ARightPasswordClearsTheNamesFailures)
{
    LoginThrottle throttle;
    const qint64 now = 1'000'000;
    const QString name = QStringLiteral("QXdemo");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(throttle.begin(name, Player, now));
            throttle.end(name, Player, now, false);
        }
        ASSERT_TRUE(throttle.begin(name, Player, now));
        throttle.end(name, Player, now, true);
    }
    EXPECT_TRUE(throttle.begin(name, QHostAddress(), now));
}

class LoginLimitTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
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

    ServerSettings m_settings;
    FixedResults m_results;
    GameService m_games { m_store, m_clock, m_results, m_settings, m_hasher };
};

// Probe: any number of guesses were checked, each at full cost.
TEST_F(LoginLimitTest, TheAttemptAfterTheLimitIsRefusedWithoutHashing)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("guess%1").arg(i), Attacker).value("status"),
            QJsonValue(false));
    const qint64 hashed = m_hasher.derivations();
    const QJsonObject refused = login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Player);
    EXPECT_EQ(refused.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(refused.value(QStringLiteral("message")), QJsonValue("Too many failed attempts, try again later"));
    EXPECT_EQ(m_hasher.derivations(), hashed) << "refused without hashing";

    m_clock.advanceSeconds(60);
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Player).value("status"), QJsonValue(true))
        << "the right password works once the lockout is over";
    EXPECT_GT(m_hasher.derivations(), hashed);
}

TEST_F(LoginLimitTest, AnAddressGuessingManyNamesIsRefusedWithoutHashing)
{
    for (int i = 0; i < 20; ++i)
        login(QStringLiteral("QXnobody%1").arg(i), QStringLiteral("pw"), Attacker);
    const qint64 hashed = m_hasher.derivations();
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Attacker).value("message"),
        QJsonValue("Too many failed attempts, try again later"));
    EXPECT_EQ(m_hasher.derivations(), hashed);
    EXPECT_EQ(login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Player).value("status"), QJsonValue(true));
}

TEST_F(LoginLimitTest, OldPasswordGuessesAtPasswordChangeCountAsWell)
{
    const QString token = login(QStringLiteral("QXdemo"), QStringLiteral("demo1234"), Player)
                              .value(QStringLiteral("api_token"))
                              .toString();
    for (int i = 0; i < 5; ++i)
        m_games.answer(QStringLiteral("/game/passwordchange"), token,
            { { QStringLiteral("oldpassword"), QStringLiteral("guess%1").arg(i) },
                { QStringLiteral("password"), QStringLiteral("new-pw") } },
            Attacker);
    const qint64 hashed = m_hasher.derivations();
    EXPECT_EQ(m_games
                  .answer(QStringLiteral("/game/passwordchange"), token,
                      { { QStringLiteral("oldpassword"), QStringLiteral("demo1234") },
                          { QStringLiteral("password"), QStringLiteral("new-pw") } },
                      Attacker)
                  .json.value(QStringLiteral("msg")),
        QJsonValue("Too many failed attempts, try again later"));
    EXPECT_EQ(m_hasher.derivations(), hashed);
}

// A pool that is full refuses at once instead of queueing without end.
TEST(HashPool, RefusesWorkPastItsBound)
{
    HashPool pool(1, 2);
    std::atomic<bool> release { false };
    int finished = 0;
    const auto slow = [&]() -> HashPool::Finish {
        while (!release.load())
            QThread::msleep(1);
        return [&] { ++finished; };
    };
    EXPECT_TRUE(pool.run(slow));
    EXPECT_TRUE(pool.run(slow));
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
    ASSERT_EQ(
        h.post(QStringLiteral("/game/updatetime?api_token=") + token, "game_id=23").error, QNetworkReply::NoError);

    std::vector<std::unique_ptr<QNetworkAccessManager>> clients;
    int floodLeft = 0;
    int floodRefused = 0;
    for (int c = 0; c < 20; ++c) {
        clients.push_back(std::make_unique<QNetworkAccessManager>());
        for (int l = 0; l < 2; ++l) {
            QNetworkReply *reply = clients.back()->post(
                h.request(h.gameUrl(QStringLiteral("/game/gamelogin?0.5")), "application/x-www-form-urlencoded"),
                "username=QXguest&password=guest1234&store_id=1&dev=2");
            ++floodLeft;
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
        if (floodLeft > 0)
            ++answeredDuringFlood;
    }
    ASSERT_TRUE(pumpUntil([&] { return floodLeft == 0; }, 30000));
    EXPECT_EQ(floodRefused, 0);
    // A loop blocked by the hashes would answer at most the request it was reading when the
    // flood began before the last login.
    EXPECT_GE(answeredDuringFlood, 2);
}

} // namespace

} // namespace arcade::server::test
