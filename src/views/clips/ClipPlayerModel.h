#pragma once

#include "platform/MediaPlayer.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace wendlow {

// Follows and steers one clip's player for a control bar: the time, the duration and the
// play state, published 30 times a second while attached. The player is held weakly; the
// video view that owns it attaches and detaches the model.
class ClipPlayerModel : public QObject {
    Q_OBJECT
public:
    explicit ClipPlayerModel(QObject* parent = nullptr);
    ~ClipPlayerModel() override;

    double currentTime() const { return currentTime_; }
    double duration() const { return duration_; }
    bool isPlaying() const { return isPlaying_; }
    bool isScrubbing() const { return isScrubbing_; }
    platform::MediaPlayer* player() const { return player_; }
    bool isObserving() const { return observer_ != 0; }

    void attach(platform::MediaPlayer* player);
    void detach();
    void togglePlayback();
    void scrub(double fraction);
    void endScrub();
    void refreshDuration();

    // The scrubber's filled share: the time over the duration in 0…1, 0 while unknown.
    double progress() const;

    // One "m:ss" value.
    static QString formatClipTime(double seconds);
    // "position / length", the position held to the length, the length rounded.
    static QString clipTimeText(double current, double duration);
    // Where a drag at `x` across a bar `width` wide seeks to, in 0…1.
    static double dragFraction(double x, double width);

signals:
    void currentTimeChanged();
    void durationChanged();
    void isPlayingChanged();
    void isScrubbingChanged();

private:
    void setCurrentTime(double value);
    void setIsPlaying(bool value);
    void setIsScrubbing(bool value);
    void tick();

    double currentTime_ = 0;
    double duration_ = 0;
    bool isPlaying_ = true;
    bool isScrubbing_ = false;
    QPointer<platform::MediaPlayer> player_;
    platform::Scheduler::TimerId observer_ = 0;
    platform::Scheduler* observerScheduler_ = nullptr;
    bool resumeAfterScrub_ = false;
};

}  // namespace wendlow
