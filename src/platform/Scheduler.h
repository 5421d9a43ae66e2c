#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace wendlow::platform {

// The main queue and the clock. Every delay and timer of the services goes through
// this interface so that tests can run the app on virtual time.
class Scheduler {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;  // 0 is never a valid timer

    virtual ~Scheduler() = default;

    // Wall-clock time (what dates and day boundaries are computed from).
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds since an arbitrary origin (for intervals and debounces).
    virtual std::int64_t monotonicMs() const = 0;

    // Runs `task` on the main queue at a later turn. When `context` is given and has been
    // destroyed by then, the task is dropped (the "held weakly" of the services).
    virtual void post(Task task, QObject* context = nullptr) = 0;
    // Runs `task` once on the main queue after `delay`. Returns an id for cancel().
    virtual TimerId after(std::chrono::milliseconds delay, Task task, QObject* context = nullptr) = 0;
    // Runs `task` every `interval` on the main queue until cancelled.
    virtual TimerId every(std::chrono::milliseconds interval, Task task, QObject* context = nullptr) = 0;
    // Cancels a pending delay or a repeating timer; unknown ids are ignored.
    virtual void cancel(TimerId id) = 0;

    // A serial queue beside this main queue: its tasks run one at a time, in order, and its
    // delays and timers fire on it. Its clock is this scheduler's. `post` may be called from
    // any thread; `after`, `every` and `cancel` only from a task running on the queue. The
    // real scheduler gives it a thread of its own; virtual time runs it on the test's thread,
    // interleaved with the main queue in due-time order, so tests step it like the main queue.
    virtual std::unique_ptr<Scheduler> makeSerialQueue(const QString& label) = 0;
};

// Helper for the common "seconds as a double" form of the services' delays.
inline std::chrono::milliseconds seconds(double s) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(s * 1000.0 + 0.5));
}

}  // namespace wendlow::platform
