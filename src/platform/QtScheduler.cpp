#include "platform/QtScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

namespace wendlow::platform {

namespace {

// Intervals from this length on are checks and delays, not animation frames: their timers may
// fire a little early or late so that the event loop wakes once for several of them.
constexpr std::chrono::milliseconds kCoarseTimersFrom{100};

// A serial queue on a thread of its own. Its clock is the main scheduler's, so intervals
// measured on either side agree.
class ThreadSerialQueue final : public Scheduler {
public:
    ThreadSerialQueue(const QtScheduler& clock, const QString& label) : clock_(clock) {
        thread_.setObjectName(label);
        thread_.start();
        thread_.ready.acquire();
    }
    ~ThreadSerialQueue() override {
        thread_.quit();
        thread_.wait();
    }

    QDateTime now() const override { return clock_.now(); }
    std::int64_t monotonicMs() const override { return clock_.monotonicMs(); }
    void post(Task task, QObject* context) override { thread_.queue->post(std::move(task), context); }
    TimerId after(std::chrono::milliseconds delay, Task task, QObject* context) override {
        return thread_.queue->after(delay, std::move(task), context);
    }
    TimerId every(std::chrono::milliseconds interval, Task task, QObject* context) override {
        return thread_.queue->every(interval, std::move(task), context);
    }
    void cancel(TimerId id) override { thread_.queue->cancel(id); }
    std::unique_ptr<Scheduler> makeSerialQueue(const QString& label) override {
        return std::make_unique<ThreadSerialQueue>(clock_, label);
    }

private:
    // The queue's scheduler is made, run and destroyed on the thread itself, so its timers
    // belong there; whatever is still queued at the end is dropped.
    struct Thread final : QThread {
        QSemaphore ready;
        QtScheduler* queue = nullptr;
        void run() override {
            QtScheduler scheduler;
            queue = &scheduler;
            ready.release();
            exec();
        }
    };

    const QtScheduler& clock_;
    Thread thread_;
};

}  // namespace

std::unique_ptr<Scheduler> QtScheduler::makeSerialQueue(const QString& label) {
    return std::make_unique<ThreadSerialQueue>(*this, label);
}

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) { elapsed_.start(); }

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
