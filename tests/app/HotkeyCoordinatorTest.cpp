/*
 * Drives a launched app through the simulated desktop to check global hotkeys: which chords get
 * registered, what pressing them does and when they are suspended. Stored shortcuts and the Space
 * list feed the registrations, which registered() lists as a four-letter signature and a number. A
 * delivered press is answered at once with NoError or EventNotHandled, while the action itself is
 * queued until env().runPending(). Two independent reasons, a remote-control app in front and a
 * shortcut being recorded, suspend everything until neither holds.
 */
#include "LaunchedApp.h"
#include "services/windowlayout/WindowTilingHotkeys.h"

using namespace wendlow;
using namespace wendlow::test;
using app::AppDelegate;
using app::HotkeyCoordinator;

namespace WENDLOW_UNIT {

class HotkeyCoordinatorTest : public LaunchedAppTest {};

TEST_F(HotkeyCoordinatorTest, RemoteControlAppSuspendsAndAnyOtherAppResumes) {
    // The odd capitals check that app identifiers are matched without regard to case.
    desktop().workspace.addApp({900, "COM.APPLE.screensharing", "Screen Sharing"});
    desktop().workspace.addApp({901, "com.realvnc.vncviewer", "VNC Viewer"});
    // Activated before the launch, so no activation arrives afterwards: the app must look at who
    // is frontmost when it starts.
    desktop().workspace.userActivates(900);
    AppDelegate& d = launch();
    env().runPending();
    EXPECT_TRUE(d.hotkeys().hotkeySuspension.remoteControlFrontmost);
    EXPECT_TRUE(WindowTilingManager::shared().suspended());
    EXPECT_TRUE(registered().isEmpty());
    EXPECT_EQ(env().logLines().count("Hotkeys suspended (remote-control app frontmost)"), 1);

    // A second remote-control app, or an activation naming no app, changes nothing.
    desktop().workspace.userActivates(901);
    emit desktop().workspace.appActivated(platform::RunningApp{});
    env().runPending();
    EXPECT_TRUE(d.hotkeys().hotkeySuspension.remoteControlFrontmost);
    EXPECT_EQ(env().logLines().count("Hotkeys suspended (remote-control app frontmost)"), 1);

    // Any app that is not a remote-control one lifts the suspension; it does not have to be the
    // one that was in front before.
    desktop().workspace.userActivates(200);  // Safari
    env().runPending();
    EXPECT_FALSE(d.hotkeys().hotkeySuspension.remoteControlFrontmost);
    EXPECT_FALSE(WindowTilingManager::shared().suspended());
    EXPECT_EQ(env().logLines().count("Hotkeys resumed"), 1);
}

TEST_F(HotkeyCoordinatorTest, RecorderSuspensionTakesPrecedenceInTheLogAndOnlyChangesOfTheWholeCount) {
    AppDelegate& d = launch();
    env().runPending();
    // Takes effect within the call, with no runPending() in between, so a recorder can rely on the
    // chords being free as soon as it returns.
    HotkeySuspension::setRecordingShortcut(true);
    EXPECT_TRUE(d.hotkeys().hotkeysSuspendedApplied());
    EXPECT_TRUE(env().logContains("Hotkeys suspended (recording shortcut)"));

    // A remote-control app on top of a recording: still suspended, nothing new is logged.
    env().clearCaptured();
    desktop().workspace.addApp({900, "tv.parsec.www", "Parsec"});
    desktop().workspace.userActivates(900);
    env().runPending();
    // Recording ends while Parsec is still in front, so one reason remains. The combined state
    // does not change, and therefore nothing is logged.
    HotkeySuspension::setRecordingShortcut(false);
    EXPECT_TRUE(d.hotkeys().hotkeysSuspendedApplied());
    EXPECT_TRUE(env().logLines().filter("Hotkeys").isEmpty());

    desktop().workspace.userActivates(200);
    env().runPending();
    EXPECT_FALSE(d.hotkeys().hotkeysSuspendedApplied());
    // The captured lines were cleared after the first suspension, so this single line is
    // everything logged since: both the added reason and the dropped one stayed silent.
    EXPECT_EQ(env().logLines().filter("Hotkeys"), QStringList{"Hotkeys resumed"});
}

TEST_F(HotkeyCoordinatorTest, LaunchRegistersTheStoredChords) {
    launch();
    env().runPending();
    // With nothing changed in the settings, these three are the whole set. Space chords, signature
    // SPAC, appear only once a Space is given one.
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "TOGL 1"}));
    const QStringList printed = env().printedLines().filter("[Hotkey]");
    EXPECT_TRUE(printed.contains("[Hotkey] Registered hotkey ⌘0 successfully"));
    EXPECT_TRUE(printed.contains("[Hotkey] Registered toggle hotkey ⌃` successfully"));
    EXPECT_TRUE(printed.contains("[Hotkey] Registered note hotkey ⌃⌥N successfully"));

    // A chord another program holds is reported and the rest still work.
    AppDelegate& d = delegate();
    // The chord has to be taken before the setting changes, because storing a shortcut registers
    // it straight away.
    desktop().hotkeys.reserveChord(kCtrl1.keyCode, kCtrl1.modifiers);
    settings().setToggleShortcut(kCtrl1);
    EXPECT_TRUE(env().printedLines().contains(QStringLiteral("[Hotkey] Failed to register toggle hotkey ⌃1: %1")
                                                  .arg(platform::HotkeyStatus::HotKeyExists)));
    // The old toggle chord is given up even though the new one was refused, so TOGL is missing
    // altogether while the other two stay.
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1"}));
    Q_UNUSED(d);
}

