#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <QList>

#include <memory>
#include <optional>

namespace wendlow::platform::libav {

// The video stream of one local file, decoded a frame at a time on one thread and scaled
// once, straight from the decoder's planes to the size it is drawn at. Not thread-safe: one
// thread uses it at a time.
//
// The decoding happens in a helper process of the app's own (`wendlow-clip-decoder`), one per
// decoder, started with it and ended with it: FFmpeg's libraries and the ninety others they
// bring would cost the app about 16 MB, and unloaded they leave several megabytes behind (some
// of them can never be unloaded), while most runs never play a clip, or stop playing them.
class ClipDecoder {
public:
    virtual ~ClipDecoder() = default;

    // A new decoder with its helper started; null when the helper cannot be started (every
    // clip then behaves as a file that cannot be read). Any thread may ask.
    static std::unique_ptr<ClipDecoder> load();

    // False when the file cannot be read or holds no video this build can decode.
    virtual bool open(const QString& path) = 0;
    virtual QSize size() const = 0;
    // Seconds; 0 when the file does not say.
    virtual double duration() const = 0;

    // The next frame; false at the end of the stream or on an error (a helper that ended, too).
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
    // opaque RGB32; null before the first frame. It may outlive the decoder and its helper.
    virtual QImage image(QSize size) = 0;

    // A frame made ahead of its time: its picture (as image() makes it), its time, and whether
    // the clip started again before it.
    struct Shown {
        QImage image;
        double time = 0;
        bool looped = false;
    };
    // Decodes on to the next frames to show and draws each at `size`, all in one exchange with
    // the helper: each frame at least `gap` seconds after the one before it (the first after
    // `after`, when given), starting the clip again at its end. At most `count`, and no more
    // than the pictures free for that size allow (those held by nobody, within a budget of
    // shared memory); fewer when the stream breaks. Frames still held are never drawn over.
    virtual QList<Shown> ahead(QSize size, int count, double gap, std::optional<double> after) = 0;
    // How many frames of `size` can be held at once: the free pictures ahead() draws into,
    // the ones made ahead and waiting, and the one shown.
    static int picturesFor(QSize size);
};

}  // namespace wendlow::platform::libav
