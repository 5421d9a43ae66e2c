#include "app/UnixSignals.h"

#include "support/TestEnvironment.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A write to a pipe whose reader has gone (the X server ended mid-shutdown) fails with EPIPE
// and the app goes on to its orderly end; the programs it starts still get the default.
TEST(UnixSignalsTest, ABrokenPipeFailsTheWriteAndLeavesStartedProgramsTheDefault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UnixSignals handling;
            int fds[2];
            if (::pipe(fds) != 0) ::_exit(2);
            ::close(fds[0]);
            const char byte = 'x';
            const bool failed = ::write(fds[1], &byte, 1) < 0 && errno == EPIPE;
            ::_exit(failed ? 7 : 3);
        },
        testing::ExitedWithCode(7), "");

    UnixSignals handling;
    // popen starts the program as any fork and exec does, resetting nothing on the way.
    FILE* child = ::popen("grep SigIgn /proc/self/status", "r");
    ASSERT_NE(child, nullptr);
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    ::pclose(child);
    ASSERT_TRUE(read);
    // SigIgn is a hex mask with bit (SIGPIPE - 1) set when the program ignores SIGPIPE.
    const unsigned long long ignored = std::strtoull(std::strchr(line, ':') + 1, nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

}  // namespace
