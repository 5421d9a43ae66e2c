#pragma once

#include <QStringList>

namespace wendlow::app {

class SingleInstance;

// `wendlow workspace save NAME [ICON]`, `wendlow workspace list [--compatible]` and
// `wendlow workspace restore ID`: handed to the running instance over the single-instance
// socket (the app is started first, apart from the caller, when it is not running). Prints the
// answer as JSON on standard output, or the error {"domain", "code", "message"} on standard error.
class WorkspaceCommandLine {
public:
    // Exit statuses: 0 done, 1 the command failed or the app could not be reached, 2 usage,
    // 3 the command was handed to the app but it did not answer in time (it may still run).
    // `instance` says where the running app is found; `executable` is the app started.
    static int run(const QStringList& arguments, const SingleInstance& instance, const QString& executable);
    static QString usage();
    static constexpr int startTimeoutMs = 20000;
};

}  // namespace wendlow::app
