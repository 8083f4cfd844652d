#include "support.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <thread>
#include <vector>

namespace arcade::server::test {

namespace {

class LedgerTest : public StoreFixture
{
protected:
    void expectReconciles(qint64 user, double expectedBalance)
    {
        const auto check = m_store.ledgerCheck(user);
        ASSERT_TRUE(check);
        EXPECT_EQ(check.value->balance, toCents(expectedBalance));
        EXPECT_EQ(check.value->ledgerSum, check.value->balance);
    }

    int ledgerRows(const QString &cause)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ledger-peek"));
        db.setDatabaseName(dbPath());
        int rows = -1;
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM ledger WHERE cause = :cause"));
            q.bindValue(QStringLiteral(":cause"), cause);
            if (q.exec() && q.next())
                rows = q.value(0).toInt();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("ledger-peek"));
        return rows;
    }
};

TEST_F(LedgerTest, OpeningBalanceAndCreditsReconcileWithTheLedger)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 100);
    expectReconciles(user, 100);

    ASSERT_TRUE(m_store.addPendingCredit(user, QStringLiteral("QXagent"), toCents(250), QStringLiteral("transfer"), 1));
    ASSERT_TRUE(m_store.addPendingCredit(user, QStringLiteral("QXagent"), toCents(75.5), QStringLiteral("bonus"), 1));
    // Pending credits are not balance yet.
    expectReconciles(user, 100);

    const auto booked = m_store.acceptPendingCredits(user, std::nullopt, 2);
    ASSERT_TRUE(booked);
    EXPECT_EQ(*booked.value, toCents(425.5));
    expectReconciles(user, 425.5);
    EXPECT_TRUE(m_store.pendingCredits(user).isEmpty());
}

TEST_F(LedgerTest, RepeatedAcceptanceBooksEachCreditOnce)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 0);
    const auto one = m_store.addPendingCredit(user, QStringLiteral("x"), toCents(10), QStringLiteral("t"), 1);
    const auto two = m_store.addPendingCredit(user, QStringLiteral("x"), toCents(20), QStringLiteral("t"), 1);
    ASSERT_TRUE(one && two);

    EXPECT_EQ(*m_store.acceptPendingCredits(user, *one.value, 2).value, toCents(10));
    EXPECT_EQ(*m_store.acceptPendingCredits(user, *one.value, 3).value, toCents(10));
    EXPECT_EQ(*m_store.acceptPendingCredits(user, std::nullopt, 4).value, toCents(30));
    EXPECT_EQ(*m_store.acceptPendingCredits(user, std::nullopt, 5).value, toCents(30));
    EXPECT_EQ(*m_store.acceptPendingCredits(user, *two.value, 6).value, toCents(30));
    expectReconciles(user, 30);
    EXPECT_EQ(ledgerRows(QStringLiteral("pending_credit")), 2);
}

TEST_F(LedgerTest, AnotherUsersCreditIsRefusedAndStaysPending)
{
    const qint64 owner = makeAccount(QStringLiteral("QXowner"), 0);
    const qint64 thief = makeAccount(QStringLiteral("QXthief"), 5);
    const auto credit = m_store.addPendingCredit(owner, QStringLiteral("x"), toCents(99), QStringLiteral("t"), 1);
    ASSERT_TRUE(credit);

    EXPECT_FALSE(m_store.acceptPendingCredits(thief, *credit.value, 2));
    EXPECT_EQ(*m_store.acceptPendingCredits(thief, std::nullopt, 3).value, toCents(5));
    expectReconciles(thief, 5);
    EXPECT_EQ(m_store.pendingCredits(owner).size(), 1);
}

TEST_F(LedgerTest, StakeAboveTheBalanceIsRefusedWithoutATrace)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    QJsonArray bets;
    for (int i = 0; i < 10; ++i)
        bets.append(i == 3 ? 11 : 0);
    EXPECT_FALSE(m_store.createTicket(user, QStringLiteral("23"), 5, bets, toCents(11), std::nullopt, 1));
    EXPECT_FALSE(m_store.ticketFor(user, QStringLiteral("23"), 5));
    expectReconciles(user, 10);

    bets[3] = 4;
    ASSERT_TRUE(m_store.createTicket(user, QStringLiteral("23"), 5, bets, toCents(4), std::nullopt, 1));
    expectReconciles(user, 6);
}

TEST_F(LedgerTest, ConcurrentConnectionsBookEachCreditOnce)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 1);
    QList<qint64> slids;
    for (int i = 1; i <= 20; ++i)
        slids.append(*m_store.addPendingCredit(user, QStringLiteral("x"), toCents(i), QStringLiteral("t"), 1).value);

    // Each thread opens its own connection to the same file, as separate server processes would.
    constexpr int Threads = 8;
    std::atomic<int> ready { 0 };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            Store store;
            QString error;
            if (!store.open(dbPath(), &error)) {
                ++failures;
                return;
            }
            ++ready;
            while (ready.load() < Threads)
                std::this_thread::yield();
            for (int round = 0; round < 5; ++round) {
                const auto slid
                    = (t + round) % 2 ? std::optional<qint64>(slids[(t * 3 + round) % slids.size()]) : std::nullopt;
                if (!store.acceptPendingCredits(user, slid, 2))
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    expectReconciles(user, 1 + 210);
    EXPECT_EQ(ledgerRows(QStringLiteral("pending_credit")), 20);
}

} // namespace

} // namespace arcade::server::test
