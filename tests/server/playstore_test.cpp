/*
 * Tests the life of a play id in the store: it is issued for one player, game and draw, replaced
 * by the next issue on that game, and used up by a booked stake. The fixture opens two accounts
 * with 100 each, which is 10000 cents, and its helpers fill in a valid play and stake. After a
 * refusal the tests read the balance, the ticket or the open play id again to see that nothing
 * moved.
 */
#include "store/playstore.h"
#include "support.h"

#include <QJsonArray>

namespace arcade::server::test {

namespace {

const QString Live = QStringLiteral("9");
const QString Wheels = QStringLiteral("8");

class PlayStoreTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ann = makeAccount(QStringLiteral("QXann"), 100);
        bob = makeAccount(QStringLiteral("QXbob"), 100);
    }
    // A refused issue is reported as a test failure and gives 0, so the calling test runs on with
    // an id of 0.
    qint64 issue(qint64 user, const QString &game = Live, qint64 cycle = 5)
    {
        const auto id = plays.issue(user, game, cycle, m_clock.nowMs());
        EXPECT_TRUE(id) << id.error.toStdString();
        return id.value.value_or(0);
    }
    // The defaults match those of issue(), so a test changes just the argument it wants refused.
    // The bet of 2.5 in the array is the same amount as the 250 cents beside it.
    StoreResult<qint64> stake(qint64 playId, qint64 user, const QString &game = Live, qint64 cycle = 5)
    {
        return plays.stake({ playId, user, game, cycle, QJsonArray { 2.5, 0 }, 250, {} }, m_clock.nowMs());
    }
    // The account is dereferenced unchecked, so the id must be that of an existing account.
    Cents balance(qint64 user) { return m_store.accounts().accountById(user)->balance; }

    PlayStore &plays = m_store.plays();
    qint64 ann = 0;
    qint64 bob = 0;
};

TEST_F(PlayStoreTest, APrestartRetiresThePlayIdItReplacesOnThatGameOnly)
{
    const qint64 first = issue(ann);
    // Draw 7 differs from the default 5, so the check below can tell that this play kept its own
    // draw.
    const qint64 wheels = issue(ann, Wheels, 7);
    const qint64 second = issue(ann);
    EXPECT_NE(first, second);
    ASSERT_TRUE(plays.openPlay(ann, Live));
    EXPECT_EQ(plays.openPlay(ann, Live)->id, second);
    EXPECT_EQ(plays.openPlay(ann, Wheels)->id, wheels);
    EXPECT_EQ(plays.openPlay(ann, Wheels)->cycle, 7);
    EXPECT_FALSE(plays.openPlay(bob, Live)) << "no prestart, no play id";
    EXPECT_FALSE(stake(first, ann)) << "retired";
    EXPECT_EQ(balance(ann), 10000);
}

// Each refusal alone, with everything else right: the store's guard does not lean on the
// services' own checks.
TEST_F(PlayStoreTest, AStakeGoesOnlyOnTheOpenPlayIdOfThatPlayerAndGame)
{
    const qint64 annsPlay = issue(ann);
    EXPECT_FALSE(stake(annsPlay, bob)) << "another player's";
    EXPECT_FALSE(stake(annsPlay, ann, Wheels)) << "another game's";
    EXPECT_FALSE(stake(annsPlay + 1000, ann)) << "never issued";
    EXPECT_EQ(balance(ann), 10000);
    EXPECT_EQ(balance(bob), 10000);

    const auto booked = stake(annsPlay, ann);
    ASSERT_TRUE(booked) << booked.error.toStdString();
    EXPECT_EQ(balance(ann), 10000 - 250);
    EXPECT_TRUE(m_store.tickets().ticketFor(ann, Live, 5));
    EXPECT_FALSE(plays.openPlay(ann, Live)) << "used";
    // Draw 6 has no ticket yet, so this refusal cannot come from the ticket already booked on draw
    // 5.
    EXPECT_FALSE(stake(annsPlay, ann, Live, 6)) << "used, on the next draw too";
    EXPECT_EQ(balance(ann), 10000 - 250);
}

// The play id is used only by a stake that is booked: one refused for its draw leaves it open.
TEST_F(PlayStoreTest, AStakeRefusedForItsDrawLeavesThePlayIdOpen)
{
    const qint64 play = issue(ann);
    // Settling draw 5 first closes it to stakes. The callback pays 0, and no ticket exists for it
    // to judge.
    ASSERT_TRUE(
        m_store.tickets().settleDraw(Live, 5, 3, 1, m_clock.nowMs(), [](const Ticket &, const Draw &) { return 0; }));
    EXPECT_FALSE(stake(play, ann)) << "the draw is made";
    EXPECT_EQ(balance(ann), 10000);
    ASSERT_TRUE(plays.openPlay(ann, Live));
    EXPECT_EQ(plays.openPlay(ann, Live)->id, play);
}

TEST_F(PlayStoreTest, AStakeBeyondTheBalanceBooksNothingAndKeepsThePlayId)
{
    const qint64 play = issue(ann);
    // 10001 cents is one more than the balance of 10000, the smallest stake that must be refused.
    const auto booked = plays.stake({ play, ann, Live, 5, QJsonArray { 100.01 }, 10001, {} }, m_clock.nowMs());
    EXPECT_FALSE(booked);
    EXPECT_EQ(balance(ann), 10000);
    EXPECT_FALSE(m_store.tickets().ticketFor(ann, Live, 5));
    EXPECT_TRUE(plays.openPlay(ann, Live));
    // The whole balance is a stake the store takes.
    EXPECT_TRUE(plays.stake({ play, ann, Live, 5, QJsonArray { 100 }, 10000, {} }, m_clock.nowMs()));
    // The limit is inclusive: 10000 - 10000 leaves 0. The stake used the same play id, which shows
    // that the refusal above had not spent it.
    EXPECT_EQ(balance(ann), 0);
}

} // namespace

} // namespace arcade::server::test
