/*
 * Polls a media player on a repeating timer and republishes its position and length as signals,
 * and passes play, pause and seek commands back to it. attach() starts the timer and detach()
 * cancels it; without a player, toggling and scrubbing do nothing. A scrub suspends the polling
 * until endScrub(), which restores the play state from before the drag.
 */
#include "views/clips/ClipPlayerModel.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {
constexpr std::chrono::milliseconds kTickInterval{33};  // 30 updates a second
}

ClipPlayerModel::ClipPlayerModel(QObject* parent) : QObject(parent) {}

ClipPlayerModel::~ClipPlayerModel() { detach(); }

// Detaching first keeps a second attach from leaving two timers running. The state is set to
// playing without calling play(), so the player is expected to be running already; a null player
// gets no timer.
void ClipPlayerModel::attach(platform::MediaPlayer* player) {
    detach();
    player_ = player;
    setIsPlaying(true);
    if (!player) return;
    observerScheduler_ = platform::Platform::current().scheduler;
    // The timer is tied to this model: it ends with the model and never keeps it alive.
    observer_ = observerScheduler_->every(kTickInterval, [this] { tick(); }, this);
}

void ClipPlayerModel::detach() {
    if (observer_ != 0 && observerScheduler_) observerScheduler_->cancel(observer_);
    observer_ = 0;
    observerScheduler_ = nullptr;
    player_ = nullptr;
}

void ClipPlayerModel::tick() {
    // During a scrub the dragged time stands; the player's position would pull the scrubber back.
    if (isScrubbing_ || !player_) return;
    refreshDuration();
    const double t = player_->position();
    setCurrentTime(std::isfinite(t) ? t : 0.0);
}

void ClipPlayerModel::refreshDuration() {
    const double d = player_ ? player_->duration() : 0.0;
    if (d > 0 && std::isfinite(d) && d != duration_) {
        duration_ = d;
        emit durationChanged();
    }
}

void ClipPlayerModel::togglePlayback() {
    if (!player_) return;
    if (isPlaying_)
        player_->pause();
    else
        player_->play();
    setIsPlaying(!isPlaying_);
}

void ClipPlayerModel::scrub(double fraction) {
    if (!player_) return;
    refreshDuration();
    if (!isScrubbing_) {
        setIsScrubbing(true);
        // isPlaying_ itself stays as it was, so the button keeps its symbol while the player is
        // paused for the drag.
        resumeAfterScrub_ = isPlaying_;
        player_->pause();
    }
    setCurrentTime(fraction * duration_);
    player_->seek(currentTime_);
}

void ClipPlayerModel::endScrub() {
    if (isScrubbing_ && player_) {
        setIsScrubbing(false);
        if (resumeAfterScrub_) player_->play();
        setIsPlaying(resumeAfterScrub_);
        return;
    }
    setIsScrubbing(false);
}

double ClipPlayerModel::progress() const {
    // Written as !(x > 0) so that NaN is caught along with zero and negative lengths.
    if (!(duration_ > 0) || !std::isfinite(duration_) || !std::isfinite(currentTime_)) return 0;
    return std::clamp(currentTime_ / duration_, 0.0, 1.0);
}

QString ClipPlayerModel::formatClipTime(double seconds) {
    const double whole = std::isfinite(seconds) ? std::max(0.0, std::floor(seconds)) : 0.0;
    const long long total = static_cast<long long>(whole);
    return QString::asprintf("%lld:%02lld", total / 60, total % 60);
}

QString ClipPlayerModel::clipTimeText(double current, double duration) {
    const double d = (std::isfinite(duration) && duration >= 0) ? duration : 0.0;
    double c = std::isfinite(current) ? current : 0.0;
    // With 9.7 of 9.7 s the result is "0:09 / 0:10": the position is cut down to whole seconds,
    // the length rounded.
    c = std::min(std::max(c, 0.0), d);
    return formatClipTime(c) + QStringLiteral(" / ") + formatClipTime(std::round(d));
}

double ClipPlayerModel::dragFraction(double x, double width) {
    if (!std::isfinite(x) || !(width > 0)) return 0;
    // At width 200, x = 50 gives 0.25 and x = -10 gives 0.
    return std::clamp(x / width, 0.0, 1.0);
}

void ClipPlayerModel::setCurrentTime(double value) {
    currentTime_ = value;
    emit currentTimeChanged();
}

void ClipPlayerModel::setIsPlaying(bool value) {
    isPlaying_ = value;
    emit isPlayingChanged();
}

void ClipPlayerModel::setIsScrubbing(bool value) {
    isScrubbing_ = value;
    emit isScrubbingChanged();
}

}  // namespace wendlow

#include "moc_ClipPlayerModel.cpp"
