#include "platform/FrameTicker.h"

#include <algorithm>
#include <cstdint>

namespace wendlow::platform {

namespace {

using Nanoseconds = std::chrono::nanoseconds;
constexpr std::int64_t kSecond = 1'000'000'000;

}  // namespace

FrameTicker::FrameTicker() {
    timer_.setSingleShot(true);
    // Frames are timed to the millisecond: a coarse timer would move them by up to 5 %.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameTicker::fire);
}

FrameTicker::~FrameTicker() = default;

FrameTicker::Clock::time_point FrameTicker::tickAtOrAfter(Clock::time_point at, int rate) {
    // Tick k of a rate lies at k / rate seconds, rounded up to the nanosecond: tick 2k of 30 a
    // second is then exactly tick k of 15. Whole seconds and the rest apart, so nothing
    // overflows however long the clock has run.
    const std::int64_t ns = std::chrono::duration_cast<Nanoseconds>(at.time_since_epoch()).count();
    std::int64_t k = ns / kSecond * rate + ns % kSecond * rate / kSecond;
    const auto tick = [rate](std::int64_t i) { return i / rate * kSecond + ((i % rate) * kSecond + rate - 1) / rate; };
    while (tick(k) < ns) ++k;
    while (k > 0 && tick(k - 1) >= ns) --k;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Nanoseconds(tick(k))));
}

void FrameTicker::follow(QObject* owner, int rate, std::function<void(Clock::time_point)> take,
                         std::function<Clock::time_point()> due) {
    const auto it = std::find_if(followers_.begin(), followers_.end(), [owner](const Follower& f) { return f.owner == owner; });
    if (it != followers_.end()) {
        it->rate = rate;
        it->take = std::move(take);
        it->due = std::move(due);
    } else {
        followers_.append({owner, rate, std::move(take), std::move(due)});
    }
    arm();
}

void FrameTicker::unfollow(QObject* owner) {
    followers_.removeIf([owner](const Follower& f) { return f.owner == owner; });
    if (followers_.isEmpty()) timer_.stop();
}

FrameTicker::Clock::time_point FrameTicker::nextFor(const Follower& f, Clock::time_point now) {
    // Strictly after now: a tick that is due now was handed out already (or comes at once).
    Clock::time_point from = now + Nanoseconds(1);
    // A frame is taken at the first tick no more than the rounding of its time before it.
    if (f.due) {
        const Clock::time_point due = f.due();
        if (due != Clock::time_point::max()) from = std::max(from, due - kRounding);
    }
    return tickAtOrAfter(from, f.rate);
}

void FrameTicker::arm() {
    if (followers_.isEmpty()) {
        timer_.stop();
        return;
    }
    const Clock::time_point now = Clock::now();
    Clock::time_point next = Clock::time_point::max();
    for (const Follower& f : followers_) next = std::min(next, nextFor(f, now));
    if (timer_.isActive() && next_ == next) return;
    next_ = next;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
    timer_.start(int(wait.count()));
}

void FrameTicker::fire() {
    // A follower may stop following (or start) from its own take.
    const QList<Follower> followers = followers_;
    for (const Follower& f : followers) {
        const bool stillFollowed = std::any_of(followers_.begin(), followers_.end(), [&](const Follower& g) { return g.owner == f.owner; });
        if (stillFollowed && tickAtOrAfter(next_, f.rate) == next_) f.take(next_);
    }
    emit ticked();
    arm();
}

}  // namespace wendlow::platform

#include "moc_FrameTicker.cpp"
