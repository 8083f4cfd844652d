/*
 * Drives a scheduler whose time moves when a test calls advance or advanceUntil, so due times can
 * be checked to the millisecond without waiting. Each test creates its own clock, schedules
 * callbacks that write to local variables, then moves time and reads those variables. The handle
 * returned for a task keeps it alive, so a test must hold it for as long as the callback should
 * run.
 */
#include "platform/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VirtualScheduler, FiresDueTasksInTimeOrderAndTiesInSchedulingOrder)
{
    VirtualScheduler clock;
    std::vector<std::string> log;
    auto late = clock.singleShot(200, [&] { log.push_back("late"); });
    auto first = clock.singleShot(100, [&] { log.push_back("first"); });
    auto second = clock.singleShot(100, [&] { log.push_back("second"); });
    auto now = clock.singleShot(0, [&] { log.push_back("now"); });
    EXPECT_TRUE(log.empty()) << "nothing runs inside the caller";

    clock.advance(150);
    EXPECT_EQ(log, (std::vector<std::string> { "now", "first", "second" }));
    clock.advance(50);
    EXPECT_EQ(log.back(), "late");
    EXPECT_EQ(clock.activeCount(), 0);
}

TEST(VirtualScheduler, CountedRepeatTicksThenEndsOnce)
{
    VirtualScheduler clock;
    std::vector<int> ticks;
    int ends = 0;
    auto task = clock.repeat(
        1000, 3, [&](int n) { ticks.push_back(n); }, [&] { ++ends; });
    // The third tick is due at 3000, so 2999 stops one millisecond short of it.
    clock.advance(2999);
    EXPECT_EQ(ticks, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(ends, 0);
    clock.advance(10000);
    EXPECT_EQ(ticks, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(task.isActive());
}

TEST(VirtualScheduler, DroppingOrCancellingTheHandleStopsTheTask)
{
    VirtualScheduler clock;
    int fired = 0;
    {
        auto task = clock.repeat(10, 0, [&](int) { ++fired; });
        clock.advance(30);
    }
    clock.advance(100);
    EXPECT_EQ(fired, 3);

    ScheduledTask self;
    // The callback cancels through self, so self is declared first and captured by reference; it
    // holds the new handle before the first tick runs.
    self = clock.repeat(10, 0, [&](int n) {
        ++fired;
        if (n == 2)
            self.cancel();
    });
    clock.advance(100);
    EXPECT_EQ(fired, 5) << "a task can cancel itself from its own tick";
}

TEST(VirtualScheduler, TasksScheduledFromACallbackRunInTheSameAdvance)
{
    VirtualScheduler clock;
    std::vector<qint64> at;
    ScheduledTask inner;
    // inner lives outside the callback because a handle local to it would be dropped on return and
    // stop the task. It is due at 100 + 50, and the clock must read 150 there, not the 1000 asked
    // for.
    auto outer = clock.singleShot(100, [&] { inner = clock.singleShot(50, [&] { at.push_back(clock.elapsedMs()); }); });
    clock.advance(1000);
    EXPECT_EQ(at, (std::vector<qint64> { 150 }));
}

TEST(VirtualScheduler, FramesRunThirtyTimesASecondOnOneGrid)
{
    VirtualScheduler clock;
    int a = 0, b = 0;
    auto first = clock.everyFrame([&](int n) { a = n; });
    clock.advance(500);
    // Frame 15 falls at 500, so the late joiner gets frames 16 to 30, counted from 1 for itself.
    auto second = clock.everyFrame([&](int n) { b = n; });
    clock.advance(500);
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 15);
}

TEST(VirtualScheduler, TweenEndsExactlyOnOneAndReportsDoneOnce)
{
    VirtualScheduler clock;
    std::vector<double> values;
    int done = 0;
    auto tween = clock.tween(
        1000, Easing::OutQuad, [&](double v) { values.push_back(v); }, [&] { ++done; });
    clock.advance(5000);
    // One second holds 30 frames; the ASSERT also keeps back() off an empty vector.
    ASSERT_EQ(values.size(), 30u);
    EXPECT_DOUBLE_EQ(values.back(), 1.0);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween.isActive());
}

TEST(VirtualScheduler, AdvanceUntilStopsAtTheCondition)
{
    VirtualScheduler clock;
    bool flag = false;
    auto task = clock.singleShot(400, [&] { flag = true; });
    EXPECT_TRUE(clock.advanceUntil([&] { return flag; }, 1000));
    EXPECT_LT(clock.elapsedMs(), 450);
    EXPECT_FALSE(clock.advanceUntil([] { return false; }, 100));
}

} // namespace
