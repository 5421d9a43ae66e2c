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

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace {

using namespace wendlow::platform::libav;

// A picture the app made and shares: its memory mapped here too.
struct Picture {
    void* at = MAP_FAILED;
    size_t bytes = 0;
};

// The next request, with the path of an Open and the descriptor that came with it (-1 when
// none did); false once the app is gone.
bool receive(ClipDecoderRequest& request, std::string& path, int& fd) {
    char buffer[sizeof(ClipDecoderRequest) + PATH_MAX];
    iovec part{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do got = recvmsg(kClipDecoderSocket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    fd = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); got > 0 && c; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    if (got < ssize_t(sizeof request)) {
        if (fd >= 0) close(fd);
        return false;
    }
    std::memcpy(&request, buffer, sizeof request);
    // A path too long for the buffer is no path at all: its open fails.
    if (message.msg_flags & MSG_TRUNC) path.clear();
    else path.assign(buffer + sizeof request, size_t(got) - sizeof request);
    return true;
}

bool draw(LibavClipDecoder& decoder, std::array<Picture, kClipDecoderSlots>& pictures,
          const ClipDecoderRequest& request, int fd) {
    if (request.slot < 0 || request.slot >= kClipDecoderSlots) {
        if (fd >= 0) close(fd);
        return false;
    }
    Picture& picture = pictures[size_t(request.slot)];
    if (fd >= 0) {
        if (picture.at != MAP_FAILED) munmap(picture.at, picture.bytes);
        picture = Picture{};
        void* at = request.bytes > 0 ? mmap(nullptr, request.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                     : MAP_FAILED;
        close(fd);
        if (at == MAP_FAILED) return false;
        picture.at = at;
        picture.bytes = request.bytes;
    }
    if (picture.at == MAP_FAILED || request.width <= 0 || request.height <= 0) return false;
    // The picture must hold the frame's even size at its stride.
    const int64_t evenWidth = LibavClipDecoder::even(request.width);
    const int64_t evenHeight = LibavClipDecoder::even(request.height);
    if (request.stride < evenWidth * 4 || uint64_t(request.stride) * uint64_t(evenHeight) > picture.bytes) return false;
    return decoder.draw(static_cast<unsigned char*>(picture.at), request.stride, request.width, request.height);
}

}  // namespace

int main() {
    // Nothing of the app's but the socket is wanted here.
    close_range(kClipDecoderSocket + 1, ~0U, 0);
    LibavClipDecoder decoder;
    std::array<Picture, kClipDecoderSlots> pictures;
    ClipDecoderRequest request;
    std::string path;
    int fd = -1;
    while (receive(request, path, fd)) {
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
            answer.ok = draw(decoder, pictures, request, fd);
            fd = -1;
            break;
        }
        if (fd >= 0) close(fd);
        answer.time = decoder.time();
        if (send(kClipDecoderSocket, &answer, sizeof answer, MSG_NOSIGNAL) != ssize_t(sizeof answer)) break;
    }
    return 0;
}
