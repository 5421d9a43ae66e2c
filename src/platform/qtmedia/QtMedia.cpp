#include "platform/qtmedia/QtMedia.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <optional>

namespace wendlow::platform::qtmedia {
namespace {

// Stops `player` and takes its sink away after cutting the slots of `receiver`: the backend
// stops its pipeline when the sink leaves and hands the sink one last frame synchronously,
// which must not reach a slot whose captures are already being destroyed.
void disconnectFrom(QVideoSink& sink, QMediaPlayer& player, QObject* receiver) {
    QObject::disconnect(&sink, nullptr, receiver, nullptr);
    QObject::disconnect(&player, nullptr, receiver, nullptr);
    player.stop();
    player.setVideoSink(nullptr);
}

}  // namespace

QtMediaPlayer::QtMediaPlayer() {
    player_.setLoops(QMediaPlayer::Infinite);
    player_.setVideoSink(&sink_);
    connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        frame_ = frame;
        imageStale_ = true;
        emit frameChanged();
    });
    connect(&player_, &QMediaPlayer::durationChanged, this, [this] { emit durationChanged(); });
    // Qt 6.4's FFmpeg backend ignores the loop count and stops at the end.
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia) return;
        player_.setPosition(0);
        player_.play();
    });
}

QtMediaPlayer::~QtMediaPlayer() {
    // Members die before QObject cuts this object's connections, and the sink's destructor
    // would otherwise deliver a frame into the already destroyed frame_.
    disconnectFrom(sink_, player_, this);
}

void QtMediaPlayer::open(const QUrl& file) { player_.setSource(file); }
void QtMediaPlayer::play() { player_.play(); }
void QtMediaPlayer::pause() { player_.pause(); }
bool QtMediaPlayer::isPlaying() const { return player_.playbackState() == QMediaPlayer::PlayingState; }
double QtMediaPlayer::position() const { return player_.position() / 1000.0; }
double QtMediaPlayer::duration() const { return player_.duration() / 1000.0; }
void QtMediaPlayer::seek(double seconds) { player_.setPosition(static_cast<qint64>(seconds * 1000.0 + 0.5)); }

QImage QtMediaPlayer::currentFrame() const {
    if (imageStale_) {
        convertFrame();
        imageStale_ = false;
    }
    return image_;
}

void QtMediaPlayer::setFrameSize(QSize size) {
    if (size == frameSize_) return;
    frameSize_ = size;
    imageStale_ = true;
}

namespace {

// The planes of a mapped 4:2:0 frame, the layouts the decoders give; none for another layout.
std::optional<YuvPlanes> yuvPlanes(const QVideoFrame& frame) {
    YuvPlanes planes;
    planes.size = frame.size();
    planes.y = frame.bits(0);
    planes.yStride = frame.bytesPerLine(0);
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12: {
        if (frame.planeCount() < 3) return std::nullopt;
        const bool swapped = frame.pixelFormat() == QVideoFrameFormat::Format_YV12;
        planes.u = frame.bits(swapped ? 2 : 1);
        planes.v = frame.bits(swapped ? 1 : 2);
        planes.chromaStride = frame.bytesPerLine(1);
        planes.chromaStep = 1;
        break;
    }
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: {
        if (frame.planeCount() < 2) return std::nullopt;
        const uchar* uv = frame.bits(1);
        const bool swapped = frame.pixelFormat() == QVideoFrameFormat::Format_NV21;
        planes.u = swapped ? uv + 1 : uv;
        planes.v = swapped ? uv : uv + 1;
        planes.chromaStride = frame.bytesPerLine(1);
        planes.chromaStep = 2;
        break;
    }
    default:
        return std::nullopt;
    }
    const QVideoFrameFormat format = frame.surfaceFormat();
    planes.bt709 = format.colorSpace() != QVideoFrameFormat::ColorSpace_BT601;
    planes.fullRange = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    return planes;
}

}  // namespace

void QtMediaPlayer::convertFrame() const {
    if (!frame_.isValid()) {
        image_ = QImage();
        return;
    }
    const QSize clip = frame_.size();
    const QSize target = frameSize_.isEmpty() ? clip : frameSize_.boundedTo(clip);
    // Straight from the decoder's planes, at the drawn size, in one pass.
    QVideoFrame frame = frame_;
    if (frame.map(QVideoFrame::ReadOnly)) {
        const std::optional<YuvPlanes> planes = yuvPlanes(frame);
        if (planes) scaler_.convert(*planes, target, image_);
        frame.unmap();
        if (planes) return;
    }
    // Another layout: Qt's own conversion, scaled once.
    image_ = frame_.toImage();
    if (!image_.isNull() && image_.size() != target)
        image_ = image_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QtMedia::~QtMedia() {
    for (const QPointer<QThread>& thread : threads_)
        if (thread) thread->wait();
}

std::unique_ptr<MediaPlayer> QtMedia::createPlayer() { return std::make_unique<QtMediaPlayer>(); }

QImage QtMedia::grabFrame(const QUrl& file, double seconds, QSize maxSize, int timeoutMs) {
    QEventLoop loop;
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    const qint64 wantedUs = static_cast<qint64>(seconds * 1e6);
    QImage result;
    const qint64 wantedMs = static_cast<qint64>(seconds * 1000.0);
    bool seeked = false;
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia)
            player.play();
        else if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&] { loop.quit(); });
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        // Frames before the wanted time are passed over (one frame's tolerance); the seek is
        // asked for once the pipeline runs, since one asked for before it is not kept.
        if (frame.startTime() >= 0 && frame.endTime() > 0 && frame.endTime() < wantedUs) {
            if (!seeked) {
                seeked = true;
                player.setPosition(wantedMs);
            }
            return;
        }
        result = frame.toImage();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    player.setSource(file);
    if (player.mediaStatus() != QMediaPlayer::InvalidMedia) loop.exec();
    // Before the locals the slots write go away (see ~QtMediaPlayer).
    disconnectFrom(sink, player, &loop);
    if (result.isNull()) return {};
    if (result.width() > maxSize.width() || result.height() > maxSize.height())
        result = result.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return result.convertToFormat(QImage::Format_RGB32);
}

void QtMedia::frameAt(const QUrl& file, double seconds, QSize maxSize, std::function<void(QImage)> done,
                      QObject* context) {
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    QThread* thread = QThread::create([file, seconds, maxSize, done = std::move(done), guard, hasContext] {
        QImage image = grabFrame(file, seconds, maxSize);
        // Back on the main thread for the caller.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done, image, guard, hasContext] {
            if (!hasContext || guard) done(image);
        }, Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    threads_.removeAll(nullptr);
    threads_.append(thread);
    thread->start();
}

}  // namespace wendlow::platform::qtmedia

#include "moc_QtMedia.cpp"
