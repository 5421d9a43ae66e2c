// Cost of the window layout model's heavier calls: the least-cost assignment of windows to a
// 16-cell grid, the smart assignment, matching saved displays, and inferring a grid.

#include "services/arrangement/ArrangementCheck.h"
#include "services/arrangement/CellMatching.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/LayoutInference.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

const QRectF kArea(0, 25, 2560, 1415);

// The 4 × 4 grid's cell frames with a 4-point gap.
QList<QRectF> sixteenCells() {
    QList<QRectF> cells;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cells.append(gridCellFrame(QRectF(c / 4.0, r / 4.0, 0.25, 0.25), kArea, 4));
    return cells;
}

// Windows scattered over the work area, as a busy desktop has them.
QList<QRectF> windows(int count, quint32 seed) {
    QRandomGenerator random(seed);
    QList<QRectF> frames;
    for (int i = 0; i < count; ++i) {
        const double w = 300 + random.bounded(1200.0), h = 200 + random.bounded(900.0);
        frames.append(QRectF(kArea.left() + random.bounded(kArea.width() - w), kArea.top() + random.bounded(kArea.height() - h), w, h));
    }
    return frames;
}

void BM_OptimalCellAssignment(benchmark::State& state) {
    const QList<QRectF> cells = sixteenCells();
    const QList<QRectF> frames = windows(int(state.range(0)), 7);
    for (auto _ : state) benchmark::DoNotOptimize(optimalCellAssignment(frames, cells, kArea));
}
BENCHMARK(BM_OptimalCellAssignment)->Arg(16)->Arg(40)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_AssignWindows(benchmark::State& state) {
    const QList<QRectF> cells = sixteenCells();
    QList<ArrangementCheck::RepairWindow> list;
    int i = 0;
    for (const QRectF& f : windows(64, 11)) list.append({f, QStringLiteral("com.example.app%1").arg(i++ % 8)});
    const QMap<int, QStringList> apps{{0, {"com.example.app1"}}, {5, {"com.example.app3"}}};
    for (auto _ : state) benchmark::DoNotOptimize(ArrangementCheck::assignWindows(list, cells, apps, kArea));
}
BENCHMARK(BM_AssignWindows)->Unit(benchmark::kMicrosecond);

void BM_MatchSaved(benchmark::State& state) {
    // Saved displays matched by each pass in turn: UUID, hardware numbers and name.
    QList<LayoutDisplay> saved, current;
    for (int i = 0; i < 8; ++i) {
        LayoutDisplay d;
        d.localizedName = QStringLiteral("Display %1").arg(i);
        d.visibleFrame = {1920.0 * i, 0, 1920, 1055};
        d.isMain = i == 0;
        LayoutDisplay now = d;
        if (i % 3 == 0) {
            d.uuid = QStringLiteral("37d8832a-2d66-02ca-b9f7-8f30a301b2%1").arg(i, 2, 10, QLatin1Char('0'));
            now.uuid = d.uuid->toUpper();
        } else if (i % 3 == 1) {
            d.vendorID = now.vendorID = 0x10AC;
            d.modelID = now.modelID = 0xA0B0 + i;
            d.serialNumber = now.serialNumber = 1000 + i;
        }
        saved.append(d);
        current.prepend(now);
    }
    for (auto _ : state) benchmark::DoNotOptimize(LayoutDisplay::matchSaved(saved, current));
}
BENCHMARK(BM_MatchSaved)->Unit(benchmark::kMicrosecond);

void BM_InferLayout(benchmark::State& state) {
    // 30 windows: six tiled in a 3 × 2 grid in front of 24 scattered ones.
    QList<WindowSnapshot> list;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            list.append({gridCellFrame(QRectF(c / 3.0, r / 2.0, 1 / 3.0, 0.5), kArea, 0), QStringLiteral("app%1").arg(c)});
    for (const QRectF& f : windows(24, 5)) list.append({f, QStringLiteral("back")});
    for (auto _ : state) benchmark::DoNotOptimize(inferLayout(list, kArea));
}
BENCHMARK(BM_InferLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
