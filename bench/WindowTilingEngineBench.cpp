// One placement through the window mover, from the request to the read-back that matched the
// target. On the simulated desktop virtual time stands for the mover's pauses (5 ms after a
// first attempt that lands), so the figure is the mover's own cost per placement; on Xvfb with
// openbox the pauses, the window manager and the round trips are real.

#include "services/core/Log.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "support/TestEnvironment.h"

#ifdef WENDLOW_HAVE_X11
#include "X11BenchDesktop.h"
#endif

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

void ApplyUntilMatched(benchmark::State& state) {
    wendlow::setLogTap({});
    wendlow::test::TestEnvironment env;
    auto& control = env.desktop().windowControl;
    control.launchApp({700, "org.example.editor", "Editor", QDateTime::currentDateTime()});
    wendlow::platform::sim::SimWindow w;
    w.number = 7001;
    w.pid = 700;
    w.bounds = QRectF(100, 100, 600, 400);
    const wendlow::TileWindow window{7001, 700, control.openWindow(w), w.bounds, "Doc", "org.example.editor"};
    wendlow::WindowTilingEngine engine(env.platform());
    const QRectF targets[2] = {QRectF(300, 200, 800, 500), QRectF(100, 100, 600, 400)};
    int i = 0;
    for (auto _ : state) {
        bool placed = false;
        engine.apply(window, targets[i++ % 2], false).start([&](bool v) { placed = v; });
        env.clock().advance(5ms);
        if (!placed) state.SkipWithError("not placed");
        control.clearCalls();
    }
}
BENCHMARK(ApplyUntilMatched)->Unit(benchmark::kMicrosecond);

#ifdef WENDLOW_HAVE_X11
void X11ApplyUntilMatched(benchmark::State& state) {
    wendlow::setLogTap({});
    wendlow::bench::X11Windows w(1);
    if (!w.ready(1)) return state.SkipWithError(w.x.error.isEmpty() ? "no window control" : qPrintable(w.x.error));
    auto& control = *w.x.desktop->windowControl();
    const wendlow::platform::WindowHandle handle{wendlow::bench::X11Windows::kPid, w.windows.first()};
    const wendlow::TileWindow window{w.windows.first(), wendlow::bench::X11Windows::kPid, handle,
                                     control.frame(handle).value_or(QRectF()), "Bench", "testapp"};
    wendlow::WindowTilingEngine engine(w.x.desktop->platform());
    const QRectF targets[2] = {QRectF(300, 200, 800, 500), QRectF(100, 100, 600, 400)};
    int i = 0;
    for (auto _ : state) {
        std::optional<bool> placed;
        engine.apply(window, targets[i++ % 2], false).start([&](bool v) { placed = v; });
        if (!wendlow::test::waitUntil([&] { return placed.has_value(); }, 5000) || !*placed) return state.SkipWithError("not placed");
    }
}
BENCHMARK(X11ApplyUntilMatched)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
