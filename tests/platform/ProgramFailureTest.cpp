/*
 * Pins the texts ProgramFailure makes when a helper program ends badly or does not start, and how
 * a reason and the program's output are joined and taken apart again.
 */
#include "platform/ProgramFailure.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

// A failure reads as words on its first line; the program's own lines come after it.
TEST(ProgramFailure, ReasonsInWordsWithTheProgramsLinesAfterThem) {
    // A status is read by program: 2 means a missing target for xdg-open but a failed start for
    // gio. Other pairs fall back to the program's name, without its folder, and the number.
    const struct {
        QString program;
        int status;
        QString reason;
    } ended[] = {
        {"xdg-open", 1, "the desktop's opener did not understand the request"},
        {"/usr/bin/xdg-open", 2, "it does not exist"},
        {"xdg-open", 3, "no app here opens it"},
        {"xdg-open", 4, "the app that opens it failed"},
        {"xdg-open", 9, "xdg-open ended with status 9"},
        {"gio", 2, "the app could not be started"},
        {"/usr/bin/wpctl", 1, "wpctl ended with status 1"},
    };
    for (const auto& c : ended) EXPECT_EQ(ProgramFailure::ended(c.program, c.status), c.reason) << c.program.toStdString();

    EXPECT_EQ(ProgramFailure::notStarted("/nonexistent/xdg-open"), "xdg-open is not installed");
    EXPECT_EQ(ProgramFailure::notStarted("no-such-program-here"), "no-such-program-here is not installed");
    // This path exists but cannot be run, so the text must not say it is not installed; the same
    // goes for "sh", found by name.
    EXPECT_EQ(ProgramFailure::notStarted("/dev/null"), "null could not be started");
    EXPECT_EQ(ProgramFailure::notStarted("sh"), "sh could not be started");

    const QString full = ProgramFailure::withDetail("no app here opens it", "  line one\nline two\n");
    EXPECT_EQ(full, "no app here opens it\nline one\nline two");
    // Output of nothing but white space adds no empty line.
    EXPECT_EQ(ProgramFailure::withDetail("it does not exist", " \n"), "it does not exist");
    // Takes back what withDetail put first, up to the first line break.
    EXPECT_EQ(ProgramFailure::reason(full), "no app here opens it");
    EXPECT_EQ(ProgramFailure::reason("one line"), "one line");
}

}  // namespace
}  // namespace wendlow::platform
