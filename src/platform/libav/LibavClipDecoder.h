#pragma once

#include <memory>

namespace wendlow::platform::libav {

// The video stream of one local file over FFmpeg's libraries, decoded a frame at a time and
// scaled once, straight from the decoder's planes to the size it is drawn at. Only the clip
// decoder helper links it (helper/main.cpp), so the app itself never maps FFmpeg.
class LibavClipDecoder final {
public:
    LibavClipDecoder();
    ~LibavClipDecoder();

    bool open(const char* path);
    int width() const;
    int height() const;
    double duration() const;
    bool next();
    void setPassesOverUnreferenced(bool pass);
    double time() const;
    bool seek(double seconds);

    // The current frame at `width` x `height` as opaque RGB32 (BGRA bytes, alpha 255) into
    // `pixels`, rows `stride` bytes apart. The buffer holds the size rounded up to even numbers
    // (4:2:0 planes need them, see `even`). False before the first frame.
    bool draw(unsigned char* pixels, int stride, int width, int height);

    static int even(int length) { return (length + 1) & ~1; }

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace wendlow::platform::libav
