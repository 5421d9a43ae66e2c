#pragma once

#include "platform/Scheduler.h"

#include <atomic>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace wendlow {

// Asynchronous work of the window features: C++20 coroutines that move between the main queue
// and serial queues (platform::Scheduler) and pause on a queue's timers, so that nothing ever
// blocks a thread to wait and virtual time steps every pause in tests.
//
//   Async<bool> placeBoth(...) {
//       co_await resumeOn(engineQueue);   // continue as a task of the engine's queue
//       co_await pause(engineQueue, 15ms);
//       co_await resumeOn(mainQueue);
//       co_return true;
//   }
//   bool placed = co_await placeBoth(...);          // from another coroutine
//   placeBoth(...).start([](bool placed) { ... });  // from plain code: runs it, calls back at the end
//
// An Async does nothing until it is awaited or started; it is awaited or started once. The
// awaiting coroutine (or the callback) continues on whichever queue the Async finished on.
//
// Work started by an object goes through its AsyncScope (`work.start(scope_, done)`): what
// has not finished when the object goes is ended with it, since the event it awaits (a timer
// of a queue that is gone, an answer never given) may never come. Ending destroys the
// started coroutine and, through the Asyncs it awaits, every coroutine below it; the
// callback is not called. Awaiters hand out their resumption through `ResumeGuard`, so a
// late timer or answer for an ended coroutine does nothing.
//
// A started piece of work may be resumed on a queue's thread while its owner ends it on the
// main thread. Every step of it (from one resumption to its next suspension) runs holding the
// work's lock, and ending takes the same lock: ending waits for a step running elsewhere to
// return, and a resumption that comes after the ending finds the work over. Work ended from
// inside one of its own steps is freed when that step returns.

