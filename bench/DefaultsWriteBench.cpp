#include "platform/FileDefaults.h"
#include "platform/sim/VirtualScheduler.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace wendlow::platform;

namespace {

constexpr int kBurst = 100;

// A domain holding about 1 MB: 1000 values of 1 KB each.
void fill(FileDefaults& d) {
    for (int i = 0; i < 1000; ++i) d.setValue(QStringLiteral("value%1").arg(i), QString(1024, QLatin1Char('a' + i % 26)));
    d.synchronize();
}

// A burst of 100 changes, each written through to the file at once.
void BM_BurstWrittenThrough(benchmark::State& state) {
    QTemporaryDir dir;
    FileDefaults d(dir.filePath("domain.json"));
    fill(d);
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) d.setValue(QStringLiteral("counter"), ++n);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_BurstWrittenThrough)->Unit(benchmark::kMillisecond);

// The same burst coalesced: the changes are visible at once and written together once the
// delay has passed.
void BM_BurstCoalesced(benchmark::State& state) {
    QTemporaryDir dir;
    sim::VirtualScheduler clock;
    FileDefaults d(dir.filePath("domain.json"), &clock);
    fill(d);
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) d.setValue(QStringLiteral("counter"), ++n);
        clock.advance(FileDefaults::writeDelay);
        if (d.hasPendingWrite()) state.SkipWithError("the burst was not written");
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_BurstCoalesced)->Unit(benchmark::kMillisecond);

}  // namespace
