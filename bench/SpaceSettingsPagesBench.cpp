#include "services/notes/RichTextCodec.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMissionControlLabelsManager.h"
#include "views/settingskit/SettingsSliderRow.h"
#include "views/spacesettings/IconPickerView.h"
#include "views/spacesettings/MissionControlLabelsAppearanceSection.h"
#include "views/spacesettings/WorkspacesSectionContent.h"

#include <QCoreApplication>
#include <QSlider>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// The first search of the process, which builds the emoji name list, with its tiles.
void BM_IconPickerFirstSearch(benchmark::State& state) {
    test::TestEnvironment env;
    for (auto _ : state) {
        IconPickerView picker(1, std::nullopt, 1, false);
        picker.setSearchText(QStringLiteral("zoom"));
        benchmark::DoNotOptimize(picker.tiles().size());
    }
}
BENCHMARK(BM_IconPickerFirstSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

// The icon picker's search as the user types "coffee" one key at a time (each keystroke
// rebuilds the shown tiles).
void BM_IconPickerKeystroke(benchmark::State& state) {
    test::TestEnvironment env;
    IconPickerView picker(1, std::nullopt, 1, false);
    const QString word = QStringLiteral("coffee");
    picker.setSearchText(QStringLiteral("c"));  // the first search builds the name list
    qsizetype i = 0;
    for (auto _ : state) {
        picker.setSearchText(word.left(1 + i % word.size()));
        benchmark::DoNotOptimize(picker.tiles().size());
        ++i;
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IconPickerKeystroke)->Unit(benchmark::kMicrosecond);

// The "Each Space" page built for 20 Spaces holding 5 notes each (every card reads its
// notes' rich text for the preview).
void BM_EachSpacePage(benchmark::State& state) {
    test::TestEnvironment env;
    for (int i = 0; i < 15; ++i) env.desktop().windowServer.addSpace(1);  // 20 with the five of the sim
    test::publishSpaces(env);
    SpaceNotesManager& notes = SpaceNotesManager::shared();
    QTextDocument text;
    text.setPlainText(QStringLiteral("A note line\nand another one\nand a third\nand a fourth"));
    const QByteArray rtf = RichTextCodec::write(text);
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces())
        for (int n = 0; n < 5; ++n) {
            NoteDoc doc = notes.createDoc(space.id, NoteTab::Kind::text);
            if (n == 4) doc.tabs.front().rtfData = rtf;  // four blank notes are read before the one with text
            notes.updateDoc(doc, space.id);
        }
    state.counters["spaces"] = double(SpaceTracker::shared().allSpaces().size());
    for (auto _ : state) {
        WorkspacesSectionContent page;
        page.resize(800, 600);
        benchmark::DoNotOptimize(page.grab().width());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EachSpacePage)->Unit(benchmark::kMillisecond);

// A drag of "Label opacity" from 0 to 1 in 0.01 steps: the time, the setting's writes and
// the label refreshes it asks for.
void BM_LabelOpacityDrag(benchmark::State& state) {
    test::TestEnvironment env;
    test::FakeMissionControlLabelsManager& labels = test::FakeMissionControlLabelsManager::install();
    env.desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasDesktopOverview = false; });
    MissionControlLabelsAppearanceSection section;
    section.show();
    SettingsSliderRow* slider = section.slider(QStringLiteral("Label opacity"));
    int writes = 0;
    QObject::connect(&SettingsManager::shared(), &SettingsManager::mcLabelsBgOpacityChanged, [&] { ++writes; });
    int drags = 0;
    for (auto _ : state) {
        for (int step = 0; step <= 100; ++step) slider->slider()->setValue(step);
        env.runPending();
        ++drags;
    }
    state.counters["writes_per_drag"] = double(writes) / drags;
    state.counters["refreshes_per_drag"] = double(labels.calls.size()) / drags;
}
BENCHMARK(BM_LabelOpacityDrag)->Unit(benchmark::kMillisecond);

}  // namespace
