#include "app/AppDelegate.h"

#include "platform/KeyCodes.h"
#include "services/automations/PomodoroManager.h"
#include "services/core/FileLogger.h"
#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/HotkeySuspension.h"
#include "services/core/SpaceTracker.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/notch/NotchSpacePanelManager.h"
#include "services/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowUsageTracker.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMenuBarController.h"
#include "support/fakes/FakeSpaceNoteWindowController.h"
#include "support/fakes/FakeSpacePickerWindowController.h"
#include "views/menubar/MenuBarController.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/settings/SettingsWindowController.h"
#include "views/switcher/SpacePickerWindowController.h"

#include <QFile>

// Readable values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace wendlow;
using app::AppDelegate;
using platform::HotkeyStatus::EventNotHandled;
using platform::HotkeyStatus::NoError;
namespace Mod = platform::Modifier;

namespace {

class AppDelegateTest : public test::WendlowTest {
protected:
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }

    AppDelegate& delegate() {
        if (!delegate_) {
            auto menuBar = std::make_unique<test::FakeMenuBarController>(env().platform());
            menuBar_ = menuBar.get();
            delegate_ = std::make_unique<AppDelegate>(env().platform(), std::move(menuBar));
        }
        return *delegate_;
    }
    // Launches with recording doubles for the notes and the quick switcher.
    AppDelegate& launch() {
        notes_ = &test::FakeSpaceNoteWindowController::install();
        picker_ = &test::FakeSpacePickerWindowController::install();
        delegate().applicationDidFinishLaunching();
        return *delegate_;
    }
    test::FakeMenuBarController& menuBar() {
        delegate();
        return *menuBar_;
    }
    const QStringList& noteCalls() const { return notes_->calls; }
    const QStringList& pickerCalls() const { return picker_->calls; }

