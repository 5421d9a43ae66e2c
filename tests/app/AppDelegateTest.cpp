#include "app/AppDelegate.h"

#include "services/core/FileLogger.h"
#include "services/core/HotkeySuspension.h"
#include "services/core/SpaceTracker.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/notch/NotchSpacePanelManager.h"
#include "services/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

#include <QFile>

using namespace wendlow;
using app::AppDelegate;

namespace {

class AppDelegateTest : public test::WendlowTest {
protected:
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }

    AppDelegate& delegate() {
        if (!delegate_) delegate_ = std::make_unique<AppDelegate>(env().platform());
        return *delegate_;
    }
    AppDelegate& launch() {
        delegate().applicationDidFinishLaunching();
        return *delegate_;
    }

    // The captured log lines that are exactly one of `wanted`, in the order they came.
    QStringList logLinesAmong(const QStringList& wanted) const {
        QStringList out;
        for (const QString& line : const_cast<AppDelegateTest*>(this)->env().logLines())
            if (wanted.contains(line)) out << line;
        return out;
    }

private:
    std::unique_ptr<AppDelegate> delegate_;
};

const QStringList kLaunchLines{"Application launching...", "Setting up menu bar",   "Setting up bindings",
                               "Setting up global hotkey", "Setting up time tracking", "Starting space tracker",
                               "Application launch complete"};
const QStringList kQuitLines{"applicationShouldTerminate called", "Allowing termination",
                             "applicationWillTerminate - shutting down", "Shutdown complete"};

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrder) {
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    AppDelegate& d = launch();

    EXPECT_EQ(logLinesAmong(kLaunchLines), kLaunchLines);
    EXPECT_EQ(AppDelegate::shared(), &d);
    EXPECT_EQ(desktop().crashReporter.starts_, 1);
    EXPECT_TRUE(desktop().crashReporter.captureFailed_);
    EXPECT_DOUBLE_EQ(desktop().crashReporter.rate_, 0.2);
    ASSERT_FALSE(desktop().analytics.events().isEmpty());
    EXPECT_EQ(desktop().analytics.events().first().name, "app_launched");
    EXPECT_EQ(desktop().workspace.activationPolicy(), platform::ActivationPolicy::Accessory);
    EXPECT_TRUE(desktop().hotkeys.handlerInstalled());
    EXPECT_TRUE(WindowTilingManager::shared().isStarted());
    EXPECT_FALSE(WindowTilingManager::shared().suspended());
    EXPECT_TRUE(SpaceTracker::shared().isTracking());
    EXPECT_TRUE(WindowDragMonitor::shared().isStarted());
    EXPECT_TRUE(bool(SettingsManager::shared().onShortcutsChanged));
    // Labels are on by default.
    EXPECT_TRUE(MissionControlLabelsManager::shared().isEnabled());
}

TEST_F(AppDelegateTest, LabelsStayOffWhenDisabled) {
    env().defaults().setValue("missionControlLabelsEnabled", false);
    launch();
    EXPECT_FALSE(MissionControlLabelsManager::shared().isEnabled());
}

TEST_F(AppDelegateTest, RelaunchAfterMigrationSkipsEveryOtherStep) {
    // An old store with more than the two system keys is copied, which asks for a relaunch.
    desktop().system.setLegacyContainerPreferences(
        QVariantMap{{"NSWindow Frame", "x"}, {"WebKitDefaults", "y"}, {"showMenuBarLabel", false}});
    bool handedOver = false;
    QObject::connect(&delegate(), &AppDelegate::aboutToRelaunch, [&] { handedOver = true; });
    int terminated = 0;
    QObject::connect(&delegate(), &AppDelegate::terminated, [&] { ++terminated; });
    launch();

    EXPECT_TRUE(SettingsManager::relaunchRequested());
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(desktop().workspace.relaunchCount(), 1);
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(logLinesAmong(QStringList{"Relaunching after sandbox migration..."} + kLaunchLines + kQuitLines),
              QStringList{"Relaunching after sandbox migration..."} + kQuitLines);
    EXPECT_EQ(desktop().crashReporter.starts_, 0);
    EXPECT_TRUE(desktop().analytics.events().isEmpty());
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    EXPECT_FALSE(desktop().hotkeys.handlerInstalled());
}

