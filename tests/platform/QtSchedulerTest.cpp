#include "platform/QtScheduler.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <thread>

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

// A desktop ends the queues before it goes, while their owners live on: the task a queue runs
// then finishes first, and nothing reaches a queue afterwards, nor one made from a queue or later.
TEST(QtSchedulerTest, StoppedQueuesLetTheRunningTaskFinishAndTakeNoMore) {
    QtScheduler scheduler;
    const std::unique_ptr<wendlow::platform::Scheduler> queue = scheduler.makeSerialQueue(QStringLiteral("queue"));
    const std::unique_ptr<wendlow::platform::Scheduler> nested = queue->makeSerialQueue(QStringLiteral("nested"));
    QSemaphore started, release;
    std::atomic<bool> finished{false};
    queue->post([&] {
        started.release();
        release.acquire();
        finished = true;
    });
    started.acquire();
    std::thread stopper([&] { scheduler.stopSerialQueues(); });
    release.release();
    stopper.join();
    EXPECT_TRUE(finished);

    const std::unique_ptr<wendlow::platform::Scheduler> late = scheduler.makeSerialQueue(QStringLiteral("late"));
    std::atomic<int> ran{0};
    for (wendlow::platform::Scheduler* q : {queue.get(), nested.get(), late.get()}) {
        q->post([&] { ++ran; });
        EXPECT_EQ(q->after(0ms, [&] { ++ran; }), 0);
        EXPECT_EQ(q->every(100ms, [&] { ++ran; }), 0);
        q->cancel(1);
    }
    EXPECT_EQ(ran, 0);
}

}  // namespace WENDLOW_UNIT
