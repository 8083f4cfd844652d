/*
 * Checks how a clock reading and an offset become a position in the repeating draw cycle, and what
 * the catalog knows of the timed games. One test goes from offset to elapsed seconds; the next
 * finds the offset for a wanted second and feeds it back through cyclePosition.
 */
#include "games/gamecatalog.h"

#include <gtest/gtest.h>

namespace arcade::server::test {

namespace {

constexpr qint64 CycleStartMs = 1'700'000'040'000; // a multiple of 60 s

TEST(DrawCycle, ElapsedSecondsFollowTheWallClock)
{
    const struct {
        qint64 nowMs;
        int offset;
        int elapsed;
        // Counted from the cycle at CycleStartMs, so the table needs no absolute cycle numbers.
        qint64 cycleDelta;
    } cases[] = {
        { CycleStartMs, 0, 0, 0 },
        { CycleStartMs + 999, 0, 0, 0 },
        { CycleStartMs + 59'999, 0, 59, 0 },
        { CycleStartMs + 60'000, 0, 0, 1 },
        { CycleStartMs + 30'000, 45, 15, 1 },
        { CycleStartMs + 10'000, 59, 9, 1 },
    };
    const qint64 baseCycle = cyclePosition(CycleStartMs, 0).cycle;
    // At 30 s with offset 45, 30 + 45 = 75 passes 60: 15 s have elapsed in the next cycle, and the
    // draw is 45 s away.
    for (const auto &c : cases) {
        const CyclePosition p = cyclePosition(c.nowMs, c.offset);
        EXPECT_EQ(p.elapsed, c.elapsed) << c.nowMs << " offset " << c.offset;
        EXPECT_EQ(p.cycle, baseCycle + c.cycleDelta) << c.nowMs << " offset " << c.offset;
        EXPECT_EQ(p.nextDrawSecs, c.nowMs / 1000 + (CycleSeconds - c.elapsed));
    }
}

TEST(DrawCycle, OffsetForElapsedReachesEveryWantedValue)
{
    for (qint64 now : { CycleStartMs, CycleStartMs + 17'400, CycleStartMs + 59'999 }) {
        for (int wanted = 0; wanted < CycleSeconds; ++wanted) {
            const int offset = offsetForElapsed(now, wanted);
            EXPECT_GE(offset, 0);
            EXPECT_LT(offset, CycleSeconds);
            EXPECT_EQ(cyclePosition(now, offset).elapsed, wanted);
        }
    }
}

TEST(GameCatalog, KnowsTheThreeTimedGames)
{
    EXPECT_EQ(timedGame(QStringLiteral("23"))->spotCount, 10);
    EXPECT_EQ(timedGame(QStringLiteral("32"))->pocketCount, 37);
    EXPECT_EQ(timedGame(QStringLiteral("33"))->spotCount, 161);
    EXPECT_EQ(timedGame(QStringLiteral("33"))->pocketCount, 38);
    // Ids must match exactly, so a leading zero or a trailing space makes a game unknown.
    for (const char *unknown : { "9", "11", "8", "", "023", "23 " })
        EXPECT_FALSE(timedGame(QString::fromLatin1(unknown))) << unknown;
}

} // namespace

} // namespace arcade::server::test
