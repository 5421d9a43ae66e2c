#pragma once

#include "platform/FileDefaults.h"
#include "platform/Platform.h"
#include "platform/QtScheduler.h"
#include "platform/RecordStore.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimAppCatalog.h"
#include "platform/sim/SimCapabilities.h"
#include "platform/sim/SimStatusItem.h"
#include "platform/sim/SimFocus.h"
#include "platform/sim/SimMedia.h"
#include "platform/sim/SimOverviewEvents.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/SimScriptHost.h"
#include "platform/sim/SimGlobalInputMonitor.h"
#include "platform/sim/SimHotZones.h"
#include "platform/sim/SimPrivateSpace.h"
#include "platform/sim/SimServices.h"
#include "platform/sim/SimSurfaceHints.h"
#include "platform/sim/SimTextMetrics.h"
#include "platform/sim/SimWindowControl.h"
#include "platform/sim/SimWindowServer.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/VirtualScheduler.h"

#include <QJsonObject>

#include <memory>

namespace wendlow::platform::sim {

// The simulated desktop: every platform interface in memory, deterministic. Tests drive it
// through the members' driving APIs; the app runs on it where no real backend serves.
class SimDesktop {
public:
    enum class Clock { Virtual, Real };

    // Builds the default desktop (two displays side by side with three and two Spaces, a
    // few apps and windows) on the given clock. The defaults database lives in
    // `folders.preferences`; the records are kept in memory on the virtual clock (tests) and
    // in the data folder's store on the real one (the app running on the sim).
    explicit SimDesktop(Clock clock = Clock::Virtual, UserFolders folders = UserFolders::fromEnvironment());
    ~SimDesktop();

    // Replaces the desktop with a seed (see docs/ARCHITECTURE.md for its shape). On failure
    // returns false and sets `*error`; the desktop is then unchanged.
    bool loadSeed(const QByteArray& json, QString* error);
    bool loadSeedFile(const QString& path, QString* error);
    void loadDefaultDesktop();

    Platform& platform() { return platform_; }
    VirtualScheduler* virtualScheduler() { return virtual_.get(); }  // null on the real clock

    SimWindowServer windowServer;
    SimWorkspace workspace{&windowServer};
    SimScreens screens;
    SimInputState input;
    SimHotkeys hotkeys;
    SimKeyboardLayout keyboard;
    SimAppearance appearance;
    SimLoginItems loginItems;
    SimFilePanels filePanels;
    SimTextMetrics textMetrics;
    SimSystemInfo system;
    SimProcesses processes;
    SimClipboard clipboard;
    SimStatusItem statusItem;
    SimAnalyticsClient analytics;
    SimCrashReporter crashReporter;
    SimUpdater updater;
    SimSurfaceHints surfaces{&windowServer};
    SimFocus focus{&windowServer};
    SimGlobalInputMonitor globalInput{&input};
    SimHotZones hotZones;
    SimCapabilities capabilities;
    SimAlerts alerts;
    SimScriptHost scriptHost;
    SimMediaKeys mediaKeys;
    SimMedia media;
    SimWindowControl windowControl{&windowServer, &workspace, &capabilities, &input};
    SimAppCatalog appCatalog{&workspace, &windowServer};
    SimPrivateSpace privateSpace;
    SimOverviewEvents overview{&windowServer, &screens};
    SimScreenCapture screenCapture{&windowServer, &capabilities};

private:
    void apply(const QJsonObject& seed);

    std::unique_ptr<VirtualScheduler> virtual_;
    std::unique_ptr<QtScheduler> real_;
    std::unique_ptr<FileDefaultsDatabase> defaults_;
    std::unique_ptr<RecordStore> records_;
    Platform platform_;
};

}  // namespace wendlow::platform::sim
