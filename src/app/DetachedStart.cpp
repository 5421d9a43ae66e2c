/*
 * Starts a program with fork and exec, and lets the caller poll for its end. A close-on-exec pipe
 * carries the child's errno back, so start() returns only after exec has succeeded or failed. A
 * pid it returns is still an uncollected child of the caller, which hasEnded() can collect later.
 */
#include "app/DetachedStart.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wendlow::app {

pid_t DetachedStart::start(const QString& program, const QStringList& arguments, QString* error) {
    const QByteArray path = QFile::encodeName(program);
    // Built before the fork because allocating memory is not async-signal-safe in the child.
    // `words` must outlive the exec: `argv` only points into its buffers.
    std::vector<QByteArray> words{path};
    for (const QString& a : arguments) words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // What exec failed with, told back through a pipe that closes on a successful exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::close(report[0]);
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            // If the caller had a standard stream closed, open() may return 0, 1 or 2. Closing
            // that descriptor would undo the redirection.
            if (null > STDERR_FILENO) ::close(null);
        }
        [[maybe_unused]] const int moved = ::chdir("/");
        ::execv(path.constData(), argv.data());
        const int why = errno;
        [[maybe_unused]] const ssize_t n = ::write(report[1], &why, sizeof why);
        ::_exit(127);
    }
    ::close(report[1]);
    int why = 0;
    ssize_t n;
    do n = ::read(report[0], &why, sizeof why);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A whole int means exec failed and the child is exiting, so it is collected here. A
    // successful exec closes the pipe and the read gives 0.
    if (n == ssize_t(sizeof why)) {
        ::waitpid(pid, nullptr, 0);
        *error = QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(why)));
        return -1;
    }
    return pid;
}

bool DetachedStart::hasEnded(pid_t pid, int* status) {
    int raw = 0;
    pid_t r;
    do r = ::waitpid(pid, &raw, WNOHANG);
    while (r < 0 && errno == EINTR);
    // 0 means still running, -1 no such child, for instance one already collected; `*status` stays
    // untouched. A child ended by signal 15 gives 143.
    if (r != pid) return false;
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

}  // namespace wendlow::app
