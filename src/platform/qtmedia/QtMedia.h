#pragma once

#include "platform/MediaPlayer.h"
#include "platform/YuvFrameScaler.h"

#include <QList>
#include <QMediaPlayer>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

class QThread;

namespace wendlow::platform::qtmedia {

// A player over Qt Multimedia: no audio output is ever set, so nothing is heard; the
// frames come from a video sink.
class QtMediaPlayer final : public MediaPlayer {
    Q_OBJECT
public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;

    void open(const QUrl& file) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double position() const override;
    double duration() const override;
    void seek(double seconds) override;
    QImage currentFrame() const override;
    void setFrameSize(QSize size) override;

private:
    void convertFrame() const;

    // Declared before the player and its sink, so they outlive both.
    QVideoFrame frame_;
    QSize frameSize_;
    mutable QImage image_;   // frame_ at frameSize_, made when first drawn
    mutable bool imageStale_ = true;
    mutable YuvFrameScaler scaler_;
    QMediaPlayer player_;
    QVideoSink sink_;
};

class QtMedia final : public Media {
public:
    QtMedia() = default;
    ~QtMedia() override;

    bool isAvailable() const override { return true; }
    std::unique_ptr<MediaPlayer> createPlayer() override;
    // Each frame is made by a player of its own on a thread of its own.
    void frameAt(const QUrl& file, double seconds, QSize maxSize, std::function<void(QImage)> done,
                 QObject* context = nullptr) override;

    // The frame at `seconds`, on the calling thread (which runs an event loop meanwhile);
    // null when there is none within `timeoutMs`.
    static QImage grabFrame(const QUrl& file, double seconds, QSize maxSize, int timeoutMs = 10000);

private:
    QList<QPointer<QThread>> threads_;
};

}  // namespace wendlow::platform::qtmedia
