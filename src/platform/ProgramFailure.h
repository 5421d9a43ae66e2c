#pragma once

#include <QString>

namespace wendlow::platform {

// Why a program the app started (an opener, a launcher, a script's shell) failed, as a user
// reads it: one line of words first, then, on the lines after it, what the program itself
// wrote, which belongs in the log rather than in a toast.
class ProgramFailure {
public:
    // It could not be started: "xdg-open is not installed" when no such program is found,
    // else "xdg-open could not be started".
    static QString notStarted(const QString& program);
    // It ended with `status`: what the program's manual says that status means, for the
    // openers whose statuses are documented (xdg-open), else "bash ended with status 2".
    static QString ended(const QString& program, int status);
    // The reason with the program's own words after it, when there are any.
    static QString withDetail(const QString& reason, const QString& detail);
    // The first line of such a text: the reason alone.
    static QString reason(const QString& error);
};

}  // namespace wendlow::platform
