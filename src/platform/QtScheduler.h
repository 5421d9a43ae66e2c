#pragma once

#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <memory>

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
    // Ends every serial queue made from this scheduler or from its queues, each once the task it
    // is running returns: what is still queued is dropped, and later posts, and queues made
    // later, run nothing. A desktop calls it before it takes down what those tasks use: the
    // objects that own the queues live to the end of the process.
    void stopSerialQueues();

    struct SerialQueues;

private:
    TimerId start(std::chrono::milliseconds interval, bool repeating, Task task, QObject* context);

    QElapsedTimer elapsed_;
    TimerId nextId_ = 1;
    QHash<TimerId, QTimer*> timers_;
    // Shared with the queues, which may outlive this scheduler.
    std::shared_ptr<SerialQueues> queues_;
};

}  // namespace wendlow::platform
