/*
 * Tests game time driven by a clock that moves only on request, first within one server and then
 * between two clocks on one database. The first fixture logs a player in and reads the game time
 * from startgame replies, while the control service moves the very clock the game service was
 * built with. The second works on the clock objects directly and needs no account or game.
 */
#include "common/clock.h"
#include "games/gameservice.h"
#include "operator/controlservice.h"
#include "operator/serversettings.h"
#include "store/sharedclock.h"
#include "support.h"

#include <QJsonObject>

namespace arcade::server::test {

namespace {

// A server on a manual clock: its game time moves only by the control action, and only forward.
class ManualClockTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_user = makeAccount(QStringLiteral("QXdemo"), 100, QStringLiteral("demo1234"));
        m_control.addClockAction(m_time);
        m_token = m_games
                      .handle(QStringLiteral("/game/gamelogin"), {},
                          { { QStringLiteral("username"), QStringLiteral("QXdemo") },
                              { QStringLiteral("password"), QStringLiteral("demo1234") },
                              { QStringLiteral("store_id"), QStringLiteral("1") },
                              { QStringLiteral("dev"), QStringLiteral("2") } })
                      .value(QStringLiteral("api_token"))
                      .toString();
        ASSERT_FALSE(m_token.isEmpty());
    }
    // Reads the time from a startgame reply for game 23. A reply without a whole number gives -1,
    // which can't be mistaken for second 0.
    int gametime()
    {
        return m_games
            .handle(QStringLiteral("/game/startgame"), m_token,
                { { QStringLiteral("uid"), QString::number(m_user) },
                    { QStringLiteral("game_id"), QStringLiteral("23") } })
            .value(QStringLiteral("gametime"))
            .toInt(-1);
    }
    QJsonObject advance(const QJsonValue &ms)
    {
        // The action is there to run only because SetUp added it with addClockAction.
        return *m_control.run(QStringLiteral("advance-clock"), { { "ms", ms } });
    }

    // A whole minute, so the cycle starts at 0.
    ManualClock m_time { 1'700'000'040'000 };
    ServerSettings m_settings;
    FixedResults m_results;
    // Members are built in the order they are declared, so both services must stay below the
    // clock, settings and results they are given.
    GameService m_games { m_store, m_time, m_results, m_settings, m_hasher };
    ControlService m_control { m_store, m_time, m_settings, m_hasher };
    qint64 m_user = 0;
    QString m_token;
};

TEST_F(ManualClockTest, GameTimeStandsStillUntilTheControlMovesIt)
{
    ASSERT_EQ(gametime(), 0);
    EXPECT_EQ(gametime(), 0);
    // 12,500 ms after the start of a cycle is 12.5 s, and the game time counts whole seconds,
    // hence 12.
    const QJsonObject moved = advance(12'500);
    EXPECT_TRUE(moved.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(moved.value(QStringLiteral("now_ms")).toDouble(), 1'700'000'052'500.0);
    EXPECT_EQ(gametime(), 12);
    EXPECT_TRUE(advance(0).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(gametime(), 12);
}

TEST_F(ManualClockTest, RefusesStepsBackwardsFractionalOrTooLong)
{
    // The string holds a number but is not one, the last value is null, and MaxStepMs + 1 is the
    // first whole step past the limit.
    const QJsonValue refused[]
        = { -1, 0.5, 1e300, double(ManualClock::MaxStepMs + 1), QStringLiteral("100"), QJsonValue() };
    for (const QJsonValue &ms : refused) {
        SCOPED_TRACE(ms.toVariant().toString().toStdString());
        EXPECT_FALSE(advance(ms).value(QStringLiteral("ok")).toBool());
    }
    // Read from the clock itself, so a step that was refused but still taken would show.
    EXPECT_EQ(m_time.nowMs(), 1'700'000'040'000);
}

TEST_F(ManualClockTest, ServerOnTheSystemClockHasNoSuchAction)
{
    // A new service is needed, since SetUp has already added the action to the fixture's own.
    ControlService control { m_store, m_time, m_settings, m_hasher };
    EXPECT_FALSE(control.hasAction(QStringLiteral("advance-clock")));
}

// Instances on one database share the moved clock: the first to open it sets the start, a move
// through one is seen by all, and the same steps are refused as on a clock of one's own.
class SharedManualClockTest : public StoreFixture
{
protected:
    static constexpr qint64 Start = 1'700'000'040'000;
};

TEST_F(SharedManualClockTest, AMoveThroughOneInstanceIsSeenByTheOther)
{
    SharedManualClock first, second;
    QString error;
    ASSERT_TRUE(first.open(m_database.location(), Start, &error)) << error.toStdString();
    // The start given here differs by 999 s, so the next check can tell that the one already
    // stored was kept.
    ASSERT_TRUE(second.open(m_database.location(), Start + 999'000, &error)) << error.toStdString();
    EXPECT_EQ(second.nowMs(), Start);

    ASSERT_TRUE(second.advance(MovableClock::MaxStepMs));
    EXPECT_EQ(first.nowMs(), Start + MovableClock::MaxStepMs);
    for (const qint64 refused : { qint64(-1), MovableClock::MaxStepMs + 1 })
        EXPECT_FALSE(first.advance(refused)) << refused;
    // Read through the other instance, to show that neither refused step reached the shared time.
    EXPECT_EQ(second.nowMs(), Start + MovableClock::MaxStepMs);
}

TEST_F(SharedManualClockTest, AClockThatCannotOpenItsDatabaseSaysWhyAndNeverMoves)
{
    SharedManualClock clock;
    QString error;
    EXPECT_FALSE(clock.open(QStringLiteral("postgresql://arcade@127.0.0.1:1/none"), Start, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(clock.advance(1000));
}

} // namespace

} // namespace arcade::server::test
