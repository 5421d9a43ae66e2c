/*
 * Starts the app on a simulated desktop and checks what launching, running and quitting leave
 * behind in the log, the settings, the analytics and the windows. State that the start reads is
 * set before launch(), and hooks or signals are attached to delegate() beforehand when the launch
 * itself may fire them. After that the tests change the desktop or press hotkeys, and let the
 * results arrive with runPending() for queued work and advance() for timers. The expected Space
 * IDs come from the default desktop, which has Spaces 4, 5 and 6 on its left display with 4
 * current.
 */
#include "LaunchedApp.h"

#include "platform/FileDefaults.h"
#include "platform/sim/MemoryRecordStore.h"
#include "services/notes/SpaceNotesManager.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settings/SettingsView.h"
#include "views/windowsettings/WindowTilingSectionContent.h"

#include <QApplication>

using namespace wendlow;
using namespace wendlow::test;
using app::AppDelegate;
using app::HotkeyCoordinator;

namespace WENDLOW_UNIT {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class AppDelegateTest : public LaunchedAppTest {};

// Serves both as the filter for the log and as the expected result, so comparing the two checks
// that every step was logged and that the order is this one.
const QStringList kLaunchLines{"Application launching...", "Setting up menu bar",   "Setting up bindings",
                               "Setting up global hotkey", "Setting up time tracking", "Starting space tracker",
                               "Application launch complete"};
const QStringList kQuitLines{"applicationShouldTerminate called", "Allowing termination",
                             "applicationWillTerminate - shutting down", "Shutdown complete"};

// Looks at the state of each service after a normal start. Several of these checks have their
// opposite in the quitting test, such as the tiling manager not being suspended and the tracker
// running.
TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrder) {
    // The shared instance is null until a launch sets it.
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    AppDelegate& d = launch();

    EXPECT_EQ(logLinesAmong(kLaunchLines), kLaunchLines);
    EXPECT_EQ(AppDelegate::shared(), &d);
    EXPECT_EQ(desktop().crashReporter.starts_, 1);
    EXPECT_TRUE(desktop().crashReporter.captureFailed_);
    EXPECT_DOUBLE_EQ(desktop().crashReporter.rate_, 0.2);
    // Fatal, because first() must not be called on an empty list.
    ASSERT_FALSE(desktop().analytics.events().isEmpty());
    EXPECT_EQ(desktop().analytics.events().first().name, "app_launched");
    EXPECT_EQ(desktop().workspace.activationPolicy(), platform::ActivationPolicy::Accessory);
    EXPECT_TRUE(desktop().hotkeys.hasHandler(HotkeyCoordinator::hotkeySignature));
    EXPECT_TRUE(WindowTilingManager::shared().isStarted());
    EXPECT_FALSE(WindowTilingManager::shared().suspended());
    EXPECT_TRUE(SpaceTracker::shared().isTracking());
    EXPECT_TRUE(WindowDragMonitor::shared().isStarted());
    // An empty std::function converts to false, so this shows that the launch connected a handler.
    EXPECT_TRUE(bool(SettingsManager::shared().onShortcutsChanged));
    // Labels are on by default.
    EXPECT_TRUE(MissionControlLabelsManager::shared().isEnabled());
}