    // Registered hotkeys as "SIGN number", sorted.
    QStringList registered() {
        QStringList out;
        for (const auto& r : desktop().hotkeys.registrations()) {
            const char sig[5] = {char(r.signature >> 24), char(r.signature >> 16), char(r.signature >> 8),
                                 char(r.signature), 0};
            out << QStringLiteral("%1 %2").arg(QLatin1String(sig)).arg(r.id);
        }
        out.sort();
        return out;
    }
    int press(const KeyboardShortcut& chord) { return desktop().hotkeys.press(chord.keyCode, chord.modifiers); }
    int statusItemRedraws() { return int(menuBar().calls.count("updateStatusItem")); }
    SettingsManager& settings() { return SettingsManager::shared(); }
    QList<platform::sim::SimAnalyticsClient::Event> events(const QString& name) {
        QList<platform::sim::SimAnalyticsClient::Event> out;
        for (const auto& e : desktop().analytics.events())
            if (e.name == name) out << e;
        return out;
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
    test::FakeMenuBarController* menuBar_ = nullptr;
    test::FakeSpaceNoteWindowController* notes_ = nullptr;
    test::FakeSpacePickerWindowController* picker_ = nullptr;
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
    env().advance(12);
    int terminated = 0;
    QObject::connect(&d, &AppDelegate::terminated, [&] { ++terminated; });
    env().clearCaptured();

    d.terminate();
    d.terminate();  // a second signal while quitting changes nothing

    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(logLinesAmong(kQuitLines), kQuitLines);
    EXPECT_GT(UsageTracker::shared().todayTimeBySpace().value(4).activeSeconds, 0) << "time tracking flushed";
    EXPECT_TRUE(env().defaults().contains(WindowUsageTracker::storageKey)) << "window usage saved";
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
    QStringList handled;
    delegate().urlCommandHandler = [&](const QString& url) { handled << url; };
    delegate().applicationOpenURLs(
        {"wendlow://switch?space=2", "WENDLOW://list", "Wendlow://list", "https://x.org", "no-scheme", "wendlow://list"});
    EXPECT_EQ(handled, (QStringList{"wendlow://switch?space=2", "wendlow://list"}));
}

TEST_F(AppDelegateTest, ChecksAfterLaunchRunOnboardingFirstThenRecovery) {
    QStringList checks;
    delegate().desktopNameRecoveryCheck = [&] {
        checks << (OnboardingWindowController::shared().isWindowVisible() ? "recovery after onboarding"
                                                                         : "recovery before onboarding");
    };
    launch();
    env().advance(0.49);
    EXPECT_FALSE(OnboardingWindowController::shared().isWindowVisible());
    env().advance(0.01);
    EXPECT_TRUE(OnboardingWindowController::shared().isWindowVisible());
    EXPECT_EQ(desktop().workspace.activationPolicy(), platform::ActivationPolicy::Regular);
    env().advance(0.24);
    EXPECT_TRUE(checks.isEmpty());
    env().advance(0.01);
    EXPECT_EQ(checks, QStringList{"recovery after onboarding"});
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
    EXPECT_TRUE(noteCalls().isEmpty());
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
    EXPECT_EQ(noteCalls(), (QStringList{"refreshNubs:4", "refreshNubs:4"}))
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
    EXPECT_EQ(noteCalls().mid(2), QStringList{"refreshNubs:6"});
}

TEST_F(AppDelegateTest, RemoteControlAppSuspendsAndAnyOtherAppResumes) {
    desktop().workspace.addApp({900, "COM.APPLE.screensharing", "Screen Sharing"});
    desktop().workspace.addApp({901, "com.realvnc.vncviewer", "VNC Viewer"});
    desktop().workspace.userActivates(900);
    AppDelegate& d = launch();
    env().runPending();
    EXPECT_TRUE(d.hotkeySuspension.remoteControlFrontmost);
    EXPECT_TRUE(WindowTilingManager::shared().suspended());
    EXPECT_TRUE(registered().isEmpty());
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


const KeyboardShortcut kCmd0{29, Mod::Command};       // the default quick-switcher chord
const KeyboardShortcut kToggle{50, Mod::Control};     // ⌃`
const KeyboardShortcut kNote{45, Mod::Control | Mod::Option};
const KeyboardShortcut kCtrl1{18, Mod::Control};
const KeyboardShortcut kCtrl2{19, Mod::Control};

TEST_F(AppDelegateTest, LaunchRegistersTheStoredChords) {
    launch();
    env().runPending();
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "TOGL 1"}));
    const QStringList printed = env().printedLines().filter("[Hotkey]");
    EXPECT_TRUE(printed.contains("[Hotkey] Registered hotkey ⌘0 successfully"));
    EXPECT_TRUE(printed.contains("[Hotkey] Registered toggle hotkey ⌃` successfully"));
    EXPECT_TRUE(printed.contains("[Hotkey] Registered note hotkey ⌃⌥N successfully"));

    // A chord another program holds is reported and the rest still work.
    AppDelegate& d = delegate();
    desktop().hotkeys.reserveChord(kCtrl1.keyCode, kCtrl1.modifiers);
    settings().setToggleShortcut(kCtrl1);
    EXPECT_TRUE(env().printedLines().contains(QStringLiteral("[Hotkey] Failed to register toggle hotkey ⌃1: %1")
                                                  .arg(platform::HotkeyStatus::HotKeyExists)));
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1"}));
    Q_UNUSED(d);
}

TEST_F(AppDelegateTest, HandlerWithoutInstallationRegistersNothingAtLaunch) {
    desktop().hotkeys.setInstallStatus(-1);
    launch();
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Failed to install event handler: -1"));
    EXPECT_TRUE(registered().isEmpty());
}

TEST_F(AppDelegateTest, SpaceHotkeysFollowThePositionsInTheSpaceList) {
    launch();  // Spaces 4 5 6 | 8 9
    env().runPending();
    settings().setShortcut(kCtrl1, 5);
    settings().setShortcut(kCtrl2, 6);
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 2", "SPAC 3", "TOGL 1"}));
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Registered space shortcut ⌃2 for space 6"));

    // Pressing the chord of 6 switches there.
    EXPECT_EQ(press(kCtrl2), NoError);
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Space hotkey detected (id: 3)"));
    env().runPending();
    ASSERT_EQ(events("space_switched").size(), 1);
    EXPECT_EQ(events("space_switched")[0].properties.value("to_space").toLongLong(), 3);
    EXPECT_EQ(events("space_switched")[0].properties.value("method").toString(), "hotkey_space");
    env().advance(1);
    EXPECT_EQ(SpaceTracker::shared().currentSpaceID(), 6);

    // Space 4 goes away: 5 and 6 move up, and 4's anchor window is closed.
    ASSERT_TRUE(SpaceSwitcher::shared().anchorWindowNumbers().contains(4));
    desktop().windowServer.removeSpace(4);
    env().advance(1);
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 1", "SPAC 2", "TOGL 1"}));
    EXPECT_EQ(delegate().spaceHotkeyIDs(), (QHash<quint32, qint64>{{1, 5}, {2, 6}}));
    EXPECT_FALSE(SpaceSwitcher::shared().anchorWindowNumbers().contains(4));

    // A number that is no longer registered does nothing.
    desktop().analytics.clearEvents();
    EXPECT_EQ(desktop().hotkeys.deliver(AppDelegate::spaceHotkeySignature, 7), NoError);
    env().runPending();
    EXPECT_TRUE(events("space_switched").isEmpty());
}

