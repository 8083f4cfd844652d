// Several instances on one PostgreSQL database: their transactions lock only what they book, and
// still book a credit once, make a draw once and stake nothing on a draw being made, without a
// deadlock between their groups.
#include "testdatabase.h"

#include "store/store.h"
#include "store/storequery.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace arcade::server::test {

namespace {

const QString Game = QStringLiteral("23");

// Waits for another thread's progress, not for time to pass: false past a generous deadline.
bool waitUntil(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Another instance: a store of its own on the same database, on a thread of its own as Qt SQL
// wants, running `work` once. Made once its store is open: opening makes the schema, which would
// wait for the test's own transactions.
class Instance
{
public:
    Instance(const QString &location, std::function<void(Store &)> work)
        : m_thread([this, location, work = std::move(work)] {
              Store store;
              QString error;
              m_opened = store.open(location, &error);
              m_tried = true;
              if (m_opened)
                  work(store);
          })
    {
        waitUntil([this] { return m_tried.load(); });
    }
    ~Instance() { join(); }
    // True when its store opened and its work ran.
    bool join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_opened;
    }

private:
    std::atomic<bool> m_opened { false };
    std::atomic<bool> m_tried { false };
    std::thread m_thread;
};

class SharedStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestDatabase::clusterUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
        ASSERT_TRUE(m_database.isValid()) << m_database.error().toStdString();
        QString error;
        ASSERT_TRUE(m_store.open(m_database.location(), &error)) << error.toStdString();
    }

    qint64 makeAccount(const QString &name, double balance)
    {
        const auto id = m_store.accounts().createAccount(
            name, QStringLiteral("not a hash"), toCents(balance), QString(), QString(), 1);
        EXPECT_TRUE(id) << id.error.toStdString();
        return id.value.value_or(0);
    }

    // Requests for the store's locks on this database that some connection waits for.
    qint64 lockWaits() const
    {
        return countBehindTheStore(m_database,
            QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND locktype = 'advisory' "
                           "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
    }

    void expectReconciles(qint64 user, double balance)
    {
        const auto check = m_store.ledger().ledgerCheck(user);
        ASSERT_TRUE(check);
        EXPECT_EQ(check.value->balance, toCents(balance));
        EXPECT_EQ(check.value->ledgerSum, check.value->balance);
    }

    StoreResult<qint64> stake(Store &store, qint64 user, qint64 cycle, double points)
    {
        return store.tickets().createTicket(user, Game, cycle, QJsonArray { points }, toCents(points), std::nullopt, 2);
    }

    TestDatabase m_database { TestDatabase::Backend::Postgres };
    Store m_store;
};

TEST_F(SharedStoreTest, TwoInstancesStakingTheSameCreditBookItOnce)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    std::atomic<bool> firstBooked { false };
    std::atomic<int> earlyCommits { 0 };
    StoreResult<qint64> second = StoreResult<qint64>::fail({});

    Instance other(m_database.location(), [&](Store &store) {
        waitUntil([&] { return firstBooked.load(); });
        store.connection().inGroup([&] { second = stake(store, user, 6, 10); }, [&](bool) { ++earlyCommits; });
    });
    const bool committed = m_store.connection().inGroup([&] {
        EXPECT_TRUE(stake(m_store, user, 5, 10));
        firstBooked = true;
        // The other instance now waits for this group's commit, holding nothing.
        EXPECT_TRUE(waitUntil([&] { return lockWaits() > 0; }));
    });
    ASSERT_TRUE(other.join());

    EXPECT_TRUE(committed);
    EXPECT_FALSE(second);
    EXPECT_EQ(second.error, QStringLiteral("insufficient balance"));
    EXPECT_EQ(earlyCommits.load(), 1) << "the waiting group let go of what it held before it waited";
    EXPECT_FALSE(m_store.tickets().ticketFor(user, Game, 6));
    expectReconciles(user, 0);
}

// A login's new token changes the account's row: it waits for the account's lock like a
// booking, not for the row while holding locks of its own.
TEST_F(SharedStoreTest, ANewTokenWaitsForTheAccountsLockHeldByAnotherInstance)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    std::atomic<bool> booked { false };
    std::atomic<bool> tokenSet { false };

    Instance other(m_database.location(), [&](Store &store) {
        waitUntil([&] { return booked.load(); });
        tokenSet = store.accounts().setToken(user, QByteArrayLiteral("token"), 100);
    });
    const bool committed = m_store.connection().inGroup([&] {
        EXPECT_TRUE(stake(m_store, user, 5, 1));
        booked = true;
        EXPECT_TRUE(waitUntil([&] { return lockWaits() > 0; })) << "the token waits for the account's lock";
    });
    ASSERT_TRUE(other.join());

    EXPECT_TRUE(committed);
    EXPECT_TRUE(tokenSet.load());
    EXPECT_EQ(m_store.accounts().accountByToken(QByteArrayLiteral("token"), 99)->id, user);
}

