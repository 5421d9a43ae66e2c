#include "support/TestEnvironment.h"
#include "views/settings/SettingsWindowController.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// From `show` on a closed window to its first frame drawn (offscreen), for one section; the
// close and its clean-up are not timed.
void BM_ShowToFirstFrame(benchmark::State& state) {
    test::TestEnvironment env;
    const SettingsSection section = SettingsSections::allCases().at(state.range(0));
    state.SetLabel(rawValue(section).toStdString());
    SettingsWindowController& controller = SettingsWindowController::shared();
    for (auto _ : state) {
        controller.show(section);
        QWidget* window = controller.window();
        benchmark::DoNotOptimize(window->grab().toImage().pixel(10, 10));
        state.PauseTiming();
        window->close();
        env.advance(0.1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowToFirstFrame)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
