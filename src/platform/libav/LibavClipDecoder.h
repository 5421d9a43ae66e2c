#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace wendlow::platform::libav {

// The video stream of one local file, decoded a frame at a time on one thread and scaled
// once, straight from the decoder's planes to the size it is drawn at. Not thread-safe: one
// thread uses it at a time.
class ClipDecoder {
public:
    ClipDecoder();
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // False when the file cannot be read or holds no video this build can decode.
    bool open(const QString& path);
    QSize size() const;
    // Seconds; 0 when the file does not say.
    double duration() const;

    // The next frame; false at the end of the stream or on an error.
    bool next();
    // The current frame's time in seconds from the start.
    double time() const;
    // Goes back to the first frame that starts at or before `seconds` and decodes on until
    // the frame that shows at `seconds`; false when nothing could be decoded.
    bool seek(double seconds);

    // The current frame scaled to `size` (the clip's own when empty, never larger), made
    // opaque RGB32; null before the first frame.
    QImage image(QSize size);

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace wendlow::platform::libav
