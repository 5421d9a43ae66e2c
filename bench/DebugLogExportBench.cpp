// The debug-log export with the log file at its rotation limit: gathering the facts, reading
// the log, building the report, and (the whole export) writing it through the save panel.
#include "services/core/FileLogger.h"
#include "support/TestEnvironment.h"
#include "views/settings/DebugLogExport.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using wendlow::FileLogger;

// A log of whole lines, as large as the writer lets it grow before it rotates.
void fillLogToTheLimit() {
    const QString path = FileLogger::shared().logFilePath();
    FileLogger::drain();  // the banner first, so nothing rotates the file afterwards
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const QByteArray line = "[2025-03-01 14:05:09.123] [SpaceTracker.cpp:212] update(): Space changed: 12 -> 14\n";
    QByteArray text;
    text.reserve(FileLogger::maxBytes);
    while (text.size() + line.size() < FileLogger::maxBytes) text += line;
    log.write(text);
}

void BM_DebugReportOfAFullLog(benchmark::State& state) {
    wendlow::test::TestEnvironment env;
    fillLogToTheLimit();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray report = wendlow::debugReport(wendlow::currentDebugReportFacts());
        bytes = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["report_bytes"] = double(bytes);
    state.SetLabel("facts, log read, report built");
}
BENCHMARK(BM_DebugReportOfAFullLog)->Unit(benchmark::kMillisecond);

void BM_DebugLogExportOfAFullLog(benchmark::State& state) {
    wendlow::test::TestEnvironment env;
    fillLogToTheLimit();
    const QString target = QDir(env.home()).filePath("Wendlow-debug.log");
    for (auto _ : state) {
        env.desktop().filePanels.scriptAnswers({target});
        wendlow::exportDebugLog();
    }
    state.SetBytesProcessed(state.iterations() * QFile(target).size());
    state.SetLabel("whole export, synced atomic write");
}
BENCHMARK(BM_DebugLogExportOfAFullLog)->Unit(benchmark::kMillisecond);

}  // namespace
