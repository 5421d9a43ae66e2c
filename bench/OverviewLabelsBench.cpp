// The overview labels on the simulated desktop: one poll tick of the per-Space branch, which
// reads the window list (50 windows) on the main queue, and one update of the overlay branch
// while the overview is open: thumbnail frames, row matching and the overlays of 4 screens
// with 16 thumbnails each (the real overlay windows, offscreen).

#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/missioncontrol/SpaceLabelWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using wendlow::MissionControlLabelsManager;

namespace {

// Builds 4 screens of 3840 x 2160 in a row, each with 16 Spaces. Ids step by 100 per display, more
// than the 16 used, so they stay unique: 100 to 115, then 200 to 215.
QByteArray fourScreensSeed() {
    QJsonArray displays, screens;
    qint64 id = 100;
    for (int d = 0; d < 4; ++d) {
        // The same uuid goes into both arrays, matching a screen to its Spaces.
        const QString uuid = QStringLiteral("00000000-0000-0000-0000-00000000000%1").arg(d + 1);
        QJsonArray spaces;
        for (int i = 0; i < 16; ++i) spaces.append(QJsonObject{{"ManagedSpaceID", id + i}, {"id64", id + i}, {"type", 0}});
        displays.append(QJsonObject{{"Display Identifier", uuid}, {"Current Space", spaces.first()}, {"Spaces", spaces}});
        screens.append(QJsonObject{{"displayID", d + 1}, {"uuid", uuid}, {"frame", QJsonArray{d * 3840, 0, 3840, 2160}},
                                   {"visibleFrame", QJsonArray{d * 3840, 25, 3840, 2135}}, {"main", d == 0}});
        id += 100;
    }
    return QJsonDocument(QJsonObject{{"managedDisplaySpaces", displays}, {"screens", screens}}).toJson();
}

// Sets up the shared manager for one of two branches. `overview` decides the seed, the desktop's
// overview capability and the detection method together; changing one alone would leave a
// benchmark on a mixed setup.
struct World {
    explicit World(bool overview) {
        wendlow::setLogTap({});
        auto& desktop = env.desktop();
        if (overview) {
            QString error;
            desktop.loadSeed(fourScreensSeed(), &error);
        }
        desktop.capabilities.edit([overview](auto& v) { v.hasDesktopOverview = overview; });
        for (int i = 0; i < 50; ++i) {
            wendlow::platform::sim::SimWindow w;
            w.pid = 200;
            w.ownerName = QStringLiteral("Safari");
            w.bounds = QRectF(20 * i, 10 * i, 800, 600);
            desktop.windowServer.addWindow(w);
        }
        wendlow::SettingsManager::shared().setMcLabelsDetectionMethod(
            overview ? wendlow::MCDetectionMethod::exposeShield : wendlow::MCDetectionMethod::layer18);
        wendlow::SpaceTracker::shared();
        env.runPending();
        // The window factory and the detection method are set before enable(), and pending work is
        // run after it, so the loops do not time the start-up.
        manager.setWindowFactory(&views);
        manager.enable();
        env.runPending();
    }
    // Declared first because members are built in this order: `views` takes its platform from the
    // environment, which is also destroyed after it.
    wendlow::test::TestEnvironment env;
    MissionControlLabelsManager& manager = MissionControlLabelsManager::shared();
    wendlow::MissionControlLabelViews views{env.platform()};
};

void PerSpacePollTick(benchmark::State& state) {
    World world(false);
    for (auto _ : state) world.manager.readWindowList();
}

void OverlayUpdate4x16(benchmark::State& state) {
    World world(true);
    world.env.desktop().overview.openOverview();
    world.env.advance(0.1);
    // The list is fetched once, so the loop times the update alone, with the same windows each
    // round.
    const QVariantList windows = world.manager.latestWindows();
    // With fewer than four overlays the loop would time less work than its name says, so the run
    // is marked as failed instead.
    if (!world.manager.missionControlActive() || world.manager.previewOverlayCount() != 4) {
        state.SkipWithError("the overview did not open on 4 screens");
        return;
    }
    for (auto _ : state) world.manager.updateActiveStates(windows);
}

BENCHMARK(PerSpacePollTick);
BENCHMARK(OverlayUpdate4x16);

}  // namespace
