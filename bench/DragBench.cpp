// The drag-to-tile controller on the simulated desktop: handle() per pointer event while
// nothing is dragged and during a gesture with zone targets armed, and begin() per click
// (the window list searched for the window under the pointer) with 20 and 100 windows.

#include "platform/KeyCodes.h"
#include "services/core/Log.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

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

BENCHMARK(HandleIdle);
BENCHMARK(HandleDuringGesture);
BENCHMARK(BeginPerClick)->Arg(20)->Arg(100);

}  // namespace
