/*
 * Runs a range request in three steps: `load` takes a snapshot, a task on the serial queue
 * computes the totals, and a task on the main scheduler hands them to `done`. Each `load` and the
 * destructor raise a shared counter, and a task whose number is no longer current ends without
 * calling `done`.
 */
#include "services/usage/UsageRangeLoader.h"

#include <QPointer>

namespace wendlow {

UsageRangeLoader::UsageRangeLoader(platform::Platform& platform, QObject* parent)
    : QObject(parent),
      platform_(platform),
      queue_(platform.scheduler->makeSerialQueue(QStringLiteral("com.wendlow.usage-range"))),
      generation_(std::make_shared<std::atomic<quint64>>(0)) {}

UsageRangeLoader::~UsageRangeLoader() { ++*generation_; }

void UsageRangeLoader::load(const QDateTime& from, const QDateTime& to, Done done) {
    const quint64 generation = ++*generation_;
    loading_ = true;
    const UsageTracker::RangeSnapshot snapshot = UsageTracker::shared().rangeSnapshot(from, to);
    platform::Scheduler* main = platform_.scheduler;
    QPointer<UsageRangeLoader> self(this);
    auto current = generation_;
    queue_->post([=] {
        // A request already replaced skips the costly computation.
        if (*current != generation) return;
        UsageTracker::RangeData data = UsageTracker::rangeData(snapshot, from, to);
        main->post(
            [=] {
                // Checked again, as a newer `load` may have come during the computation.
                if (!self || *current != generation) return;
                self->loading_ = false;
                done(data);
            },
            self.data());
    });
}

}  // namespace wendlow

#include "moc_UsageRangeLoader.cpp"