TEST_F(HotkeyCoordinatorTest, ChordsOnAModifierAnotherClientKeepsAreReportedWithTheReason) {
    // A window manager that opens its menu on Super alone: no Super chord can arrive.
    desktop().hotkeys.keepModifiers(platform::Modifier::Command);
    launch();
    env().runPending();
    // Only SLAB, on ⌘0, is lost; the note and toggle chords do not use ⌘.
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "TOGL 1"}));
    EXPECT_TRUE(env().printedLines().contains(
        QStringLiteral("[Hotkey] Failed to register hotkey ⌘0: %1 (⌘0 cannot work: the window manager or another app "
                       "keeps ⌘ for itself.)")
            .arg(platform::HotkeyStatus::HotKeyExists)));
    // A chord without Super is reported plainly.
    desktop().hotkeys.reserveChord(kCtrl1.keyCode, kCtrl1.modifiers);
    settings().setToggleShortcut(kCtrl1);
    // contains() on the list compares whole lines, so this also proves that no reason in brackets
    // follows. The status is the same HotKeyExists in both cases, and only the added text tells
    // them apart.
    EXPECT_TRUE(env().printedLines().contains(
        QStringLiteral("[Hotkey] Failed to register toggle hotkey ⌃1: %1").arg(platform::HotkeyStatus::HotKeyExists)));
}

TEST_F(HotkeyCoordinatorTest, HandlerWithoutInstallationRegistersNothingAtLaunch) {
    // Must precede the launch, which installs the handler. Without a handler no press could be
    // received, so the stored chords are not registered either.
    desktop().hotkeys.setInstallStatus(-1);
    launch();
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Failed to install event handler: -1"));
    EXPECT_TRUE(registered().isEmpty());
}

TEST_F(HotkeyCoordinatorTest, SpaceHotkeysFollowThePositionsInTheSpaceList) {
    launch();  // Spaces 4 5 6 | 8 9
    env().runPending();
    settings().setShortcut(kCtrl1, 5);
    settings().setShortcut(kCtrl2, 6);
    // The number after SPAC is the position in the list, not the Space's ID: in 4 5 6 Space 5 is
    // second and Space 6 is third.
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 2", "SPAC 3", "TOGL 1"}));
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Registered space shortcut ⌃2 for space 6"));

    // Pressing the chord of 6 switches there.
    EXPECT_EQ(press(kCtrl2), NoError);
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Space hotkey detected (id: 3)"));
    env().runPending();
    ASSERT_EQ(events("space_switched").size(), 1);
    // The event carries the position as well, so 3 here stands for Space 6.
    EXPECT_EQ(events("space_switched")[0].properties.value("to_space").toLongLong(), 3);
    EXPECT_EQ(events("space_switched")[0].properties.value("method").toString(), "hotkey_space");
    env().advance(1);
    EXPECT_EQ(SpaceTracker::shared().currentSpaceID(), 6);

    // Space 4 goes away: 5 and 6 move up, and 4's anchor window is closed.
    ASSERT_TRUE(SpaceSwitcher::shared().anchorWindowNumbers().contains(4));
    desktop().windowServer.removeSpace(4);
    env().advance(1);
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 1", "SPAC 2", "TOGL 1"}));
    // The IDs are renumbered after the removal: 5 moves from 2 to 1 and 6 from 3 to 2. A stale map
    // would send a chord to the wrong Space.
    EXPECT_EQ(delegate().hotkeys().spaceHotkeyIDs(), (QHash<quint32, qint64>{{1, 5}, {2, 6}}));
    EXPECT_FALSE(SpaceSwitcher::shared().anchorWindowNumbers().contains(4));

    // A number that is no longer registered does nothing.
    desktop().analytics.clearEvents();
    // A signature of the app's own counts as handled even when its number leads nowhere, hence
    // NoError without a switch.
    EXPECT_EQ(desktop().hotkeys.deliver({HotkeyCoordinator::spaceHotkeySignature, 7}), NoError);
    env().runPending();
    EXPECT_TRUE(events("space_switched").isEmpty());
}

