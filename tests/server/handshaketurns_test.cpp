/*
 * Checks the queue that decides which connections may run, with a limit on places in all (first
 * constructor argument) and a limit for one address (second). Connections join with wait(),
 * admit() returns the ones that start now in their order, and finish() gives a place back. No
 * socket is involved: plain QObjects serve as identities, and the tests compare the returned lists
 * and the counters.
 */
#include "front/handshaketurns.h"

#include <QObject>

#include <gtest/gtest.h>

#include <array>

namespace arcade::server::test {

namespace {

const QHostAddress A(QStringLiteral("192.0.2.1"));
const QHostAddress B(QStringLiteral("192.0.2.2"));
const QHostAddress C(QStringLiteral("192.0.2.3"));

class HandshakeTurnsTest : public ::testing::Test
{
protected:
    // The pointers stay the same through a test, as the array belongs to the fixture; i may run
    // from 0 to 11.
    QObject *c(int i) { return &m_connections[std::size_t(i)]; }
    std::array<QObject, 12> m_connections;
};

TEST_F(HandshakeTurnsTest, AnAddressRunsAtMostItsShareAndTheRestWaitInOrder)
{
    HandshakeTurns turns(10, 2);
    for (int i = 0; i < 4; ++i)
        turns.wait(c(i), A);
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(0), c(1) }));
    EXPECT_EQ(turns.running(), 2);
    EXPECT_EQ(turns.waiting(), 2);
    EXPECT_TRUE(turns.admit().isEmpty());
    turns.finish(c(1));
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(2) }));
    EXPECT_EQ(turns.runningFrom(A), 2);
}

TEST_F(HandshakeTurnsTest, WaitingAddressesTakeTurnsForTheLastPlaces)
{
    HandshakeTurns turns(3, 8);
    for (int i = 0; i < 6; ++i)
        turns.wait(c(i), A);
    turns.wait(c(6), B);
    turns.wait(c(7), C);
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(0), c(6), c(7) })) << "one each, A first as it came first";
    turns.finish(c(6));
    turns.finish(c(7));
    // B has nothing left waiting, so it joins behind A: of the two free places A's c(1) gets the
    // first.
    turns.wait(c(8), B);
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(1), c(8) })) << "A's turn came after B's and C's";
}

TEST_F(HandshakeTurnsTest, AConnectionGoneWhileWaitingNeverRuns)
{
    HandshakeTurns turns(1, 1);
    turns.wait(c(0), A);
    turns.wait(c(1), A);
    turns.wait(c(2), A);
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(0) }));
    // finish() also takes out a connection that still waits, so c(1) is skipped and c(2) gets the
    // place that c(0) frees.
    turns.finish(c(1));
    turns.finish(c(0));
    turns.finish(c(9)); // unknown
    EXPECT_EQ(turns.waiting(), 1);
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(2) }));
    turns.finish(c(2));
    EXPECT_EQ(turns.running(), 0);
    EXPECT_EQ(turns.runningFrom(A), 0);
    EXPECT_TRUE(turns.admit().isEmpty());
}

// An address that had its turns and came back waits again like a new one; one that has nothing
// waiting or running is forgotten.
TEST_F(HandshakeTurnsTest, AnAddressComingBackGetsItsTurnAgainAndIdleOnesAreForgotten)
{
    HandshakeTurns turns(10, 1);
    turns.wait(c(0), A);
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(0) }));
    turns.wait(c(1), A);
    EXPECT_TRUE(turns.admit().isEmpty());
    turns.finish(c(0));
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(1) }));
    EXPECT_TRUE(turns.admit().isEmpty()) << "A leaves the turns: nothing of it waits";
    turns.finish(c(1));
    EXPECT_EQ(turns.addressCount(), 0);

    turns.wait(c(2), A);
    turns.wait(c(3), B);
    EXPECT_EQ(turns.admit(), (QList<QObject *> { c(2), c(3) }));
    turns.finish(c(2));
    turns.finish(c(3));
    EXPECT_TRUE(turns.admit().isEmpty());
    EXPECT_EQ(turns.addressCount(), 0);
}

} // namespace

} // namespace arcade::server::test
