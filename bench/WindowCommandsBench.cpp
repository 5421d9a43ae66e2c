// The window commands: registering all 41 tiling bindings on X11 (a private Xvfb with
// openbox), putting 100 placed windows back after a screen change with 200 placement intents
// on record, and restoring a saved workspace of 50 windows on the simulated desktop (virtual
// time stands for the mover's pauses).

#include "platform/KeyCodes.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowTilingHotkeys.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingWorkspaces.h"
#include "support/TestEnvironment.h"

#ifdef WENDLOW_HAVE_X11
#include "X11BenchDesktop.h"
#endif

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;
using namespace wendlow;

namespace {

#ifdef WENDLOW_HAVE_X11
// Times registerHotkeys() on a manager that start() has already given all 41 shortcuts, so an
// iteration measures registering them again, not the first start. The count is checked before the
// loop and once more after it, outside the timing.
void X11RegisterFortyOneBindings(benchmark::State& state) {
    setLogTap({});
    bench::X11BenchDesktop x;
    if (!x.desktop) return state.SkipWithError(qPrintable(x.error));
    platform::Platform::setCurrent(&x.desktop->platform());
    {
        using namespace platform::Modifier;
        // Letters and digits under Control+Option, then Control+Shift: 41 distinct chords.
        const quint32 keys[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 31, 32, 34, 35};
        QMap<QString, KeyboardShortcut> bindings;
        int i = 0;
        for (const TilingHotkeyAction& action : WindowTilingManager::hotkeyActions()) {
            // There are 21 keys, so actions 0 to 20 take them with Control+Option and actions 21
            // to 40 start over with Control+Shift. Action 21 gets keys[0] again, but with the
            // other modifiers, so no chord repeats. This pattern has room for 42 actions; a 43rd
            // would collide with the first of the Control+Shift round.
            const quint32 key = keys[i % std::size(keys)];
            bindings.insert(action.id, {key, i < int(std::size(keys)) ? Control | Option : Control | Shift});
            ++i;
        }
        WindowTilingManager& tiling = WindowTilingManager::shared();
        tiling.setShortcuts(bindings);
        tiling.start();
        if (tiling.hotkeys().registeredActions().size() != 41) return state.SkipWithError("not every binding was registered");
        for (auto _ : state) {
            tiling.registerHotkeys();
            benchmark::DoNotOptimize(tiling.hotkeys().registeredActions().size());
        }
        if (tiling.hotkeys().registeredActions().size() != 41) state.SkipWithError("a binding was lost");
    }
    // The shared objects go while the platform is still current and `x` is still alive; `x` itself
    // closes only when the function returns.
    SharedRegistry::resetAll();
    platform::Platform::setCurrent(nullptr);
}
// The X server works in a process of its own, so this process's CPU time would leave its share
// out.
BENCHMARK(X11RegisterFortyOneBindings)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

platform::sim::SimWindow simWindow(qint64 number, qint64 pid, const QRectF& bounds, const QString& title) {
    platform::sim::SimWindow w;
    w.number = number;
    w.pid = pid;
    w.bounds = bounds;
    w.title = title;
    return w;
}

// Drives the simulated desktop until the manager is idle. Pending work runs first, since it may be
// what makes the manager busy. The clock then moves in 5 ms steps, at most 200000 of them, or 1000
// s of virtual time; reaching that limit is not reported, so callers check the outcome themselves.
void settle(test::TestEnvironment& env, WindowTilingManager& tiling) {
    env.runPending();
    for (int i = 0; i < 200000 && tiling.busy(); ++i) env.clock().advance(5ms);
}

// Number, uuid and frame are the same on each call, so two results differ just in the visible
// frame: one display whose work area changes.
platform::ScreenInfo screen(const QRectF& visible) {
    platform::ScreenInfo s;
    s.displayNumber = 1;
    s.uuid = QStringLiteral("BENCH");
    s.name = QStringLiteral("Bench");
    s.frame = QRectF(0, 0, 1600, 1000);
    s.visibleFrame = visible;
    return s;
}

void ReapplyPlacementIntents(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    auto& control = env.desktop().windowControl;
    const QRectF works[2] = {QRectF(0, 0, 1600, 1000), QRectF(0, 40, 1600, 960)};
    env.desktop().screens.setScreens({screen(works[0])});
    control.launchApp({700, "org.example.editor", "Editor", QDateTime::currentDateTime()});
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.start();
    tiling.setGap(0);
    const LayoutDisplay display = LayoutDisplay::currentDisplays().first();
    // 200 windows placed two by two in 10 × 10 cells; half of them then close, their intents
    // stay.
    for (int i = 0; i < 200; ++i) {
        // Column is i % 10 and row is i / 10 % 10: window 37 gets the cell at (0.7, 0.3), and so
        // does window 137. Closing windows 100 to 199 below therefore leaves one open window in
        // each cell.
        const QRectF unit((i % 10) / 10.0, (i / 10 % 10) / 10.0, 0.1, 0.1);
        const QRectF target = gridCellFrame(unit, works[0], 0);
        const auto handle = control.openWindow(simWindow(10000 + i, 700, QRectF(300, 300, 200, 100), "W"));
        const TileWindow w{quint32(10000 + i), 700, handle, QRectF(300, 300, 200, 100), "W", "org.example.editor"};
        bool done = false;
        tiling.place(w, target, display, false, false, false).start([&](bool) { done = true; });
        // `done` is set by the placement's callback, so the clock has to advance for it to change.
        // The limit is 10000 steps, 50 s of virtual time per window.
        for (int k = 0; k < 10000 && !done; ++k) env.clock().advance(5ms);
    }
    for (int i = 100; i < 200; ++i) control.closeWindow(10000 + i);
    if (tiling.placements().intents().size() != 200) return state.SkipWithError("the placements left no intents");
    // Setup used works[0], so the first iteration must switch to works[1]; starting at 0 would set
    // the same screen again. Toggling after each pass makes every iteration a real change of work
    // area.
    int flip = 1;
    for (auto _ : state) {
        env.desktop().screens.setScreens({screen(works[flip])});
        env.runPending();
        settle(env, tiling);
        flip = 1 - flip;
    }
    // `flip` was toggled after the last pass, so works[1 - flip] is the area applied last. After a
    // single pass flip is 0 and the area is works[1], which starts at y = 40. Window 10000 stands
    // in for the others.
    const std::optional<QRectF> first = control.frame(platform::sim::SimWindowControl::handle(700, 10000));
    if (!first || !works[1 - flip].contains(*first)) state.SkipWithError("the windows did not follow");
}
BENCHMARK(ReapplyPlacementIntents)->Unit(benchmark::kMillisecond);

void RestoreWorkspaceOfFiftyWindows(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    auto& control = env.desktop().windowControl;
    // These windows come with the test environment. Left open, they could be captured too and
    // upset the count of 50 checked below.
    for (qint64 seeded : {5001, 5002, 5003, 5004}) control.closeWindow(seeded);
    for (int a = 0; a < 10; ++a)
        control.launchApp({800 + a, QStringLiteral("org.example.app%1").arg(a), QStringLiteral("App %1").arg(a),
                           QDateTime::currentDateTime()});
    QList<platform::WindowHandle> handles;
    // Window i belongs to app i % 10, five windows per app. The integer division makes neighbours
    // share a row: windows 0 and 1 sit at y = 0, window 49 at (480, 360), and no two share a
    // position.
    for (int i = 0; i < 50; ++i)
        handles.append(control.openWindow(simWindow(20000 + i, 800 + i % 10,
                                                    QRectF(20 * (i % 25), 15 * (i / 2), 400, 300),
                                                    QStringLiteral("Document %1").arg(i))));
    WindowTilingManager& tiling = WindowTilingManager::shared();
    std::optional<WindowTilingWorkspaces::SaveWorkspaceResult> saved;
    tiling.saveWorkspace("Bench", "B").start([&](WindowTilingWorkspaces::SaveWorkspaceResult r) { saved = r; });
    settle(env, tiling);
    // `saved` stays empty until the callback has run, and its variant may hold something other
    // than a workspace, so both are tested before std::get.
    if (!saved || !std::holds_alternative<SavedWindowWorkspace>(*saved)) return state.SkipWithError("not saved");
    const SavedWindowWorkspace workspace = std::get<SavedWindowWorkspace>(*saved);
    if (workspace.windowCount() != 50) return state.SkipWithError("not all 50 windows were captured");
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: moves every window off its saved place. Saved x values end at 480, so at x =
        // 700 none is already where the restore wants it.
        for (const platform::WindowHandle& h : handles) control.setPosition(h, QPointF(700, 500));
        state.ResumeTiming();
        tiling.restoreWorkspace(workspace).start([] {});
        settle(env, tiling);
    }
    // The message reflects the latest restore, so this checks the last iteration, not each one.
    if (tiling.message() != WindowTilingWorkspaces::restoredWorkspaceMessage(50, 0))
        state.SkipWithError(qPrintable(tiling.message()));
}
BENCHMARK(RestoreWorkspaceOfFiftyWindows)->Unit(benchmark::kMillisecond);

}  // namespace
