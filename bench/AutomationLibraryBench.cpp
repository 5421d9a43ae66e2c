// The automations page with 64 Spaces on two displays and 20 automations in each (every
// automation also placed in the next Space): one redraw of the library and one of the
// "By Space" view, each built from the store as the page does on every change, in a
// 700 × 600 scroll area as the settings window shows it. "Cold" redraws build every row on
// screen afresh (as after a change of appearance); "Scroll" moves one screen down per step.

#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/automations/AutomationsSectionContent.h"
#include "views/settingskit/LazyRowList.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

constexpr int kSpaces = 64, kPerSpace = 20;

bool seedSpaces(test::TestEnvironment& env) {
    QJsonArray managed, screens;
    for (int d = 0; d < 2; ++d) {
        QJsonArray spaces;
        for (int i = 0; i < kSpaces / 2; ++i) {
            const qint64 id = 100 + d * 1000 + i;
            spaces.append(QJsonObject{{"ManagedSpaceID", id}, {"id64", id}, {"type", 0},
                                      {"uuid", QStringLiteral("S%1").arg(id)}});
        }
        managed.append(QJsonObject{{"Display Identifier", QStringLiteral("D%1").arg(d + 1)},
                                   {"Current Space", spaces[0]},
                                   {"Spaces", spaces}});
        screens.append(QJsonObject{{"displayID", d + 1}, {"uuid", QStringLiteral("D%1").arg(d + 1)},
                                   {"frame", QJsonArray{1600 * d, 0, 1600, 1000}},
                                   {"visibleFrame", QJsonArray{1600 * d, 0, 1600, 1000}},
                                   {"main", d == 0}, {"name", QStringLiteral("Screen %1").arg(d + 1)}});
    }
    QString error;
    if (!env.desktop().loadSeed(QJsonDocument(QJsonObject{{"managedDisplaySpaces", managed}, {"screens", screens}})
                                    .toJson(),
                                &error))
        return false;
    SpaceTracker::shared().startTracking();
    SpaceTracker::shared().updateCurrentSpace();
    env.runPending();
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    if (spaces.size() != kSpaces) return false;
    SettingsManager& settings = SettingsManager::shared();
    for (int s = 0; s < kSpaces; ++s) {
        QList<SpaceAutomation> list;
        for (int a = 0; a < kPerSpace; ++a) {
            SpaceAutomation automation;
            automation.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(s * 100 + a, 12, 10, QChar('0')));
            automation.type = AutomationType(a % 5);
            automation.trigger = AutomationTrigger(a % 3);
            automation.config = {{"script", QStringLiteral("echo %1").arg(a)}, {"name", "Focus"}, {"path", "/tmp"},
                                 {"bundleID", "org.example.app"}, {"appName", "App"}, {"group", "Setup"}};
            list.append(automation);
        }
        // Half of the previous Space's automations are placed here too.
        if (s > 0)
            for (int a = 0; a < kPerSpace / 2; ++a) list.append(settings.automations(spaces[s - 1].id).value(a));
        settings.setAutomations(list, spaces[s].id);
    }
    return true;
}

enum class Step { redraw, coldRedraw, scroll };

void run(benchmark::State& state, const QString& mode, Step step) {
    setLogTap({});
    test::TestEnvironment env;
    if (!seedSpaces(env)) return state.SkipWithError("the Spaces could not be seeded");
    QScrollArea host;
    host.setWidgetResizable(true);
    host.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new AutomationsSectionContent;
    host.setWidget(page);
    host.resize(700, 600);
    page->setViewMode(mode);
    host.show();
    QCoreApplication::sendPostedEvents();
    env.runPending();
    QScrollBar* bar = host.verticalScrollBar();
    for (auto _ : state) {
        if (step == Step::scroll) {
            bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        } else {
            if (step == Step::coldRedraw) page->list()->discardRows();
            page->rebuild();
        }
        // The redraw is done once the new rows are laid out and drawn, the old ones gone.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(host.grab());
    }
    state.counters["lines"] = double(page->list()->count());
    state.counters["built"] = double(page->list()->builtCount());
}

void LibraryRedraw(benchmark::State& state) { run(state, QStringLiteral("library"), Step::redraw); }
BENCHMARK(LibraryRedraw)->Unit(benchmark::kMillisecond);

void LibraryColdRedraw(benchmark::State& state) { run(state, QStringLiteral("library"), Step::coldRedraw); }
BENCHMARK(LibraryColdRedraw)->Unit(benchmark::kMillisecond);

void LibraryScroll(benchmark::State& state) { run(state, QStringLiteral("library"), Step::scroll); }
BENCHMARK(LibraryScroll)->Unit(benchmark::kMillisecond);

void BySpaceRedraw(benchmark::State& state) { run(state, QStringLiteral("space"), Step::redraw); }
BENCHMARK(BySpaceRedraw)->Unit(benchmark::kMillisecond);

void BySpaceColdRedraw(benchmark::State& state) { run(state, QStringLiteral("space"), Step::coldRedraw); }
BENCHMARK(BySpaceColdRedraw)->Unit(benchmark::kMillisecond);

void BySpaceScroll(benchmark::State& state) { run(state, QStringLiteral("space"), Step::scroll); }
BENCHMARK(BySpaceScroll)->Unit(benchmark::kMillisecond);

}  // namespace
