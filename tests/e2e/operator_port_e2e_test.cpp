#include "ReferenceServer.h"

#include "testdatabase.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using arcade::server::test::TestDatabase;

// What an instance's operator port says about its part in the draws: its readiness answer's
// role and its leadership series.
struct Part {
    int readyStatus = 0;
    QString role;
    double leaderSeries = -1;
};

Part partOf(ReferenceServer &server)
{
    Part part;
    const auto [status, body] = server.operatorGet(QStringLiteral("/health/ready"));
    part.readyStatus = status;
    part.role = QJsonDocument::fromJson(body).object().value(QStringLiteral("role")).toString();
    for (const QByteArray &line : server.operatorGet(QStringLiteral("/metrics")).second.split('\n')) {
        if (line.startsWith("arcade_instance_leader "))
            part.leaderSeries = line.mid(line.indexOf(' ') + 1).toDouble();
    }
    return part;
}

// Two instances on one PostgreSQL database: the first leads, the other follows and is ready all
// the same, and takes the lead when the first dies.
TEST(OperatorPortEndToEnd, EachInstanceSaysWhetherItLeadsAndTheFollowerTakesOver)
{
    if (TestDatabase::clusterUrl().isEmpty())
        GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
    TestDatabase database { TestDatabase::Backend::Postgres };
    ASSERT_TRUE(database.isValid()) << database.error().toStdString();
    ReferenceServer leader;
    ReferenceServer follower;
    for (ReferenceServer *server : { &leader, &follower })
        server->useDatabase(database.location());
    ASSERT_TRUE(leader.start());
    ASSERT_TRUE(follower.start());

    const Part leading = partOf(leader);
    EXPECT_EQ(leading.readyStatus, 200);
    EXPECT_EQ(leading.role, QLatin1String("leader"));
    EXPECT_EQ(leading.leaderSeries, 1);
    const Part following = partOf(follower);
    EXPECT_EQ(following.readyStatus, 200) << "a follower serves its players";
    EXPECT_EQ(following.role, QLatin1String("follower"));
    EXPECT_EQ(following.leaderSeries, 0);

    leader.kill();
    EXPECT_TRUE(waitFor([&] { return partOf(follower).role == QLatin1String("leader"); }, 15000));
    EXPECT_EQ(partOf(follower).leaderSeries, 1);
}

} // namespace
