// Time from a switch request to the window manager's _NET_CURRENT_DESKTOP change, on a
// private Xvfb with openbox: through an anchor window made key, and through `wmctrl -s`
// (which includes starting the wmctrl process).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#ifdef WENDLOW_HAVE_X11
#include "X11BenchDesktop.h"

namespace {

using wendlow::test::waitUntil;

// `anchors` belongs to the derived part, so the anchor windows are destroyed before the desktop
// that created them.
struct World : wendlow::bench::X11BenchDesktop {
    std::vector<std::unique_ptr<wendlow::platform::AnchorWindow>> anchors;

    World() {
        if (!desktop) return;
        auto& server = desktop->windowServer();
        // anchors[0] goes to desktop 1 and anchors[1] to desktop 2, which is why the switch below
        // picks anchors[target - 1]. At (-10000, -10000) and one pixel in size, they stay out of
        // view.
        for (quint32 d = 0; d < 2; ++d) {
            anchors.push_back(server.createAnchorWindow(QRectF(-10000, -10000, 1, 1)));
            anchors.back()->orderFront();
            server.addWindowsToSpaces({anchors.back()->windowNumber()}, {server.spaceIDOfDesktop(d + 1)});
        }
    }
    bool at(quint32 d) { return desktop->windowServer().currentDesktop() == d; }
};

// Built on first use and shared by both benchmarks, so the current desktop carries over. Forty
// anchor switches end on desktop 2, and the wmctrl run then begins with a real switch to 1.
World& world() {
    static World w;
    return w;
}

void BM_AnchorSwitch(benchmark::State& state) {
    World& w = world();
    if (!w.desktop) return state.SkipWithError(qPrintable(w.error));
    quint32 target = 1;
    for (auto _ : state) {
        auto& anchor = w.anchors[target - 1];
        anchor->makeKeyAndOrderFront();
        if (!waitUntil([&] { return w.at(target); })) return state.SkipWithError("the switch did not land");
        state.PauseTiming();
        // Hiding the used anchor is untimed, so the figure covers just the request and the wait.
        anchor->orderOut();
        target = target == 1 ? 2 : 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnchorSwitch)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_WmctrlSwitch(benchmark::State& state) {
    World& w = world();
    if (!w.desktop) return state.SkipWithError(qPrintable(w.error));
    quint32 target = 1;
    for (auto _ : state) {
        if (w.session->run("wmctrl", {"-s", QString::number(target)}) != 0) return state.SkipWithError("wmctrl failed");
        // wmctrl sends its request and exits without waiting for the window manager, so a zero
        // status alone does not prove the switch.
        if (!waitUntil([&] { return w.at(target); })) return state.SkipWithError("the switch did not land");
        target = target == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_WmctrlSwitch)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
#endif