TEST_F(AppDelegateTest, QuittingShutsDownInOrderOnceAndTheLogFileEndsWithIt) {
    AppDelegate& d = launch();
    int terminated = 0;
    QObject::connect(&d, &AppDelegate::terminated, [&] { ++terminated; });
    env().clearCaptured();

    d.terminate();
    d.terminate();  // a second signal while quitting changes nothing

    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(logLinesAmong(kQuitLines), kQuitLines);
    EXPECT_FALSE(SpaceTracker::shared().isTracking());
    EXPECT_TRUE(desktop().hotkeys.registrations().isEmpty());
    EXPECT_TRUE(WindowTilingManager::shared().suspended());

    FileLogger::drain();
    QFile log(env().platform().folders.logs + "/wendlow.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    EXPECT_TRUE(lines.last().endsWith("Shutdown complete")) << lines.last().constData();
}

TEST_F(AppDelegateTest, OpenedUrlsReachTheCommandsOnlyForTheExactScheme) {
    QList<QUrl> handled;
    delegate().urlCommandHandler = [&](const QUrl& url) { handled << url; };
    delegate().applicationOpenURLs(
        {"wendlow://switch?space=2", "WENDLOW://list", "Wendlow://list", "https://x.org", "no-scheme", "wendlow://list"});
    EXPECT_EQ(handled, (QList<QUrl>{QUrl("wendlow://switch?space=2"), QUrl("wendlow://list")}));
}

TEST_F(AppDelegateTest, ChecksAfterLaunchRunOnboardingFirstThenRecovery) {
    QStringList order;
    delegate().desktopNameRecoveryCheck = [&] { order << "recovery"; };
    launch();
    env().advance(0.49);
    EXPECT_TRUE(order.isEmpty());
    env().advance(0.26);
    EXPECT_EQ(order, QStringList{"recovery"});
}

TEST_F(AppDelegateTest, NubRestoreRetriesEverySecondThenGivesUp) {
    desktop().windowServer.setManagedDisplaySpacesUnavailable(true);
    launch();
    for (int second = 1; second <= 10; ++second) {
        env().advance(1);
        EXPECT_FALSE(env().logContains("nubs: launch restore gave up")) << second;
    }
    env().advance(1);
    EXPECT_TRUE(env().logContains("nubs: launch restore gave up — space never resolved"));
    EXPECT_TRUE(SpaceNoteWindowController::shared().calls().isEmpty());
    env().advance(5);
    EXPECT_EQ(env().logLines().count("nubs: launch restore gave up — space never resolved"), 1);
}

// The Space IDs of the "automation_run" events so far, in order.
QList<qint64> automationRuns(platform::sim::SimDesktop& desktop) {
    QList<qint64> ids;
    for (const auto& e : desktop.analytics.events())
        if (e.name == "automation_run") ids << e.properties.value("space_id").toLongLong();
    return ids;
}

TEST_F(AppDelegateTest, SpaceChangesFeedUsageAutomationsAndNubs) {
    launch();  // default desktop: Spaces 4 5 6 on the left display, 4 current
    env().runPending();
    // The tracker's first report has no previous Space: only on-enter automations run.
    EXPECT_EQ(automationRuns(desktop()), QList<qint64>{4});
    EXPECT_EQ(UsageTracker::shared().recentSpaceIDs(), QList<qint64>{4});
    env().advance(2);
    EXPECT_EQ(SpaceNoteWindowController::shared().calls(), (QStringList{"refreshNubs:4", "refreshNubs:4"}))
        << "the first report's check at 0.4 s, then the launch restore at 1 s";

    // Leaving 4 for 5 runs 4's on-exit automations before 5's on-enter ones.
    desktop().analytics.clearEvents();
    desktop().windowServer.setCurrentSpace(5);
    env().runPending();
    EXPECT_EQ(automationRuns(desktop()), (QList<qint64>{4, 5}));
    EXPECT_EQ(UsageTracker::shared().recentSpaceIDs(), (QList<qint64>{5, 4}));
    EXPECT_EQ(UsageTracker::shared().currentTrackingSpaceID(), 5);

    // 5 then 6 within 0.4 s: the nubs are refreshed once, for 6.
    env().advance(0.2);
    desktop().windowServer.setCurrentSpace(6);
    env().runPending();
    env().advance(1);
    EXPECT_EQ(SpaceNoteWindowController::shared().calls().mid(2), QStringList{"refreshNubs:6"});
}

TEST_F(AppDelegateTest, RemoteControlAppSuspendsAndAnyOtherAppResumes) {
    desktop().workspace.addApp({900, "COM.APPLE.screensharing", "Screen Sharing"});
    desktop().workspace.addApp({901, "com.realvnc.vncviewer", "VNC Viewer"});
    desktop().workspace.userActivates(900);
    AppDelegate& d = launch();
    env().runPending();
    EXPECT_TRUE(d.hotkeySuspension.remoteControlFrontmost);
    EXPECT_TRUE(WindowTilingManager::shared().suspended());
    EXPECT_EQ(env().logLines().count("Hotkeys suspended (remote-control app frontmost)"), 1);

    // A second remote-control app, or an activation naming no app, changes nothing.
    desktop().workspace.userActivates(901);
    emit desktop().workspace.appActivated(platform::RunningApp{});
    env().runPending();
    EXPECT_TRUE(d.hotkeySuspension.remoteControlFrontmost);
    EXPECT_EQ(env().logLines().count("Hotkeys suspended (remote-control app frontmost)"), 1);

    desktop().workspace.userActivates(200);  // Safari
    env().runPending();
    EXPECT_FALSE(d.hotkeySuspension.remoteControlFrontmost);
    EXPECT_FALSE(WindowTilingManager::shared().suspended());
    EXPECT_EQ(env().logLines().count("Hotkeys resumed"), 1);
}

TEST_F(AppDelegateTest, RecorderSuspensionTakesPrecedenceInTheLogAndOnlyChangesOfTheWholeCount) {
    AppDelegate& d = launch();
    env().runPending();
    HotkeySuspension::setRecordingShortcut(true);
    EXPECT_TRUE(d.hotkeysSuspendedApplied());
    EXPECT_TRUE(env().logContains("Hotkeys suspended (recording shortcut)"));

    // A remote-control app on top of a recording: still suspended, nothing new is logged.
    env().clearCaptured();
    desktop().workspace.addApp({900, "tv.parsec.www", "Parsec"});
    desktop().workspace.userActivates(900);
    env().runPending();
    HotkeySuspension::setRecordingShortcut(false);
    EXPECT_TRUE(d.hotkeysSuspendedApplied());
    EXPECT_TRUE(env().logLines().filter("Hotkeys").isEmpty());

    desktop().workspace.userActivates(200);
    env().runPending();
    EXPECT_FALSE(d.hotkeysSuspendedApplied());
    EXPECT_EQ(env().logLines().filter("Hotkeys"), QStringList{"Hotkeys resumed"});
}

TEST(HotkeySuspensionRecord, RemoteControlAppsIgnoreLetterCase) {
    const struct {
        std::optional<QString> bundleID;
        bool remote;
    } cases[] = {
        {QString("com.apple.ScreenSharing"), true}, {QString("COM.APPLE.SCREENSHARING"), true},
        {QString("TV.Parsec.WWW"), true},           {QString("com.apple.ScreenSharing.helper"), false},
        {QString(""), false},                       {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeySuspension::isRemoteControlApp(c.bundleID), c.remote) << qPrintable(c.bundleID.value_or("none"));
    EXPECT_EQ(HotkeySuspension::remoteControlBundleIDs().size(), 8);
}

}  // namespace
