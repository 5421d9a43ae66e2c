#include "platform/FrameTicker.h"

#include <gtest/gtest.h>

#include <QEventLoop>

#include <map>
#include <vector>

using namespace std::chrono_literals;
using wendlow::platform::FrameTicker;
using Clock = FrameTicker::Clock;

namespace WENDLOW_UNIT {

namespace {

Clock::time_point at(std::chrono::nanoseconds since) { return Clock::time_point(std::chrono::duration_cast<Clock::duration>(since)); }

}  // namespace

// Ticks lie on whole multiples of a rate's interval, the same instants for every caller: a tick
// of 15 a second is a tick of 30 a second, so clips at either rate meet on it.
TEST(FrameTickerTest, TicksLieOnOneGridForEveryRate) {
    struct Case {
        std::chrono::nanoseconds from;
        int rate;
        std::chrono::nanoseconds tick;
    };
    const Case cases[] = {
        {0ns, 30, 0ns},                                // on a tick
        {1ns, 30, 33'333'334ns},                       // just after one: the next
        {33'333'334ns, 30, 33'333'334ns},              // a tick rounded up to the nanosecond
        {33'333'333ns, 30, 33'333'334ns},              // a nanosecond before it
        {33'333'335ns, 15, 66'666'667ns},              // 15 a second skips the odd ticks of 30
        {66'666'667ns, 30, 66'666'667ns},              // tick 2 of 30 is tick 1 of 15
        {3600s + 1ns, 1, 3601s},                       // once a second
        {86'400s + 40ms, 15, 86'400s + 66'666'667ns},  // a day into the clock
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameTicker::tickAtOrAfter(at(c.from), c.rate), at(c.tick)) << c.from.count() << " at " << c.rate;
    // Every tick of 15 a second is one of 30, far from the clock's start too.
    for (std::chrono::nanoseconds t : {1ns, 7'000'000'000'123ns, 400'000'000'000'000ns}) {
        const Clock::time_point half = FrameTicker::tickAtOrAfter(at(t), 15);
        EXPECT_EQ(FrameTicker::tickAtOrAfter(half, 30), half);
        EXPECT_LT(half - at(t), 66'666'668ns);
    }
}

// One timer serves every follower: at each tick those whose rate has it take their frames in
// the same turn, a follower at 15 a second only on every other tick of 30; the timer stops with
// the last follower, so a paused clip wakes nothing.
TEST(FrameTickerTest, FollowersOfBothRatesMeetOnTheSharedTicksAndTheTimerStopsWithTheLast) {
    FrameTicker ticker;
    QObject fast, slow;
    std::map<Clock::time_point, int> takes;  // per tick: 1 the fast one took, 2 the slow one
    int fires = 0;
    QObject::connect(&ticker, &FrameTicker::ticked, [&] { ++fires; });
    ticker.follow(&fast, 30, [&](Clock::time_point tick) { takes[tick] |= 1; });
    ticker.follow(&slow, 15, [&](Clock::time_point tick) { takes[tick] |= 2; });
    EXPECT_TRUE(ticker.isRunning());
    QEventLoop loop;
    while (fires < 8) loop.processEvents(QEventLoop::WaitForMoreEvents);

    EXPECT_EQ(int(takes.size()), fires) << "one tick a turn";
    int both = 0;
    for (const auto& [tick, who] : takes) {
        EXPECT_EQ(FrameTicker::tickAtOrAfter(tick, 30), tick);
        EXPECT_TRUE(who & 1) << "the follower at 30 a second takes at every tick";
        const bool even = FrameTicker::tickAtOrAfter(tick, 15) == tick;
        EXPECT_EQ(bool(who & 2), even) << "the follower at 15 a second takes at the even ticks alone";
        both += even;
    }
    EXPECT_GE(both, 1);

    ticker.unfollow(&fast);
    EXPECT_TRUE(ticker.isRunning());
    ticker.unfollow(&slow);
    EXPECT_FALSE(ticker.isRunning());
}

// A follower that tells when its next frame is due wakes the timer for that tick alone, not for
// the ticks of its rate before it; once it knows of none, every tick of its rate again.
TEST(FrameTickerTest, AFollowerThatTellsItsNextFrameWakesTheTimerOnlyForThatTick) {
    FrameTicker ticker;
    QObject clip;
    const Clock::time_point due = FrameTicker::tickAtOrAfter(Clock::now() + 150ms, 30);
    std::vector<Clock::time_point> takes;
    int fires = 0;
    QObject::connect(&ticker, &FrameTicker::ticked, [&] { ++fires; });
    ticker.follow(&clip, 30, [&](Clock::time_point tick) { takes.push_back(tick); },
                  [&] { return takes.empty() ? due : Clock::time_point::max(); });
    QEventLoop loop;
    while (takes.empty()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(takes.front(), due);
    EXPECT_EQ(fires, 1) << "no tick before the frame's";
    while (takes.size() < 3) loop.processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(takes[2] - takes[1], FrameTicker::tickAtOrAfter(takes[1] + 1ns, 30) - takes[1]) << "every tick of the rate";
}

}  // namespace WENDLOW_UNIT
