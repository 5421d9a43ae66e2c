#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace wendlow::platform::libav {

// The video stream of one local file, decoded a frame at a time on one thread and scaled
// once, straight from the decoder's planes to the size it is drawn at. Not thread-safe: one
// thread uses it at a time.
//
// The decoding lives in a module of its own, loaded when the first clip opens and closed when
// the last decoder goes: FFmpeg's libraries and the ninety others they bring cost the app about
// 16 MB of memory from its start, and most runs never play a clip, or stop playing them.
class ClipDecoder {
public:
    virtual ~ClipDecoder() = default;

    // A new decoder, which keeps the module open while it lives; null when the module cannot
    // be loaded (every clip then behaves as a file that cannot be read). Any thread may ask.
    static std::unique_ptr<ClipDecoder> load();

    // False when the file cannot be read or holds no video this build can decode.
    virtual bool open(const QString& path) = 0;
    virtual QSize size() const = 0;
    // Seconds; 0 when the file does not say.
    virtual double duration() const = 0;

    // The next frame; false at the end of the stream or on an error.
    virtual bool next() = 0;
    // While set, frames no other frame is decoded from are passed over undecoded: fewer frames
    // a second, for a clip drawn too small for the difference to show.
    virtual void setPassesOverUnreferenced(bool pass) = 0;
    // The current frame's time in seconds from the start.
    virtual double time() const = 0;
    // Goes back to the first frame that starts at or before `seconds` and decodes on until
    // the frame that shows at `seconds`; false when nothing could be decoded.
    virtual bool seek(double seconds) = 0;

    // The current frame scaled to `size` (the clip's own when empty, never larger), made
    // opaque RGB32; null before the first frame. It may outlive the decoder and the module.
    virtual QImage image(QSize size) = 0;
};

}  // namespace wendlow::platform::libav