// Asks running work to stop; the work checks it where it can stop cleanly. Copies share one flag.
class CancelToken {
public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    void cancel() const { flag_->store(true); }
    bool isCancelled() const { return flag_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

template <typename T = void>
class Async;

namespace async_detail {

// One started piece of work: its outermost coroutine and what serialises its steps with its
// ending. Shared by the work, its owner and every resumption handed out.
struct Work : std::enable_shared_from_this<Work> {
    std::recursive_mutex mutex;
    std::coroutine_handle<> root;
    std::atomic<bool> over{false};  // finished or ended: its frames are gone (or go when the step returns)
    bool ended = false;
    int depth = 0;                  // steps running now, nested on the thread that holds the lock
    std::function<void()> then;     // the callback of finished work, called once the step let go

    // Ends the work unless it is over: frees its frames now, or when the step running on this
    // thread returns.
    void end() {
        std::lock_guard lock(mutex);
        if (over) return;
        ended = true;
        if (depth > 0) return;
        over = true;
        root.destroy();
    }
};

// The work whose step runs on this thread (resumptions handed out now belong to it).
inline thread_local Work* runningWork = nullptr;

// One step of `work` on this thread, from its construction to its end.
class Step {
public:
    explicit Step(Work& work) : work_(work), lock_(work.mutex), outer_(runningWork) {
        ++work_.depth;
        runningWork = &work_;
    }
    ~Step() {
        runningWork = outer_;
        if (--work_.depth > 0) return;
        if (work_.ended && !work_.over) {
            work_.over = true;
            work_.root.destroy();
        }
        std::function<void()> then = std::exchange(work_.then, {});
        lock_.unlock();
        // Called without the lock: a resumption waiting on another thread is free to go.
        if (then) then();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    Work& work_;
    std::unique_lock<std::recursive_mutex> lock_;
    Work* outer_;
};

}  // namespace async_detail

// The started work of one owner that has not finished yet.
class AsyncScope {
public:
    AsyncScope() = default;
    AsyncScope(const AsyncScope&) = delete;
    AsyncScope& operator=(const AsyncScope&) = delete;
    ~AsyncScope() { endAll(); }

    // Ends every unfinished piece of work at once, without calling its callback. A step of it
    // running on another thread is waited for.
    void endAll() {
        while (true) {
            std::unordered_map<async_detail::Work*, std::shared_ptr<async_detail::Work>> ending;
            {
                std::lock_guard lock(mutex_);
                ending.swap(pending_);
            }
            if (ending.empty()) return;
            for (auto& [key, work] : ending) work->end();
        }
    }
    std::size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

private:
    friend struct AsyncScopeAccess;

    void add(const std::shared_ptr<async_detail::Work>& work) {
        std::lock_guard lock(mutex_);
        pending_.emplace(work.get(), work);
    }
    void remove(async_detail::Work* work) {
        std::lock_guard lock(mutex_);
        pending_.erase(work);
    }

    mutable std::mutex mutex_;
    std::unordered_map<async_detail::Work*, std::shared_ptr<async_detail::Work>> pending_;
};

// Hands out the resumption of a suspended coroutine to a timer, a queue or a callback. The
// guard lives in the awaiter, in the coroutine's frame: once the frame is destroyed, every
// copy of the resumption does nothing. A resumption runs as a step of the started work the
// coroutine belongs to, on the thread that calls it.
class ResumeGuard {
public:
    std::function<void()> resumer(std::coroutine_handle<> h) {
        alive_ = std::make_shared<char>();
        std::shared_ptr<async_detail::Work> work =
            async_detail::runningWork ? async_detail::runningWork->shared_from_this() : nullptr;
        return [h, alive = std::weak_ptr<char>(alive_), work = std::move(work)] {
            if (!work) {
                if (alive.lock()) h.resume();
                return;
            }
            if (work->over) return;
            const async_detail::Step step(*work);
            if (!work->over && !alive.expired()) h.resume();
        };
    }

private:
    std::shared_ptr<char> alive_;
};

struct AsyncScopeAccess {
    static void add(AsyncScope& s, const std::shared_ptr<async_detail::Work>& w) { s.add(w); }
    static void remove(AsyncScope& s, async_detail::Work* w) { s.remove(w); }
};

namespace async_detail {

template <typename T>
struct PromiseBase {
    std::coroutine_handle<> continuation;
    bool detached = false;
    AsyncScope* scope = nullptr;
    std::shared_ptr<Work> work;  // set on the outermost coroutine of started work
    void unhandled_exception() noexcept { std::terminate(); }
    std::suspend_always initial_suspend() noexcept { return {}; }
};

template <typename T>
struct Promise : PromiseBase<T> {
    std::optional<T> value;
    std::function<void(T)> callback;
    Async<T> get_return_object() noexcept;
    void return_value(T v) { value = std::move(v); }
    // Runs inside the work's last step: the callback waits until the step let go.
    void finishDetached() {
        auto cb = std::move(callback);
        std::shared_ptr<Work> w = std::move(this->work);
        if (!w->ended) {
            if (this->scope) AsyncScopeAccess::remove(*this->scope, w.get());
            if (cb) w->then = [cb = std::move(cb), v = std::move(*value)]() mutable { cb(std::move(v)); };
        }
        w->over = true;
        std::coroutine_handle<Promise>::from_promise(*this).destroy();
    }
    auto final_suspend() noexcept;
};

template <>
struct Promise<void> : PromiseBase<void> {
    std::function<void()> callback;
    Async<void> get_return_object() noexcept;
    void return_void() {}
    void finishDetached() {
        auto cb = std::move(callback);
        std::shared_ptr<Work> w = std::move(this->work);
        if (!w->ended) {
            if (this->scope) AsyncScopeAccess::remove(*this->scope, w.get());
            if (cb) w->then = std::move(cb);
        }
        w->over = true;
        std::coroutine_handle<Promise>::from_promise(*this).destroy();
    }
    auto final_suspend() noexcept;
};

template <typename P>
struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        P& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.detached) p.finishDetached();
        return std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

template <typename T>
auto Promise<T>::final_suspend() noexcept { return FinalAwaiter<Promise<T>>{}; }
inline auto Promise<void>::final_suspend() noexcept { return FinalAwaiter<Promise<void>>{}; }

}  // namespace async_detail

template <typename T>
class [[nodiscard]] Async {
public:
    using promise_type = async_detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Async(Handle h) : h_(h) {}
    Async(Async&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Async& operator=(Async&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Async(const Async&) = delete;
    Async& operator=(const Async&) = delete;
    ~Async() {
        if (h_) h_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h_.promise().continuation = awaiting;
        return h_;
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) return std::move(*h_.promise().value);
    }

    // Runs the work from plain code; `done` gets the result where the work finished. The work
    // owns itself from here on.
    template <typename F>
    void start(F&& done) && {
        Handle h = std::exchange(h_, {});
        auto work = std::make_shared<async_detail::Work>();
        work->root = h;
        h.promise().detached = true;
        h.promise().callback = std::forward<F>(done);
        h.promise().work = work;
        if (h.promise().scope) AsyncScopeAccess::add(*h.promise().scope, work);
        const async_detail::Step step(*work);
        h.resume();
    }
    void start() && {
        std::move(*this).start(decltype(promise_type::callback)());
    }
    // The same, owned by `owner`: ended unfinished when the owner goes.
    template <typename F>
    void start(AsyncScope& owner, F&& done) && {
        h_.promise().scope = &owner;
        std::move(*this).start(std::forward<F>(done));
    }
    void start(AsyncScope& owner) && {
        std::move(*this).start(owner, decltype(promise_type::callback)());
    }

private:
    Handle h_;
};

namespace async_detail {
template <typename T>
Async<T> Promise<T>::get_return_object() noexcept {
    return Async<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Async<void> Promise<void>::get_return_object() noexcept {
    return Async<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace async_detail

// Continues the awaiting coroutine as a task of `queue` (also when it already runs there: it
// then takes its turn behind what is queued).
inline auto resumeOn(platform::Scheduler& queue) {
    struct Awaiter {
        platform::Scheduler& queue;
        ResumeGuard guard{};
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { queue.post(guard.resumer(h)); }
        void await_resume() const noexcept {}
    };
    return Awaiter{queue};
}

// Continues the awaiting coroutine on `queue` after `delay`; to be awaited on that queue.
inline auto pause(platform::Scheduler& queue, std::chrono::milliseconds delay) {
    struct Awaiter {
        platform::Scheduler& queue;
        std::chrono::milliseconds delay;
        ResumeGuard guard{};
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { queue.after(delay, guard.resumer(h)); }
        void await_resume() const noexcept {}
    };
    return Awaiter{queue, delay};
}

}  // namespace wendlow
