#include "platform/libav/ClipDecoder.h"

#include "platform/AppModules.h"
#include "platform/libav/ClipDecoderMessages.h"

#include <QFile>
#include <QFileInfo>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace wendlow::platform::libav {

namespace {

constexpr auto kHelper = "wendlow-clip-decoder";

// The layout of a picture of `target`: even sizes, as the helper's 4:2:0 planes need, and rows
// aligned for swscale's fast paths.
void layOut(QSize target, ClipDecoderRequest& request) {
    request.width = target.width();
    request.height = target.height();
    const int evenWidth = (target.width() + 1) & ~1;
    const int evenHeight = (target.height() + 1) & ~1;
    request.stride = (evenWidth * 4 + 63) & ~63;
    request.bytes = uint64_t(request.stride) * uint64_t(evenHeight);
}

// Shared memory the frames made ahead of one player may take: about a dozen card-sized frames,
// a few of a large one.
constexpr uint64_t kAheadBudget = 2 * 1024 * 1024;
// Pictures image() draws into: the frame shown and the next one, and one spare.
constexpr int kDrawSlots = 3;

// Memory of a picture shared with the helper, unmapped when its last image goes.
struct SharedPixels {
    void* at;
    size_t bytes;
    static void release(void* info) {
        auto* pixels = static_cast<SharedPixels*>(info);
        munmap(pixels->at, pixels->bytes);
        delete pixels;
    }
};

// A decoder in a helper process of its own, asked one thing at a time over a socket. Frames
// are drawn by the helper straight into memory both share, so a frame costs no copy; they stay
// valid after the helper has gone. A helper that dies (a file that breaks FFmpeg) makes every
// later call fail, as a stream that cannot be read does.
class HelperClipDecoder final : public ClipDecoder {
public:
    HelperClipDecoder(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
    ~HelperClipDecoder() override {
        // It holds nothing worth a goodbye; ended at once, it never lingers or becomes a zombie.
        close(socket_);
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    bool open(const QString& path) override {
        ClipDecoderRequest request;
        request.op = ClipDecoderOp::Open;
        const QByteArray name = QFile::encodeName(path);
        ClipDecoderAnswer answer;
        if (!call(request, answer, name) || !answer.ok) return false;
        size_ = QSize(answer.width, answer.height);
        duration_ = answer.duration;
        return true;
    }
    QSize size() const override { return size_; }
    double duration() const override { return duration_; }
    bool next() override { return ask(ClipDecoderOp::Next); }
    void setPassesOverUnreferenced(bool pass) override {
        ClipDecoderRequest request;
        request.op = ClipDecoderOp::PassOver;
        request.flag = pass ? 1 : 0;
        ClipDecoderAnswer answer;
        call(request, answer);
    }
    double time() const override { return time_; }
    bool seek(double seconds) override {
        ClipDecoderRequest request;
        request.op = ClipDecoderOp::Seek;
        request.seconds = seconds;
        ClipDecoderAnswer answer;
        return call(request, answer) && answer.ok;
    }
    QImage image(QSize size) override;
    QList<Shown> ahead(QSize size, int count, double gap, std::optional<double> after) override;

private:
    bool ask(ClipDecoderOp op) {
        ClipDecoderRequest request;
        request.op = op;
        ClipDecoderAnswer answer;
        return call(request, answer) && answer.ok;
    }
    // One request and its answer, with the descriptors given; false once the helper is gone.
    bool call(const ClipDecoderRequest& request, ClipDecoderAnswer& answer, const QByteArray& tail = {},
              const std::vector<int>& fds = {});
    // A fresh picture of `target` in slot `slot` (its memory to hand to the helper as `fd`);
    // false when no memory could be had.
    bool makePicture(int slot, QSize target, const ClipDecoderRequest& request, int& fd);

    pid_t pid_;
    int socket_;
    bool gone_ = false;
    QSize size_;
    double duration_ = 0;
    double time_ = 0;
    // Pictures handed out before: one nobody holds any more is drawn into again, since a fresh
    // picture costs a mapping and its page faults at every frame. image() draws into the first
    // few, ahead() into as many as its budget allows.
    std::array<QImage, kClipDecoderSlots> pictures_;
    int nextPicture_ = 0;
    int nextAhead_ = 0;
};

bool HelperClipDecoder::call(const ClipDecoderRequest& request, ClipDecoderAnswer& answer, const QByteArray& tail,
                             const std::vector<int>& fds) {
    if (gone_) return false;
    iovec parts[2] = {{const_cast<ClipDecoderRequest*>(&request), sizeof request},
                      {const_cast<char*>(tail.constData()), size_t(tail.size())}};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kClipDecoderMostAhead)] = {};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = tail.isEmpty() ? 1 : 2;
    if (!fds.empty()) {
        const size_t bytes = sizeof(int) * std::min(fds.size(), size_t(kClipDecoderMostAhead));
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(bytes);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(bytes);
        std::memcpy(CMSG_DATA(header), fds.data(), bytes);
    }
    ssize_t sent;
    do sent = sendmsg(socket_, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    ssize_t got = -1;
    if (sent >= 0) {
        do got = recv(socket_, &answer, sizeof answer, 0);
        while (got < 0 && errno == EINTR);
    }
    if (got != ssize_t(sizeof answer)) {
        gone_ = true;
        return false;
    }
    time_ = answer.time;
    return true;
}

bool HelperClipDecoder::makePicture(int slot, QSize target, const ClipDecoderRequest& request, int& fd) {
    pictures_[size_t(slot)] = QImage();
    fd = memfd_create("wendlow-clip-frame", MFD_CLOEXEC);
    void* at = MAP_FAILED;
    if (fd >= 0 && ftruncate(fd, off_t(request.bytes)) == 0)
        at = mmap(nullptr, request.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
        if (fd >= 0) close(fd);
        fd = -1;
        return false;
    }
    auto* pixels = new SharedPixels{at, size_t(request.bytes)};
    pictures_[size_t(slot)] = QImage(static_cast<uchar*>(at), target.width(), target.height(), request.stride,
                                     QImage::Format_RGB32, &SharedPixels::release, pixels);
    return true;
}

QImage HelperClipDecoder::image(QSize size) {
    const QSize target = size.isEmpty() ? size_ : size.boundedTo(size_);
    if (target.isEmpty() || gone_) return {};
    ClipDecoderRequest request;
    request.op = ClipDecoderOp::Draw;
    layOut(target, request);
    int slot = -1;
    for (int i = 0; i < kDrawSlots; ++i)
        if (pictures_[size_t(i)].size() == target && pictures_[size_t(i)].isDetached()) slot = i;
    std::vector<int> fds;
    if (slot < 0) {
        slot = nextPicture_;
        nextPicture_ = (nextPicture_ + 1) % kDrawSlots;
        int fd = -1;
        if (!makePicture(slot, target, request, fd)) return {};
        fds.push_back(fd);
    }
    request.slot = slot;
    ClipDecoderAnswer answer;
    const bool answered = call(request, answer, {}, fds);
    for (int fd : fds) close(fd);
    if (!answered || !answer.ok) return {};
    return pictures_[size_t(slot)];
}

QList<ClipDecoder::Shown> HelperClipDecoder::ahead(QSize size, int count, double gap, std::optional<double> after) {
    const QSize target = size.isEmpty() ? size_ : size.boundedTo(size_);
    if (target.isEmpty() || gone_) return {};
    ClipDecoderRequest request;
    request.op = ClipDecoderOp::Ahead;
    layOut(target, request);
    request.seconds = gap;
    request.flag = after ? 1 : 0;
    request.after = after.value_or(0);
    const int pictures = picturesFor(target);
    const int wanted = std::min(count, kClipDecoderMostAhead);
    std::vector<int> fds;
    int n = 0;
    for (int i = 0; i < kClipDecoderSlots; ++i) {
        QImage& picture = pictures_[size_t(i)];
        const bool free = picture.isNull() || picture.isDetached();
        if (i >= pictures) {
            // Beyond the budget (the frames were larger once): let go of what nobody holds.
            if (free) picture = QImage();
            continue;
        }
        if (!free || n >= wanted) continue;
        if (picture.size() != target) {
            int fd = -1;
            if (!makePicture(i, target, request, fd)) break;
            fds.push_back(fd);
            request.fresh |= 1 << n;
        }
        request.pictures[n++] = i;
    }
    // Every picture held (frames kept elsewhere): a fresh one in place of one of them, which
    // stays with its holders.
    if (n == 0 && wanted > 0) {
        const int slot = nextAhead_++ % pictures;
        int fd = -1;
        if (makePicture(slot, target, request, fd)) {
            fds.push_back(fd);
            request.fresh = 1;
            request.pictures[n++] = slot;
        }
    }
    QList<Shown> made;
    if (n > 0) {
        request.count = n;
        ClipDecoderAnswer answer;
        if (call(request, answer, {}, fds)) {
            for (int k = 0; k < std::min(answer.made, n); ++k)
                made.append(Shown{pictures_[size_t(request.pictures[k])], answer.times[k], bool(answer.looped & (1 << k))});
        }
    }
    for (int fd : fds) close(fd);
    return made;
}

}  // namespace

int ClipDecoder::picturesFor(QSize size) {
    if (size.isEmpty()) return kDrawSlots;
    ClipDecoderRequest request;
    layOut(size, request);
    return int(std::clamp<uint64_t>(kAheadBudget / request.bytes, kDrawSlots, kClipDecoderSlots));
}

std::unique_ptr<ClipDecoder> ClipDecoder::load() {
    // Found only where the app's own modules are (beside the program or in its install), never
    // on a search path.
    const QString helper = AppModules::path(QString::fromLatin1(kHelper));
    const QByteArray program = QFile::encodeName(helper);
    static std::atomic<bool> warned = false;
    const auto unavailable = [&](const char* why) -> std::unique_ptr<ClipDecoder> {
        if (!warned.exchange(true)) qWarning("clips cannot be played: %s (%s)", why, program.constData());
        return nullptr;
    };
    if (!QFileInfo(helper).isAbsolute() || !QFileInfo(helper).isExecutable())
        return unavailable("the clip decoder helper is not installed");
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return unavailable(strerror(errno));
    // The helper's end goes to its descriptor 3; dup2 onto itself would keep close-on-exec.
    if (ends[1] == kClipDecoderSocket) {
        const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, kClipDecoderSocket + 1);
        close(ends[1]);
        ends[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kClipDecoderSocket);
    // Whatever signals the asking thread blocks, the helper blocks none.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = -1;
    const int failed =
        ends[1] < 0 ? EMFILE : posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (ends[1] >= 0) close(ends[1]);
    if (failed) {
        close(ends[0]);
        return unavailable(strerror(failed));
    }
    return std::make_unique<HelperClipDecoder>(pid, ends[0]);
}

}  // namespace wendlow::platform::libav