TEST_F(AppDelegateTest, LaunchSaysWhereTheNotesOfAStoreKeptAsideAre) {
    // The cast is to a reference, so a different kind of store would throw here instead of giving
    // a null pointer. The store is marked before the launch, which is when the notice is raised.
    dynamic_cast<platform::sim::MemoryRecordStore&>(*desktop().platform().records)
        .setKeptAside("/data/records.sqlite.unreadable-1", "file is not a database");
    launch();
    // The expected text comes from the function that builds the notice, so its wording can change
    // without touching this test.
    EXPECT_EQ(WindowTilingManager::shared().message(), SpaceNotesManager::keptAsideNotice("/data/records.sqlite.unreadable-1"));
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
    // Both signals are connected before launch(), since the relaunch and the termination happen
    // inside that call.
    bool handedOver = false;
    QObject::connect(&delegate(), &AppDelegate::aboutToRelaunch, [&] { handedOver = true; });
    int terminated = 0;
    QObject::connect(&delegate(), &AppDelegate::terminated, [&] { ++terminated; });
    launch();

    EXPECT_TRUE(SettingsManager::relaunchRequested());
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(desktop().workspace.relaunchCount(), 1);
    EXPECT_EQ(terminated, 1);
    // The filter lets launch lines through as well, so a single launch step that ran would show up
    // here and break the comparison.
    EXPECT_EQ(logLinesAmong(QStringList{"Relaunching after sandbox migration..."} + kLaunchLines + kQuitLines),
              QStringList{"Relaunching after sandbox migration..."} + kQuitLines);
    EXPECT_EQ(desktop().crashReporter.starts_, 0);
    EXPECT_TRUE(desktop().analytics.events().isEmpty());
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    EXPECT_FALSE(desktop().hotkeys.hasHandler(HotkeyCoordinator::hotkeySignature));
}

