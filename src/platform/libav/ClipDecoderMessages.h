#pragma once

#include <cstdint>

// What the app and the clip decoder helper (helper/main.cpp) say to each other over their
// socket: one request, one answer, each a single message of a fixed layout. Both sides are built
// from the same source, so no version is exchanged.
namespace wendlow::platform::libav {

enum class ClipDecoderOp : int32_t {
    Open,      // the path follows the request in the same message
    Next,
    Seek,      // to `seconds`
    PassOver,  // passes over unreferenced frames while `flag` is set
    Draw,      // the current frame at width x height into picture `slot`; a picture's memory
               // (a memfd of `bytes`, rows `stride` apart) comes with the first draw into it
};

struct ClipDecoderRequest {
    ClipDecoderOp op = ClipDecoderOp::Next;
    int32_t flag = 0;
    int32_t slot = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint64_t bytes = 0;
    double seconds = 0;
};

struct ClipDecoderAnswer {
    int32_t ok = 0;
    int32_t width = 0;     // the clip's size, after Open
    int32_t height = 0;
    double duration = 0;   // after Open
    double time = 0;       // the current frame's, after every request
};

// Pictures a decoder draws into at most; the app reuses one nobody holds any more.
constexpr int kClipDecoderSlots = 3;
// The file descriptor the helper reads its requests from.
constexpr int kClipDecoderSocket = 3;

}  // namespace wendlow::platform::libav
