// One placement through the window mover, from the request to the read-back that matched the
// target, on the simulated desktop. Virtual time stands for the mover's pauses (5 ms after a
// first attempt that lands), so the figure is the mover's own cost per placement.

#include "services/core/Log.h"
#include "services/windowlayout/WindowTilingEngine.h"
#include "support/TestEnvironment.h"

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

}  // namespace
