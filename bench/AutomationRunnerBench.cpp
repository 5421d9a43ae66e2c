#include "services/automations/AutomationRunner.h"
#include "services/automations/ToastManager.h"
#include "services/settings/SettingsCatalogue.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

SpaceAutomation make(AutomationType type, AutomationTrigger trigger, QMap<QString, QString> config) {
    SpaceAutomation a;
    a.id = QUuid::createUuid();
    a.type = type;
    a.trigger = trigger;
    a.config = std::move(config);
    return a;
}

// Ten On Exit automations on Space 4 and ten On Enter ones on Space 5, of every kind that
// works on the main thread plus scripts and shortcuts (whose processes the simulated
// desktop answers at once).
QList<SpaceAutomation> twenty(AutomationTrigger trigger) {
    QList<SpaceAutomation> list;
    for (int i = 0; i < 2; ++i) {
        list << make(AutomationType::launchApp, trigger, {{"bundleID", "org.gnome.Calculator"}, {"appName", "Calculator"}})
             << make(AutomationType::openFolder, trigger, {{"path", "~"}})
             << make(AutomationType::runShortcut, trigger, {{"name", "Morning"}})
             << make(AutomationType::runScript, trigger, {{"script", "echo hello from a script"}})
             << make(AutomationType::runScript, trigger, {{"script", "pomodoro:stop"}});
    }
    return list;
}

// The main thread's cost of one Space change that runs 20 automations: the lines, the
// toasts with their slots and timing, the launches and folders, the count of running
// scripts, to the point where every queued step has run. Starting processes is left out:
// the simulated desktop answers them without starting one.
void BM_SpaceChangeRunning20Automations(benchmark::State& state) {
    test::TestEnvironment env;
    env.desktop().workspace.setInstalledApp("org.gnome.Calculator", "Calculator");
    SettingsManager::shared().setSpaceAutomations(
        {{"4", twenty(AutomationTrigger::onExit)}, {"5", twenty(AutomationTrigger::onEnter)}});
    AutomationRunner& runner = AutomationRunner::shared();
    for (auto _ : state) {
        runner.run(4, AutomationTrigger::onExit);
        runner.run(5, AutomationTrigger::onEnter);
        env.runPending();
        state.PauseTiming();
        env.advance(3);  // the toasts close before the next change
        env.clearCaptured();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpaceChangeRunning20Automations)->Unit(benchmark::kMicrosecond);

// The settings store's load of an automation document of 1,000 automations over 100 Spaces.
void BM_LoadOf1000Automations(benchmark::State& state) {
    test::TestEnvironment env;
    SpaceAutomationMap map;
    for (int space = 0; space < 100; ++space) {
        QList<SpaceAutomation> list;
        for (int i = 0; i < 10; ++i)
            list << make(AutomationType::runScript, AutomationTrigger(i % 3),
                         {{"script", QStringLiteral("echo %1").arg(i)}, {"group", "Setup"}, {"displayName", "Say it"}});
        map.insert(QString::number(space + 1), list);
    }
    const QByteArray document = encodeAutomationMap(map);
    for (auto _ : state) {
        const auto decoded = decodeAutomationMap(document);
        benchmark::DoNotOptimize(decoded->size());
    }
    state.counters["bytes"] = double(document.size());
}
BENCHMARK(BM_LoadOf1000Automations)->Unit(benchmark::kMillisecond);

}  // namespace
