// The tiling manager: construction with a full store (100 layouts, 200 Spaces with window
// defaults and recent layouts), one placement on the simulated desktop with a responsive
// window (virtual time stands for the mover's pauses), and which Spaces use a layout, asked
// for each of the 100 layouts.

#include "platform/AtomicFileWriter.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;
using namespace wendlow;

namespace {

// Pads the number to three digits, so 7 gives "L007". The store and the lookups both build their
// ids here, and they match only while they share this one format.
QString layoutID(int i) { return QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')); }

// Writes the full store into the test's folders and defaults.
void writeFullStore(test::TestEnvironment& env) {
    // Has to run before a manager is created on this environment, so that the manager starts from
    // the full store.
    QJsonArray layouts;
    for (int i = 0; i < 100; ++i) {
        WindowGridLayout l;
        l.id = layoutID(i);
        l.title = QStringLiteral("Layout %1").arg(i);
        // Cycles through one to four equal columns, as fractions of the display: layout 6 gets 3
        // columns, with cells starting at 0, 1/3 and 2/3, each 1/3 wide.
        const int columns = 1 + i % 4;
        for (int c = 0; c < columns; ++c) l.cells.append(QRectF(double(c) / columns, 0, 1.0 / columns, 1));
        l.apps = {{0, {QStringLiteral("org.example.app%1").arg(i)}}};
        layouts.append(l.toJson());
    }
    const QString folder = QDir(env.platform().folders.applicationSupport).filePath("WindowLayout");
    QDir().mkpath(folder);
    platform::AtomicFileWriter::write(folder + "/layouts-v2.json", QJsonDocument(layouts).toJson());
    QJsonObject defaults;
    QVariantMap recents;
    for (int s = 0; s < 200; ++s) {
        const QString key = QStringLiteral("uuid:SPACE-%1").arg(s);
        // With 200 Spaces over 100 layouts, each layout is the default of exactly two Spaces: L005
        // belongs to SPACE-5 and SPACE-105. SpaceKeysForEveryLayout relies on this for its total.
        defaults.insert(key, QJsonObject{{"layoutID", layoutID(s % 100)}, {"mode", "arrange"}});
        // The remainder wraps at the end of the list: Space 199 gets L099, L000 and L001.
        recents.insert(key, QVariantList{layoutID(s % 100), layoutID((s + 1) % 100), layoutID((s + 2) % 100)});
    }
    env.defaults().setValue("tiling.spaceWindowDefaults", QJsonDocument(defaults).toJson(QJsonDocument::Compact));
    env.defaults().setValue("tiling.recentLayoutsBySpace", recents);
    env.defaults().setValue("tiling.recentLayoutsOverall", QVariantList{layoutID(1), layoutID(2)});
}

void ConstructWithFullStore(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    writeFullStore(env);
    for (auto _ : state) {
        // A local manager instead of the shared one, so every iteration pays for a new
        // construction; its destruction is timed too.
        WindowTilingManager manager(env.platform());
        if (manager.layoutList().size() < 100) return state.SkipWithError("the layouts were not read");
        benchmark::DoNotOptimize(manager.layoutList());
    }
}
BENCHMARK(ConstructWithFullStore)->Unit(benchmark::kMillisecond);

void PlaceOneWindow(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    auto& control = env.desktop().windowControl;
    control.launchApp({700, "org.example.editor", "Editor", QDateTime::currentDateTime()});
    platform::sim::SimWindow w;
    w.number = 7001;
    w.pid = 700;
    w.bounds = QRectF(100, 100, 600, 400);
    // The window number and pid repeat those of the simulated window and the launched app, so all
    // three describe the same window.
    const TileWindow window{7001, 700, control.openWindow(w), w.bounds, "Doc", "org.example.editor"};
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const LayoutDisplay display = LayoutDisplay::currentDisplays().first();
    // The left and right halves of the visible frame. Iterations alternate between them, so each
    // placement asks for a different frame than the last.
    const QRectF cells[2] = {gridCellFrame(QRectF(0, 0, 0.5, 1), display.visibleFrame.rect(), 2),
                             gridCellFrame(QRectF(0.5, 0, 0.5, 1), display.visibleFrame.rect(), 2)};
    int i = 0;
    for (auto _ : state) {
        std::optional<bool> placed;
        tiling.place(window, cells[i++ % 2], display, false, false, false).start([&](bool v) { placed = v; });
        // Steps virtual time until the callback fills the result, for at most 1000 steps of 5 ms,
        // or 5 s. A result delivered at once skips the loop.
        for (int k = 0; k < 1000 && !placed; ++k) env.clock().advance(5ms);
        // Empty means the placement did not finish in that time; false means it finished without
        // success.
        if (!placed || !*placed) return state.SkipWithError("not placed");
        control.clearCalls();
    }
}
BENCHMARK(PlaceOneWindow)->Unit(benchmark::kMicrosecond);

void SpaceKeysForEveryLayout(benchmark::State& state) {
    setLogTap({});
    test::TestEnvironment env;
    writeFullStore(env);
    WindowTilingManager& tiling = WindowTilingManager::shared();
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < 100; ++i) total += int(tiling.spaceKeys(layoutID(i)).size());
        // 100 layouts with two default Spaces each make 200. Recent layouts must not count: L005
        // is also in the recent lists of Spaces 3, 4, 103 and 104.
        if (total != 200) return state.SkipWithError("unexpected Space count");
    }
}
BENCHMARK(SpaceKeysForEveryLayout)->Unit(benchmark::kMillisecond);

}  // namespace
