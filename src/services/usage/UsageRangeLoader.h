#pragma once

#include "services/usage/UsageTracker.h"

#include <QObject>

#include <functional>
#include <memory>

namespace wendlow {

// Computes range totals away from the main thread: the stored tables are read on the main
// thread, decoded and summed on a serial queue, and the result comes back on the main
// queue. Only the newest request answers; an older result that arrives later is dropped.
class UsageRangeLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const UsageTracker::RangeData&)>;
    explicit UsageRangeLoader(platform::Platform& platform, QObject* parent = nullptr);
    ~UsageRangeLoader() override;

    void load(const QDateTime& from, const QDateTime& to, Done done);
    bool isLoading() const { return loading_; }

private:
    platform::Platform& platform_;
    std::unique_ptr<platform::Scheduler> queue_;
    // Shared with the queue's tasks, which may outlive a request.
    std::shared_ptr<std::atomic<quint64>> generation_;
    bool loading_ = false;
};

}  // namespace wendlow