TEST_F(AppDelegateTest, QuittingShutsDownInOrderOnceAndTheLogFileEndsWithIt) {
    AppDelegate& d = launch();
    // Gives the tracker time to book for Space 4, which the check on active seconds below needs.
    env().advance(12);
    int terminated = 0;
    QObject::connect(&d, &AppDelegate::terminated, [&] { ++terminated; });
    env().clearCaptured();
    WindowUsageTracker::shared().setUnusedHours(4);  // a setting still waiting to be written

    d.terminate();
    // The counter, connected before both calls, must still read 1 afterwards, and the quit lines
    // must appear only once.
    d.terminate();  // a second signal while quitting changes nothing

    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(logLinesAmong(kQuitLines), kQuitLines);
    EXPECT_GT(UsageTracker::shared().todayTimeBySpace().value(4).activeSeconds, 0) << "time tracking flushed";
    EXPECT_FALSE(env().platform().records->rows(WindowUsageTracker::recordKind).isEmpty()) << "window usage saved";
    // A second reader opened on the same file sees what has reached the disk, not what the running
    // app still holds in memory.
    const platform::FileDefaults onDisk(env().platform().folders.preferences + "/com.corvalen.wendlow.json");
    EXPECT_TRUE(onDisk.contains(WindowUsageTracker::unusedHoursKey)) << "pending settings written at once";
    EXPECT_FALSE(SpaceTracker::shared().isTracking());
    EXPECT_TRUE(desktop().hotkeys.registrations().isEmpty());
    EXPECT_TRUE(WindowTilingManager::shared().suspended());

    // The logger's remaining lines have to be in the file before it is read.
    FileLogger::drain();
    QFile log(env().platform().folders.logs + "/wendlow.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Trimming removes the final newline; otherwise split() would end with an empty entry and
    // last() would not be the last log line.
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    // Only the end is compared, which leaves room for whatever precedes the message on its line.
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
    // Records whether the onboarding window was up at the moment of the call, so one string proves
    // both that the check ran and that it came second.
    delegate().desktopNameRecoveryCheck = [&] {
        checks << (OnboardingWindowController::shared().isWindowVisible() ? "recovery after onboarding"
                                                                           : "recovery before onboarding");
    };
    launch();
    // Time is moved to just short of each deadline and then onto it: 0.49 + 0.01 gives 0.5 s for
    // onboarding, and a further 0.24 + 0.01 gives 0.75 s for recovery.
    env().advance(0.49);
    EXPECT_FALSE(OnboardingWindowController::shared().isWindowVisible());
    env().advance(0.01);
    EXPECT_TRUE(OnboardingWindowController::shared().isWindowVisible());
    env().advance(0.24);
    EXPECT_TRUE(checks.isEmpty());
    env().advance(0.01);
    EXPECT_EQ(checks, QStringList{"recovery after onboarding"});
}

// Quitting while the first-run window is open (SIGTERM at logout, Ctrl-C, Quit in the tray)
// closes the window with the app: that is no close by the user, so the next start shows it
// again. Only the user's close marks onboarding done.
TEST_F(AppDelegateTest, QuittingDuringTheFirstRunLeavesOnboardingToBeDone) {
    AppDelegate& d = launch();
    // Past the 0.5 s at which the first-run window appears.
    env().advance(0.6);
    ASSERT_TRUE(OnboardingWindowController::shared().isWindowVisible());
    // Termination has to come first: the window's close is then part of quitting and must not set
    // the completed flag.
    d.terminate();
    // What Qt's quit does with the windows still open.
    QApplication::closeAllWindows();
    env().advance(0.2);
    EXPECT_FALSE(env().defaults().boolValue("hasCompletedOnboarding", false));
    for (const auto& e : desktop().analytics.events()) EXPECT_NE(e.name, "onboarding_completed");
}

TEST_F(AppDelegateTest, NubRestoreRetriesEverySecondThenGivesUp) {
    // Without the display list the current Space cannot be resolved, so the restore has nothing to
    // act on and keeps trying.
    desktop().windowServer.setManagedDisplaySpacesUnavailable(true);
    launch();
    // Ten seconds pass without the message, and it appears in the eleventh. The five further
    // seconds below show that it is logged once and that the retries have ended.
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
    // Repeated IDs are kept, so a Space whose automations ran twice appears twice.
    for (const auto& e : desktop.analytics.events())
        if (e.name == "automation_run") ids << e.properties.value("space_id").toLongLong();
    return ids;
}

TEST_F(AppDelegateTest, SpaceChangesFeedUsageAutomationsAndNubs) {
    // A run with nothing due records nothing, so Spaces 4 and 5 get one of each trigger.
    const auto some = [](AutomationTrigger trigger) {
        // Only the ID and the trigger are set; the rest keeps its defaults, which is enough for a
        // run to be recorded.
        SpaceAutomation a;
        a.id = QUuid::createUuid();
        a.trigger = trigger;
        return a;
    };
    const QList<SpaceAutomation> both{some(AutomationTrigger::onEnter), some(AutomationTrigger::onExit)};
    // Automations are keyed by the Space ID written as text. Space 6 has none.
    SettingsManager::shared().setSpaceAutomations({{"4", both}, {"5", both}});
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
    EXPECT_EQ(env().printedLines().filter("[AutomationRunner] Running").mid(1),
              (QStringList{"[AutomationRunner] Running 1 automations for space 4 on On Exit",
                           "[AutomationRunner] Running 1 automations for space 5 on On Enter"}));
    EXPECT_EQ(UsageTracker::shared().recentSpaceIDs(), (QList<qint64>{5, 4}));
    EXPECT_EQ(UsageTracker::shared().currentTrackingSpaceID(), 5);

    // 5 then 6 within 0.4 s: the nubs are refreshed once, for 6.
    env().advance(0.2);
    desktop().windowServer.setCurrentSpace(6);
    env().runPending();
    env().advance(1);
    // Skips the two refreshes already checked after the launch.
    EXPECT_EQ(noteCalls().mid(2), QStringList{"refreshNubs:6"});
}

TEST_F(AppDelegateTest, TheTrackersFirstReportReachesTheHookThoughPublishedBeforeIt) {
    // The tray icon's first showing turns the event loop: the tracker's first read lands
    // before the hook is in place.
    SpaceTracker::shared();
    env().runPending();
    ASSERT_EQ(SpaceTracker::shared().currentSpaceID(), 4);
    launch();
    env().runPending();
    EXPECT_EQ(UsageTracker::shared().recentSpaceIDs(), QList<qint64>{4});
    // Stops short of the launch restore at 1 s, so one refresh is expected here and not two.
    env().advance(0.4);
    EXPECT_EQ(noteCalls(), QStringList{"refreshNubs:4"}) << "the first report's check at 0.4 s";

    // One switch, and the previous-Space key goes back.
    desktop().windowServer.setCurrentSpace(5);
    env().runPending();
    EXPECT_EQ(UsageTracker::shared().recentSpaceIDs(), (QList<qint64>{5, 4}));
    // The recent list is now 5, 4, so the toggle key must lead back to 4. The switch shows as the
    // anchor window of Space 4 standing first in the window server's list.
    press(kToggle);
    env().advance(1);
    EXPECT_EQ(desktop().windowServer.windows().first().number, SpaceSwitcher::shared().anchorWindowNumbers().value(4));
}

TEST_F(AppDelegateTest, OnboardingCheckDecidesWhetherTheQuickSwitcherOpens) {
    // Each row gives the stored state and what the check at 0.5 s must decide from it. An empty
    // mruSpaces means the desktop has no such setting, and it is treated like true.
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
        {"a missing value counts as reordering", false, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once per test, so it is torn down and rebuilt by hand
        // to give each row a fresh app and settings of its own.
        TearDown();
        SetUp();
        env().defaults().setValue("hasCompletedOnboarding", c.completed);
        desktop().workspace.setDockMruSpaces(c.mruSpaces);
        launch();

        // Before the check, the moment the hotkeys are registered: a returning user's chord
        // opens the switcher, a first run's is ignored.
        EXPECT_EQ(press(kCmd0), NoError);
        env().runPending();
        EXPECT_EQ(env().printedLines().contains("[Hotkey] Quick switcher blocked during onboarding"), !c.completed);
        EXPECT_EQ(UsageTracker::shared().shortcutOpenedCount(), c.completed ? 1 : 0);
        EXPECT_EQ(events("quick_switcher_opened").size(), c.completed ? 1 : 0);
        EXPECT_EQ(pickerCalls().size(), c.completed ? 1 : 0);
        EXPECT_FALSE(OnboardingWindowController::shared().isWindowVisible());

        env().advance(0.5);
        EXPECT_EQ(quickSwitcherAllowed(), c.allowed);
        EXPECT_EQ(OnboardingWindowController::shared().isWindowVisible(), c.onboardingShown);
        press(kCmd0);
        env().runPending();
        // Adds up both presses. A returning user gets 1 + 1 = 2 openings, a first run with Spaces
        // in fixed order 0 + 1 = 1, and one with reordering Spaces 0.
        EXPECT_EQ(pickerCalls().size(), (c.completed ? 1 : 0) + (c.allowed ? 1 : 0));
    }
}

TEST_F(AppDelegateTest, TheSwitchersFirstShowingIsMadeReadyAfterTheStartOnceOnboardingIsDone) {
    // Looks the panel up among Qt's top-level widgets by object name, and finds it even while
    // hidden. The cast on the null gives both returns the same type, which the lambda's deduced
    // return type requires.
    const auto switcherPanel = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("SpacePickerPanel")) return w;
        return static_cast<QWidget*>(nullptr);
    };
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "onboarding completed" : "onboarding to come");
        TearDown();
        SetUp();
        env().defaults().setValue("hasCompletedOnboarding", completed);
        // With Spaces in fixed order the quick switcher is allowed during onboarding too, so the
        // chord at the end can open it in both runs.
        desktop().workspace.setDockMruSpaces(false);
        launch();
        env().runPending();
        // The panel must still be missing at 0.5 s and be there by 2 s, but only if onboarding was
        // completed.
        env().advance(0.5);
        EXPECT_FALSE(switcherPanel()) << "not on the start's path";
        env().advance(1.5);
        QWidget* panel = switcherPanel();
        EXPECT_EQ(panel != nullptr, completed);
        EXPECT_FALSE(panel && panel->isVisible());

        // Either way the chord opens it as before.
        press(kCmd0);
        env().runPending();
        EXPECT_EQ(pickerCalls().size(), 1);
        if (completed) {
            // The same pointer shows that the chord used the prepared panel and did not build a
            // second one.
            EXPECT_EQ(switcherPanel(), panel) << "the one made ahead";
        }
    }
}

