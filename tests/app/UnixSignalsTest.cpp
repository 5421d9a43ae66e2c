#include "app/UnixSignals.h"

#include "support/TestEnvironment.h"

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace wendlow;
using app::UnixSignals;

namespace WENDLOW_UNIT {

// A quit that has begun ends the process even while its main thread never comes back to the
// event loop: a signal as that signal would have, any other quit with status 1.
TEST(UnixSignalsTest, AQuitEndsTheProcessWhileTheMainThreadIsStuck) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        int signal;  // 0: a quit from the menu
        std::function<bool(int)> ends;
    } cases[] = {
        {"SIGTERM", SIGTERM, testing::KilledBySignal(SIGTERM)},
        {"SIGINT", SIGINT, testing::KilledBySignal(SIGINT)},
        // The terminal it was started from closed.
        {"SIGHUP", SIGHUP, testing::KilledBySignal(SIGHUP)},
        {"menu", 0, testing::ExitedWithCode(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                UnixSignals quitting(std::chrono::milliseconds(200));
                if (c.signal) std::raise(c.signal);
                else quitting.armQuitDeadline();
                // Stuck: never back to the event loop.
                for (;;) ::pause();
            },
            c.ends, "the quit did not finish in time");
    }
}

// The normal end (the instance going away once the loop has ended) stops the deadline: a
// watchdog that kept counting would end the process while it waits for it.
TEST(UnixSignalsTest, AFinishedQuitStopsTheDeadline) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                UnixSignals quitting(std::chrono::milliseconds(20));
                quitting.armQuitDeadline();
            }
            ::_exit(7);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace
