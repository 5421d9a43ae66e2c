#pragma once

#include "platform/Scheduler.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace wendlow::platform::sim {

// A main queue on virtual time: nothing runs until the test advances the clock or drains
// the queue, so delays of seconds are tested without sleeping.
class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0)));

    QDateTime now() const override;
    std::int64_t monotonicMs() const override { return nowMs_; }
    void post(Task task, QObject* context = nullptr) override;
    TimerId after(std::chrono::milliseconds delay, Task task, QObject* context = nullptr) override;
    TimerId every(std::chrono::milliseconds interval, Task task, QObject* context = nullptr) override;
    void cancel(TimerId id) override;
    std::unique_ptr<Scheduler> makeSerialQueue(const QString& label) override;

    // --- driving API (tests) ---
    // Runs every task due at the current time, including tasks those tasks post. Returns the count.
    int runPending();
    // Moves time forward by `delta`, running each due task at its own due time, in order.
    void advance(std::chrono::milliseconds delta);
    void advanceSeconds(double s) { advance(seconds(s)); }
    // Moves time forward by `delta` without running anything, as a machine too busy to run its
    // timers: what fell due meanwhile runs late, at the next runPending or advance.
    void stall(std::chrono::milliseconds delta) { nowMs_ += std::max<std::int64_t>(0, delta.count()); }
    // Sets the wall clock (monotonic time is unaffected), e.g. to cross midnight.
    void setWallClock(const QDateTime& wall);
    std::size_t pendingCount() const { return entries_.size(); }

private:
    struct Entry {
        std::int64_t interval = 0;  // 0 for one-shot
        Task task;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    TimerId schedule(std::int64_t dueMs, std::int64_t interval, Task task, QObject* context);
    bool runNextDue(std::int64_t limitMs);

    QDateTime wallOrigin_;
    std::int64_t nowMs_ = 0;
    std::uint64_t seq_ = 0;
    TimerId nextId_ = 1;
    // Ordered by (due time, insertion order) so equal due times run first-in first-out.
    std::map<std::tuple<std::int64_t, std::uint64_t>, TimerId> queue_;
    std::map<TimerId, Entry> entries_;
};

}  // namespace wendlow::platform::sim