TEST_F(AppDelegateTest, AChordCarriedForwardDuringRegistrationLeavesOneCleanRegistration) {
    launch();
    env().runPending();
    // A chord kept under Space 5's position key is carried to its stable key when read, which
    // stores the chords again in the middle of the registration loop.
    const QString positionKey = *settings().positionSpaceKey(5);
    settings().setSpaceShortcuts(SpaceShortcutMap{{positionKey, kCtrl1}});
    EXPECT_TRUE(settings().spaceShortcuts().contains(*settings().spaceKey(5)));
    EXPECT_TRUE(env().printedLines().filter("Failed").isEmpty()) << qPrintable(env().printedLines().join('\n'));
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 2", "TOGL 1"}));
    EXPECT_EQ(press(kCtrl1), NoError);
}

TEST_F(AppDelegateTest, QuickSwitcherChordsBeyondTenAreNotActedOn) {
    env().defaults().setValue("hasCompletedOnboarding", true);
    launch();
    env().advance(1);
    QList<KeyboardShortcut> chords;
    for (quint32 key = 0; key < 11; ++key) chords << KeyboardShortcut{key, Mod::Command | Mod::Option};
    settings().setShortcuts(chords);
    EXPECT_TRUE(registered().contains("SLAB 11"));

    WindowTilingDragController::shared().commandTapPending = true;
    EXPECT_EQ(press(chords[10]), EventNotHandled);
    EXPECT_FALSE(WindowTilingDragController::shared().commandTapPending) << "cleared for every event";
    EXPECT_EQ(desktop().hotkeys.deliver(AppDelegate::hotkeySignature, 0), EventNotHandled);
    EXPECT_EQ(desktop().hotkeys.deliver(platform::fourCharCode("WLTL"), 1), EventNotHandled);
    env().runPending();
    EXPECT_TRUE(pickerCalls().isEmpty());

    EXPECT_EQ(press(chords[9]), NoError);
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Shortcut detected via Carbon (id: 10)"));
    EXPECT_TRUE(pickerCalls().isEmpty()) << "queued, not run in the handler";
    env().runPending();
    EXPECT_EQ(pickerCalls().size(), 1);
    EXPECT_EQ(UsageTracker::shared().shortcutOpenedCount(), 1);
    ASSERT_EQ(events("quick_switcher_opened").size(), 1);
    EXPECT_EQ(events("quick_switcher_opened")[0].properties.value("shortcut").toString(), "hotkey");
}

