// The automations page with 64 Spaces on two displays and 20 automations in each (every
// automation also placed in the next Space): one redraw of the library and one of the
// "By Space" view, each built from the store as the page does on every change.

#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/automations/AutomationsSectionContent.h"

#include <QCoreApplication>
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

void redraw(benchmark::State& state, const QString& mode) {
    setLogTap({});
    test::TestEnvironment env;
    if (!seedSpaces(env)) return state.SkipWithError("the Spaces could not be seeded");
    AutomationsSectionContent page;
    page.resize(700, 600);
    page.setViewMode(mode);
    page.show();
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        page.rebuild();
        // The redraw is done once the new rows are laid out and drawn, the old ones gone.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(page.grab());
    }
    if (mode != "space") state.counters["rows"] = double(page.libraryRows().size());
}

void LibraryRedraw(benchmark::State& state) { redraw(state, QStringLiteral("library")); }
BENCHMARK(LibraryRedraw)->Unit(benchmark::kMillisecond);

void BySpaceRedraw(benchmark::State& state) { redraw(state, QStringLiteral("space")); }
BENCHMARK(BySpaceRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
