#include "platform/libav/LibavMedia.h"

#include "platform/libav/ClipDecoder.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace wendlow::platform::libav {

namespace {
// A frame this far behind its time is not caught up with: the clip goes on from it.
constexpr std::chrono::milliseconds kLate{200};
}  // namespace

LibavMediaPlayer::LibavMediaPlayer(std::shared_ptr<FrameTicker> ticker) : ticker_(std::move(ticker)) {}

LibavMediaPlayer::~LibavMediaPlayer() {
    ticker_->unfollow(this);
    stopThread();
}

int LibavMediaPlayer::shownRate(QSize size, QSize clip) {
    return !size.isEmpty() && size.width() * 2 <= clip.width() ? FrameTicker::kMostRate / 2 : FrameTicker::kMostRate;
}

void LibavMediaPlayer::stopThread() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        shared_.quit = true;
    }
    wake_.notify_all();
    thread_.join();
}

void LibavMediaPlayer::open(const QUrl& file) {
    ticker_->unfollow(this);
    stopThread();
    shared_ = Shared{};
    image_ = QImage();
    position_ = 0;
    duration_ = 0;
    clipSize_ = QSize();
    const int opening = ++openings_;
    if (!file.isLocalFile()) return;
    // The decoder's helper starts and reads the file on the decoding thread: a start loads
    // FFmpeg's libraries, tens of milliseconds (far more on a busy machine) the main thread
    // does not wait for. What the file says is told on a later turn, as the contract allows.
    thread_ = std::thread([this, opening, path = file.toLocalFile()] {
        std::unique_ptr<ClipDecoder> decoder = ClipDecoder::load();
        if (!decoder || !decoder->open(path)) return;
        QMetaObject::invokeMethod(this, [this, opening, duration = decoder->duration(), size = decoder->size()] {
            // Not for a file opened since.
            if (opening != openings_) return;
            duration_ = duration;
            clipSize_ = size;
            emit durationChanged();
        }, Qt::QueuedConnection);
        run(std::move(decoder));
    });
}

void LibavMediaPlayer::play() {
    {
        std::lock_guard lock(mutex_);
        shared_.playing = true;
    }
    wake_.notify_all();
    followTicker();
}

void LibavMediaPlayer::pause() {
    {
        std::lock_guard lock(mutex_);
        shared_.playing = false;
    }
    wake_.notify_all();
    ticker_->unfollow(this);
}

bool LibavMediaPlayer::isPlaying() const {
    std::lock_guard lock(mutex_);
    return shared_.playing;
}

double LibavMediaPlayer::position() const { return position_; }
double LibavMediaPlayer::duration() const { return duration_; }

void LibavMediaPlayer::seek(double seconds) {
    {
        std::lock_guard lock(mutex_);
        shared_.seekTo = seconds;
    }
    wake_.notify_all();
    // The frames after the seek's are timed anew.
    ticker_->rearm();
}

QImage LibavMediaPlayer::currentFrame() const { return image_; }

void LibavMediaPlayer::setFrameSize(QSize size) {
    {
        std::lock_guard lock(mutex_);
        if (size == shared_.frameSize) return;
        shared_.frameSize = size;
        shared_.rate = shownRate(size, clipSize_);
        shared_.redraw = true;
    }
    wake_.notify_all();
    followTicker();
    ticker_->rearm();
    // At once, from the frame in hand; the decoder sends it again at the new size.
    const QSize target = size.isEmpty() ? clipSize_ : size.boundedTo(clipSize_);
    if (!image_.isNull() && !target.isEmpty() && image_.size() != target)
        image_ = image_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void LibavMediaPlayer::followTicker() {
    int rate;
    {
        std::lock_guard lock(mutex_);
        if (!shared_.playing || !thread_.joinable()) return;
        rate = shared_.rate;
    }
    ticker_->follow(this, rate, [this](Clock::time_point at) { take(at); }, [this] { return nextDue(); });
}

LibavMediaPlayer::Clock::time_point LibavMediaPlayer::nextDue() const {
    std::lock_guard lock(mutex_);
    // Frames about to be dropped (a seek, a new size) or none made yet: not known.
    if (shared_.ready.empty() || shared_.seekTo || shared_.redraw) return Clock::time_point::max();
    return shared_.ready.front().due;
}

void LibavMediaPlayer::take(Clock::time_point at) {
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        std::deque<Ready>& ready = shared_.ready;
        if (ready.empty()) return;
        // Frames left waiting through a pause or a hold-up: the first shows now, the ones after
        // it keep their spacing.
        if (at - ready.front().due > kLate) {
            const Clock::duration shift = at - ready.front().due;
            for (Ready& r : ready) r.due += shift;
            shared_.base += shift;
        }
        // Of several frames due (a late tick), the last shows.
        std::optional<Ready> shown;
        while (!ready.empty() && ready.front().due <= at + FrameTicker::kRounding) {
            shown = std::move(ready.front());
            ready.pop_front();
        }
        if (!shown) return;
        image_ = std::move(shown->image);
        position_ = shown->time;
        more = int(ready.size()) <= shared_.lowWater;
    }
    if (more) wake_.notify_all();  // the thread makes the next ones
    emit frameChanged();
}

