/*
 * Times two computations on window layouts: grouping them and writing a detail line for each, and
 * claiming grid cells for the windows on screen. Both build their input before the timed loop,
 * from fixed formulas or a fixed random seed, so every iteration works on the same data.
 */
#include "views/windowsettings/WindowLayoutEditorModel.h"
#include "views/windowsettings/WindowLayoutGroups.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// 50 layouts over 10 grids, every other one with apps, and 16 Spaces of which each layout
// is used by a few.
void BM_LayoutGroupsWithDetailLines(benchmark::State& state) {
    QList<SpaceTracker::SpaceInfo> spaces;
    for (int i = 0; i < 16; ++i) {
        SpaceTracker::SpaceInfo space;
        space.id = i + 1;
        space.displayUUID = i < 8 ? "D1" : "D2";
        space.displayIndex = i < 8 ? 1 : 2;
        space.indexOnDisplay = i % 8 + 1;
        space.uuid = QStringLiteral("S%1").arg(i);
        spaces << space;
    }
    QList<WindowGridLayout> layouts;
    QList<QSet<QString>> keys;
    for (int i = 0; i < 50; ++i) {
        WindowGridLayout layout;
        layout.id = QStringLiteral("L%1").arg(i);
        layout.title = layout.id;
        // The split runs from 0.30 to 0.66 and repeats every ten layouts, so layouts 3, 13, 23, 33
        // and 43 have identical cells (split 0.42).
        const double split = 0.3 + 0.04 * (i % 10);
        layout.cells = {QRectF(0, 0, split, 1), QRectF(split, 0, 1 - split, 0.5), QRectF(split, 0.5, 1 - split, 0.5)};
        if (i % 2) layout.apps = {{0, {QStringLiteral("org.app%1").arg(i)}}, {2, {"org.mail"}}};
        layouts << layout;
        // Kept in step with layouts: keys[i] belongs to the layout with id "L<i>". Layout 12 gets
        // Spaces S12 and S1, as (12 + 5) % 16 is 1.
        keys << QSet<QString>{QStringLiteral("uuid:S%1").arg(i % 16), QStringLiteral("uuid:S%1").arg((i + 5) % 16)};
    }
    const auto name = [](const SpaceTracker::SpaceInfo& space) { return QStringLiteral("Desk %1").arg(space.id); };
    for (auto _ : state) {
        const QList<LayoutGroup> groups = layoutGroups(layouts);
        qsizetype length = 0;
        for (const LayoutGroup& group : groups) {
            // The number after the "L" in the id leads back to the layout's keys, since grouping
            // may change the order. An id of another form would pick the wrong entry.
            length += layoutDetailLine(group.parent, keys[group.parent.id.mid(1).toInt()], spaces, name).size();
            for (const WindowGridLayout& child : group.children)
                length += layoutDetailLine(child, keys[child.id.mid(1).toInt()], spaces, name).size();
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_LayoutGroupsWithDetailLines)->Unit(benchmark::kMicrosecond);

// "Use what's on screen": 40 windows, front to back, over a 4 × 4 grid.
void BM_ScreenFillClaims(benchmark::State& state) {
    QList<QRectF> cells;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) cells << QRectF(column * 480, row * 270, 480, 270);
    QRandomGenerator random(7);
    QList<WindowSnapshot> windows;
    // Windows can reach past the 1920 × 1080 grid: a left edge of up to 1599 plus a width of up to
    // 799 ends at 2398.
    for (int i = 0; i < 40; ++i)
        windows << WindowSnapshot{QRectF(random.bounded(1600), random.bounded(900), 200 + random.bounded(600),
                                         150 + random.bounded(400)),
                                  QStringLiteral("org.app%1").arg(i)};
    for (auto _ : state) benchmark::DoNotOptimize(screenFillClaims(cells, windows).size());
}
BENCHMARK(BM_ScreenFillClaims)->Unit(benchmark::kMicrosecond);

}  // namespace
