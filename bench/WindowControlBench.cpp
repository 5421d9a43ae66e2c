// Cost of window control's reads: listing the windows on screen and one app's windows with
// 20 and 100 windows, and one read of a window's frame from the window server, on the
// simulated desktop and on Xvfb with openbox.

#include "platform/sim/SimDesktop.h"

#ifdef WENDLOW_HAVE_X11
#include "X11BenchDesktop.h"
#endif

#include <benchmark/benchmark.h>

using namespace wendlow;
using namespace wendlow::platform;

namespace {

// All windows get pid 200, the one the benchmarks pass to windows() and serverFrame(). They are
// staggered by (10, 5), so window 99 opens at (990, 495).
void fillSim(sim::SimDesktop& d, int count) {
    for (int i = 0; i < count; ++i) {
        sim::SimWindow w;
        w.pid = 200;
        w.bounds = QRectF(10 * i, 5 * i, 600, 400);
        w.title = QStringLiteral("Window %1").arg(i);
        d.windowControl.openWindow(w);
    }
}

// One iteration makes both reads, so the figure is their sum: the full list, then the list for pid
// 200.
void SimWindowList(benchmark::State& state) {
    sim::SimDesktop d;
    fillSim(d, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.windowControl.serverWindowList());
        benchmark::DoNotOptimize(d.windowControl.windows(200));
    }
}
BENCHMARK(SimWindowList)->Arg(20)->Arg(100);

void SimServerFrame(benchmark::State& state) {
    sim::SimDesktop d;
    const WindowHandle w = [&] {
        sim::SimWindow s;
        s.pid = 200;
        s.bounds = QRectF(0, 0, 600, 400);
        return d.windowControl.openWindow(s);
    }();
    // The handle's key is the window number that serverFrame() takes, narrowed to 32 bits.
    for (auto _ : state) benchmark::DoNotOptimize(d.windowControl.serverFrame(quint32(w.key), 200));
}
BENCHMARK(SimServerFrame);

#ifdef WENDLOW_HAVE_X11
using bench::X11Windows;

void X11WindowList(benchmark::State& state) {
    const int count = int(state.range(0));
    X11Windows w(count);
    // ready() has to come first: it establishes that `desktop` and its window control exist, and
    // the next line dereferences both. An empty error means no setup step gave a reason, hence the
    // fallback text.
    if (!w.ready(count)) return state.SkipWithError(w.x.error.isEmpty() ? "no window control" : qPrintable(w.x.error));
    WindowControl& control = *w.x.desktop->windowControl();
    for (auto _ : state) {
        benchmark::DoNotOptimize(control.serverWindowList());
        benchmark::DoNotOptimize(control.windows(X11Windows::kPid));
    }
}
BENCHMARK(X11WindowList)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// The single window is mapped before the loop, so its creation and the wait for it stay out of the
// figure.
void X11ServerFrame(benchmark::State& state) {
    X11Windows w(1);
    if (!w.ready(1)) return state.SkipWithError(w.x.error.isEmpty() ? "no window control" : qPrintable(w.x.error));
    WindowControl& control = *w.x.desktop->windowControl();
    for (auto _ : state) benchmark::DoNotOptimize(control.serverFrame(w.windows.first(), X11Windows::kPid));
}
BENCHMARK(X11ServerFrame)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
