/*
 * Tests that a draw or clock move made through one object on a database is heard by a listener on
 * the same database. The fixture opens a Store and a DrawNotices on one PostgreSQL database and
 * records the signals; its tests settle draws or advance a shared clock, then pump events until
 * the signals arrive. The two tests outside the fixture cover SQLite, where nobody listens, and a
 * database out of reach.
 */
#include "games/drawdesk.h"
#include "games/gamecatalog.h"
#include "serverharness.h"
#include "store/drawnotices.h"
#include "store/sharedclock.h"

#include <QStringList>

namespace arcade::server::test {

namespace {

// What one instance hears of another's draws and clock moves on a shared database.
class DrawNoticesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestDatabase::clusterUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
        ASSERT_TRUE(database.isValid()) << database.error().toStdString();
        QString error;
        ASSERT_TRUE(store.open(database.location(), &error)) << error.toStdString();
        ASSERT_TRUE(notices.open(database.location(), &error)) << error.toStdString();
        QObject::connect(&notices, &DrawNotices::drawMade, [this](const QString &game) { draws.append(game); });
        QObject::connect(&notices, &DrawNotices::clockMoved, [this] { ++moves; });
    }

    TestDatabase database { TestDatabase::Backend::Postgres };
    // Declared after the database, so that store and notices are destroyed before it.
    Store store;
    DrawNotices notices;
    QStringList draws;
    int moves = 0;
};

TEST_F(DrawNoticesTest, ADrawMadeIsHeardWithItsGameAndADrawFoundIsNot)
{
    FixedResults results;
    DrawDesk desk(store.connection(), store.tickets(), results);
    const TimedGame live = *drawnGame(QStringLiteral("9"));
    ASSERT_TRUE(desk.settle(live, 40, 1000));
    ASSERT_TRUE(pumpUntil([&] { return draws.size() == 1; }));
    EXPECT_EQ(draws.at(0), QStringLiteral("9"));
    EXPECT_EQ(moves, 0);
    // Asked again for the same draw, nothing new was made.
    ASSERT_TRUE(desk.settle(live, 40, 1000));
    // The draw of another game serves as a marker: had the repeated settle been announced, a
    // second "9" would have come first and taken the place where "8" is expected.
    ASSERT_TRUE(desk.settle(*drawnGame(QStringLiteral("8")), 40, 1000));
    ASSERT_TRUE(pumpUntil([&] { return draws.size() == 2; }));
    EXPECT_EQ(draws.at(1), QStringLiteral("8"));
}

TEST_F(DrawNoticesTest, TheSharedClockMovedIsHeard)
{
    SharedManualClock clock;
    QString error;
    ASSERT_TRUE(clock.open(database.location(), 1'000'000, &error)) << error.toStdString();
    ASSERT_TRUE(clock.advance(500));
    ASSERT_TRUE(pumpUntil([&] { return moves == 1; }));
    // A clock move must not be taken for a draw as well.
    EXPECT_TRUE(draws.isEmpty());
}

TEST(DrawNoticesOnSqlite, AnAnnouncementHasNobodyToTellAndIsNoFailure)
{
    TestDatabase database;
    if (TestDatabase::wantsPostgres())
        GTEST_SKIP() << "a SQLite test";
    QString error;
    Store store;
    ASSERT_TRUE(store.open(database.location(), &error)) << error.toStdString();
    // True means only that nothing failed, not that the notice was heard.
    EXPECT_TRUE(store.connection().announce(DrawNotices::DrawChannel, QStringLiteral("9")));
}

TEST(DrawNoticesOpen, ADatabaseThatCannotBeReachedIsRefused)
{
    DrawNotices notices;
    QString error;
    EXPECT_FALSE(notices.open(QStringLiteral("postgresql://arcade@127.0.0.1:1/nowhere"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

} // namespace arcade::server::test
