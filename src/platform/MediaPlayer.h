#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>

namespace wendlow::platform {

class FrameTicker;

// One video player: a local file, always muted and looping without end. Everything is
// called on the main thread; the player reports through its signals there.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    // Loads a local file. Nothing plays until play(); a file that cannot be played shows no
    // picture and reports no duration.
    virtual void open(const QUrl& file) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Position in seconds; wraps to the start at the end of the clip.
    virtual double position() const = 0;
    // Length in seconds; 0 until the file tells it.
    virtual double duration() const = 0;
    // Moves to `seconds` as exactly as the backend allows.
    virtual void seek(double seconds) = 0;
    // The latest video frame (null before the first one), at the frame size.
    virtual QImage currentFrame() const = 0;
    // The size the frames are drawn at, in pixels: each frame is then converted once, at that
    // size (never larger than the clip), when it is first asked for. Empty: the clip's size.
    virtual void setFrameSize(QSize size) = 0;

signals:
    // A new frame is ready to draw.
    void frameChanged();
    void durationChanged();
};

// Makes players and single frames of video files.
class Media {
public:
    virtual ~Media() = default;

    // False when no backend can play video here (every clip then behaves as a missing file).
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<MediaPlayer> createPlayer() = 0;

    // The frame at `seconds` into the file, scaled down to fit `maxSize` (aspect kept), made
    // off the main thread. `done` runs on the main queue with the image, or a null image when
    // the frame cannot be made; it is dropped when `context` is gone by then.
    virtual void frameAt(const QUrl& file, double seconds, QSize maxSize, std::function<void(QImage)> done,
                         QObject* context = nullptr) = 0;

    // The ticks the players' frames are shown on (main thread), for an animation beside a clip
    // to step on, so that its steps and the clip's frames are drawn in one repaint; none where
    // frames are not timed so (such an animation times itself).
    virtual FrameTicker* frameTicker() { return nullptr; }
};

}  // namespace wendlow::platform
