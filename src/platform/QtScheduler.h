#pragma once

#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

namespace wendlow::platform {

// The real main queue: Qt's event loop and timers on the thread that created it.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    QDateTime now() const override;
    std::int64_t monotonicMs() const override;
    void post(Task task, QObject* context = nullptr) override;
    TimerId after(std::chrono::milliseconds delay, Task task, QObject* context = nullptr) override;
    TimerId every(std::chrono::milliseconds interval, Task task, QObject* context = nullptr) override;
    void cancel(TimerId id) override;
    // A thread of its own with its own event loop and a scheduler living there.
    std::unique_ptr<Scheduler> makeSerialQueue(const QString& label) override;

private:
    TimerId start(std::chrono::milliseconds interval, bool repeating, Task task, QObject* context);

    QElapsedTimer elapsed_;
    TimerId nextId_ = 1;
    QHash<TimerId, QTimer*> timers_;
};

}  // namespace wendlow::platform