TEST_F(AppDelegateTest, OnboardingCheckDecidesWhetherTheQuickSwitcherOpens) {
    const struct {
        const char* name;
        bool completed;
        std::optional<bool> mruSpaces;
        bool allowed;
        bool onboardingShown;
    } cases[] = {
        {"onboarding completed", true, true, true, false},
        {"Spaces keep their order", false, false, true, true},
        {"Spaces reorder by recent use", false, true, false, true},
        {"a desktop that never reorders Spaces", false, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        env().defaults().setValue("hasCompletedOnboarding", c.completed);
        desktop().workspace.setDockMruSpaces(c.mruSpaces);
        launch();
        env().runPending();

        // Before the check the chord is ignored.
        EXPECT_EQ(press(kCmd0), NoError);
        env().runPending();
        EXPECT_TRUE(env().printedLines().contains("[Hotkey] Quick switcher blocked during onboarding"));
        EXPECT_EQ(UsageTracker::shared().shortcutOpenedCount(), 0);
        EXPECT_TRUE(events("quick_switcher_opened").isEmpty());

        env().advance(0.5);
        EXPECT_EQ(quickSwitcherAllowed(), c.allowed);
        EXPECT_EQ(OnboardingWindowController::shared().isWindowVisible(), c.onboardingShown);
        press(kCmd0);
        env().runPending();
        EXPECT_EQ(pickerCalls().size(), c.allowed ? 1 : 0);
    }
}

TEST_F(AppDelegateTest, ToggleGoesToThePreviousSpaceOnOneOrTwoDisplays) {
    // Recent Spaces: 5 (left, current), 9 (right), 4 (left).
    const QPointF left(700, 500), right(2000, 500), sharedEdge(1512, 500);
    const struct {
        const char* name;
        bool currentDisplayOnly;
        QPointF mouse;
        qint64 expected;
    } cases[] = {
        {"every display: the previous Space", false, left, 9},
        {"the display under the mouse only: its most recent other Space", true, left, 4},
        {"the edge the displays share belongs to the right one", true, sharedEdge, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        launch();
        env().runPending();
        // Fewer than two recent Spaces: nothing happens.
        EXPECT_EQ(press(kToggle), NoError);
        EXPECT_TRUE(env().printedLines().contains("[Hotkey] Toggle last two spaces hotkey detected"));
        env().runPending();
        EXPECT_TRUE(events("space_switched").isEmpty());

        desktop().input.setMouseLocation(right);
        desktop().windowServer.setCurrentSpace(9);
        env().runPending();
        desktop().input.setMouseLocation(left);
        desktop().windowServer.setCurrentSpace(5);
        env().runPending();
        ASSERT_EQ(UsageTracker::shared().recentSpaceIDs(), (QList<qint64>{5, 9, 4}));

        settings().setShowOnlyCurrentDisplaySpaces(c.currentDisplayOnly);
        desktop().input.setMouseLocation(c.mouse);
        press(kToggle);
        env().runPending();
        ASSERT_EQ(events("space_switched").size(), 1);
        EXPECT_EQ(events("space_switched")[0].properties.value("method").toString(), "hotkey_toggle");
        env().advance(1);
        // The switch focuses the target's anchor window.
        EXPECT_EQ(desktop().windowServer.windows().first().number,
                  SpaceSwitcher::shared().anchorWindowNumbers().value(c.expected));
    }
}

TEST_F(AppDelegateTest, NoteChordTogglesTheCurrentSpacesNotes) {
    launch();
    env().runPending();
    EXPECT_EQ(press(kNote), NoError);
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Note toggle hotkey detected"));
    env().runPending();
    EXPECT_TRUE(noteCalls().contains("toggleNotesForCurrentSpace"));
}

TEST_F(AppDelegateTest, RecordingAShortcutSuspendsEveryHotkeyUntilItEnds) {
    launch();
    env().runPending();
    settings().setShortcut(kCtrl1, 5);
    HotkeySuspension::setRecordingShortcut(true);
    EXPECT_TRUE(registered().isEmpty());
    EXPECT_TRUE(WindowTilingManager::shared().suspended());
    // The chord now reaches the recorder instead of the app.
    EXPECT_EQ(press(kCmd0), EventNotHandled);

    // Chords changed while suspended register nothing until the suspension ends.
    settings().setToggleShortcut(kCtrl2);
    desktop().windowServer.addSpace(1);
    env().advance(1);
    EXPECT_TRUE(registered().isEmpty());

    HotkeySuspension::setRecordingShortcut(false);
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 2", "TOGL 1"}));
    EXPECT_FALSE(WindowTilingManager::shared().suspended());
    EXPECT_EQ(press(kCtrl2), NoError);
    EXPECT_EQ(env().logLines().filter("Hotkeys"),
              (QStringList{"Hotkeys suspended (recording shortcut)", "Hotkeys resumed"}));
}

TEST_F(AppDelegateTest, RemoteControlAppUnregistersAndResumeRegistersAgain) {
    launch();
    env().runPending();
    desktop().workspace.addApp({900, "com.teamviewer.TeamViewer", "TeamViewer"});
    desktop().workspace.userActivates(900);
    env().runPending();
    EXPECT_TRUE(registered().isEmpty());
    desktop().workspace.userActivates(200);
    env().runPending();
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "TOGL 1"}));
}