TEST_F(HotkeyCoordinatorTest, AChordCarriedForwardDuringRegistrationLeavesOneCleanRegistration) {
    launch();
    env().runPending();
    // A chord kept under Space 5's position key is carried to its stable key when read, which
    // stores the chords again in the middle of the registration loop.
    const QString positionKey = *settings().positionSpaceKey(5);
    settings().setSpaceShortcuts(SpaceShortcutMap{{positionKey, kCtrl1}});
    EXPECT_TRUE(settings().spaceShortcuts().contains(*settings().spaceKey(5)));
    // Storing again inside the loop starts a second registration within the first. No failure line
    // and a single SPAC 2 below show that the two did not trip over each other.
    EXPECT_TRUE(env().printedLines().filter("Failed").isEmpty()) << qPrintable(env().printedLines().join('\n'));
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 2", "TOGL 1"}));
    EXPECT_EQ(press(kCtrl1), NoError);
}

TEST_F(HotkeyCoordinatorTest, QuickSwitcherChordsBeyondTenAreNotActedOn) {
    env().defaults().setValue("hasCompletedOnboarding", true);
    launch();
    env().advance(1);
    QList<KeyboardShortcut> chords;
    // Eleven chords get the numbers 1 to 11, so chords[9] is number 10, the last one acted on, and
    // chords[10] is number 11.
    for (quint32 key = 0; key < 11; ++key) chords << KeyboardShortcut{key, Mod::Command | Mod::Option};
    settings().setShortcuts(chords);
    EXPECT_TRUE(registered().contains("SLAB 11"));

    // Set by hand before an event that goes unhandled, to show that the flag is cleared before the
    // number is judged.
    WindowTilingDragController::shared().commandTapPending = true;
    EXPECT_EQ(press(chords[10]), EventNotHandled);
    EXPECT_FALSE(WindowTilingDragController::shared().commandTapPending) << "cleared for every event";
    // Numbers start at 1, so 0 is the other side of the valid range.
    EXPECT_EQ(desktop().hotkeys.deliver({HotkeyCoordinator::hotkeySignature, 0}), EventNotHandled);
    // Other signatures belong to their own owners, or to nobody.
    WindowTilingDragController::shared().commandTapPending = true;
    EXPECT_EQ(desktop().hotkeys.deliver({WindowTilingHotkeys::tilingHotkeySignature, 0}), NoError);
    EXPECT_FALSE(WindowTilingDragController::shared().commandTapPending) << "the tiling handler clears it too";
    EXPECT_EQ(desktop().hotkeys.deliver({platform::fourCharCode("WLGD"), 1}), EventNotHandled);
    env().runPending();
    EXPECT_TRUE(pickerCalls().isEmpty());

    // The last valid number: chords[9] is accepted at once, but the picker call appears only after
    // runPending().
    EXPECT_EQ(press(chords[9]), NoError);
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Shortcut detected via Carbon (id: 10)"));
    EXPECT_TRUE(pickerCalls().isEmpty()) << "queued, not run in the handler";
    env().runPending();
    EXPECT_EQ(pickerCalls().size(), 1);
    EXPECT_EQ(UsageTracker::shared().shortcutOpenedCount(), 1);
    ASSERT_EQ(events("quick_switcher_opened").size(), 1);
    EXPECT_EQ(events("quick_switcher_opened")[0].properties.value("shortcut").toString(), "hotkey");
}

