// Arranging windows: a whole arrange of 20 windows on two screens on the simulated desktop
// (virtual time stands for the mover's pauses, so the figure is the command's own cost), the
// variant builder of a repeated smart arrange in its worst case, and on Xvfb with openbox the
// time from a window's creation to its placement by the automatic placer.

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/arrangement/GridArrangementCycle.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowAutoPlacer.h"
#include "services/layoutmodel/WindowMinimumSizes.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

#ifdef WENDLOW_HAVE_X11
#include "X11BenchDesktop.h"
#endif

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;
using namespace wendlow;

namespace {

// Ten columns of equal width in two rows.
WindowGridLayout tenCells() {
    WindowGridLayout layout;
    layout.id = "ten";
    layout.title = "Ten";
    // Cells run row by row in fractions of the screen, five to a row: i = 7 is column 2 of row 1,
    // so it starts at (0.4, 0.5).
    for (int i = 0; i < 10; ++i) layout.cells.append(QRectF((i % 5) * 0.2, (i / 5) * 0.5, 0.2, 0.5));
    return layout;
}

void ArrangeTwentyWindows(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    auto& control = env.desktop().windowControl;
    // The loop walks its own copy of the list, because closing a window changes the list the
    // server holds.
    for (const auto& w : QList<platform::sim::SimWindow>(env.desktop().windowServer.windows())) control.closeWindow(w.number);
    SpaceTracker::shared().startTracking();
    control.launchApp({700, "org.example.editor", "Editor", QDateTime::currentDateTime()});
    const QList<QRectF> screens{QRectF(0, 33, 1512, 949), QRectF(1512, 25, 1920, 1055)};
    for (int i = 0; i < 20; ++i) {
        platform::sim::SimWindow w;
        w.number = 7001 + i;
        w.pid = 700;
        const QRectF s = screens[i % 2];
        // Even i go to the first screen and odd i to the second, ten windows each, as many as the
        // layout has cells. They start as a cascade: i = 7 lands at (1512 + 60, 25 + 45) = (1572,
        // 70).
        w.bounds = QRectF(s.left() + 20 * (i / 2), s.top() + 15 * (i / 2), 700, 500);
        w.title = "Doc";
        platform::sim::SimWindowTraits traits;
        traits.serverLag = state.range(0);
        control.openWindow(w, traits);
    }
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setAnimateArrange(false);
    const QStringList displays{"37D8832A-2D66-02CA-B9F7-8F30A301B230", "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B"};
    WindowGridLayout layout = tenCells();
    int round = 0;
    for (auto _ : state) {
        // Mirror every other round so each arrange moves every window.
        const WindowGridLayout used = round++ % 2 ? layout.mirrored() : layout;
        // The screens are arranged one after the other; the second starts only once the first is
        // no longer busy.
        for (const QString& display : displays) {
            tiling.arrange(used, display, false, false, false);
            env.clock().runPending();
            // Each step moves the virtual clock by 5 ms without sleeping. The limit of 200,000
            // steps, 1,000 virtual seconds, turns an arrange that never ends into a reported error
            // instead of a hang.
            for (int i = 0; i < 200000 && tiling.busy(); ++i) env.clock().advance(5ms);
            if (tiling.busy()) return state.SkipWithError("the arrange did not end");
        }
    }
    state.SetLabel(state.range(0) ? "lagging window server" : "responsive windows");
}
BENCHMARK(ArrangeTwentyWindows)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void VariantBuilderWorstCase(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    WindowMinimumSizes sizes(env.platform());
    const QRectF workArea(0, 0, 1920, 1080);
    QList<QRectF> cells;
    // A four by four grid with a gap of 2: i = 5 is the fraction (0.25, 0.25), which is (480, 270)
    // in the work area before the gap is applied.
    for (int i = 0; i < 16; ++i) cells.append(gridCellFrame(QRectF((i % 4) * 0.25, (i / 4) * 0.25, 0.25, 0.25), workArea, 2));
    QList<TileWindow> pool;
    for (int i = 0; i < 20; ++i)
        pool.append(TileWindow{quint32(100 + i), 700, {}, QRectF(37 * i, 23 * i, 600, 400), "Doc", "org.example.editor"});
    // Only the first 16 of the 20 pool windows are assigned below, one per cell; 116 to 119 stay
    // in the pool without a cell.
    const QList<TileWindow> windows = pool.mid(0, 16);
    QList<QPair<int, int>> assignment;
    // 5 and 16 share no factor, so the second numbers are a permutation: each of 0 to 15 comes up
    // once, for example 3 gives 15 and 4 gives 4.
    for (int i = 0; i < 16; ++i) assignment.append({i, (i * 5) % 16});
    for (auto _ : state) {
        const auto variants =
            GridArrangementCycle::arrangementVariants(pool, windows, assignment, cells, {}, workArea, sizes);
        benchmark::DoNotOptimize(variants);
    }
}
BENCHMARK(VariantBuilderWorstCase)->Unit(benchmark::kMicrosecond);

#ifdef WENDLOW_HAVE_X11
void X11AutoPlacerCreatedToPlaced(benchmark::State& state) {
    setLogTap({});
    bench::X11Windows w(0);
    if (!w.x.desktop || !w.x.desktop->windowControl())
        return state.SkipWithError(w.x.error.isEmpty() ? "no window control" : qPrintable(w.x.error));
    // The shared services below are first used after this, so they find the X11 platform as the
    // current one.
    platform::Platform::setCurrent(&w.x.desktop->platform());
    {
        w.client = std::make_unique<test::OtherClient>(w.x.session->display());
        SpaceTracker::shared().startTracking();
        WindowTilingManager& tiling = WindowTilingManager::shared();
        WindowGridLayout layout;
        layout.id = "bench";
        layout.title = "Bench";
        layout.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
        // Index 1 is the right half, the same cell whose frame the loop below waits for.
        layout.apps = {{1, {"TestApp"}}};
        tiling.saveLayout(layout);
        tiling.setPreferredLayoutID(layout.id);
        tiling.setAutoPlaceEveryWindow(true);
        WindowAutoPlacer::shared().start();
        // The app's first window makes it a watched app; later ones are placed.
        w.client->mapWindow(bench::X11Windows::kPid, "First", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(10, 10, 300, 200));
        // The first window has to be listed before the timing starts, so that the measured windows
        // are later ones of an app already known.
        test::waitUntil([&] { return !w.x.desktop->windowControl()->windows(bench::X11Windows::kPid).isEmpty(); }, 5000);
        const LayoutDisplay display = LayoutDisplay::currentDisplays().value(0);
        // The expected frame comes from the manager's own gap; with another value the comparison
        // could miss a correctly placed window.
        const QRectF cell = gridCellFrame(layout.cells[1], display.visibleFrame.rect(), tiling.gap());
        for (auto _ : state) {
            // The window opens at 300 × 200 near the corner, away from the right half, so a match
            // means that it was moved.
            const xcb_window_t win =
                w.client->mapWindow(bench::X11Windows::kPid, "New", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(40, 40, 300, 200));
            const platform::WindowHandle handle{bench::X11Windows::kPid, win};
            // The wait also covers the time before the window has a frame: an empty result counts
            // as not placed yet, for up to 5 seconds.
            if (!test::waitUntil([&] {
                    const auto f = w.x.desktop->windowControl()->frame(handle);
                    return f && frameMatchesLoosely(*f, cell);
                }, 5000))
                return state.SkipWithError("not placed");
            xcb_destroy_window(w.client->c(), win);
            // xcb buffers requests, so without the flush the destroy could sit unsent while the
            // next round begins.
            xcb_flush(w.client->c());
        }
    }
    // The services are reset while the platform is still current, and only then is it cleared, so
    // their teardown can still reach it.
    SharedRegistry::resetAll();
    platform::Platform::setCurrent(nullptr);
}
// Wall time is what counts here, since the work is shared with the X server and the window
// manager, whose CPU time this process does not see.
BENCHMARK(X11AutoPlacerCreatedToPlaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

}  // namespace
