#include "RealMediaDesktop.h"
#include "views/clips/LoopingVideoView.h"
#include "views/onboarding/WelcomeCard.h"
#include "views/onboarding/WelcomePage.h"

#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace wendlow;

namespace {

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The process's CPU time (every thread, decoding included) over wall time, in % of one core,
// while the welcome page shows its two card clips on the real clock and the real media
// backend; then with its window hidden. Goal: under 20 % playing, 0 % hidden. Run it under
// Xvfb (QT_QPA_PLATFORM=xcb) to count the drawing to the X server too.
void BM_WelcomePageCpu(benchmark::State& state) {
    const bool hidden = state.range(0) != 0;
    bench::RealMediaDesktop desktop;
    {
        // The window the onboarding shows, at its size on a 720 px high screen.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new WelcomePage([] {});
        layout->addWidget(page);
        window.resize(763, 660);
        window.show();
        int frames = 0;
        for (WelcomeCard* card : page->cards())
            if (card->video() && card->video()->player())
                QObject::connect(card->video()->player(), &platform::MediaPlayer::frameChanged, [&] { ++frames; });
        // The intro, then the clips' start and their first frames.
        runFor(5000);
        if (frames == 0) state.SkipWithError("no frames: no media backend (FFmpeg's libraries) or no clips");
        if (hidden) {
            window.hide();
            runFor(500);
        }
        double cpuPercent = 0;
        for (auto _ : state) {
            frames = 0;
            const std::clock_t cpuStart = std::clock();
            runFor(5000);
            cpuPercent = double(std::clock() - cpuStart) / CLOCKS_PER_SEC / 5.0 * 100.0;
        }
        state.counters["cpu_percent"] = cpuPercent;
        state.counters["frames_per_s"] = frames / 5.0;
    }
}
BENCHMARK(BM_WelcomePageCpu)->ArgName("hidden")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
