// What every Scheduler promises the game, checked on the virtual clock the game tests run on
// and on the Qt scheduler the client runs on. The Qt run uses real timers, so its periods are
// short and every wait has a generous bound; nothing here asserts on elapsed wall time.
#include "platform/QtScheduler.h"
#include "platform/VirtualScheduler.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Short enough for real timers: the 60-tick countdown takes 1.2 seconds on the Qt clock.
constexpr int TickMs = 20;
// Far beyond any wait below, so that only a broken scheduler reaches it.
constexpr int BoundMs = 10000;

// Time moves only when a test advances it, so waits on this clock cost no real time. It offers the
// same three calls as QtClock, which lets every test below run on either.
class VirtualClock
{
public:
    Scheduler &scheduler() { return m_scheduler; }
    bool runUntil(const std::function<bool()> &done) { return m_scheduler.advanceUntil(done, BoundMs); }
    void runFor(int ms) { m_scheduler.advance(ms); }

private:
    VirtualScheduler m_scheduler;
};

class QtClock
{
public:
    Scheduler &scheduler() { return m_scheduler; }

    // Handles events until `done` holds; a bound timer wakes the wait when nothing else comes.
    bool runUntil(const std::function<bool()> &done) { return run(done, BoundMs); }
    // A condition that never holds leaves the bound timer as the only way out, so this handles
    // events for the given time.
    void runFor(int ms)
    {
        run([] { return false; }, ms);
    }

private:
    // The condition is tested before any event is handled, so one that already holds returns at
    // once.
    bool run(const std::function<bool()> &done, int boundMs)
    {
        QEventLoop loop;
        bool over = false;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [&] { over = true; });
        bound.start(boundMs);
        // Each turn sleeps until an event comes. Without the bound timer, a scheduler with nothing
        // left to do would leave the loop asleep for good.
        while (!done() && !over)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        // Asks again instead of reporting the time-out, so a condition met in the same turn as the
        // bound still counts.
        return done();
    }

    QtScheduler m_scheduler;
};

template<typename Clock> class SchedulerContract : public ::testing::Test
{
protected:
    Clock clock;
    // Initialised from the clock, so it must stay declared after it.
    Scheduler &scheduler = clock.scheduler();
};

// Gives gtest readable suite names in place of type numbers. Any type other than QtClock is called
// "Virtual", so a third clock needs its own name here.
class ClockNames
{
public:
    template<typename Clock> static std::string GetName(int)
    {
        return std::is_same_v<Clock, QtClock> ? "Qt" : "Virtual";
    }
};

using Clocks = ::testing::Types<VirtualClock, QtClock>;
TYPED_TEST_SUITE(SchedulerContract, Clocks, ClockNames);

TYPED_TEST(SchedulerContract, ACountdownDeliversItsTicksInOrderThenOneEnd)
{
    // Run side by side: a 60-tick countdown as the draw clocks use, and the shortest one.
    const int counts[] = { 60, 1 };
    std::vector<int> logs[2]; // tick numbers, 0 for the end
    ScheduledTask countdowns[2];
    // The index is captured by value because the loop variable changes, and the logs by reference
    // because they outlive the tasks. The fixture's members need "this->" here, as the base class
    // depends on the template parameter.
    for (int i = 0; i < 2; ++i)
        countdowns[i] = this->scheduler.repeat(
            TickMs, counts[i], [&logs, i](int tick) { logs[i].push_back(tick); }, [&logs, i] { logs[i].push_back(0); });

    const auto ended = [&](const std::vector<int> &log) { return !log.empty() && log.back() == 0; };
    ASSERT_TRUE(this->clock.runUntil([&] { return ended(logs[0]) && ended(logs[1]); }));
    this->clock.runFor(5 * TickMs); // a countdown that ran on would tick again here

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(counts[i]);
        // For a count of 1 this gives 1, 0 and for a count of 60 it gives 1 to 60, then 0. The
        // comparison thus catches lost, repeated and swapped ticks as well as a second end.
        std::vector<int> expected;
        for (int tick = 1; tick <= counts[i]; ++tick)
            expected.push_back(tick);
        expected.push_back(0);
        EXPECT_EQ(logs[i], expected);
        EXPECT_FALSE(countdowns[i].isActive());
    }
}

TYPED_TEST(SchedulerContract, AnUncountedRepeatNeverEnds)
{
    int ticks = 0;
    int ends = 0;
    // A count of 0 means no limit. Such a task stops only when its handle is cancelled, replaced
    // or destroyed, and its end callback must not run.
    auto ticker = this->scheduler.repeat(
        TickMs, 0, [&](int tick) { ticks = tick; }, [&] { ++ends; });
    ASSERT_TRUE(this->clock.runUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(ticker.isActive());
    ticker.cancel();
    EXPECT_EQ(ends, 0);
}

TYPED_TEST(SchedulerContract, OneShotsRunOnceInTheOrderTheyFallDue)
{
    std::vector<std::string> log;
    // Scheduled first but due last, at 60 ms against 20 ms, so running in the order of scheduling
    // would fail.
    auto late = this->scheduler.singleShot(3 * TickMs, [&] { log.push_back("late"); });
    auto early = this->scheduler.singleShot(TickMs, [&] { log.push_back("early"); });
    EXPECT_TRUE(late.isActive());

    ASSERT_TRUE(this->clock.runUntil([&] { return log.size() == 2; }));
    // Two more periods, in which a one-shot that repeated would add to the log.
    this->clock.runFor(2 * TickMs);

    EXPECT_EQ(log, (std::vector<std::string> { "early", "late" }));
    EXPECT_FALSE(early.isActive());
    EXPECT_FALSE(late.isActive());
}

TYPED_TEST(SchedulerContract, ADelayedCallNeverRunsInsideItsCaller)
{
    std::vector<std::string> log;
    // Even a delay of 0 waits for the clock to run. Callers may rely on their own code finishing
    // first.
    auto now = this->scheduler.singleShot(0, [&] { log.push_back("delayed"); });
    EXPECT_TRUE(log.empty());

    // Also from inside a task: the delayed call waits until that task has returned.
    ScheduledTask inner;
    // The handle of the inner task is kept outside this callback. A local one would be destroyed
    // on return and cancel the task before it ran.
    auto outer = this->scheduler.singleShot(TickMs, [&] {
        inner = this->scheduler.singleShot(0, [&] { log.push_back("inner"); });
        log.push_back("outer returns");
    });

    ASSERT_TRUE(this->clock.runUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string> { "delayed", "outer returns", "inner" }));
}

