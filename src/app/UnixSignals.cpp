#include "app/UnixSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace wendlow::app {

namespace {

int g_pipe[2] = {-1, -1};
// To the watchdog: a signal number, `kArmed` for another quit, `kStop` when the process ends
// normally.
int g_deadlinePipe[2] = {-1, -1};
constexpr unsigned char kArmed = 0;
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned char kStop = 255;

void onSignal(int sig) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    // Only async-signal-safe work here.
    const int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    n = ::write(g_deadlinePipe[1], &byte, 1);
    errno = saved;
}

// A write to a connection whose other end has gone (the X server ended, a reader of our output
// quit) fails with EPIPE for the caller to see, instead of ending the app before its shutdown.
// A handler rather than SIG_IGN: an ignored SIGPIPE would pass to every program the app starts.
void onBrokenPipe(int) {}

bool makePipe(int fds[2]) {
    if (fds[0] >= 0) return true;
    if (::pipe(fds) != 0) return false;
    for (int fd : {fds[0], fds[1]}) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    return true;
}

// Reads one byte, waiting at most `timeoutMs` (-1: for ever); -1 when none came.
int readByte(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int ready = 0;
    do ready = ::poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    unsigned char byte = 0;
    if (ready <= 0 || ::read(fd, &byte, 1) != 1) return -1;
    return byte;
}

void watch(std::chrono::milliseconds deadline) {
    const int first = readByte(g_deadlinePipe[0], -1);
    if (first < 0 || first == kStop) return;
    // Later signals or quits do not move the deadline; only the normal end stops it.
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (readByte(g_deadlinePipe[0], int(left.count())) == kStop) return;
    }
    static const char message[] = "wendlow: the quit did not finish in time; ending now\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
    if (first != kArmed) {
        ::signal(first, SIG_DFL);
        ::raise(first);
    }
    ::_exit(first == kArmed ? 1 : 128 + first);
}

}  // namespace

UnixSignals::UnixSignals(std::chrono::milliseconds quitDeadline, QObject* parent) : QObject(parent) {
    if (!makePipe(g_pipe) || !makePipe(g_deadlinePipe)) return;
    // Bytes a previous instance left unread start no deadline.
    while (readByte(g_deadlinePipe[0], 0) >= 0) {}
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1) emit terminationRequested(byte);
    });
    watchdog_ = std::thread(watch, quitDeadline);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A hang-up (the terminal it was started from closed) ends it the same orderly way.
    for (const int sig : kQuitSignals) ::sigaction(sig, &action, nullptr);
    struct sigaction brokenPipe {};
    brokenPipe.sa_handler = onBrokenPipe;
    sigemptyset(&brokenPipe.sa_mask);
    brokenPipe.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &brokenPipe, nullptr);
}

UnixSignals::~UnixSignals() {
    for (const int sig : kQuitSignals) ::signal(sig, SIG_DFL);
    if (watchdog_.joinable()) {
        const unsigned char stop = kStop;
        [[maybe_unused]] const ssize_t n = ::write(g_deadlinePipe[1], &stop, 1);
        watchdog_.join();
    }
}

void UnixSignals::armQuitDeadline() {
    const unsigned char armed = kArmed;
    [[maybe_unused]] const ssize_t n = ::write(g_deadlinePipe[1], &armed, 1);
}

}  // namespace wendlow::app

#include "moc_UnixSignals.cpp"
