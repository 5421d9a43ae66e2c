/*
 * Runs tasks on a simulated clock, on the thread that drives it. Scheduling stores a task under
 * its id and queues that id by due time and insertion order; a single step routine takes the
 * earliest one, moves the clock up to it and runs it. Draining and advancing just repeat that step
 * up to a time limit. Serial queues hold no tasks of their own but forward to the main scheduler,
 * which must outlive them.
 */
#include "platform/sim/VirtualScheduler.h"

#include <algorithm>

namespace wendlow::platform::sim {

namespace {

// A serial queue on the same virtual time and the same thread: its tasks take their turn
// among the main queue's by due time. Whatever it still holds is dropped when it goes.
class VirtualSerialQueue final : public Scheduler {
public:
    explicit VirtualSerialQueue(VirtualScheduler& main) : main_(main), alive_(std::make_unique<QObject>()) {}

    QDateTime now() const override { return main_.now(); }
    std::int64_t monotonicMs() const override { return main_.monotonicMs(); }
    // The main scheduler keeps one context per task. That place goes to alive_, so destroying this
    // queue drops its tasks, while the caller's context is checked inside the wrapped task.
    void post(Task task, QObject* context) override { main_.post(guarded(std::move(task), context), alive_.get()); }
    TimerId after(std::chrono::milliseconds delay, Task task, QObject* context) override {
        return main_.after(delay, guarded(std::move(task), context), alive_.get());
    }
    TimerId every(std::chrono::milliseconds interval, Task task, QObject* context) override {
        return main_.every(interval, guarded(std::move(task), context), alive_.get());
    }
    // Ids come from the main scheduler's counter, so they are unique across all its queues.
    void cancel(TimerId id) override { main_.cancel(id); }
    std::unique_ptr<Scheduler> makeSerialQueue(const QString& label) override { return main_.makeSerialQueue(label); }

private:
    static Task guarded(Task task, QObject* context) {
        if (!context) return task;
        return [task = std::move(task), guard = QPointer<QObject>(context)] {
            if (guard) task();
        };
    }

    VirtualScheduler& main_;
    std::unique_ptr<QObject> alive_;
};

}  // namespace

std::unique_ptr<Scheduler> VirtualScheduler::makeSerialQueue(const QString&) {
    return std::make_unique<VirtualSerialQueue>(*this);
}

VirtualScheduler::VirtualScheduler(QDateTime start) : wallOrigin_(std::move(start)) {}

QDateTime VirtualScheduler::now() const { return wallOrigin_.addMSecs(nowMs_); }

void VirtualScheduler::post(Task task, QObject* context) { schedule(nowMs_, 0, std::move(task), context); }

Scheduler::TimerId VirtualScheduler::after(std::chrono::milliseconds delay, Task task, QObject* context) {
    return schedule(nowMs_ + std::max<std::int64_t>(0, delay.count()), 0, std::move(task), context);
}

Scheduler::TimerId VirtualScheduler::every(std::chrono::milliseconds interval, Task task, QObject* context) {
    // At least 1 ms, because an interval of 0 marks a one-shot entry.
    const std::int64_t step = std::max<std::int64_t>(1, interval.count());
    return schedule(nowMs_ + step, step, std::move(task), context);
}

void VirtualScheduler::cancel(TimerId id) {
    entries_.erase(id);
    // The queue is keyed by time, not id, hence the search. An id is queued at most once, so the
    // first match ends it.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->second == id) {
            queue_.erase(it);
            break;
        }
    }
}

Scheduler::TimerId VirtualScheduler::schedule(std::int64_t dueMs, std::int64_t interval, Task task,
                                              QObject* context) {
    const TimerId id = nextId_++;
    Entry e;
    e.interval = interval;
    e.task = std::move(task);
    e.context = context;
    // A QPointer is null both when no context was given and when it was destroyed; this flag tells
    // the two apart.
    e.hasContext = context != nullptr;
    entries_.emplace(id, std::move(e));
    queue_.emplace(std::make_tuple(dueMs, seq_++), id);
    return id;
}

// Returns true whenever an item was taken off the queue, even if its task was dropped because the
// context is gone.
bool VirtualScheduler::runNextDue(std::int64_t limitMs) {
    if (queue_.empty()) return false;
    auto first = queue_.begin();
    const std::int64_t due = std::get<0>(first->first);
    if (due > limitMs) return false;
    const TimerId id = first->second;
    queue_.erase(first);
    auto it = entries_.find(id);
    if (it == entries_.end()) return true;
    // The clock never moves back: after a stall to 350, a task due at 100 runs at 350.
    if (due > nowMs_) nowMs_ = due;
    Entry& entry = it->second;
    if (entry.hasContext && !entry.context) {
        entries_.erase(it);
        return true;
    }
    Task task = entry.task;  // copy: the task may cancel itself
    if (entry.interval > 0) {
        // Counted from the due time, not the clock, so periods do not drift: every 100 ms with a
        // stall to 350 runs three times at 350, then at 400. Queued before the task runs, so the
        // task can cancel its own repeat.
        queue_.emplace(std::make_tuple(due + entry.interval, seq_++), id);
    } else {
        entries_.erase(it);
    }
    task();
    return true;
}

// A task that posts itself again each time keeps this from ending, as the new one is due at once.
int VirtualScheduler::runPending() {
    int count = 0;
    while (runNextDue(nowMs_)) ++count;
    return count;
}

void VirtualScheduler::advance(std::chrono::milliseconds delta) {
    // Fixed at the start, yet tasks added on the way count too: advancing 1000 from 0, a task at
    // 300 that schedules another 500 later sees it run at 800.
    const std::int64_t target = nowMs_ + std::max<std::int64_t>(0, delta.count());
    while (runNextDue(target)) {
    }
    nowMs_ = std::max(nowMs_, target);  // a task may have stalled past it
}

// Shifts the origin so that now() gives `wall` at this moment. Due times are in monotonic time, so
// pending tasks keep their place.
void VirtualScheduler::setWallClock(const QDateTime& wall) { wallOrigin_ = wall.addMSecs(-nowMs_); }

}  // namespace wendlow::platform::sim