TEST_F(AppDelegateTest, SettingsBurstsRedrawTheStatusItemOnce) {
    const struct {
        const char* name;
        double gap;
        int changes;
        int redraws;
    } cases[] = {
        {"five changes within 100 ms", 0.02, 5, 1},
        {"a change every 150 ms", 0.15, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        launch();
        env().advance(2);
        const int before = statusItemRedraws();
        for (int i = 0; i < c.changes; ++i) {
            if (i > 0) env().advance(c.gap);
            settings().setShowMenuBarLabel(i % 2 == 0);
        }
        env().advance(0.099);
        EXPECT_EQ(statusItemRedraws() - before, c.redraws - 1);
        env().advance(0.002);
        EXPECT_EQ(statusItemRedraws() - before, c.redraws);
    }
}

TEST_F(AppDelegateTest, StatusItemFollowsItsSources) {
    launch();
    env().advance(2);
    test::FakeMenuBarController& menuBar = this->menuBar();
    EXPECT_TRUE(menuBar.hasStatusItem());
    EXPECT_EQ(menuBar.calls.count("stopIconPulseAfterCycle"), 1) << "the running count delivered once";

    const struct {
        const char* name;
        std::function<void()> drive;
        QString call;
        double delay;  // < 0: at once, without a turn of the main queue
    } cases[] = {
        {"a Space switch: the index and the displays", [&] { desktop().windowServer.setCurrentSpace(5); },
         "updateStatusItem", 0},
        {"screens changed", [&] { desktop().screens.setScreens(desktop().screens.screens()); }, "updateStatusItem", 0},
        {"the app's appearance applied", [&] { settings().applyAppearance(); }, "updateStatusItem", 0},
        {"an app came to the front", [&] { desktop().workspace.userActivates(300); }, "updateStatusItem", 0.1},
        {"the system theme", [&] { desktop().appearance.setSystemDark(true); }, "preparePopoverContent:", 0.1},
        {"the pomodoro timer", [] { PomodoroManager::shared().onTimerUpdate(); }, "updateStatusItem", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto count = [&] { return int(menuBar.calls.filter(c.call).size()); };
        const int before = count();
        c.drive();
        if (c.delay >= 0) {
            // Not before the delay has passed; at once when there is none.
            EXPECT_EQ(count(), before);
            if (c.delay > 0) {
                env().advance(c.delay - 0.001);
                EXPECT_EQ(count(), before);
            }
            env().advance(0.002);
        }
        EXPECT_GE(count(), before + 1);
        env().advance(1);
    }

    // A publication that changes neither the index nor the display redraws once (for the
    // displays), not three times.
    int before = statusItemRedraws();
    desktop().windowServer.addSpace(1);
    env().advance(1);
    EXPECT_EQ(statusItemRedraws() - before, 1);
    before = statusItemRedraws();
    desktop().windowServer.setCurrentSpace(6);
    env().runPending();
    EXPECT_EQ(statusItemRedraws() - before, 2);
}

TEST_F(AppDelegateTest, DropdownClosesOnRequestWhenThereIsOne) {
    launch();
    MenuBarController& menuBar = delegate().menuBar();
    ASSERT_NE(menuBar.popover(), nullptr);
    menuBar.popover()->show();
    emit menuBar.dropdownCloseRequested();
    EXPECT_TRUE(menuBar.popover()->isVisible());
    env().runPending();
    EXPECT_FALSE(menuBar.popover()->isVisible());
}

TEST_F(AppDelegateTest, ReopeningOpensTheSettingsWindowOnly) {
    launch();
    env().runPending();
    EXPECT_FALSE(delegate().applicationShouldHandleReopen(false));
    ASSERT_EQ(SettingsWindowController::shared().requests().size(), 1);
    const SettingsShowOptions& o = SettingsWindowController::shared().requests()[0];
    EXPECT_FALSE(o.section || o.spacePage || o.windowPage || o.automationSpaceID || o.layoutRequest);
}

TEST(HotkeySuspensionRecord, RemoteControlAppsIgnoreLetterCase) {
    const struct {
        std::optional<QString> bundleID;
        bool remote;
    } cases[] = {
        {QString("com.apple.ScreenSharing"), true}, {QString("COM.APPLE.SCREENSHARING"), true},
        {QString("TV.Parsec.WWW"), true},           {QString("com.apple.RemoteDesktop"), true},
        {QString("com.microsoft.rdc.macos"), true}, {QString("com.p5sys.jump.mac.viewer"), true},
        {QString("com.realvnc.vncviewer"), true},   {QString("com.teamviewer.TeamViewer"), true},
        {QString("com.philandro.anydesk"), true},   {QString("com.apple.ScreenSharing.helper"), false},
        {QString(""), false},                       {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeySuspension::isRemoteControlApp(c.bundleID), c.remote) << qPrintable(c.bundleID.value_or("none"));
    EXPECT_EQ(HotkeySuspension::remoteControlBundleIDs().size(), 8);
}

}  // namespace
