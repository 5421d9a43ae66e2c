// The drag-to-tile controller on the simulated desktop: handle() per pointer event while
// nothing is dragged and during a gesture with zone targets armed, and begin() per click
// (the window list searched for the window under the pointer) with 20 and 100 windows; with
// the open grid's panels on two screens, one 1/30 s poll tick of a drag over a 16-cell grid
// and one grid-panel update that finds nothing changed.

#include "platform/KeyCodes.h"
#include "services/core/Log.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/tiling/GridPanels.h"

#include <benchmark/benchmark.h>

using wendlow::WindowTilingDragController;
using wendlow::WindowTilingManager;
namespace Kind = wendlow::platform::InputKind;

namespace {

struct World {
    explicit World(int windows) {
        wendlow::setLogTap({});
        QList<wendlow::platform::sim::SimWindow> list;
        for (int i = 0; i < windows; ++i) {
            wendlow::platform::sim::SimWindow w;
            w.number = 5000 + i;
            w.pid = 300;
            w.title = QStringLiteral("Window %1").arg(i);
            // The last one (at the back) lies under the click, so every click walks the list.
            w.bounds = i + 1 == windows ? QRectF(100, 100, 800, 600) : QRectF(1200 + i, 700, 200, 150);
            list.append(w);
        }
        env.desktop().windowControl.launchApp({300, QStringLiteral("org.example.bench"), QStringLiteral("Bench"), {}},
                                              list);
        WindowTilingManager::shared().setDragActivation(QStringLiteral("hold"));
        drag().start();
    }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    wendlow::platform::GlobalInputEvent event(quint32 kind, QPointF at) {
        wendlow::platform::GlobalInputEvent e;
        e.kind = kind;
        e.location = at;
        env.desktop().input.setMouseLocation(at);
        e.modifiers = env.desktop().input.modifierFlags();
        return e;
    }
    wendlow::test::TestEnvironment env;
};

void HandleIdle(benchmark::State& state) {
    World world(20);
    const auto e = world.event(Kind::Motion, {600, 400});
    for (auto _ : state) world.drag().handle(e);
}

// A window held by its title bar with the hold key down over a zone: each move recomputes
// the target and the preview.
void HandleDuringGesture(benchmark::State& state) {
    World world(20);
    auto& input = world.env.desktop().input;
    input.setPressedMouseButtons(1);
    world.drag().handle(world.event(Kind::ButtonDown, {300, 110}));
    input.setModifierFlags(wendlow::platform::Modifier::Command);
    world.drag().moved = true;
    double x = 380;
    for (auto _ : state) {
        x = x > 420 ? 380 : x + 1;
        world.drag().handle(world.event(Kind::DragMotion, {x, 500}));
    }
    if (!world.drag().lastTile) state.SkipWithError("no zone target");
}

// A click on the window at the back of the list: the gesture's start, then its reset.
void BeginPerClick(benchmark::State& state) {
    World world(int(state.range(0)));
    const auto down = world.event(Kind::ButtonDown, {300, 110});
    for (auto _ : state) {
        world.drag().handle(down);
        world.drag().reset();
    }
    if (world.drag().gestureNumber == 0) state.SkipWithError("no gesture started");
}

// Sixteen cells, four by four.
wendlow::WindowGridLayout sixteen() {
    wendlow::WindowGridLayout layout;
    layout.id = QStringLiteral("bench.sixteen");
    layout.title = QStringLiteral("Sixteen");
    for (int i = 0; i < 16; ++i) layout.cells.append(QRectF((i % 4) / 4.0, (i / 4) / 4.0, 0.25, 0.25));
    return layout;
}

// The grid open on both screens of the default desktop, drawn by the real panels.
struct GridWorld : World {
    GridWorld() : World(20), panels(env.desktop().platform(), &drag()) {
        drag().setGridPanelFactory(&panels);
        WindowTilingManager::shared().openGrid(sixteen());
        env.runPending();
    }
    ~GridWorld() { drag().setGridPanelFactory(nullptr); }
    wendlow::GridPanels panels;
};

// A window dragged over the open grid: each tick reads the button, recomputes the cell and
// runs the hover hub over both screens' panels.
void PollTickGrid16TwoScreens(benchmark::State& state) {
    GridWorld world;
    if (world.drag().gridPanels().size() != 2) state.SkipWithError("the grid is not on two screens");
    auto& input = world.env.desktop().input;
    input.setPressedMouseButtons(1);
    world.drag().handle(world.event(Kind::ButtonDown, {300, 110}));
    world.drag().moved = true;
    double x = 380;
    for (auto _ : state) {
        x = x > 700 ? 380 : x + 7;
        input.setMouseLocation({x, 500});
        world.drag().pollDrag();
    }
    if (!world.drag().tracking) state.SkipWithError("the gesture ended");
}

// The grid timer's usual work: the signature built and found unchanged, then the hover hub.
void UnchangedGridPanelUpdate(benchmark::State& state) {
    GridWorld world;
    world.env.desktop().input.setMouseLocation({600, 400});
    world.drag().updateGridPanels();
    const int rebuilds = world.drag().gridPanelRebuilds;
    for (auto _ : state) world.drag().updateGridPanels();
    if (world.drag().gridPanelRebuilds != rebuilds || world.drag().gridPanelInPlaceUpdates)
        state.SkipWithError("the panels changed");
}

BENCHMARK(HandleIdle);
BENCHMARK(HandleDuringGesture);
BENCHMARK(BeginPerClick)->Arg(20)->Arg(100);
BENCHMARK(PollTickGrid16TwoScreens);
BENCHMARK(UnchangedGridPanelUpdate);

}  // namespace
