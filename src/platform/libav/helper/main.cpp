// The clip decoder helper: decodes one clip for the app, which starts it (ClipDecoder::load)
// with its end of a socket pair as descriptor 3 and asks for one thing at a time. FFmpeg's
// libraries and all they bring live here, so the app's own memory never holds them, and a file
// that breaks the decoder ends this process, not the app. It ends when the app closes the socket
// or goes.

#include "platform/libav/ClipDecoderMessages.h"
#include "platform/libav/LibavClipDecoder.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace wendlow::platform::libav;

// A picture the app made and shares: its memory mapped here too.
struct Picture {
    void* at = MAP_FAILED;
    size_t bytes = 0;
};

void closeAll(std::vector<int>& fds) {
    for (int fd : fds)
        if (fd >= 0) close(fd);
    fds.clear();
}

// The next request, with the path of an Open and the descriptors that came with it (none: an
// empty list); false once the app is gone.
bool receive(ClipDecoderRequest& request, std::string& path, std::vector<int>& fds) {
    char buffer[sizeof(ClipDecoderRequest) + PATH_MAX];
    iovec part{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kClipDecoderMostAhead)];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do got = recvmsg(kClipDecoderSocket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    fds.clear();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); got > 0 && c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            fds.push_back(fd);
        }
    }
    if (got < ssize_t(sizeof request)) {
        closeAll(fds);
        return false;
    }
    std::memcpy(&request, buffer, sizeof request);
    // A path too long for the buffer is no path at all: its open fails.
    if (message.msg_flags & MSG_TRUNC) path.clear();
    else path.assign(buffer + sizeof request, size_t(got) - sizeof request);
    return true;
}

// Maps the memory of picture `slot` that came with a request (the app made it), in place of
// what the slot held before.
bool adopt(Picture& picture, uint64_t bytes, int fd) {
    if (picture.at != MAP_FAILED) munmap(picture.at, picture.bytes);
    picture = Picture{};
    void* at = bytes > 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (at == MAP_FAILED) return false;
    picture.at = at;
    picture.bytes = bytes;
    return true;
}

// Draws the current frame into picture `slot` at the request's size and stride.
bool drawInto(LibavClipDecoder& decoder, Picture& picture, const ClipDecoderRequest& request) {
    if (picture.at == MAP_FAILED || request.width <= 0 || request.height <= 0) return false;
    // The picture must hold the frame's even size at its stride.
    const int64_t evenWidth = LibavClipDecoder::even(request.width);
    const int64_t evenHeight = LibavClipDecoder::even(request.height);
    if (request.stride < evenWidth * 4 || uint64_t(request.stride) * uint64_t(evenHeight) > picture.bytes) return false;
    return decoder.draw(static_cast<unsigned char*>(picture.at), request.stride, request.width, request.height);
}

bool validSlot(int32_t slot) { return slot >= 0 && slot < kClipDecoderSlots; }

bool draw(LibavClipDecoder& decoder, std::array<Picture, kClipDecoderSlots>& pictures,
          const ClipDecoderRequest& request, std::vector<int>& fds) {
    if (!validSlot(request.slot)) return false;
    Picture& picture = pictures[size_t(request.slot)];
    if (!fds.empty()) {
        const int fd = fds.front();
        fds.erase(fds.begin());
        if (!adopt(picture, request.bytes, fd)) return false;
    }
    return drawInto(decoder, picture, request);
}

// The next frame to show: decoded on past those closer than `gap` to the last one shown (when
// any was), starting the clip again at its end. False when nothing more can be decoded.
bool nextToShow(LibavClipDecoder& decoder, bool anyShown, double shownAt, double gap, bool& looped) {
    looped = false;
    for (;;) {
        if (!decoder.next()) {
            // A clip whose start cannot be decoded again ends here, not in a loop of seeks.
            if (looped || !decoder.seek(0)) return false;
            looped = true;
        }
        const double time = decoder.time();
        if (anyShown && time > shownAt && time - shownAt < gap) continue;
        return true;
    }
}

// Makes the frames an Ahead request asks for; returns how many.
int ahead(LibavClipDecoder& decoder, std::array<Picture, kClipDecoderSlots>& pictures,
          const ClipDecoderRequest& request, std::vector<int>& fds, ClipDecoderAnswer& answer) {
    const int count = request.count < 0 ? 0 : std::min(request.count, kClipDecoderMostAhead);
    // Every slot named must be one of the decoder's, and each fresh one must have come with its
    // memory, before anything is drawn.
    size_t freshCount = 0;
    for (int i = 0; i < count; ++i) {
        if (!validSlot(request.pictures[i])) return 0;
        if (request.fresh & (1 << i)) ++freshCount;
    }
    if (freshCount != fds.size()) return 0;
    size_t nextFd = 0;
    for (int i = 0; i < count; ++i) {
        if (!(request.fresh & (1 << i))) continue;
        const int fd = fds[nextFd];
        fds[nextFd++] = -1;
        if (!adopt(pictures[size_t(request.pictures[i])], request.bytes, fd)) {
            for (size_t j = nextFd; j < fds.size(); ++j) close(fds[j]);
            fds.clear();
            return 0;
        }
    }
    fds.clear();
    bool anyShown = request.flag != 0;
    double shownAt = request.after;
    int made = 0;
    for (int i = 0; i < count; ++i) {
        bool looped = false;
        if (!nextToShow(decoder, anyShown, shownAt, request.seconds, looped)) break;
        if (!drawInto(decoder, pictures[size_t(request.pictures[i])], request)) break;
        answer.times[made] = decoder.time();
        if (looped) answer.looped |= 1 << made;
        ++made;
        anyShown = true;
        shownAt = decoder.time();
    }
    return made;
}

}  // namespace

int main() {
    // Nothing of the app's but the socket is wanted here.
    close_range(kClipDecoderSocket + 1, ~0U, 0);
    LibavClipDecoder decoder;
    std::array<Picture, kClipDecoderSlots> pictures;
    ClipDecoderRequest request;
    std::string path;
    std::vector<int> fds;
    while (receive(request, path, fds)) {
        ClipDecoderAnswer answer;
        switch (request.op) {
        case ClipDecoderOp::Open:
            answer.ok = !path.empty() && path.find('\0') == std::string::npos && decoder.open(path.c_str());
            answer.width = decoder.width();
            answer.height = decoder.height();
            answer.duration = decoder.duration();
            break;
        case ClipDecoderOp::Next:
            answer.ok = decoder.next();
            break;
        case ClipDecoderOp::Seek:
            answer.ok = decoder.seek(request.seconds);
            break;
        case ClipDecoderOp::PassOver:
            decoder.setPassesOverUnreferenced(request.flag != 0);
            answer.ok = 1;
            break;
        case ClipDecoderOp::Draw:
            answer.ok = draw(decoder, pictures, request, fds);
            break;
        case ClipDecoderOp::Ahead:
            answer.made = ahead(decoder, pictures, request, fds, answer);
            answer.ok = answer.made > 0;
            break;
        }
        closeAll(fds);
        answer.time = decoder.time();
        if (send(kClipDecoderSocket, &answer, sizeof answer, MSG_NOSIGNAL) != ssize_t(sizeof answer)) break;
    }
    return 0;
}
