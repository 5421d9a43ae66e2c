#pragma once

#include "platform/Scheduler.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/TileWindow.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wendlow {

// A cancellable piece of the drag controller's main-thread work (a placement). Cancelling
// it marks its token and ends a delay it waits in at once (on the next turn of the queue),
// so the work sees the cancellation where it resumes.
class DragTask {
public:
    DragTask() = default;
    DragTask(const DragTask&) = delete;
    DragTask& operator=(const DragTask&) = delete;

    void cancel() {
        if (token_.isCancelled()) return;
        token_.cancel();
        if (wake_) std::exchange(wake_, {})();
    }
    bool isCancelled() const { return token_.isCancelled(); }
    const CancelToken& token() const { return token_; }

    // Waits `delay` on `queue` (the main queue), or less when cancelled meanwhile; true when
    // the whole delay passed. `context` going away drops the wait.
    auto delay(platform::Scheduler& queue, std::chrono::milliseconds delay, QObject* context) {
        struct Awaiter {
            DragTask& task;
            platform::Scheduler& queue;
            std::chrono::milliseconds delay;
            QObject* context;
            ResumeGuard guard{};
            bool await_ready() const noexcept { return task.isCancelled(); }
            void await_suspend(std::coroutine_handle<> h) {
                auto resumed = std::make_shared<bool>(false);
                auto resume = [once = guard.resumer(h), resumed] {
                    if (*resumed) return;
                    *resumed = true;
                    once();
                };
                const platform::Scheduler::TimerId id = queue.after(delay, [&t = task, resume] {
                    t.wake_ = {};
                    resume();
                }, context);
                platform::Scheduler* q = &queue;
                QPointer<QObject> ctx(context);
                task.wake_ = [q, id, resume, ctx] {
                    q->cancel(id);
                    q->post(resume, ctx.data());
                };
            }
            bool await_resume() const noexcept { return !task.isCancelled(); }
        };
        return Awaiter{*this, queue, delay, context};
    }

private:
    CancelToken token_;
    std::function<void()> wake_;
};

// The one resolution of a dragged window: started once per gesture, its result handed to
// every waiter, also to a placement that waits after the gesture ended.
class DragResolution {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isDone() const { return done_; }
    const std::optional<TileWindow>& result() const { return result_; }

    // Called once, on the main thread, with what the window mover answered.
    void complete(std::optional<TileWindow> window) {
        if (done_) return;
        done_ = true;
        result_ = std::move(window);
        auto waiters = std::move(waiters_);
        for (auto& w : waiters) w(result_);
    }
    // Calls `then` with the result once it is there (at once when it already is).
    void whenDone(std::function<void(const std::optional<TileWindow>&)> then) {
        if (done_) then(result_);
        else waiters_.push_back(std::move(then));
    }
    // Awaits the result from a coroutine.
    auto wait() {
        struct Awaiter {
            DragResolution& r;
            ResumeGuard guard{};
            bool await_ready() const noexcept { return r.done_; }
            void await_suspend(std::coroutine_handle<> h) {
                r.waiters_.push_back([resume = guard.resumer(h)](const std::optional<TileWindow>&) { resume(); });
            }
            std::optional<TileWindow> await_resume() const { return r.result_; }
        };
        return Awaiter{*this};
    }

private:
    bool cancelled_ = false;
    bool done_ = false;
    std::optional<TileWindow> result_;
    std::vector<std::function<void(const std::optional<TileWindow>&)>> waiters_;
};

}  // namespace wendlow
