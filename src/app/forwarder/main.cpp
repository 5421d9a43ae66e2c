// wendlow-open: the start that the wendlow:// desktop entry and scripts use. It links no Qt, so
// handing URLs (or a reopen) to the running instance costs about as much as starting wmctrl.
// It finds the instance through the lock beside the user's data, which records where the
// instance listens, whatever runtime folder this start is given.
// Everything else (a workspace command, options, no running instance, a refusal to report) is
// handed to wendlow-handover beside it, which speaks for the app.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The instance reads at most this much of one request.
constexpr size_t kMaxMessageBytes = 256 * 1024;
constexpr int kTimeoutMs = 5000;
// The exit status of a request handed over but not confirmed, as the app's own start gives.
constexpr int kUnconfirmedStatus = 3;

using Clock = std::chrono::steady_clock;

std::string ownFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    const std::string self(path, size_t(n));
    return self.substr(0, self.rfind('/'));
}

// The app's data folder, where the running instance's lock says where it listens.
std::string dataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore relative paths.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/Wendlow";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/share/Wendlow";
}

// The socket the lock's holder recorded ("listens <path>"), from a regular file of this user
// only; empty when there is none.
std::string recordedSocket() {
    const int fd = open((dataFolder() + "/wendlow.lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    std::string text;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid()) {
        char buffer[4096];
        ssize_t n;
        while (text.size() < 65536 && ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0) text.append(buffer, size_t(n));
    }
    close(fd);
    const size_t at = text.find("\nlistens /");
    if (at == std::string::npos) return {};
    const size_t end = text.find('\n', at + 1);
    return end == std::string::npos ? std::string() : text.substr(at + 9, end - at - 9);
}

// The holder's socket as the app requires it: a socket of this user.
bool isOwnSocket(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

enum class Exchange { NotSent, Unanswered, Dropped, Ok, Other };

// One request out, one answer line back, from a listener of this same user only.
Exchange exchange(const std::string& socketPath, const std::string& message) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return Exchange::NotSent;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Non-blocking, so that a listener whose queue is full, or one that stopped reading,
    // cannot hold this start past its deadline.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Exchange::NotSent;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return Exchange::NotSent;
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) return Exchange::Other;
    // Whether `events` came (or the socket failed) before the deadline.
    const auto ready = [&](short events) {
        for (;;) {
            pollfd p{fd, events, 0};
            const int n = poll(&p, 1, remainingMs(deadline));
            if (n < 0 && errno == EINTR) continue;
            return n > 0;
        }
    };
    for (size_t sent = 0; sent < message.size();) {
        const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) sent += size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ready(POLLOUT)) continue;
        // Whole lines of a request begun may run, so only one not begun may be sent again.
        else if (sent == 0) return Exchange::NotSent;
        else return n < 0 && (errno == EPIPE || errno == ECONNRESET) ? Exchange::Dropped : Exchange::Unanswered;
    }
    std::string answer;
    while (answer.find('\n') == std::string::npos && answer.size() <= kMaxMessageBytes) {
        char buffer[512];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) answer.append(buffer, size_t(n));
        else if (n == 0 || (n < 0 && errno == ECONNRESET)) return Exchange::Dropped;
        else if (n < 0 && errno == EINTR) continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ready(POLLIN)) continue;
        else return Exchange::Unanswered;
    }
    return answer.substr(0, answer.find('\n')) == "ok" ? Exchange::Ok : Exchange::Other;
}

int handOn(char* argv[]) {
    static std::string path = ownFolder() + "/wendlow-handover";
    argv[0] = path.data();
    execv(path.c_str(), argv);
    std::fprintf(stderr, "wendlow: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && (argv[1][0] == '-' || std::strcmp(argv[1], "workspace") == 0)) return handOn(argv);
    // The same request lines as the app's own later start: "open <url>" each, else "reopen".
    std::string message = argc < 2 ? "reopen\n" : "";
    for (int i = 1; i < argc; ++i) {
        std::string url = argv[i];
        std::erase(url, '\n');
        std::erase(url, '\r');
        message += "open " + url + "\n";
    }
    const std::string socket = recordedSocket();
    if (message.size() > kMaxMessageBytes || socket.empty() || !isOwnSocket(socket)) return handOn(argv);
    switch (exchange(socket, message)) {
    case Exchange::Ok:
        return 0;
    case Exchange::Unanswered:
        // It may still run the request: never send it twice.
        std::fprintf(stderr,
                     "wendlow: Wendlow is already running and was handed this request, but did not confirm it "
                     "within %d s; it may still run, so do not repeat it\n",
                     kTimeoutMs / 1000);
        return kUnconfirmedStatus;
    case Exchange::NotSent:
    case Exchange::Dropped:
    case Exchange::Other:
        // Nobody listens, it went away without an answer (it was ending, and ran nothing),
        // it was too busy, or it refused the request (nothing ran): the full start asks
        // again, then starts the app or reports why it could not.
        break;
    }
    return handOn(argv);
}
