/*
 * Checks a scheduler whose time moves only when a test advances it. Tasks are queued first and run
 * inside advance or runPending, a repeating timer sees the time of its own tick, and a serial
 * queue follows the same clock. Cancelling, or destroying the context or the queue, keeps waiting
 * tasks from running.
 */
#include "platform/sim/VirtualScheduler.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using wendlow::platform::sim::VirtualScheduler;

TEST(VirtualScheduler, RunsDueTasksInTimeThenInsertionOrder) {
    VirtualScheduler s;
    QStringList order;
    s.after(500ms, [&] { order << "b500"; });
    s.after(100ms, [&] { order << "a100"; });
    s.post([&] { order << "posted"; });
    s.after(500ms, [&] { order << "c500"; });
    EXPECT_TRUE(order.isEmpty());
    // Stops one millisecond short of both 500 ms tasks; the next millisecond makes them due
    // together, and b500 goes first because it was added first.
    s.advance(499ms);
    EXPECT_EQ(order, (QStringList{"posted", "a100"}));
    s.advance(1ms);
    EXPECT_EQ(order, (QStringList{"posted", "a100", "b500", "c500"}));
}

TEST(VirtualScheduler, RepeatingTimersTickUntilCancelledAndSeeTheirOwnTime) {
    VirtualScheduler s;
    QList<qint64> ticks;
    const auto id = s.every(500ms, [&] { ticks << s.monotonicMs(); });
    s.advance(1600ms);
    EXPECT_EQ(ticks, (QList<qint64>{500, 1000, 1500}));
    s.cancel(id);
    s.advance(2s);
    EXPECT_EQ(ticks.size(), 3);
}

TEST(VirtualScheduler, DropsTasksWhoseContextIsGone) {
    VirtualScheduler s;
    int runs = 0;
    auto context = std::make_unique<QObject>();
    s.after(100ms, [&] { ++runs; }, context.get());
    context.reset();
    s.advance(1s);
    EXPECT_EQ(runs, 0);
}

TEST(VirtualScheduler, TasksPostedWhileRunningRunInTheSameDrain) {
    VirtualScheduler s;
    int depth = 0;
    // The inner task waits until the outer one has finished, so depth ends at 2; run in place, its
    // value would be overwritten with 1.
    s.post([&] { s.post([&] { depth = 2; }); depth = 1; });
    EXPECT_EQ(s.runPending(), 2);
    EXPECT_EQ(depth, 2);
}

TEST(VirtualScheduler, SerialQueuesShareItsTimeAndDropWhatTheyHoldWhenGone) {
    VirtualScheduler s;
    QStringList order;
    auto queue = s.makeSerialQueue("test");
    queue->after(200ms, [&] { order << "queue200"; });
    s.after(100ms, [&] { order << "main100"; });
    queue->post([&] { order << "queuePosted" + QString::number(queue->monotonicMs()); });
    s.advance(250ms);
    EXPECT_EQ(order, (QStringList{"queuePosted0", "main100", "queue200"}));
    // Due at 250 + 100 = 350, but the queue is gone before then.
    queue->after(100ms, [&] { order << "late"; });
    queue.reset();
    s.advance(1s);
    EXPECT_EQ(order.size(), 3);
}
