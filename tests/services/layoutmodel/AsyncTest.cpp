#include "services/layoutmodel/Async.h"

#include "platform/QtScheduler.h"
#include "platform/sim/VirtualScheduler.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <thread>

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

// Counts the coroutine frames alive through a local of each.
struct FrameCount {
    explicit FrameCount(int& count) : count(count) { ++count; }
    ~FrameCount() { --count; }
    int& count;
};

Async<int> waitOnTimer(Scheduler& queue, int& frames) {
    const FrameCount frame(frames);
    co_await pause(queue, 50ms);
    co_return 1;
}

Async<int> hopAndWait(Scheduler& queue, int& frames, bool& resumed) {
    const FrameCount frame(frames);
    co_await resumeOn(queue);
    const int value = co_await waitOnTimer(queue, frames);
    resumed = true;
    co_return value;
}

TEST(Async, WorkAnOwnerStartedEndsWithTheOwner) {
    const struct {
        const char* what;
        std::chrono::milliseconds before;  // how long the work runs before its owner goes (0: no turn)
        bool queueGoesFirst;               // its awaited event then never comes
        int framesBefore;
    } cases[] = {
        {"waiting for its queue's turn", 0ms, false, 1},
        {"waiting on a timer of an inner coroutine", 10ms, false, 2},
        {"its queue gone, the timer never fires", 10ms, true, 2},
    };
    for (const auto& c : cases) {
        auto main = std::make_unique<wendlow::platform::sim::VirtualScheduler>();
        std::unique_ptr<Scheduler> queue = main->makeSerialQueue("test");
        int frames = 0;
        bool resumed = false, calledBack = false;
        auto owner = std::make_unique<wendlow::AsyncScope>();
        hopAndWait(*queue, frames, resumed).start(*owner, [&](int) { calledBack = true; });
        if (c.before > 0ms) main->advance(c.before);
        EXPECT_EQ(frames, c.framesBefore) << c.what;
        EXPECT_EQ(owner->pendingCount(), 1u) << c.what;
        if (c.queueGoesFirst) {
            queue.reset();
            main.reset();
        }
        owner.reset();
        EXPECT_EQ(frames, 0) << c.what << ": every frame is freed";
        if (main) main->advance(1s);  // the late turn and timer find nothing to resume
        EXPECT_FALSE(resumed) << c.what;
        EXPECT_FALSE(calledBack) << c.what;
    }

    // Work that finishes leaves its owner and calls back as before.
    wendlow::platform::sim::VirtualScheduler main;
    auto queue = main.makeSerialQueue("test");
    wendlow::AsyncScope owner;
    int frames = 0;
    bool resumed = false;
    std::optional<int> value;
    hopAndWait(*queue, frames, resumed).start(owner, [&](int v) { value = v; });
    main.advance(50ms);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(owner.pendingCount(), 0u);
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

// What a step of work on a queue's thread saw while the main thread ended the work.
struct RaceTrace {
    std::atomic<int> frames{0};
    std::atomic<int> entered{0};
    std::atomic<int> left{0};
    std::atomic<int> framesAtStepEnd{-1};
    QSemaphore inStep;
    QSemaphore endingBegun;
};

struct SharedFrameCount {
    explicit SharedFrameCount(std::atomic<int>& count) : count(count) { ++count; }
    ~SharedFrameCount() { --count; }
    std::atomic<int>& count;
};

// Goes to the queue's thread (through its timer when asked) and runs a step there that lasts
// until the main thread has begun ending the work, and a little beyond.
Async<void> stepWhileEnded(Scheduler& queue, bool viaTimer, RaceTrace& t) {
    const SharedFrameCount frame(t.frames);
    co_await resumeOn(queue);
    if (viaTimer) co_await pause(queue, 1ms);
    ++t.entered;
    t.inStep.release();
    // Waits without spinning: a spin that yields hands a busy core's whole slice to whatever
    // else runs there, and on two busy cores the rounds took minutes.
    t.endingBegun.acquire();
    std::this_thread::sleep_for(200us);  // the main thread is by now waiting in the ending
    t.framesAtStepEnd = t.frames.load();
    ++t.left;
    co_await pause(queue, 1h);  // never comes: the work is ended while it waits here
}

TEST(Async, EndingWaitsForAStepRunningOnAnotherThread) {
    const struct {
        const char* what;
        bool viaTimer;
        bool endMidStep;  // otherwise the ending races the queue's turn or timer
    } cases[] = {
        {"a queue's turn, ended mid-step", false, true},
        {"a queue's timer, ended mid-step", true, true},
        {"a queue's turn, ended as it comes", false, false},
        {"a queue's timer, ended as it fires", true, false},
    };
    wendlow::platform::QtScheduler main;
    auto queue = main.makeSerialQueue("test");
    for (const auto& c : cases) {
        for (int round = 0; round < 200; ++round) {
            RaceTrace t;
            auto owner = std::make_unique<wendlow::AsyncScope>();
            stepWhileEnded(*queue, c.viaTimer, t).start(*owner);
            if (c.endMidStep) {
                ASSERT_TRUE(t.inStep.tryAcquire(1, 5000)) << c.what;
            }
            t.endingBegun.release();
            owner.reset();
            ASSERT_EQ(t.frames, 0) << c.what << ", round " << round;
            ASSERT_EQ(t.entered, t.left) << c.what << ", round " << round << ": a step is never cut short";
            if (t.entered > 0) {
                ASSERT_EQ(t.framesAtStepEnd, 1) << c.what << ", round " << round;
            }

            // A turn or timer that comes after the ending finds nothing to resume.
            const int entered = t.entered;
            QSemaphore drained;
            queue->post([&] { queue->after(2ms, [&] { drained.release(); }); });
            ASSERT_TRUE(drained.tryAcquire(1, 5000)) << c.what;
            ASSERT_EQ(t.entered, entered) << c.what << ", round " << round;
        }
    }
}

TEST(Async, WorkEndedFromItsOwnStepIsFreedWhenTheStepReturns) {
    wendlow::platform::sim::VirtualScheduler main;
    auto owner = std::make_unique<wendlow::AsyncScope>();
    int frames = 0;
    bool ranOn = false, calledBack = false;
    auto endsItsOwner = [&]() -> Async<void> {
        const FrameCount frame(frames);
        co_await pause(main, 10ms);
        owner.reset();
        ranOn = frames == 1;
        co_await pause(main, 10ms);
        ADD_FAILURE() << "ended work is not resumed";
    };
    endsItsOwner().start(*owner, [&] { calledBack = true; });
    main.advance(1s);
    EXPECT_TRUE(ranOn) << "the frame outlives the step that ended it";
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(calledBack);
}

}  // namespace
