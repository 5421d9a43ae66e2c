#include "RealMediaDesktop.h"
#include "platform/Platform.h"
#include "platform/SystemMedia.h"
#include "platform/sim/SimDesktop.h"
#include "support/ChildProcesses.h"
#include "views/clips/LightboxView.h"
#include "views/clips/WelcomeArea.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

#include "platform/QtScheduler.h"

using namespace wendlow;

namespace {

const QString kClip = QStringLiteral("1-switch-spaces");

// CPU seconds of this process and of its running children (the clip decoder helpers, which
// decode for it).
double cpuSecondsWithHelpers() {
    double seconds = double(std::clock()) / CLOCKS_PER_SEC;
    for (const test::ChildProcess& child : test::childProcesses()) seconds += child.cpuSeconds;
    return seconds;
}

// One thumbnail of a shipped clip through the real backend: open, seek to 0.5 s, one frame
// scaled to 640 × 360.
void BM_Thumbnail(benchmark::State& state) {
    platform::QtScheduler scheduler;
    auto media = platform::makeSystemMedia(&scheduler);
    const std::optional<QUrl> file = onboardingVideoURL(kClip);
    if (!media->isAvailable() || !file) {
        state.SkipWithError("no media backend (FFmpeg's libraries) or the clip is not in the build tree");
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        QImage image;
        QEventLoop loop;
        media->frameAt(*file, 0.5, QSize(640, 360), [&](QImage frame) {
            image = frame;
            loop.quit();
        });
        loop.exec();
        if (image.isNull()) {
            state.SkipWithError("no frame: this FFmpeg build has no MP4 demuxer or H.264 decoder");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->Iterations(5);

// The process's CPU time (all threads, and the decoding helper's) over wall time while one clip
// plays in the lightbox with its bar updated 30 times a second, offscreen, on the real clock.
void BM_LightboxPlaybackCpu(benchmark::State& state) {
    bench::RealMediaDesktop desktop;
    if (!desktop.media().isAvailable() || !onboardingVideoURL(kClip)) {
        state.SkipWithError("no media backend or no clip");
        for (auto _ : state) {}
        return;
    }
    QWidget host;
    host.resize(900, 600);
    auto* lightbox = new LightboxView(kClip, &host);
    lightbox->setGeometry(host.rect());
    lightbox->setOpen(true);
    host.show();
    int ticks = 0;
    QObject::connect(&lightbox->model(), &ClipPlayerModel::currentTimeChanged, [&] { ++ticks; });
    // Let the pipeline start before measuring.
    QEventLoop warmUp;
    QTimer::singleShot(1500, &warmUp, &QEventLoop::quit);
    warmUp.exec();
    double cpuPercent = 0;
    for (auto _ : state) {
        ticks = 0;
        const double cpuStart = cpuSecondsWithHelpers();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpuSeconds = cpuSecondsWithHelpers() - cpuStart;
        cpuPercent = cpuSeconds / 3.0 * 100.0;
    }
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["bar_updates_per_s"] = ticks / 3.0;
    delete lightbox;
}
BENCHMARK(BM_LightboxPlaybackCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
