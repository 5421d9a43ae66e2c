#pragma once

#include <cstdint>

// What the app and the clip decoder helper (helper/main.cpp) say to each other over their
// socket: one request, one answer, each a single message of a fixed layout. Both sides are built
// from the same source, so no version is exchanged.
namespace wendlow::platform::libav {

// Pictures a decoder draws into at most; the app reuses one nobody holds any more.
constexpr int kClipDecoderSlots = 12;
// Frames one Ahead request makes at most.
constexpr int kClipDecoderMostAhead = 8;

enum class ClipDecoderOp : int32_t {
    Open,      // the path follows the request in the same message
    Next,
    Seek,      // to `seconds`
    PassOver,  // passes over unreferenced frames while `flag` is set
    Draw,      // the current frame at width x height into picture `slot`; a picture's memory
               // (a memfd of `bytes`, rows `stride` apart) comes with the first draw into it
    Ahead,     // decodes on to the next `count` frames to show and draws them at width x height
               // into the pictures numbered in `pictures[0…count)`, in order: each frame at least `seconds` after
               // the one before it, the first after `after` when `flag` is set (frames closer
               // than that are passed over undrawn); at the end of the clip it starts again.
               // Pictures whose bit is set in `fresh` come with their memory, in slot order.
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
    double after = 0;
    int32_t count = 0;
    int32_t fresh = 0;
    int32_t pictures[kClipDecoderMostAhead] = {};
};

struct ClipDecoderAnswer {
    int32_t ok = 0;
    int32_t width = 0;     // the clip's size, after Open
    int32_t height = 0;
    double duration = 0;   // after Open
    double time = 0;       // the current frame's, after every request
    // After Ahead: the frames drawn (fewer than asked when the stream broke), their times, and
    // a bit for each that the clip started again before it.
    int32_t made = 0;
    int32_t looped = 0;
    double times[kClipDecoderMostAhead] = {};
};

// The file descriptor the helper reads its requests from.
constexpr int kClipDecoderSocket = 3;

}  // namespace wendlow::platform::libav