TYPED_TEST(SchedulerContract, CancelledTasksRunNoMoreAndACancelledCountdownNeverEnds)
{
    int shots = 0;
    auto shot = this->scheduler.singleShot(TickMs, [&] { ++shots; });
    shot.cancel();
    EXPECT_FALSE(shot.isActive());

    std::vector<int> ticks;
    int ends = 0;
    auto countdown = this->scheduler.repeat(
        TickMs, 10, [&](int tick) { ticks.push_back(tick); }, [&] { ++ends; });

    // A task may cancel itself from its own tick.
    ScheduledTask self;
    int selfTicks = 0;
    // The callback can use its own handle because no tick runs before repeat() has returned and
    // the handle is assigned.
    self = this->scheduler.repeat(TickMs, 10, [&](int tick) {
        selfTicks = tick;
        if (tick == 2)
            self.cancel();
    });

    ASSERT_TRUE(this->clock.runUntil([&] { return ticks.size() >= 3; }));
    // Cancelled after at least 3 of its 10 ticks. Stopping early is not an end, so the end
    // callback must stay silent.
    countdown.cancel();
    const auto ticksAtCancel = ticks.size();
    this->clock.runFor(5 * TickMs);

    EXPECT_EQ(shots, 0);
    EXPECT_EQ(ticks.size(), ticksAtCancel);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(countdown.isActive());
    EXPECT_EQ(selfTicks, 2);
    EXPECT_FALSE(self.isActive());
}

TYPED_TEST(SchedulerContract, DestroyingOrReplacingTheHandleCancelsTheTask)
{
    int dropped = 0;
    {
        // The handle dies with the block, before the clock has run, so the task must never tick.
        auto task = this->scheduler.repeat(TickMs, 0, [&](int) { ++dropped; });
    }
    int replaced = 0;
    int replacement = 0;
    ScheduledTask slot = this->scheduler.singleShot(TickMs, [&] { ++replaced; });
    // Assigning over a live handle cancels the task it held. Both were due after the same delay,
    // so the old one would have run by now if it were still alive.
    slot = this->scheduler.singleShot(TickMs, [&] { ++replacement; });

    ASSERT_TRUE(this->clock.runUntil([&] { return replacement == 1; }));
    this->clock.runFor(3 * TickMs);

    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(replaced, 0);
}

TYPED_TEST(SchedulerContract, FramesAreNumberedFromOneForEachCallbackAndStopOnlyForTheCancelledOne)
{
    std::vector<int> first;
    std::vector<int> second;
    ScheduledTask secondTask;
    auto firstTask = this->scheduler.everyFrame([&](int frame) {
        first.push_back(frame);
        // Starts the second callback in the middle of the first one's run. Its frames must still
        // count from 1, not from 4.
        if (frame == 3)
            secondTask = this->scheduler.everyFrame([&](int n) { second.push_back(n); });
    });

    ASSERT_TRUE(this->clock.runUntil([&] { return second.size() >= 3; }));
    firstTask.cancel();
    const auto firstAtCancel = first.size();
    ASSERT_TRUE(this->clock.runUntil([&] { return second.size() >= 6; }));
    secondTask.cancel();
    const auto secondAtCancel = second.size();
    // Time for five more frames, in which a cancelled callback would show itself.
    this->clock.runFor(5 * 1000 / Scheduler::FramesPerSecond);

    // The second callback starts in frame 3 and needs three frames of its own, so the first has
    // reached at least 5 even if both share that frame.
    ASSERT_GE(first.size(), 5u);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], int(i) + 1);
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(second[i], int(i) + 1);
    EXPECT_EQ(first.size(), firstAtCancel);
    EXPECT_EQ(second.size(), secondAtCancel);
}

TYPED_TEST(SchedulerContract, ATweenLandsExactlyOnOneAndReportsDoneOnce)
{
    std::vector<double> values;
    int done = 0;
    auto tween = this->scheduler.tween(
        200, Easing::OutQuad, [&](double v) { values.push_back(v); }, [&] { ++done; });

    ASSERT_TRUE(this->clock.runUntil([&] { return done > 0; }));
    // Three more frames, in which a further value or a second report would show.
    this->clock.runFor(3 * 1000 / Scheduler::FramesPerSecond);

    ASSERT_EQ(values.size(), 6u); // 200 ms at 30 frames a second
    // Compared exactly, not within a tolerance: the last step must deliver 1.0 itself, so that
    // whatever is moved ends precisely on its target.
    EXPECT_EQ(values.back(), 1.0);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween.isActive());
}

} // namespace