void LibavMediaPlayer::publish(QImage image, double time) {
    if (image.isNull()) return;
    QMetaObject::invokeMethod(this, [this, image = std::move(image), time] {
        image_ = image;
        position_ = time;
        emit frameChanged();
    }, Qt::QueuedConnection);
}

// The decoding thread: sleeps while paused or while enough frames wait for their ticks; else has
// the next frames to show made ahead, in one exchange with the decoder, and times them on the
// ticks. Seeks and new sizes are shown at once. Decoding and scaling happen without the lock.
void LibavMediaPlayer::run(std::unique_ptr<ClipDecoder> decoder) {
    const auto seconds = [](double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
    const double length = decoder->duration();
    bool anyMade = false;      // since the start or the last seek
    double madeAt = 0;         // then the time of the frame last made
    bool broken = false;       // nothing more can be decoded until a seek
    bool passingOver = false;  // unreferenced frames are passed over undecoded

    std::unique_lock lock(mutex_);
    const auto show = [&](QSize size) {
        lock.unlock();
        QImage image = decoder->image(size);
        const double time = decoder->time();
        lock.lock();
        publish(std::move(image), time);
    };
    for (;;) {
        wake_.wait(lock, [&] {
            return shared_.quit || shared_.seekTo || shared_.redraw ||
                   (shared_.playing && !broken && int(shared_.ready.size()) <= shared_.lowWater);
        });
        if (shared_.quit) return;
        if (shared_.seekTo) {
            const double to = *shared_.seekTo;
            shared_.seekTo.reset();
            shared_.ready.clear();
            lock.unlock();
            const bool found = decoder->seek(to);
            lock.lock();
            broken = !found;
            shared_.timed = false;
            anyMade = false;
            if (found) show(shared_.frameSize);
            continue;
        }
        if (shared_.redraw) {
            shared_.redraw = false;
            // The frames made ahead are of the old size: the decoder's current frame is sent at
            // the new one, and the frames after it are made at that size.
            shared_.ready.clear();
            shared_.timed = false;
            show(shared_.frameSize);
            continue;
        }
        const int rate = shared_.rate;
        const QSize size = shared_.frameSize;
        const QSize clip = decoder->size();
        const int pictures = ClipDecoder::picturesFor(size.isEmpty() ? clip : size.boundedTo(clip));
        // With room for several, more are made while two still wait, so that a slow exchange
        // (a busy machine) never leaves a tick without its frame.
        shared_.lowWater = pictures >= 6 ? 2 : 1;
        // The first frame after a start, a seek or a new size comes at once, alone; then as many
        // as the pictures not held (the one shown, those waiting) allow.
        const int count = shared_.timed ? std::max(1, pictures - 1 - int(shared_.ready.size())) : 1;
        // Drawn small, only a frame in two or three is shown: those no other frame is made
        // from are not even decoded. A frame closer to the last one made than the rate's
        // interval (a little under it, for timestamps' rounding) is passed over unscaled.
        const bool passOver = rate < FrameTicker::kMostRate;
        const std::optional<double> after = anyMade ? std::optional<double>(madeAt) : std::nullopt;
        lock.unlock();
        if (passOver != passingOver) {
            decoder->setPassesOverUnreferenced(passOver);
            passingOver = passOver;
        }
        const QList<ClipDecoder::Shown> made = decoder->ahead(size, count, 1.0 / rate - 0.004, after);
        lock.lock();
        if (made.isEmpty()) {
            broken = true;
            continue;
        }
        anyMade = true;
        madeAt = made.last().time;
        if (shared_.quit || shared_.seekTo || shared_.redraw) continue;  // made for nothing
        const Clock::time_point now = Clock::now();
        for (const ClipDecoder::Shown& frame : made) {
            if (frame.looped) {
                if (length > 0) shared_.base += seconds(length);
                else shared_.timed = false;
            }
            // The first frame after a start, a seek or a stall shows at the next tick, and the
            // frames after it on the ticks of the rate.
            if (!shared_.timed || now - (shared_.base + seconds(frame.time)) > kLate) {
                shared_.base = FrameTicker::tickAtOrAfter(now, rate) - seconds(frame.time);
                shared_.timed = true;
            }
            shared_.ready.push_back(Ready{frame.image, frame.time, shared_.base + seconds(frame.time)});
        }
    }
}

LibavMedia::~LibavMedia() {
    {
        // Frames not started yet are not wanted any more; the one being made is waited for.
        std::lock_guard lock(requestsMutex_);
        requests_.clear();
    }
    for (const QPointer<QThread>& thread : threads_)
        if (thread) thread->wait();
}

FrameTicker* LibavMedia::frameTicker() {
    if (!ticker_) ticker_ = std::make_shared<FrameTicker>();
    return ticker_.get();
}

std::unique_ptr<MediaPlayer> LibavMedia::createPlayer() {
    frameTicker();
    return std::make_unique<LibavMediaPlayer>(ticker_);
}

QImage LibavMedia::grabFrame(ClipDecoder& decoder, const QString& path, double seconds, QSize maxSize) {
    if (!decoder.open(path)) return {};
    if (!decoder.seek(seconds) && !decoder.next()) return {};
    QSize size = decoder.size();
    if (size.width() > maxSize.width() || size.height() > maxSize.height())
        size = size.scaled(maxSize, Qt::KeepAspectRatio);
    return decoder.image(size);
}

void LibavMedia::frameAt(const QUrl& file, double seconds, QSize maxSize, std::function<void(QImage)> done,
                         QObject* context) {
    {
        std::lock_guard lock(requestsMutex_);
        requests_.push_back(FrameRequest{file, seconds, maxSize, std::move(done), context, context != nullptr});
        if (grabbing_) return;
        grabbing_ = true;
    }
    QThread* thread = QThread::create([this] { grabFrames(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    threads_.removeAll(nullptr);
    threads_.append(thread);
    thread->start();
}

// The frames asked for, one after another with one decoder: a card page asks for several at
// once, and a decoder's helper each would load FFmpeg's libraries (and their memory) several
// times over. The helper goes with the last frame asked for.
void LibavMedia::grabFrames() {
    std::unique_ptr<ClipDecoder> decoder;
    for (;;) {
        FrameRequest request;
        {
            std::lock_guard lock(requestsMutex_);
            if (requests_.empty()) {
                grabbing_ = false;
                return;
            }
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        QImage image;
        if (request.file.isLocalFile()) {
            if (!decoder) decoder = ClipDecoder::load();
            if (decoder) image = grabFrame(*decoder, request.file.toLocalFile(), request.seconds, request.maxSize);
            // A file that ended the helper must not fail the ones after it.
            if (image.isNull()) decoder.reset();
        }
        // Back on the main thread for the caller.
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [done = std::move(request.done), image, guard = request.guard,
                                   hasContext = request.hasContext] {
                                      if (!hasContext || guard) done(image);
                                  },
                                  Qt::QueuedConnection);
    }
}

}  // namespace wendlow::platform::libav

#include "moc_LibavMedia.cpp"