TEST_F(HotkeyCoordinatorTest, ToggleGoesToThePreviousSpaceOnOneOrTwoDisplays) {
    // Recent Spaces: 5 (left, current), 9 (right), 4 (left).
    const QPointF left(700, 500), right(2000, 500), sharedEdge(1512, 500);
    // Each row starts from the recent list 5, 9, 4 with 5 current. Without the display limit the
    // next entry, 9, wins. With it and the mouse on the left, 9 is passed over as belonging to the
    // right display, and 4 is taken.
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
        // Every row needs a fresh app, history and event log, so the fixture is rebuilt inside the
        // test. The last SetUp() is matched by the TearDown() that the test framework runs.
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
        // Changes the Space on the desktop itself, not through the app. This fills the recent list
        // but records no space_switched event, so the single event counted below belongs to the
        // toggle.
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

TEST_F(HotkeyCoordinatorTest, DesktopsRemovedUnderTheCurrentOneLeaveNoSpaceZeroAndToggleToOneThatExists) {
    launch();
    env().runPending();
    settings().setShowOnlyCurrentDisplaySpaces(false);
    // The app starts on Space 4, so visiting 9, 5 and 6 leaves the list newest first as 6, 5, 9,
    // 4.
    for (qint64 id : {9, 5, 6}) {
        desktop().input.setMouseLocation(id == 9 ? QPointF(2000, 500) : QPointF(700, 500));
        desktop().windowServer.setCurrentSpace(id);
        env().runPending();
    }
    ASSERT_EQ(UsageTracker::shared().recentSpaceIDs(), (QList<qint64>{6, 5, 9, 4}));
    // Collects every value published along the way, because a passing 0 would already be gone by
    // the time the final state is checked.
    QList<qint64> published;
    QObject::connect(&SpaceTracker::shared(), &SpaceTracker::currentSpaceIDChanged,
                     [&published] { published << SpaceTracker::shared().currentSpaceID(); });

    // Spaces 5 and 6 of the left display removed while on 6: the window manager lists the one
    // left without a current Space, then makes it current.
    const auto leftDisplayKeeps = [this](bool current) {
        QVariantList raw = desktop().windowServer.copyManagedDisplaySpaces().toList();
        QVariantMap left = raw[0].toMap();
        const QVariant first = left.value("Spaces").toList().first();
        left.insert("Spaces", QVariantList{first});
        if (current) left.insert("Current Space", first);
        else left.remove("Current Space");
        raw[0] = left;
        desktop().windowServer.setManagedDisplaySpaces(raw);
        emit desktop().windowServer.spaceChanged();
        env().runPending();
    };
    leftDisplayKeeps(false);
    // Lets delayed work run while no Space is current on that display, which is the moment when a
    // 0 could be published.
    env().advance(1);
    leftDisplayKeeps(true);
    EXPECT_FALSE(published.contains(0)) << testing::PrintToString(published);
    EXPECT_EQ(SpaceTracker::shared().currentSpaceID(), 4);
    // The removed Spaces 6 and 5 stay in the history, so it is the toggle that has to skip them:
    // from 4 it passes 6 and 5 and lands on 9.
    EXPECT_EQ(UsageTracker::shared().recentSpaceIDs(), (QList<qint64>{4, 6, 5, 9}));

    // The previous-Space key passes over the removed Spaces to the most recent one left.
    press(kToggle);
    env().runPending();
    ASSERT_EQ(events("space_switched").size(), 1);
    // The value is a position, not the ID 9; the anchor window checked below confirms which Space
    // was meant.
    EXPECT_EQ(events("space_switched")[0].properties.value("to_space").toInt(), 2);
    env().advance(1);
    EXPECT_EQ(desktop().windowServer.windows().first().number, SpaceSwitcher::shared().anchorWindowNumbers().value(9));
    EXPECT_FALSE(env().printedLines().join('\n').contains("ABORT"));
}

TEST_F(HotkeyCoordinatorTest, NoteChordTogglesTheCurrentSpacesNotes) {
    launch();
    env().runPending();
    EXPECT_EQ(press(kNote), NoError);
    // Printed by the handler itself, whereas the notes are toggled from the queued work that runs
    // next.
    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Note toggle hotkey detected"));
    env().runPending();
    EXPECT_TRUE(noteCalls().contains("toggleNotesForCurrentSpace"));
}

TEST_F(HotkeyCoordinatorTest, RecordingAShortcutSuspendsEveryHotkeyUntilItEnds) {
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
    // A changed Space list is another path that leads to registration, so it is tried during the
    // suspension along with the changed setting.
    desktop().windowServer.addSpace(1);
    env().advance(1);
    EXPECT_TRUE(registered().isEmpty());

    HotkeySuspension::setRecordingShortcut(false);
    // Registered from the current settings, not from a copy saved at suspension: the toggle now
    // answers to kCtrl2, as the press below confirms.
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "SPAC 2", "TOGL 1"}));
    EXPECT_FALSE(WindowTilingManager::shared().suspended());
    EXPECT_EQ(press(kCtrl2), NoError);
    // The whole list is compared, so neither the new chord nor the new Space caused a line of its
    // own in between.
    EXPECT_EQ(env().logLines().filter("Hotkeys"),
              (QStringList{"Hotkeys suspended (recording shortcut)", "Hotkeys resumed"}));
}

TEST_F(HotkeyCoordinatorTest, RemoteControlAppUnregistersAndResumeRegistersAgain) {
    launch();
    env().runPending();
    // Here the remote-control app arrives after the launch, so chords that are already registered
    // have to be withdrawn, not merely left out.
    desktop().workspace.addApp({900, "com.teamviewer.TeamViewer", "TeamViewer"});
    desktop().workspace.userActivates(900);
    env().runPending();
    EXPECT_TRUE(registered().isEmpty());
    desktop().workspace.userActivates(200);
    env().runPending();
    // The full set returns from the stored settings without any shortcut being set again.
    EXPECT_EQ(registered(), (QStringList{"NOTE 1", "SLAB 1", "TOGL 1"}));
}

}  // namespace
