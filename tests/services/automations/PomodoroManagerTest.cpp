/*
 * Checks a countdown timer that publishes each tick, ends with a toast and can be restarted or
 * cancelled. The tests drive the shared timer with simulated time and read its state, the printed
 * lines and the open toasts. Ticks land slightly late and remaining time is cut down to whole
 * seconds, so the expected values run one second lower than plain subtraction gives.
 */
#include "services/automations/PomodoroManager.h"

#include "services/automations/ToastManager.h"
#include "support/TestEnvironment.h"

#include <limits>

using namespace wendlow;

namespace WENDLOW_UNIT {

class PomodoroManagerTest : public test::WendlowTest {
protected:
    PomodoroManager& timer() { return PomodoroManager::shared(); }
    int updates = 0;
    void SetUp() override {
        test::WendlowTest::SetUp();
        // Replaces the shared timer's callback for each test, so that its ticks are counted in
        // this fixture's own counter.
        timer().onTimerUpdate = [this] { ++updates; };
    }
    QStringList breakToasts() {
        QStringList out;
        for (const ToastManager::Toast& t : ToastManager::shared().toastWindows()) out << t.message;
        return out;
    }
};

TEST_F(PomodoroManagerTest, APeriodCountsDownAndEndsWithOneBreakToast) {
    timer().start(25);
    EXPECT_TRUE(timer().isRunning());
    EXPECT_EQ(timer().remainingSeconds(), 1500);
    EXPECT_EQ(timer().timeText(), "25:00");
    EXPECT_TRUE(env().printedLines().contains("[Pomodoro] Started 25-minute timer"));
    EXPECT_EQ(desktop().analytics.events().last().name, "feature_used");
    EXPECT_EQ(desktop().analytics.events().last().properties.value("feature"), "pomodoro");

    // Each tick lands a moment after its whole second, so the first finds a little less than
    // 1499 s left, and the period ends about 1499 s after the start.
    env().advance(1);
    EXPECT_EQ(timer().remainingSeconds(), 1498);
    EXPECT_EQ(timer().timeText(), "24:58");
    // 1 + 1198 = 1199 s have passed, leaving a little less than 301 s, which reads as 300 or
    // "5:00".
    env().advance(1198);
    EXPECT_EQ(timer().timeText(), "5:00");
    const int before = updates;
    env().advance(299);
    EXPECT_EQ(timer().remainingSeconds(), 1);
    EXPECT_EQ(updates - before, 299);  // every tick publishes

    // At 1499 s less than one second is left; that cuts down to 0, so the period ends on this tick
    // instead of at 1500 s.
    env().advance(1);
    EXPECT_FALSE(timer().isRunning());
    EXPECT_EQ(timer().remainingSeconds(), 0);
    EXPECT_TRUE(env().printedLines().contains("[Pomodoro] Timer complete!"));
    EXPECT_FALSE(env().printedLines().contains("[Pomodoro] Timer cancelled"));
    // The toast goes through the queue, so it is looked for only after pending work has run.
    env().runPending();
    EXPECT_EQ(breakToasts(), QStringList{"Time for a break!"});
    EXPECT_EQ(ToastManager::shared().toastWindows().first().icon, "checkmark.circle.fill");
    EXPECT_EQ(ToastManager::shared().toastWindows().first().frame.width(), 260);
    env().advance(60);
    EXPECT_TRUE(breakToasts().isEmpty());  // the timer stopped: no second toast
}

TEST_F(PomodoroManagerTest, StartRestartCancelAndOddMinutes) {
    const struct {
        const char* name;
        std::function<void(PomodoroManager&)> act;
        bool running;
        qint64 remaining;
        QString text;
        // Only stopping a running timer prints the line: a restart replaces the period silently,
        // and a stop while idle has nothing to cancel.
        bool cancelledLine;
        qsizetype startLines;
    } cases[] = {
        {"restart counts from the new start", [](PomodoroManager& p) { p.start(10); p.start(1); }, true, 60, "1:00", false, 2},
        {"stop while running", [](PomodoroManager& p) { p.start(5); p.cancel(true); }, false, 0, "0:00", true, 1},
        {"stop while idle", [](PomodoroManager& p) { p.cancel(true); }, false, 0, "0:00", false, 0},
        {"negative minutes", [](PomodoroManager& p) { p.start(-1); }, true, -60, "-1:00", false, 1},
        {"seconds beyond 64 bits", [](PomodoroManager& p) { p.start(std::numeric_limits<qint64>::max() / 59); },
         false, 0, "0:00", false, 0},
    };
    for (const auto& c : cases) {
        // The reset comes before the captured lines and the counter are cleared, so that nothing
        // it prints or publishes is counted for the row.
        timer().cancel(false);
        env().clearCaptured();
        updates = 0;
        c.act(timer());
        EXPECT_EQ(timer().isRunning(), c.running) << c.name;
        EXPECT_EQ(timer().remainingSeconds(), c.remaining) << c.name;
        EXPECT_EQ(timer().timeText(), c.text) << c.name;
        EXPECT_EQ(env().printedLines().contains("[Pomodoro] Timer cancelled"), c.cancelledLine) << c.name;
        EXPECT_EQ(env().printedLines().filter("Started").size(), c.startLines) << c.name;
        // A stop while idle changes nothing but still publishes once.
        if (QString(c.name) == "stop while idle") {
            EXPECT_EQ(updates, 1);
        }
    }
    // Zero and negative periods complete at the first tick.
    timer().start(0);
    env().advance(1);
    EXPECT_FALSE(timer().isRunning());
    EXPECT_TRUE(env().printedLines().contains("[Pomodoro] Timer complete!"));
}

TEST_F(PomodoroManagerTest, ALargePeriodRunsWithoutOverflow) {
    // The largest whole number of minutes whose seconds fit in 64 bits. Dividing by 59 instead, as
    // in the table above, gives a product with 60 that does not fit, and such a start is refused.
    const qint64 minutes = std::numeric_limits<qint64>::max() / 60;
    timer().start(minutes);
    EXPECT_TRUE(timer().isRunning());
    EXPECT_EQ(timer().remainingSeconds(), minutes * 60);
    env().advance(1);
    // The difference of 2 must be exact; a double this large could not hold single seconds.
    EXPECT_EQ(timer().remainingSeconds(), minutes * 60 - 2);  // a little less than one second gone
}

}  // namespace
