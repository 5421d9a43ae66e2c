// Cost of one pointer move over the grid drawing editor with 16 cells: the hit tests, the
// dividers and the split proposal that every move recomputes.

#include "views/windowsettings/WindowGridDrawingView.h"

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

QList<QRectF> sixteen()
{
    QList<QRectF> cells;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cells.append(QRectF(c / 4.0, r / 4.0, 0.25, 0.25));
    return cells;
}

void BM_PointerMoveOverSixteenCells(benchmark::State& state)
{
    const QList<QRectF> cells = sixteen();
    const QSizeF size(1200, 700);
    const WindowGridDrawingView::Configuration live{true, false, false};
    double x = 0;
    for (auto _ : state) {
        const QPointF point(std::fmod(x += 7.3, size.width()), 350);
        benchmark::DoNotOptimize(WindowGridDrawingView::closeButtonHit(cells, size, live, point));
        benchmark::DoNotOptimize(WindowGridDrawingView::divider(cells, size, live, point));
        benchmark::DoNotOptimize(WindowGridDrawingView::splitProposal(cells, size, {0.1, 0.1}, true, point));
    }
}
BENCHMARK(BM_PointerMoveOverSixteenCells)->Unit(benchmark::kMicrosecond);

}  // namespace
