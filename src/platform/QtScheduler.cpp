#include "platform/QtScheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

namespace wendlow::platform {

namespace {

// Intervals from this length on are checks and delays, not animation frames: their timers may
// fire a little early or late so that the event loop wakes once for several of them.
constexpr std::chrono::milliseconds kCoarseTimersFrom{100};

// A task still running when the queues end gets this long to return before the desktop goes.
constexpr int kStopWaitMs = 3000;

}  // namespace

// The live serial queues of one main scheduler.
struct QtScheduler::SerialQueues {
    struct Queue {
        virtual ~Queue() = default;
        virtual void stop() = 0;
    };
    QMutex mutex;
    bool stopped = false;
    QList<Queue*> live;
};

namespace {

// A serial queue on a thread of its own. Its clock is the main scheduler's, so intervals
// measured on either side agree.
class ThreadSerialQueue final : public Scheduler, public QtScheduler::SerialQueues::Queue {
public:
    ThreadSerialQueue(const QtScheduler& clock, std::shared_ptr<QtScheduler::SerialQueues> queues,
                      const QString& label)
        : clock_(clock), queues_(std::move(queues)) {
        thread_.owner = this;
        thread_.setObjectName(label);
        QMutexLocker lock(&queues_->mutex);
        if (queues_->stopped) return;
        queues_->live.append(this);
        thread_.start();
        thread_.ready.acquire();
    }
    ~ThreadSerialQueue() override {
        {
            QMutexLocker lock(&queues_->mutex);
            queues_->live.removeOne(this);
        }
        thread_.quit();
        thread_.wait();
    }

    void stop() override {
        thread_.quit();
        thread_.wait(QDeadlineTimer(kStopWaitMs));
    }

    QDateTime now() const override { return clock_.now(); }
    std::int64_t monotonicMs() const override { return clock_.monotonicMs(); }
    void post(Task task, QObject* context) override {
        QMutexLocker lock(&mutex_);
        if (thread_.queue) thread_.queue->post(std::move(task), context);
    }
    TimerId after(std::chrono::milliseconds delay, Task task, QObject* context) override {
        QMutexLocker lock(&mutex_);
        return thread_.queue ? thread_.queue->after(delay, std::move(task), context) : 0;
    }
    TimerId every(std::chrono::milliseconds interval, Task task, QObject* context) override {
        QMutexLocker lock(&mutex_);
        return thread_.queue ? thread_.queue->every(interval, std::move(task), context) : 0;
    }
    void cancel(TimerId id) override {
        QMutexLocker lock(&mutex_);
        if (thread_.queue) thread_.queue->cancel(id);
    }
    std::unique_ptr<Scheduler> makeSerialQueue(const QString& label) override {
        return std::make_unique<ThreadSerialQueue>(clock_, queues_, label);
    }

private:
    // The queue's scheduler is made, run and destroyed on the thread itself, so its timers
    // belong there; whatever is still queued at the end is dropped. Posts take the lock, so
    // none reaches the scheduler once the thread has left its loop.
    struct Thread final : QThread {
        QSemaphore ready;
        ThreadSerialQueue* owner = nullptr;
        QtScheduler* queue = nullptr;
        void run() override {
            QtScheduler scheduler;
            {
                QMutexLocker lock(&owner->mutex_);
                queue = &scheduler;
            }
            ready.release();
            exec();
            QMutexLocker lock(&owner->mutex_);
            queue = nullptr;
        }
    };

    const QtScheduler& clock_;
    std::shared_ptr<QtScheduler::SerialQueues> queues_;
    QMutex mutex_;
    Thread thread_;
};

}  // namespace

std::unique_ptr<Scheduler> QtScheduler::makeSerialQueue(const QString& label) {
    return std::make_unique<ThreadSerialQueue>(*this, queues_, label);
}

void QtScheduler::stopSerialQueues() {
    QList<SerialQueues::Queue*> live;
    {
        QMutexLocker lock(&queues_->mutex);
        queues_->stopped = true;
        live = queues_->live;
    }
    for (SerialQueues::Queue* queue : live) queue->stop();
}

QtScheduler::QtScheduler(QObject* parent) : QObject(parent), queues_(std::make_shared<SerialQueues>()) {
    elapsed_.start();
}

QtScheduler::~QtScheduler() { qDeleteAll(timers_); }

QDateTime QtScheduler::now() const { return QDateTime::currentDateTime(); }

std::int64_t QtScheduler::monotonicMs() const { return elapsed_.elapsed(); }

void QtScheduler::post(Task task, QObject* context) {
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QMetaObject::invokeMethod(
        this,
        [task = std::move(task), guard, hasContext] {
            if (hasContext && !guard) return;
            task();
        },
        Qt::QueuedConnection);
}

Scheduler::TimerId QtScheduler::after(std::chrono::milliseconds delay, Task task, QObject* context) {
    return start(delay, false, std::move(task), context);
}

Scheduler::TimerId QtScheduler::every(std::chrono::milliseconds interval, Task task, QObject* context) {
    return start(interval, true, std::move(task), context);
}

void QtScheduler::cancel(TimerId id) {
    if (QTimer* timer = timers_.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

Scheduler::TimerId QtScheduler::start(std::chrono::milliseconds interval, bool repeating, Task task,
                                      QObject* context) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(!repeating);
    timer->setTimerType(interval >= kCoarseTimersFrom ? Qt::CoarseTimer : Qt::PreciseTimer);
    timer->setInterval(interval);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    connect(timer, &QTimer::timeout, this, [this, id, repeating, guard, hasContext, task = std::move(task)] {
        if (!repeating) {
            if (QTimer* t = timers_.take(id)) t->deleteLater();
        }
        if (hasContext && !guard) {
            cancel(id);
            return;
        }
        task();
    });
    timers_.insert(id, timer);
    timer->start();
    return id;
}

}  // namespace wendlow::platform

#include "moc_QtScheduler.cpp"
