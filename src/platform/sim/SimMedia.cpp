/*
 * Plays files without decoding them: positions come from the scheduler's clock and pictures are a
 * flat hue derived from the position. SimMedia decides which files play and for how long, and its
 * players ask it when they open one. Durations and requested frames arrive through posted calls,
 * so the scheduler must be set before either is used.
 */
#include "platform/sim/SimMedia.h"

#include <QColor>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace wendlow::platform::sim {

namespace {

// The hue turns 36 degrees a second and repeats after ten: 2.5 s and 12.5 s both give 90.
QImage pictureAt(double seconds, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A hue per second, so a test or a screenshot can tell positions apart.
    image.fill(QColor::fromHsv(static_cast<int>(std::floor(seconds * 36.0)) % 360, 160, 200));
    return image;
}

}  // namespace

SimMediaPlayer::SimMediaPlayer(SimMedia* media, Scheduler* scheduler) : media_(media), scheduler_(scheduler) {}

void SimMediaPlayer::open(const QUrl& file) {
    file_ = file;
    playing_ = false;
    base_ = 0;
    // Stays 0 until the posted call runs; until then currentFrame is empty and position does not
    // wrap.
    duration_ = 0;
    failed_ = !media_->playable(file);
    if (failed_) return;
    const double length = media_->durationOf(file);
    QPointer<SimMediaPlayer> self(this);
    scheduler_->post([self, length] {
        // A later open may have failed before this turn; its zero duration must then stay.
        if (!self || self->failed_) return;
        self->duration_ = length;
        emit self->durationChanged();
        emit self->frameChanged();
    }, this);
}

void SimMediaPlayer::play() {
    ++playCount_;
    if (playing_ || failed_) return;
    playing_ = true;
    startedMs_ = scheduler_->monotonicMs();
}

void SimMediaPlayer::pause() {
    ++pauseCount_;
    if (!playing_) return;
    // Must come before playing_ is cleared, because position adds the elapsed time only while
    // playing.
    base_ = position();
    playing_ = false;
}

double SimMediaPlayer::position() const {
    if (failed_) return 0;
    double p = base_;
    if (playing_) p += (scheduler_->monotonicMs() - startedMs_) / 1000.0;
    // In an 8 s clip, base 6 plus 5 s played gives 11, which wraps to 3. Exactly 8 reads as 0.
    if (duration_ > 0) p = std::fmod(p, duration_);
    return p;
}

void SimMediaPlayer::seek(double seconds) {
    seeks_.append(seconds);
    if (failed_) return;
    // With the duration still unknown, only the lower bound applies.
    base_ = std::max(0.0, duration_ > 0 ? std::min(seconds, duration_) : seconds);
    startedMs_ = scheduler_->monotonicMs();
    emit frameChanged();
}

QImage SimMediaPlayer::currentFrame() const {
    if (failed_ || duration_ <= 0) return {};
    // The clip is 160 × 90; a frame size asked for is given when it is smaller.
    const QSize clip(160, 90);
    return pictureAt(position(), frameSize_.isEmpty() ? clip : frameSize_.boundedTo(clip));
}

std::unique_ptr<MediaPlayer> SimMedia::createPlayer() {
    auto player = std::make_unique<SimMediaPlayer>(this, scheduler_);
    players_.append(player.get());
    return player;
}

QList<SimMediaPlayer*> SimMedia::players() const {
    QList<SimMediaPlayer*> alive;
    for (const auto& p : players_)
        if (p) alive.append(p);
    return alive;
}

bool SimMedia::playable(const QUrl& file) const {
    if (!available_ || failing_ || !file.isLocalFile()) return false;
    return QFileInfo(file.toLocalFile()).isFile();
}

double SimMedia::durationOf(const QUrl& file) const {
    return durations_.value(file.toLocalFile(), defaultDuration_);
}

void SimMedia::frameAt(const QUrl& file, double seconds, QSize maxSize, std::function<void(QImage)> done,
                       QObject* context) {
    // Counted before the checks, so failed requests count too.
    frameRequests_[file.toLocalFile()] += 1;
    QImage image;
    if (playable(file) && seconds <= durationOf(file))
        image = pictureAt(seconds, QSize(1920, 1080).scaled(maxSize, Qt::KeepAspectRatio));
    // A null guard alone cannot tell a destroyed context, which drops the callback, from none
    // given, which still gets it.
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    scheduler_->post([done = std::move(done), image, guard, hasContext] {
        if (hasContext && !guard) return;
        done(image);
    });
}

}  // namespace wendlow::platform::sim

#include "moc_SimMedia.cpp"
