#pragma once

#include "platform/MediaPlayer.h"
#include "platform/FrameTicker.h"

#include <QList>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QThread;

namespace wendlow::platform::libav {

class ClipDecoder;

// A player over FFmpeg's libraries: one thread per player has the next frames to show made
// ahead of their time, several in one exchange with its decoder, each scaled straight to the
// size it is drawn at, so nothing on the main thread touches a full-size frame; the ticker
// shared by all players hands each out when it is due, and the thread wakes again only when
// few are left. It has no audio at all. Paused, the thread sleeps until told otherwise.
class LibavMediaPlayer final : public MediaPlayer {
    Q_OBJECT
public:
    explicit LibavMediaPlayer(std::shared_ptr<FrameTicker> ticker);
    ~LibavMediaPlayer() override;

    void open(const QUrl& file) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double position() const override;
    double duration() const override;
    void seek(double seconds) override;
    QImage currentFrame() const override;
    void setFrameSize(QSize size) override;

    // Frames a second a clip is shown at when drawn at `size` (empty: its own size): at half
    // its width or less (a card, not the lightbox), 15, where the difference does not show and
    // each frame shown costs a scale and a repaint; else every frame, up to 30.
    static int shownRate(QSize size, QSize clip);

private:
    using Clock = FrameTicker::Clock;
    void stopThread();
    void run(std::unique_ptr<ClipDecoder> decoder);
    void publish(QImage image, double time);
    void followTicker();
    void take(Clock::time_point at);
    // When the first frame made ahead is due; max when none is.
    Clock::time_point nextDue() const;

    // A frame made ahead, waiting for its tick.
    struct Ready {
        QImage image;
        double time = 0;
        Clock::time_point due;
    };
    // Shared with the decoding thread, under mutex_.
    struct Shared {
        bool playing = false;
        bool quit = false;
        bool redraw = false;         // the current frame is wanted again at the new size
        std::optional<double> seekTo;
        QSize frameSize;
        int rate = FrameTicker::kMostRate;
        std::deque<Ready> ready;     // in the order they show
        int lowWater = 1;            // the thread makes more once no more than this many wait
        bool timed = false;          // `base` holds: the wall time at which the clip's time 0 shows
        Clock::time_point base;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Shared shared_;
    std::thread thread_;

    // Main thread only.
    std::shared_ptr<FrameTicker> ticker_;
    QImage image_;
    QSize clipSize_;
    double position_ = 0;
    double duration_ = 0;
    int openings_ = 0;  // files opened so far: what the decoding thread tells is for the last
};

class LibavMedia final : public Media {
public:
    LibavMedia() = default;
    ~LibavMedia() override;

    bool isAvailable() const override { return true; }
    std::unique_ptr<MediaPlayer> createPlayer() override;
    // Frames are made one after another on a thread of their own, which ends with the last.
    void frameAt(const QUrl& file, double seconds, QSize maxSize, std::function<void(QImage)> done,
                 QObject* context = nullptr) override;
    FrameTicker* frameTicker() override;

    // The frame at `seconds` of the file at `path` scaled to fit `maxSize` (aspect kept), on
    // the calling thread; null when the file has none.
    static QImage grabFrame(ClipDecoder& decoder, const QString& path, double seconds, QSize maxSize);

private:
    struct FrameRequest {
        QUrl file;
        double seconds = 0;
        QSize maxSize;
        std::function<void(QImage)> done;
        QPointer<QObject> guard;
        bool hasContext = false;
    };
    void grabFrames();

    std::mutex requestsMutex_;
    std::deque<FrameRequest> requests_;
    bool grabbing_ = false;  // a thread makes the frames asked for
    QList<QPointer<QThread>> threads_;
    std::shared_ptr<FrameTicker> ticker_;  // made when first wanted, on the main thread
};

}  // namespace wendlow::platform::libav
