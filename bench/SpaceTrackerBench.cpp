// Cost of the space tracker's 0.5 s poll tick and of updateCurrentSpace() on the simulated
// desktop, for 1, 2 and 4 displays with 4, 16 and 32 Spaces each.

#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "support/TestEnvironment.h"

#include <QVariantMap>

#include <benchmark/benchmark.h>

using wendlow::SpaceTracker;

namespace {

// Displays side by side, each with its screen and `spaces` desktops, the first one current.
void seed(wendlow::platform::sim::SimDesktop& desktop, int displays, int spaces) {
    QVariantList raw;
    QList<wendlow::platform::ScreenInfo> screens;
    qint64 id = 100;
    for (int d = 0; d < displays; ++d) {
        const QString uuid = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B2%1").arg(d, 2, 10, QLatin1Char('0'));
        QVariantList list;
        for (int s = 0; s < spaces; ++s, ++id)
            list.append(QVariantMap{{"ManagedSpaceID", id},
                                    {"id64", id},
                                    {"type", 0},
                                    {"uuid", QStringLiteral("B1F3C2D4-0001-4A5B-9C7D-%1").arg(id, 12, 10, QLatin1Char('0'))}});
        raw.append(QVariantMap{{"Display Identifier", uuid}, {"Current Space", list.first()}, {"Spaces", list}});
        wendlow::platform::ScreenInfo screen;
        screen.displayNumber = quint32(d + 1);
        screen.uuid = uuid;
        screen.frame = QRectF(1920.0 * d, 0, 1920, 1080);
        screen.visibleFrame = screen.frame;
        screens.append(screen);
    }
    desktop.windowServer.setManagedDisplaySpaces(raw);
    desktop.screens.setScreens(screens);
    desktop.input.setMouseLocation(QPointF(100, 100));
}

struct World {
    World(int displays, int spaces) {
        wendlow::setLogTap({});  // keep the captured lines from growing during the run
        seed(env.desktop(), displays, spaces);
        tracker = std::make_unique<SpaceTracker>(env.platform());
        env.runPending();
        // A second publish orders the displays by their screens.
        env.desktop().windowServer.setCurrentSpace(101);
        tracker->updateCurrentSpace();
        env.runPending();
    }
    wendlow::test::TestEnvironment env;
    std::unique_ptr<SpaceTracker> tracker;
};

void PollTickWithoutChange(benchmark::State& state) {
    World world(int(state.range(0)), int(state.range(1)));
    world.tracker->startTracking();
    world.env.runPending();
    for (auto _ : state) world.env.clock().advance(std::chrono::milliseconds(500));
}

void UpdateCurrentSpaceWithoutChange(benchmark::State& state) {
    World world(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) world.tracker->updateCurrentSpace();
}

// A switch each time: the read, the two log lines and the publish on the next turn (the
// simulated switch itself is included).
void UpdateCurrentSpaceWithChange(benchmark::State& state) {
    World world(int(state.range(0)), int(state.range(1)));
    bool flip = false;
    for (auto _ : state) {
        world.env.desktop().windowServer.setCurrentSpace(flip ? 101 : 102);
        flip = !flip;
        world.tracker->updateCurrentSpace();
        world.env.runPending();
    }
}

void sizes(benchmark::internal::Benchmark* b) { b->ArgsProduct({{1, 2, 4}, {4, 16, 32}})->ArgNames({"displays", "spaces"}); }

BENCHMARK(PollTickWithoutChange)->Apply(sizes);
BENCHMARK(UpdateCurrentSpaceWithoutChange)->Apply(sizes);
BENCHMARK(UpdateCurrentSpaceWithChange)->Apply(sizes);

}  // namespace