TEST_F(AppDelegateTest, ReopeningOpensTheSettingsWindowOnly) {
    launch();
    env().runPending();
    // The false is the delegate's answer to the reopen request; the settings window is opened as
    // part of the call.
    EXPECT_FALSE(delegate().applicationShouldHandleReopen(false));
    ASSERT_TRUE(SettingsWindowController::shared().isWindowVisible());
    // Nothing may be left waiting in the navigator, and the window shows its Spaces section at the
    // overview.
    EXPECT_FALSE(SettingsNavigator::shared().pendingRequest());
    EXPECT_FALSE(SettingsNavigator::shared().pendingLayoutRequest());
    SettingsView* view = SettingsWindowController::shared().view();
    EXPECT_EQ(view->selectedSection(), SettingsSection::Spaces);
    EXPECT_EQ(view->spacePage(), SpaceSettingsPage::Overview);
}

TEST_F(AppDelegateTest, ALayoutRequestOpensTheLayoutsPageWithTheRequest) {
    launch();
    env().runPending();
    // What the quick switcher asks for to create a layout from the windows on screen.
    WindowLayoutRequest request;
    // The request names the Space it is for, and autofill must arrive unchanged at the editor, as
    // checked below.
    request.spaceID = SpaceTracker::shared().currentSpaceID();
    request.autofill = true;
    // The empty optional in front of the page is for the Spaces section's page, which does not
    // apply when the Windows section is shown.
    SettingsWindowController::shared().show(SettingsSection::Windows, std::nullopt, WindowSettingsPage::Layouts,
                                            std::nullopt, 0, request);
    env().runPending();
    SettingsView* view = SettingsWindowController::shared().view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectedSection(), SettingsSection::Windows);
    EXPECT_EQ(view->windowPage(), WindowSettingsPage::Layouts);
    // Gives null if another page is showing, which the assertion turns into a failure before the
    // pointer is used.
    auto* page = qobject_cast<WindowTilingSectionContent*>(view->currentPage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->editorRequest()) << "the layout editor opens for it";
    EXPECT_TRUE(page->editorRequest()->isNew);
    EXPECT_TRUE(page->editorRequest()->autofill);
    // The page has taken the request over, so opening it again does not start a second layout.
    EXPECT_FALSE(SettingsNavigator::shared().pendingLayoutRequest()) << "taken once";
}

