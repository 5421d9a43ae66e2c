#include "support/FileSizeLimit.h"

#include "services/core/FileLogger.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wendlow::test {

namespace {

// The wait status of a child that ran `write` under the limit; none when it could not start.
std::optional<int> runChild(long long limitBytes, bool killedAtLimit, const std::function<bool()>& write) {
    // The log's writer is the one other thread: forked while it held a lock (its queue's, the
    // allocator's), the child would wait for it forever.
    FileLogger::closeShared();
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::signal(SIGXFSZ, killedAtLimit ? SIG_DFL : SIG_IGN);
        // The hard limit stays, so `liftFileSizeLimit` can free the space again.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(limitBytes);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        ::_exit(write() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return status;
}

}  // namespace

std::optional<bool> runWithFileSizeLimit(long long limitBytes, const std::function<bool()>& write) {
    const std::optional<int> status = runChild(limitBytes, false, write);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) > 1) return std::nullopt;
    return WEXITSTATUS(*status) == 1;
}

void liftFileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool killedAtFileSizeLimit(long long limitBytes, const std::function<bool()>& write) {
    const std::optional<int> status = runChild(limitBytes, true, write);
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXFSZ;
}

}  // namespace wendlow::test
