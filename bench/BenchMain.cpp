#include "services/sidetray/WindowSideTray.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// Every benchmark runs inside one headless Qt application, like the tests.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // some benchmarks build widgets
    // As the app does: the window layer reaches the side tray, made on first use.
    wendlow::WindowSideTray::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
