/*
 * Times two menu bar paths on a simulated desktop: redrawing the status item's strip and opening
 * its dropdown. Each benchmark swaps in Qt's text metrics, loads a JSON seed of displays and
 * Spaces, publishes those Spaces and only then sets up the controller. Display settings and Space
 * names go through the shared SettingsManager before the controller exists. All of this stays
 * outside the timed loops.
 */
#include "platform/TextMetrics.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "views/menubar/MenuBarController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// `displays` monitors side by side, each with `perDisplay` Spaces.
QByteArray manyDisplaysSeed(int displays, int perDisplay) {
    QString managed, screens;
    qint64 id = 100;
    for (int d = 0; d < displays; ++d) {
        QString spaces;
        // The id runs on across displays, so no two Spaces share one: with 10 per display the
        // first holds 101 to 110 and the second starts at 111. The first Space of each display is
        // its current one.
        const qint64 first = id + 1;
        for (int i = 0; i < perDisplay; ++i)
            spaces += QStringLiteral("%1{\"ManagedSpaceID\": %2, \"type\": 0}").arg(i ? "," : "").arg(++id);
        managed += QStringLiteral("%1{\"Display Identifier\": \"D%2\", \"Current Space\": {\"ManagedSpaceID\": %3}, "
                                  "\"Spaces\": [%4]}")
                       .arg(d ? "," : "").arg(d).arg(first).arg(spaces);
        // displayID counts from 1, while the uuid repeats the "D0", "D1" identifier above, which
        // ties a screen to its Spaces. Display 2 starts at x = 2 * 1920 = 3840.
        screens += QStringLiteral("%1{\"displayID\": %2, \"uuid\": \"D%3\", \"frame\": [%4, 0, 1920, 1080], "
                                  "\"main\": %5}")
                       .arg(d ? "," : "").arg(d + 1).arg(d).arg(d * 1920).arg(d ? "false" : "true");
    }
    return QStringLiteral("{\"managedDisplaySpaces\": [%1], \"screens\": [%2], \"mouse\": [100, 10]}")
        .arg(managed, screens)
        .toUtf8();
}

// One redraw of the status item showing the strip of all Spaces, with numbers and name
// letters, 30 Spaces over 3 displays, with the system font's metrics.
void BM_UpdateStatusItemStrip(benchmark::State& state) {
    test::TestEnvironment env;
    platform::QtTextMetrics metrics;
    env.platform().textMetrics = &metrics;
    QString error;
    env.desktop().loadSeed(manyDisplaysSeed(3, 10), &error);
    test::publishSpaces(env);
    SettingsManager& settings = SettingsManager::shared();
    settings.setShowAllSpacesInMenuBar(true);
    settings.setAllSpacesShowNumbers(true);
    MenuBarController menuBar(env.platform());
    menuBar.setupMenuBar();
    for (auto _ : state) {
        menuBar.updateStatusItem();
        benchmark::DoNotOptimize(env.desktop().statusItem.content().image.width());
    }
}
BENCHMARK(BM_UpdateStatusItemStrip)->Unit(benchmark::kMicrosecond);

// From the click on the item to the dropdown shown, 64 Spaces on one 1080-high screen: the
// list overflows, so both content builds run.
void BM_OpenDropdown(benchmark::State& state) {
    test::TestEnvironment env;
    platform::QtTextMetrics metrics;
    env.platform().textMetrics = &metrics;
    QString error;
    env.desktop().loadSeed(test::oneDisplaySeed(64, {0, 0, 1920, 1080}, {0, 25, 1920, 1055}), &error);
    test::publishSpaces(env);
    for (int i = 1; i <= 64; ++i) SettingsManager::shared().setName(QStringLiteral("Space number %1").arg(i), 100 + i);
    MenuBarController menuBar(env.platform());
    menuBar.setupMenuBar();
    for (auto _ : state) {
        env.desktop().statusItem.click();
        // Events queued by the click count as part of the opening, so they run inside the timed
        // part.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(menuBar.isPopoverShown());
        // Closing is not timed, and each round's click starts after the dropdown was told to
        // close.
        state.PauseTiming();
        menuBar.closePopover();
        env.advance(0.5);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDropdown)->Unit(benchmark::kMillisecond);

}  // namespace
