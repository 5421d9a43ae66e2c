#pragma once

#include "platform/MediaPlayer.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QList>
#include <QPointer>

namespace wendlow::platform::sim {

class SimMedia;

// A player on the scheduler's clock: the position advances while it plays and wraps at the
// end. It decodes nothing; its frames are plain pictures of the position.
class SimMediaPlayer final : public MediaPlayer {
    Q_OBJECT
public:
    SimMediaPlayer(SimMedia* media, Scheduler* scheduler);

    void open(const QUrl& file) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override { return playing_; }
    double position() const override;
    double duration() const override { return duration_; }
    void seek(double seconds) override;
    QImage currentFrame() const override;
    void setFrameSize(QSize size) override { frameSize_ = size; }

    // --- driving API ---
    QUrl file() const { return file_; }
    QSize frameSize() const { return frameSize_; }
    bool failed() const { return failed_; }
    // Every seek asked for, in order.
    const QList<double>& seeks() const { return seeks_; }
    int playCount() const { return playCount_; }
    int pauseCount() const { return pauseCount_; }

private:
    SimMedia* media_;
    Scheduler* scheduler_;
    QUrl file_;
    bool failed_ = false;
    bool playing_ = false;
    double duration_ = 0;
    double base_ = 0;            // position when playback last started or the last seek
    std::int64_t startedMs_ = 0; // clock when playback last started
    QList<double> seeks_;
    QSize frameSize_;
    int playCount_ = 0;
    int pauseCount_ = 0;
};

// Players and frames without decoding. A file plays when it exists on disk and the failure
// switch is off; its duration comes from the table (else the default), told on the turn
// after it is opened, as a real file's is.
class SimMedia final : public Media {
public:
    explicit SimMedia(Scheduler* scheduler = nullptr) : scheduler_(scheduler) {}
    void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }

    bool isAvailable() const override { return available_; }
    std::unique_ptr<MediaPlayer> createPlayer() override;
    void frameAt(const QUrl& file, double seconds, QSize maxSize, std::function<void(QImage)> done,
                 QObject* context = nullptr) override;

    // --- driving API ---
    void setAvailable(bool available) { available_ = available; }
    void setDuration(const QString& path, double seconds) { durations_.insert(path, seconds); }
    void setDefaultDuration(double seconds) { defaultDuration_ = seconds; }
    // While on, every file fails to open and every frame fails.
    void setFailing(bool failing) { failing_ = failing; }
    // Players made so far that still exist, oldest first.
    QList<SimMediaPlayer*> players() const;
    // Frames asked for, by local path.
    int frameRequests(const QString& path) const { return frameRequests_.value(path); }

    // Whether `file` plays, and its duration.
    bool playable(const QUrl& file) const;
    double durationOf(const QUrl& file) const;

private:
    Scheduler* scheduler_;
    bool available_ = true;
    bool failing_ = false;
    double defaultDuration_ = 8.0;
    QHash<QString, double> durations_;
    QHash<QString, int> frameRequests_;
    QList<QPointer<SimMediaPlayer>> players_;
};

}  // namespace wendlow::platform::sim
