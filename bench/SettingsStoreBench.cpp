#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"


#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

constexpr int kSpaces = 500;

QString key(int i) { return QStringLiteral("uuid:%1").arg(QUuid::createUuidV5(QUuid(), QString::number(i)).toString(QUuid::WithoutBraces)); }

// Fills every per-Space dictionary with `kSpaces` entries.
void fill(SettingsManager& s) {
    SpaceNameMap names, icons;
    SpaceColorMap colors;
    SpaceInactiveMap inactive;
    SpaceAutomationMap automations;
    SpaceGroupMetaMap groups;
    for (int i = 0; i < kSpaces; ++i) {
        names.insert(key(i), QStringLiteral("Desktop name %1").arg(i));
        icons.insert(key(i), QStringLiteral("emoji:🦊"));
        colors.insert(key(i), i % 18);
        inactive.insert(key(i), i % 2 == 0);
        SpaceAutomation a;
        a.id = QUuid::createUuid();
        a.trigger = AutomationTrigger::manual;
        a.config = {{QStringLiteral("group"), QStringLiteral("Setup")}, {QStringLiteral("appName"), QStringLiteral("Mail")}};
        automations.insert(QString::number(i + 1), {a});
        groups.insert(QString::number(i + 1), {{QStringLiteral("Setup"), QStringLiteral("Open the tools")}});
    }
    s.setSpaceNames(names);
    s.setSpaceIcons(icons);
    s.setSpaceColors(colors);
    s.setSpaceInactive(inactive);
    s.setSpaceAutomations(automations);
    s.setSpaceGroupMeta(groups);
}

// One assignment of a 500-entry dictionary, written through to the settings file.
void BM_WriteThroughOfPerSpaceNames(benchmark::State& state) {
    test::TestEnvironment env;
    SettingsManager& s = SettingsManager::shared();
    fill(s);
    SpaceNameMap names = s.spaceNames();
    for (auto _ : state) {
        s.setSpaceNames(names);
        env.platform().defaults->flush();
    }
}
BENCHMARK(BM_WriteThroughOfPerSpaceNames)->Unit(benchmark::kMillisecond);

// The full load of a store whose per-Space dictionaries hold 500 entries each, starting from
// the settings file (a fresh desktop reads it anew each time).
void BM_LoadOfAStoreWith500Spaces(benchmark::State& state) {
    test::TestEnvironment env;
    fill(SettingsManager::shared());
    for (auto _ : state) {
        platform::sim::SimDesktop restarted(platform::sim::SimDesktop::Clock::Virtual, env.platform().folders);
        SettingsManager store(restarted.platform());
        benchmark::DoNotOptimize(store.spaceNames().size());
    }
}
BENCHMARK(BM_LoadOfAStoreWith500Spaces)->Unit(benchmark::kMillisecond);

}  // namespace
