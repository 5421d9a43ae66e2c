// The side tray: a session from begin() to active with 10 and 30 windows on the simulated
// desktop (virtual time stands for the mover's pauses; the pictures and the blur are real
// work), the blur of a 2560 × 1440 screen picture at radius 6 and of the quarter-size picture
// the tray blurs instead, a hole update with 0, 5 and 20
// placed windows (an unchanged update hands nothing to the view), and building the tray
// panel's widgets for 50 cards.

#include "services/core/Log.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/tiling/WindowSideTrayPanels.h"

#include <QCoreApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;
using namespace wendlow;

namespace {

// Opens `count` windows of ten apps on the first screen, each mostly inside it.
void openWindows(test::TestEnvironment& env, int count) {
    auto& control = env.desktop().windowControl;
    for (int app = 0; app < 10; ++app)
        control.launchApp({800 + app, QStringLiteral("org.example.bench%1").arg(app),
                           QStringLiteral("Bench %1").arg(app), QDateTime::currentDateTime()});
    for (int i = 0; i < count; ++i) {
        platform::sim::SimWindow w;
        w.number = 8000 + i;
        w.pid = 800 + i % 10;
        w.bounds = QRectF(40 + (i % 6) * 120, 80 + (i % 5) * 90, 500, 360);
        w.title = QStringLiteral("Document %1").arg(i);
        control.openWindow(w);
    }
}

bool runUntil(test::TestEnvironment& env, const std::function<bool()>& done) {
    for (int k = 0; k < 20000 && !done(); ++k) env.clock().advance(5ms);
    return done();
}

bool startTray(test::TestEnvironment& env) {
    WindowTilingManager::shared().start();
    WindowSideTray& tray = WindowSideTray::shared();
    tray.begin();
    return runUntil(env, [&] { return tray.active(); });
}

void BeginToActive(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    openWindows(env, int(state.range(0)));
    WindowTilingManager::shared().start();
    WindowSideTray& tray = WindowSideTray::shared();
    for (auto _ : state) {
        tray.begin();
        if (!runUntil(env, [&] { return tray.active(); })) return state.SkipWithError("the tray did not open");
        if (tray.trayCards().size() < state.range(0)) return state.SkipWithError("windows missing");
        state.PauseTiming();
        tray.finish(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BeginToActive)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

QImage screenPicture() {
    QImage picture(2560, 1440, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(90, 96, 110));
    QPainter p(&picture);
    for (int i = 0; i < 40; ++i) p.fillRect(QRect(i * 60, i * 30, 400, 300), QColor::fromHsv(i * 9, 160, 220));
    p.end();
    return picture;
}

void BlurScreenPicture(benchmark::State& state) {
    const QImage picture = screenPicture();
    for (auto _ : state) {
        const QImage blurred = WindowSideTray::blurredBackdropImage(picture, 1);  // radius 6
        if (blurred.size() != picture.size()) return state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(blurred.constBits());
    }
}
BENCHMARK(BlurScreenPicture)->Unit(benchmark::kMillisecond);

// What the tray does with a 2560-pixel screen: the picture a quarter each way, blurred by a
// quarter of the radius.
void BlurReducedScreenPicture(benchmark::State& state) {
    const QImage picture = screenPicture();
    const QSize reduced = WindowSideTrayRules::reducedBackdropSize(picture.size());
    for (auto _ : state) {
        const QImage small = picture.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage blurred =
            WindowSideTray::blurredBackdropImage(small, 1.0 / WindowSideTrayRules::kBackdropReduction);
        if (blurred.size() != reduced) return state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(blurred.constBits());
    }
}
BENCHMARK(BlurReducedScreenPicture)->Unit(benchmark::kMillisecond);

void UpdateHoles(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    openWindows(env, 20);
    if (!startTray(env)) return state.SkipWithError("the tray did not open");
    WindowSideTray& tray = WindowSideTray::shared();
    const platform::ScreenInfo screen = *tray.sessionScreen();
    const QList<WindowSideTrayCardEntry> cards = tray.trayCards();
    for (int i = 0; i < state.range(0); ++i) {
        const QRectF unit((i % 5) * 0.2, (i / 5) * 0.25, 0.2, 0.25);
        tray.place(cards[i].window.id, screen, tray.trayCellFrame(screen, unit), unit);
        if (!runUntil(env, [&] { return !tray.placing(); })) return state.SkipWithError("not placed");
    }
    if (tray.sharpWindowIDs().size() != state.range(0)) return state.SkipWithError("not every window placed");
    tray.updateBackdropHoles();
    const int redraws = tray.backdropRedraws();
    for (auto _ : state) tray.updateBackdropHoles();
    if (tray.backdropRedraws() != redraws) return state.SkipWithError("unchanged holes redrew the backdrop");
    state.counters["holes"] = double(tray.backdropHoles().size());
}
BENCHMARK(UpdateHoles)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void RenderTray(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    openWindows(env, 50);
    WindowSideTray& tray = WindowSideTray::shared();
    WindowSideTrayPanels panels(env.platform());
    tray.setSurfaces(&panels);
    if (!startTray(env)) return state.SkipWithError("the tray did not open");
    if (tray.trayCards().size() < 50) return state.SkipWithError("windows missing");
    const platform::ScreenInfo screen = *tray.sessionScreen();
    for (auto _ : state) {
        tray.renderTray(screen, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    tray.finish(false);
    tray.setSurfaces(nullptr);
}
BENCHMARK(RenderTray)->Unit(benchmark::kMillisecond);

}  // namespace