// The settings file holds the user's settings: Space switches, the time booked meanwhile and a
// note written leave it as it was. (The windows' use history, saved there on its own interval
// while windows are in use, is left out of the comparison.)
TEST_F(AppDelegateTest, SwitchesBookingsWindowUsageAndNoteEditsLeaveTheSettingsFileAsItWas) {
    launch();
    env().advance(5);  // past the launch's own first-run writes
    // Writes out anything still held back, so that the first reading is a settled one.
    env().platform().defaults->flush();
    const auto settingsFile = [&] {
        QFile f(env().platform().folders.preferences + "/com.corvalen.wendlow.json");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = settingsFile();

    // Visits 5 and 6 and ends on 4, the Space where the run began and where the note is written.
    for (const qint64 space : {5, 6, 4}) {
        desktop().windowServer.setCurrentSpace(space);
        env().runPending();
        // Input is marked every second so that the whole stay counts as active. That makes 65 s
        // for each Space, a little more than the 60 s required for Space 5 below.
        for (int second = 0; second < 65; ++second) {
            desktop().input.markInput();
            env().advance(1);
        }
    }
    SpaceNotesManager& notes = SpaceNotesManager::shared();
    // The document is changed in this local and handed back through updateDoc(); Space 4 is named
    // in both calls.
    NoteDoc doc = notes.createDoc(4, NoteTab::Kind::text);
    doc.tabs[0].rtfData = "{\\rtf1 Buy milk}";
    notes.updateDoc(doc, 4);
    // Books the stretch still running on the current Space, so that this write also falls before
    // the second reading.
    UsageTracker::shared().flushCurrentTimeTracking();
    env().advance(5);  // past any coalesced write
    env().platform().defaults->flush();

    // These two checks prove that time was booked and the note was stored. Without them an
    // unchanged file could simply mean that nothing had happened.
    EXPECT_GE(UsageTracker::shared().todayTimeBySpace().value(5).activeSeconds, 60);
    EXPECT_EQ(notes.docs(4).value(0).tabs.value(0).rtfData, doc.tabs[0].rtfData);
    EXPECT_EQ(QString::fromUtf8(settingsFile()), QString::fromUtf8(before));
}

}  // namespace
