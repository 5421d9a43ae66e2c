#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace wendlow::platform {

// The one timer that hands out the frames of every playing clip. Its ticks lie on a grid of the
// steady clock (a rate's ticks are the whole multiples of its interval since the clock's epoch),
// and each clip times its frames on the same grid, so clips whose frames fall due together are
// shown in one turn of the event loop and drawn in one repaint: the main thread wakes once per
// frame shown, not once per clip and frame. It runs only while a clip plays.
class FrameTicker final : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    // The most frames a second a clip is shown at; every rate divides it, so the ticks of any
    // rate are ticks of this one.
    static constexpr int kMostRate = 30;
    // How far before a tick a frame's time may fall and still be taken at it: the rounding of
    // its timestamp.
    static constexpr std::chrono::milliseconds kRounding{2};

    FrameTicker();
    ~FrameTicker() override;

    // The first tick of `rate` ticks a second (a divisor of kMostRate) at or after `at`.
    static Clock::time_point tickAtOrAfter(Clock::time_point at, int rate);

    // `take` runs at every tick of `rate` (a divisor of kMostRate) while `owner` is followed,
    // with the tick's time (the timer fires at it or a little later): the owner's frames due by
    // then are handed out there. With `due`, which tells when the owner's next frame is due
    // (`Clock::time_point::max()` while it does not know), the timer wakes only for the ticks
    // that have a frame: a clip whose frames are not evenly spaced (frames passed over) wakes
    // nobody in between. Following an owner again changes its rate.
    void follow(QObject* owner, int rate, std::function<void(Clock::time_point)> take,
                std::function<Clock::time_point()> due = {});
    // The owner's next frame is due at another time than it told: the timer is armed anew.
    void rearm() { arm(); }
    void unfollow(QObject* owner);
    bool isRunning() const { return timer_.isActive(); }

signals:
    // After every tick, once its frames were handed out.
    void ticked();

private:
    struct Follower {
        QObject* owner;
        int rate;
        std::function<void(Clock::time_point)> take;
        std::function<Clock::time_point()> due;
    };
    // The first tick after `now` at which `f` takes something.
    static Clock::time_point nextFor(const Follower& f, Clock::time_point now);
    void arm();
    void fire();

    QTimer timer_;
    QList<Follower> followers_;
    Clock::time_point next_{};  // the tick the timer is armed for
};

}  // namespace wendlow::platform
