// The drag monitor's 30 Hz tick on the simulated desktop: idle (no button held), and with the
// button held over a window, so each tick reads the window list (50 windows) on its queue.

#include "services/core/Log.h"
#include "services/notch/WindowDragMonitor.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

using wendlow::WindowDragMonitor;

namespace {

struct World {
    World() {
        wendlow::setLogTap({});
        for (int i = 0; i < 50; ++i) {
            wendlow::platform::sim::SimWindow w;
            w.number = 9000 + i;
            w.pid = 200;
            w.ownerName = QStringLiteral("Safari");
            w.bounds = QRectF(20 * i, 10 * i, 800, 600);
            env.desktop().windowServer.addWindow(w);
        }
        env.desktop().input.setMouseLocation({1000, 600});
        monitor = std::make_unique<WindowDragMonitor>(env.platform());
        monitor->start();
    }
    wendlow::test::TestEnvironment env;
    std::unique_ptr<WindowDragMonitor> monitor;
};

void IdleTick(benchmark::State& state) {
    World world;
    for (auto _ : state) world.monitor->tick();
}

// One tick that schedules a read, the read on the monitor's queue and its hand-back.
void TickWithWindowRead(benchmark::State& state) {
    World world;
    world.env.desktop().input.setPressedMouseButtons(1);
    for (auto _ : state) {
        world.monitor->tick();
        world.env.runPending();
    }
}

BENCHMARK(IdleTick);
BENCHMARK(TickWithWindowRead);

}  // namespace
