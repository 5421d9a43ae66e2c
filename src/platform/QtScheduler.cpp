#include "platform/QtScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace wendlow::platform {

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
    auto* timer = new QTimer;
    timer->setSingleShot(!repeating);
    timer->setTimerType(Qt::PreciseTimer);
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