// Each group books one account and then the other's: had a group waited holding its first
// booking, each would wait for the other until PostgreSQL broke one off.
TEST_F(SharedStoreTest, TwoGroupsBookingCrossedAccountsBothCommitEveryBooking)
{
    const qint64 first = makeAccount(QStringLiteral("QXa"), 10);
    const qint64 second = makeAccount(QStringLiteral("QXb"), 10);
    std::atomic<bool> otherBooked { false };
    std::atomic<bool> thisBooked { false };
    std::atomic<int> refused { 0 };
    std::atomic<bool> otherCommitted { false };

    Instance other(m_database.location(), [&](Store &store) {
        otherCommitted = store.connection().inGroup([&] {
            refused += !stake(store, second, 6, 1);
            otherBooked = true;
            waitUntil([&] { return thisBooked.load(); });
            refused += !stake(store, first, 6, 1);
        });
    });
    const bool committed = m_store.connection().inGroup([&] {
        refused += !stake(m_store, first, 5, 1);
        thisBooked = true;
        waitUntil([&] { return otherBooked.load(); });
        refused += !stake(m_store, second, 5, 1);
    });
    ASSERT_TRUE(other.join());

    EXPECT_TRUE(committed);
    EXPECT_TRUE(otherCommitted.load());
    EXPECT_EQ(refused.load(), 0);
    expectReconciles(first, 8);
    expectReconciles(second, 8);
}

TEST_F(SharedStoreTest, AStakeOnADrawBeingMadeWaitsForItAndIsRefused)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    std::atomic<bool> drawing { false };
    StoreResult<qint64> late = StoreResult<qint64>::ok(0);

    Instance other(m_database.location(), [&](Store &store) {
        waitUntil([&] { return drawing.load(); });
        late = stake(store, user, 5, 1);
    });
    const bool committed = m_store.connection().inGroup([&] {
        EXPECT_TRUE(m_store.tickets().settleDraw(
            Game, 5, 3, 1, 1, [](const Ticket &, const Draw &) { return std::optional<Cents>(0); }));
        drawing = true;
        EXPECT_TRUE(waitUntil([&] { return lockWaits() > 0; })) << "the stake waits for the draw";
    });
    ASSERT_TRUE(other.join());

    EXPECT_TRUE(committed);
    EXPECT_FALSE(late);
    EXPECT_EQ(late.error, QStringLiteral("draw already made"));
    EXPECT_FALSE(m_store.tickets().ticketFor(user, Game, 5));
    expectReconciles(user, 10);
}

TEST_F(SharedStoreTest, TwoInstancesSettlingOneDrawStoreItOnceAndBookEachWinOnce)
{
    constexpr int Players = 20;
    QList<qint64> users;
    for (int i = 0; i < Players; ++i) {
        users.append(makeAccount(QStringLiteral("QX%1").arg(i), 10));
        ASSERT_TRUE(stake(m_store, users.back(), 5, 1));
    }
    // The win tells which instance's result went into the draw.
    const TicketStore::WinOf winOf
        = [](const Ticket &, const Draw &draw) { return std::optional<Cents>(toCents(draw.result)); };

    std::atomic<int> ready { 0 };
    std::atomic<int> created { 0 };
    std::atomic<int> booked { 0 };
    std::atomic<int> failures { 0 };
    std::vector<std::unique_ptr<Instance>> instances;
    for (const int result : { 2, 3 }) {
        instances.push_back(std::make_unique<Instance>(m_database.location(), [&, result](Store &store) {
            ++ready;
            waitUntil([&] { return ready.load() == 2; });
            const auto settled = store.tickets().settleDraw(Game, 5, result, 1, 1, winOf);
            const auto wins = store.tickets().bookDrawWins(Game, 5, 3);
            failures += !settled || !wins;
            created += settled && settled.value->created;
            booked += wins ? wins.value->tickets : 0;
        }));
    }
    for (auto &instance : instances)
        ASSERT_TRUE(instance->join());

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(created.load(), 1);
    EXPECT_EQ(booked.load(), Players);
    const auto draw = m_store.tickets().drawFor(Game, 5);
    ASSERT_TRUE(draw);
    for (const qint64 user : users) {
        EXPECT_EQ(m_store.tickets().ticketFor(user, Game, 5)->win, toCents(draw->result));
        expectReconciles(user, 9 + draw->result);
    }
}

// PostgreSQL rolls back a transaction in which a statement failed, and its COMMIT says nothing:
// the store must not report it as stored, in a group or on its own.
TEST_F(SharedStoreTest, ATransactionWithAFailedStatementDoesNotCommitAndOthersGoOn)
{
    for (const bool grouped : { true, false }) {
        SCOPED_TRACE(grouped ? "in a group" : "on its own");
        const qint64 user = makeAccount(grouped ? QStringLiteral("QXa") : QStringLiteral("QXb"), 10);
        const auto work = [&] {
            {
                StoreConnection::Transaction tx(m_store.connection());
                ASSERT_TRUE(tx.isOpen());
                EXPECT_TRUE(m_store.ledger().bookDelta(user, toCents(5), QStringLiteral("t"), QString(), 1));
                EXPECT_FALSE(m_store.connection().exec(QStringLiteral("SELECT no_such_column FROM accounts")));
                EXPECT_FALSE(tx.commit());
            }
            EXPECT_TRUE(stake(m_store, user, 5, 1));
        };
        if (grouped)
            EXPECT_TRUE(m_store.connection().inGroup(work));
        else
            work();
        expectReconciles(user, 9);
    }
}

} // namespace

} // namespace arcade::server::test
