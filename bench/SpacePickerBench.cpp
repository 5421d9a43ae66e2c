#include "platform/TextMetrics.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeSpacePickerLinks.h"
#include "views/common/Panel.h"
#include "views/switcher/SpacePickerModel.h"
#include "views/switcher/SpacePickerWindowController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// One display with `count` Spaces, each named; every fourth name is long enough to wrap.
void seedSpaces(test::TestEnvironment& env, int count) {
    QString spaces;
    for (int i = 1; i <= count; ++i)
        spaces += QStringLiteral("%1{\"ManagedSpaceID\": %2, \"type\": 0}").arg(i > 1 ? "," : "").arg(100 + i);
    const QString json = QStringLiteral(
                             "{\"managedDisplaySpaces\": [{\"Display Identifier\": \"A\", \"Current Space\": "
                             "{\"ManagedSpaceID\": 101}, \"Spaces\": [%1]}], \"screens\": [{\"displayID\": 1, \"uuid\": "
                             "\"A\", \"frame\": [0, 0, 1920, 1080], \"visibleFrame\": [0, 25, 1920, 1055], \"main\": "
                             "true}], \"mouse\": [900, 500]}")
                             .arg(spaces);
    QString error;
    env.desktop().loadSeed(json.toUtf8(), &error);
    SpaceTracker::shared().updateCurrentSpace();
    env.runPending();
    SpaceSwitcher::shared().setup(SpaceTracker::shared().allSpaces());
    static const char* words[] = {"Mail", "Design review", "Research", "Music", "Docs", "Build", "Chat", "Notes"};
    for (int i = 1; i <= count; ++i)
        SettingsManager::shared().setName(
            i % 4 == 0 ? QStringLiteral("%1 and a long reading list for the week number %2").arg(words[i % 8]).arg(i)
                       : QStringLiteral("%1 %2").arg(words[i % 8]).arg(i),
            100 + i);
}

// From the quick-switcher hotkey's action to the panel shown and key with its view built,
// with 4, 16 and 64 Spaces, full names off (0) and on (1), with the system font's metrics.
void BM_HotkeyToPanelShown(benchmark::State& state) {
    test::TestEnvironment env;
    platform::QtTextMetrics metrics;
    env.platform().textMetrics = &metrics;
    seedSpaces(env, int(state.range(0)));
    SettingsManager::shared().setFullSpaceNames(state.range(1) != 0);
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    quint32 time = 1000;
    for (auto _ : state) {
        picker.toggle(time += 10);
        QCoreApplication::processEvents();
        env.runPending();
        benchmark::DoNotOptimize(picker.window()->isKey());
        state.PauseTiming();
        picker.toggle(time += 10);
        env.advance(0.3);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HotkeyToPanelShown)
    ->ArgsProduct({{4, 16, 64}, {0, 1}})
    ->ArgNames({"spaces", "fullNames"})
    ->Unit(benchmark::kMillisecond);

// Re-ranking the Spaces list for one keystroke while typing 10 characters, over 64 and 100
// Spaces: the search text grows by one character and the rows are computed again.
void BM_ReRankPerKeystroke(benchmark::State& state) {
    test::TestEnvironment env;
    seedSpaces(env, int(state.range(0)));
    auto links = std::make_shared<test::FakeSpacePickerLinks>();
    SpacePickerModel model(links, SpacePickerModel::Setup{600, true, QStringLiteral("A")});
    model.firstShown();
    const QString typed = QStringLiteral("research l");  // 10 characters
    int length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        model.setSearchText(typed.left(length));
        benchmark::DoNotOptimize(model.spaceRows());
    }
}
BENCHMARK(BM_ReRankPerKeystroke)->Arg(64)->Arg(100)->ArgName("spaces")->Unit(benchmark::kMicrosecond);

}  // namespace
