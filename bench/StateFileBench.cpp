#include "services/core/SpaceTracker.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"


#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// Two displays sharing `count` Spaces; every other Space has a name, an icon and a colour,
// so the settings answer from the stable key half of the time and by default otherwise.
void seed(test::TestEnvironment& env, int count) {
    QVariantList displays;
    for (int d = 0; d < 2; ++d) {
        QVariantList spaces;
        for (int i = d; i < count; i += 2)
            spaces.append(QVariantMap{{"ManagedSpaceID", 100 + i}, {"type", 0}, {"uuid", QStringLiteral("U-%1").arg(i)}});
        displays.append(QVariantMap{{"Display Identifier", QStringLiteral("D-%1").arg(d)},
                                    {"Current Space", QVariantMap{{"ManagedSpaceID", 100 + d}}},
                                    {"Spaces", spaces}});
    }
    env.desktop().windowServer.setManagedDisplaySpaces(displays);
    SpaceTracker::shared();
    env.runPending();
    SettingsManager& settings = SettingsManager::shared();
    SpaceNameMap names, icons;
    SpaceColorMap colors;
    for (int i = 0; i < count; i += 2) {
        const QString key = QStringLiteral("uuid:U-%1").arg(i);
        names.insert(key, QStringLiteral("Project %1").arg(i));
        icons.insert(key, QStringLiteral("emoji:🦊"));
        colors.insert(key, i);
    }
    settings.setSpaceNames(names);
    settings.setSpaceIcons(icons);
    settings.setSpaceColors(colors);
}

// One rewrite of the state file: the records built from the tracker and the settings,
// encoded and written atomically.
void BM_StateFileRewrite(benchmark::State& state) {
    test::TestEnvironment env;
    seed(env, int(state.range(0)));
    WendlowState& writer = WendlowState::shared();
    for (auto _ : state) writer.writeStateJSON();
    state.counters["spaces"] = double(SpaceTracker::shared().allSpaces().size());
}
BENCHMARK(BM_StateFileRewrite)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
