#include "platform/libav/LibavMedia.h"

#include "platform/libav/ClipDecoder.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace wendlow::platform::libav {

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
    ticker_->follow(this, rate, [this](Clock::time_point at) { take(at); });
}

void LibavMediaPlayer::take(Clock::time_point at) {
    {
        std::lock_guard lock(mutex_);
        // A frame's due time lies on the ticks, give or take the rounding of its timestamp.
        if (!shared_.ready || shared_.ready->due > at + std::chrono::milliseconds(2)) return;
        image_ = std::move(shared_.ready->image);
        position_ = shared_.ready->time;
        shared_.ready.reset();
    }
    wake_.notify_all();  // the thread makes the next one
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

// The decoding thread: sleeps while paused or while the frame it made waits for its tick; else
// decodes on to the next frame to show, times it on the ticks and scales it. Seeks and new sizes
// are shown at once. Decoding and scaling happen without the lock.
void LibavMediaPlayer::run(std::unique_ptr<ClipDecoder> decoder) {
    const auto seconds = [](double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
    const double length = decoder->duration();
    bool anyShown = false;  // since the start or the last seek
    double shownAt = 0;     // then the time of the frame last made ready while playing
    bool pending = false;  // the decoder holds a frame not shown or passed over yet
    bool broken = false;   // nothing more can be decoded until a seek
    bool timed = false;    // `base` holds: the wall time at which the clip's time 0 shows
    bool passingOver = false;  // unreferenced frames are passed over undecoded
    Clock::time_point base;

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
            return shared_.quit || shared_.seekTo || shared_.redraw || (shared_.playing && !broken && !shared_.ready);
        });
        if (shared_.quit) return;
        if (shared_.seekTo) {
            const double to = *shared_.seekTo;
            shared_.seekTo.reset();
            shared_.ready.reset();
            lock.unlock();
            const bool found = decoder->seek(to);
            lock.lock();
            broken = !found;
            timed = false;
            pending = false;
            anyShown = false;
            if (found) show(shared_.frameSize);
            continue;
        }
        if (shared_.redraw) {
            shared_.redraw = false;
            // A frame waiting for its tick is the decoder's current one: made again at the new
            // size, it still waits; else the frame shown is sent again.
            const QSize size = shared_.frameSize;
            lock.unlock();
            QImage image = decoder->image(size);
            lock.lock();
            if (shared_.ready && !shared_.redraw) shared_.ready->image = std::move(image);
            else if (!shared_.ready) publish(std::move(image), decoder->time());
            continue;
        }
        const int rate = shared_.rate;
        const QSize size = shared_.frameSize;
        if (!pending) {
            // Drawn small, only a frame in two or three is shown: those no other frame is made
            // from are not even decoded.
            const bool passOver = rate < FrameTicker::kMostRate;
            lock.unlock();
            if (passOver != passingOver) {
                decoder->setPassesOverUnreferenced(passOver);
                passingOver = passOver;
            }
            bool decoded = decoder->next();
            bool looped = false;
            if (!decoded) {
                decoded = decoder->seek(0);
                looped = true;
            }
            lock.lock();
            if (!decoded) {
                broken = true;
                continue;
            }
            pending = true;
            if (looped) {
                if (length > 0) base += seconds(length);
                else timed = false;
            }
        }
        const double time = decoder->time();
        // A frame closer to the last one shown than the rate's interval (a little under it, for
        // timestamps' rounding) is passed over unscaled and not waited for.
        if (anyShown && time > shownAt && time - shownAt < 1.0 / rate - 0.004) {
            pending = false;
            continue;
        }
        const Clock::time_point now = Clock::now();
        // The first frame after a start, a seek or a stall shows at the next tick, and the
        // frames after it on the ticks of the rate.
        if (!timed || now - (base + seconds(time)) > std::chrono::milliseconds(200)) {
            base = FrameTicker::tickAtOrAfter(now, rate) - seconds(time);
            timed = true;
        }
        lock.unlock();
        QImage image = decoder->image(size);
        lock.lock();
        pending = false;
        if (shared_.quit || shared_.seekTo) continue;  // made for nothing: a seek starts over
        shared_.ready = Ready{std::move(image), time, base + seconds(time)};
        shownAt = time;
        anyShown = true;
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

std::unique_ptr<MediaPlayer> LibavMedia::createPlayer() {
    if (!ticker_) ticker_ = std::make_shared<FrameTicker>();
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
