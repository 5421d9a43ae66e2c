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
#include <unordered_set>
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

// The started work of one owner that has not finished yet.
class AsyncScope {
public:
    AsyncScope() = default;
    AsyncScope(const AsyncScope&) = delete;
    AsyncScope& operator=(const AsyncScope&) = delete;
    ~AsyncScope() { endAll(); }

    // Ends every unfinished piece of work at once, without calling its callback.
    void endAll() {
        while (true) {
            std::unordered_set<void*> ending;
            {
                std::lock_guard lock(mutex_);
                ending.swap(pending_);
            }
            if (ending.empty()) return;
            for (void* frame : ending) std::coroutine_handle<>::from_address(frame).destroy();
        }
    }
    std::size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

private:
    friend struct AsyncScopeAccess;

    void add(std::coroutine_handle<> h) {
        std::lock_guard lock(mutex_);
        pending_.insert(h.address());
    }
    void remove(std::coroutine_handle<> h) {
        std::lock_guard lock(mutex_);
        pending_.erase(h.address());
    }

    mutable std::mutex mutex_;
    std::unordered_set<void*> pending_;
};

// Hands out the resumption of a suspended coroutine to a timer, a queue or a callback. The
// guard lives in the awaiter, in the coroutine's frame: once the frame is destroyed, every
// copy of the resumption does nothing.
class ResumeGuard {
public:
    std::function<void()> resumer(std::coroutine_handle<> h) {
        alive_ = std::make_shared<char>();
        return [h, alive = std::weak_ptr<char>(alive_)] {
            if (const std::shared_ptr<char> frame = alive.lock()) h.resume();
        };
    }

private:
    std::shared_ptr<char> alive_;
};

struct AsyncScopeAccess {
    static void add(AsyncScope& s, std::coroutine_handle<> h) { s.add(h); }
    static void remove(AsyncScope& s, std::coroutine_handle<> h) { s.remove(h); }
};

namespace async_detail {

template <typename T>
struct PromiseBase {
    std::coroutine_handle<> continuation;
    bool detached = false;
    AsyncScope* scope = nullptr;
    void unhandled_exception() noexcept { std::terminate(); }
    std::suspend_always initial_suspend() noexcept { return {}; }
};

template <typename T>
struct Promise : PromiseBase<T> {
    std::optional<T> value;
    std::function<void(T)> callback;
    Async<T> get_return_object() noexcept;
    void return_value(T v) { value = std::move(v); }
    void finishDetached() {
        auto cb = std::move(callback);
        T v = std::move(*value);
        auto h = std::coroutine_handle<Promise>::from_promise(*this);
        if (this->scope) AsyncScopeAccess::remove(*this->scope, h);
        h.destroy();
        if (cb) cb(std::move(v));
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
        auto h = std::coroutine_handle<Promise>::from_promise(*this);
        if (this->scope) AsyncScopeAccess::remove(*this->scope, h);
        h.destroy();
        if (cb) cb();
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
        h.promise().detached = true;
        h.promise().callback = std::forward<F>(done);
        h.resume();
    }
    void start() && {
        std::move(*this).start(std::function<std::conditional_t<std::is_void_v<T>, void(), void(T)>>());
    }
    // The same, owned by `owner`: ended unfinished when the owner goes.
    template <typename F>
    void start(AsyncScope& owner, F&& done) && {
        h_.promise().scope = &owner;
        AsyncScopeAccess::add(owner, h_);
        std::move(*this).start(std::forward<F>(done));
    }
    void start(AsyncScope& owner) && {
        std::move(*this).start(owner, std::function<std::conditional_t<std::is_void_v<T>, void(), void(T)>>());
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
