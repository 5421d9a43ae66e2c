#include "platform/QtScheduler.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace std::chrono_literals;
using wendlow::platform::QtScheduler;

namespace WENDLOW_UNIT {

// Checks and delays share wakeups; only frame-rate intervals keep to the millisecond.
TEST(QtSchedulerTest, OnlyAnimationIntervalsGetPreciseTimers) {
    struct Case {
        std::chrono::milliseconds interval;
        bool repeating;
        Qt::TimerType expected;
    };
    const Case cases[] = {
        {0ms, false, Qt::PreciseTimer},    {16ms, true, Qt::PreciseTimer},   {99ms, false, Qt::PreciseTimer},
        {100ms, false, Qt::CoarseTimer},   {500ms, true, Qt::CoarseTimer},   {1000ms, true, Qt::CoarseTimer},
        {5000ms, true, Qt::CoarseTimer},   {150ms, false, Qt::CoarseTimer},
    };
    for (const Case& c : cases) {
        QtScheduler scheduler;
        if (c.repeating) scheduler.every(c.interval, [] {});
        else scheduler.after(c.interval, [] {});
        const QList<QTimer*> timers = scheduler.findChildren<QTimer*>();
        ASSERT_EQ(timers.size(), 1) << c.interval.count();
        EXPECT_EQ(timers.first()->timerType(), c.expected) << c.interval.count();
        EXPECT_EQ(timers.first()->isSingleShot(), !c.repeating) << c.interval.count();
        EXPECT_TRUE(timers.first()->isActive()) << c.interval.count();
    }
}

}  // namespace WENDLOW_UNIT
