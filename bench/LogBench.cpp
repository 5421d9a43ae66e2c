// The log call's cost to its caller (from 1, 2 and 4 threads) and the writer's throughput.
#include "services/core/FileLogger.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using wendlow::FileLogger;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

std::unique_ptr<FileLogger> makeWriter() {
    return std::make_unique<FileLogger>(FileLogger::Setup{folder().path(), "1.0", "1", "bench", {}});
}

// Two messages in turn, so that nothing collapses into repeat lines.
const QString kMessages[2] = {QStringLiteral("[SpaceTracker] Space changed: 12 -> 14 on display main"),
                              QStringLiteral("[SpaceSwitcher] Switch landed on space 14 after 1.2 s")};

FileLogger* g_callerWriter = nullptr;

void BM_LogCallCost(benchmark::State& state) {
    if (state.thread_index() == 0) g_callerWriter = makeWriter().release();
    int i = state.thread_index();
    for (auto _ : state) {
        g_callerWriter->enqueue(kMessages[i++ & 1], __FILE__, __func__, __LINE__);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        // After the timed loop: the writer's backlog is not the caller's cost.
        delete g_callerWriter;
        g_callerWriter = nullptr;
    }
}
BENCHMARK(BM_LogCallCost)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

void BM_WriterThroughput(benchmark::State& state) {
    const int lines = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto writer = makeWriter();
        writer->waitUntilWritten();  // the banner and the first-write check
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i) writer->enqueue(kMessages[i & 1], __FILE__, __func__, __LINE__);
        writer->waitUntilWritten();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetLabel("lines drained");
}
BENCHMARK(BM_WriterThroughput)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
