#include "services/layoutmodel/Async.h"

#include "platform/QtScheduler.h"
#include "platform/sim/VirtualScheduler.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using wendlow::Async;
using wendlow::pause;
using wendlow::resumeOn;
using wendlow::platform::Scheduler;

namespace WENDLOW_UNIT {

// Goes to the queue, pauses there and comes back to the main queue with the times it saw.
Async<QList<qint64>> roundTrip(Scheduler& main, Scheduler& queue, std::chrono::milliseconds delay) {
    QList<qint64> seen;
    co_await resumeOn(queue);
    seen << queue.monotonicMs();
    co_await pause(queue, delay);
    seen << queue.monotonicMs();
    co_await resumeOn(main);
    co_return seen;
}

Async<int> twoRoundTrips(Scheduler& main, Scheduler& queue) {
    const QList<qint64> first = co_await roundTrip(main, queue, 15ms);
    const QList<qint64> second = co_await roundTrip(main, queue, 80ms);
    co_return int(first.size() + second.size());
}

TEST(Async, StepsThroughQueuesAndPausesOnVirtualTime) {
    wendlow::platform::sim::VirtualScheduler main;
    auto queue = main.makeSerialQueue("test");
    std::optional<QList<qint64>> seen;
    roundTrip(main, *queue, 15ms).start([&](QList<qint64> v) { seen = v; });
    EXPECT_FALSE(seen) << "nothing runs before the queue's turn";
    main.advance(14ms);
    EXPECT_FALSE(seen);
    main.advance(1ms);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, (QList<qint64>{0, 15}));

    std::optional<int> count;
    twoRoundTrips(main, *queue).start([&](int n) { count = n; });
    main.advance(94ms);
    EXPECT_FALSE(count);
    main.advance(1ms);
    EXPECT_EQ(count, 4);
}

TEST(Async, UnstartedWorkIsDroppedWithoutRunning) {
    wendlow::platform::sim::VirtualScheduler main;
    auto queue = main.makeSerialQueue("test");
    bool ran = false;
    auto work = [&]() -> Async<void> {
        ran = true;
        co_await resumeOn(*queue);
    };
    { Async<void> unused = work(); }
    main.advance(1s);
    EXPECT_FALSE(ran);
}

TEST(Async, RealSerialQueueRunsOnAThreadOfItsOwn) {
    wendlow::platform::QtScheduler main;
    auto queue = main.makeSerialQueue("test");
    QSemaphore done;
    QThread* worker = nullptr;
    QThread* callbackThread = nullptr;
    auto onQueue = [&]() -> Async<void> {
        co_await resumeOn(*queue);
        co_await pause(*queue, 5ms);
        worker = QThread::currentThread();
    };
    onQueue().start([&] {
        callbackThread = QThread::currentThread();
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(callbackThread, worker) << "the callback runs where the work finished";
}

}  // namespace
