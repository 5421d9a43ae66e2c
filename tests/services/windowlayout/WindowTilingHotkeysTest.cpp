/*
 * Checks how keyboard shortcuts for tiling become registered hotkeys and how a press turns into a
 * command. Bindings set on the tiling manager pass through the rules for switches, duplicates and
 * refused chords; what remains is registered under ids that are positions in the list of
 * registered actions. A press is answered at once, but its action runs on a later turn, so the
 * tests empty the queue before looking at the effect. The last test skips the keys and runs
 * actions by name against a simulated window.
 */
#include "services/windowlayout/WindowTilingHotkeys.h"
#include "services/windowlayout/WindowTilingManager.h"

#include "platform/KeyCodes.h"
#include "platform/sim/SimServices.h"
#include "services/layoutmodel/GridGeometry.h"
#include "support/TestEnvironment.h"

using namespace wendlow;
using namespace std::chrono_literals;

namespace WENDLOW_UNIT {

constexpr quint32 kCmd = platform::Modifier::Command, kCtrl = platform::Modifier::Control,
                  kShift = platform::Modifier::Shift, kAlt = platform::Modifier::Option;

class WindowTilingHotkeysTest : public test::WendlowTest {
protected:
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    // The cast is unchecked and relies on the test environment supplying the simulated hotkey
    // service.
    platform::sim::SimHotkeys& hotkeys() { return static_cast<platform::sim::SimHotkeys&>(*env().platform().hotkeys); }
    QStringList registeredTiling() {
        QStringList ids;
        // Each id is looked up in the manager's own action list, so the result also shows that ids
        // and list agree. An id outside the list would add an empty string and fail the
        // comparison. Sorting makes the result independent of registration order.
        for (const auto& r : hotkeys().registrations())
            if (r.signature == WindowTilingHotkeys::tilingHotkeySignature)
                ids << tiling().hotkeys().registeredActions().value(qsizetype(r.id));
        ids.sort();
        return ids;
    }
};

TEST_F(WindowTilingHotkeysTest, RegistrationRules) {
    // Each row is a full state: bindings, both switches, the actions that should end up registered
    // and the message the user should see. Since the rows run on one manager, each sets everything
    // it depends on.
    const struct {
        const char* name;
        QMap<QString, KeyboardShortcut> bindings;
        bool tilingOn;
        bool shortcutsOn;
        QStringList registered;  // sorted
        QString message;
    } cases[] = {
        {"tiling off keeps the display moves, undo and workspaces",
         {{"snap.left", {1, kCmd}}, {"screen.next", {2, kCmd}}, {"undo", {3, kCtrl}}, {"workspace.2", {4, kCmd}},
          {"drag", {5, kCmd}}, {"layout.picker", {6, kCmd}}},
         false, true, {"screen.next", "undo", "workspace.2"}, ""},
        {"the first in catalogue order keeps a chord",
         {{"snap.left", {7, kCmd | kAlt}}, {"undo", {7, kCmd | kAlt}}},
         true, true, {"snap.left"}, WindowTilingHotkeys::duplicateShortcutMessage},
        {"with tiling off the duplicate is no longer one",
         {{"snap.left", {7, kCmd | kAlt}}, {"undo", {7, kCmd | kAlt}}}, false, true, {"undo"}, ""},
        {"Shift and Option alone never make a hotkey",
         {{"snap.left", {8, kShift | kAlt}}, {"snap.right", {9, kCtrl | kShift}}}, true, true, {"snap.right"}, ""},
        {"shortcuts off: nothing, even with duplicates",
         {{"snap.left", {7, kCmd}}, {"undo", {7, kCmd}}}, true, false, {}, ""},
        {"a refused chord is reported and the rest still registered",
         {{"snap.top", {40, kCmd}}, {"snap.bottom", {41, kCmd}}}, true, true, {"snap.bottom"},
         WindowTilingHotkeys::refusedShortcutMessage(KeyboardShortcut{40, kCmd}.displayString())},
    };
    // Chord 40 with Command is taken for the whole test, but only the last row binds it. There
    // snap.top is refused while snap.bottom on 41 must still be registered.
    hotkeys().reserveChord(40, kCmd);
    tiling().start();
    for (const auto& c : cases) {
        // The switches change while the previous row's bindings are still in force. Setting the
        // new bindings last makes the pass that is checked run under this row's settings alone.
        tiling().setTilingEnabled(c.tilingOn);
        tiling().setShortcutsEnabled(c.shortcutsOn);
        // A pass only ever sets the message; each case starts from none.
        tiling().setMessage({});
        tiling().setShortcuts(c.bindings);
        EXPECT_EQ(registeredTiling(), c.registered) << c.name;
        EXPECT_EQ(tiling().message(), c.message) << c.name;
        // A missing message and an empty one count as the same here.
        EXPECT_EQ(tiling().hotkeys().hotkeyMessage().value_or(QString()), c.message) << c.name;
        // Ids are positions in the list of registered actions, from 0 in catalogue order.
        QList<quint32> ids;
        // Sorted ids must run 0, 1, 2 without a hole, for example for the three actions of the
        // first row. A skipped or refused chord must not use up a number, since the id is the
        // index by which a press finds its action.
        for (const auto& r : hotkeys().registrations())
            if (r.signature == WindowTilingHotkeys::tilingHotkeySignature) ids << r.id;
        std::sort(ids.begin(), ids.end());
        for (qsizetype i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], quint32(i)) << c.name;
    }

    // A chord on a modifier another client keeps for itself says why it cannot work.
    hotkeys().keepModifiers(kAlt);
    // Option is kept by another client, so Control with Option fails while plain Control still
    // works.
    tiling().setShortcuts({{"snap.left", {42, kCtrl | kAlt}}, {"snap.right", {43, kCtrl}}});
    EXPECT_EQ(registeredTiling(), QStringList{"snap.right"});
    // The "none" fallback makes the comparison fail if the shortcut has no explanation to give,
    // instead of matching an empty message.
    EXPECT_EQ(tiling().message(), KeyboardShortcut({42, kCtrl | kAlt}).keptModifierProblem(kAlt).value_or("none"));
    // The modifier is given back so that the checks below depend on the suspension alone.
    hotkeys().keepModifiers(0);

    // Suspended (a shortcut recorder open): nothing registered, so a press does nothing.
    tiling().setTilingEnabled(true);
    tiling().setShortcutsEnabled(true);
    tiling().setShortcuts({{"drag", {11, kCmd}}});
    tiling().setSuspended(true);
    // Even a pass asked for directly must register nothing while suspended.
    tiling().registerHotkeys();
    EXPECT_TRUE(registeredTiling().isEmpty());
    // The current value is remembered instead of assuming a default; an action that ran by mistake
    // would flip it.
    const bool drag = tiling().dragEnabled();
    EXPECT_EQ(hotkeys().press(11, kCmd), platform::HotkeyStatus::EventNotHandled);
    env().runPending();
    EXPECT_EQ(tiling().dragEnabled(), drag);
}

TEST_F(WindowTilingHotkeysTest, EachRefusedChordIsAnnouncedOnceHoweverOftenItIsRegistered) {
    // Toasts are collected through the signal, because the message property holds just the latest
    // text and cannot show how often something was announced.
    QStringList toasts;
    QObject::connect(&tiling(), &WindowTilingManager::messageToastRequested, &tiling(),
                     [&](const QString& text) { toasts << text; });
    hotkeys().reserveChord(40, kCmd);
    hotkeys().reserveChord(41, kCmd);
    const QString first = WindowTilingHotkeys::refusedShortcutMessage(KeyboardShortcut{40, kCmd}.displayString());
    const QString second = WindowTilingHotkeys::refusedShortcutMessage(KeyboardShortcut{41, kCmd}.displayString());
    tiling().setShortcuts({{"snap.top", {40, kCmd}}, {"snap.bottom", {41, kCmd}}});
    // Start-up registers, and so does every later pass (a suspension ending, for one).
    tiling().start();
    tiling().registerHotkeys();
    tiling().setSuspended(true);
    tiling().registerHotkeys();
    tiling().setSuspended(false);
    tiling().registerHotkeys();
    env().runPending();
    // Several passes met the same two refusals, yet each gives one toast, in the order of the
    // bindings' actions. The stored message is that of the last refusal.
    EXPECT_EQ(toasts, (QStringList{first, second}));
    EXPECT_EQ(tiling().hotkeys().hotkeyMessage().value_or(QString()), second);

    // A chord newly refused is announced; one that registers again and is later refused again, too.
    toasts.clear();
    // Moving snap.bottom to 42 lets it register, which ends its earlier refusal. Going back to 41
    // is therefore news again, while snap.top was refused throughout and stays silent.
    tiling().setShortcuts({{"snap.top", {40, kCmd}}, {"snap.bottom", {42, kCmd}}});
    tiling().setShortcuts({{"snap.top", {40, kCmd}}, {"snap.bottom", {41, kCmd}}});
    env().runPending();
    EXPECT_EQ(toasts, (QStringList{second}));
}

TEST_F(WindowTilingHotkeysTest, APressRunsTheActionRegisteredWhenItWasPressed) {
    tiling().start();
    tiling().setShortcuts({{"drag", {11, kCmd}}, {"layout.picker", {12, kCmd}}});
    const bool drag = tiling().dragEnabled();
    // The service gets its answer immediately, before the action has run.
    EXPECT_EQ(hotkeys().press(11, kCmd), platform::HotkeyStatus::NoError);
    EXPECT_EQ(tiling().dragEnabled(), drag);  // on a later turn
    env().runPending();
    EXPECT_EQ(tiling().dragEnabled(), !drag);
    hotkeys().press(11, kCmd);
    env().runPending();
    EXPECT_EQ(tiling().dragEnabled(), drag);

    // Pressed, then re-registered before the task runs: the grid's binding goes away, so the
    // drag toggle moves to id 0. The press still means the grid.
    ASSERT_EQ(tiling().hotkeys().registeredActions(), (QStringList{"layout.picker", "drag"}));
    // The picker has id 0 at this moment. After the next line id 0 belongs to the drag toggle, so
    // looking the id up only when the task runs would flip the toggle and open no grid.
    hotkeys().press(12, kCmd);
    tiling().setShortcuts({{"drag", {11, kCmd}}});
    env().runPending();
    EXPECT_EQ(tiling().dragEnabled(), drag);
    EXPECT_TRUE(tiling().dropLayout().has_value());

    // An event whose id is beyond the registration is ignored; a foreign signature is not ours.
    EXPECT_EQ(hotkeys().deliver({WindowTilingHotkeys::tilingHotkeySignature, 7, true, 0}), platform::HotkeyStatus::NoError);
    // One action is registered, so id 7 points past the end. The event still counts as handled
    // because the signature matches, but it must run nothing.
    env().runPending();
    EXPECT_EQ(tiling().dragEnabled(), drag);

    // Suspended after the press: nothing runs.
    hotkeys().press(11, kCmd);
    // The press was accepted while hotkeys were active, so the suspension has to be checked again
    // when the queued task runs.
    tiling().setSuspended(true);
    env().runPending();
    EXPECT_EQ(tiling().dragEnabled(), drag);
}

// Each kind of action reaches its command: snaps, sends, display moves, the undo, the
// toggles and the arrangements; an unknown id does nothing.
TEST_F(WindowTilingHotkeysTest, EachKindOfActionRunsItsCommand) {
    using Action = TilingHotkeyAction;
    auto& control = desktop().windowControl;
    control.launchApp({700, "org.example.editor", "Editor", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
    desktop().workspace.userActivates(700);
    // The environment starts with these windows. They are closed so that they cannot take a cell
    // in the arrangement at the end, where the test window is expected in the first one.
    for (qint64 seeded : {5001, 5002, 5003, 5004}) control.closeWindow(seeded);
    platform::sim::SimWindow w;
    w.number = 8001;
    w.pid = 700;
    w.bounds = QRectF(200, 150, 500, 300);
    w.title = "Doc";
    const platform::WindowHandle handle = control.openWindow(w);
    control.setFocusedWindow(700, 8001);
    tiling().start();
    tiling().setGap(0);
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays();
    ASSERT_EQ(displays.size(), 2);
    auto press = [&](const QString& id) {
        // The action is run by name, without a chord. Commands may take simulated time, so the
        // clock advances in steps of 1 ms while the manager is busy, for 20 seconds at most so
        // that a stuck command fails the test instead of hanging it. Another 200 ms lets follow-up
        // work finish.
        tiling().hotkeys().performHotkeyAction(id);
        env().runPending();
        for (int i = 0; i < 20000 && tiling().busy(); ++i) env().clock().advance(1ms);
        for (int i = 0; i < 200; ++i) env().clock().advance(1ms);
    };
    // A window without a readable frame gives an empty rectangle, which fails the comparisons
    // below.
    auto frame = [&] { return control.frame(handle).value_or(QRectF()); };

    press(Action::snapID(WindowTile::right));
    EXPECT_EQ(frame(), gridCellFrame(QRectF(0.5, 0, 0.5, 1), displays[0].visibleFrame.rect(), 0));
    press(Action::sendToCellID);
    ASSERT_TRUE(tiling().singleCommands().lastSend());
    EXPECT_EQ(tiling().singleCommands().lastSend()->window, 8001u);
    press(Action::screenNextID);
    // The centre is enough to tell which display the window is on, without fixing its exact place
    // there.
    EXPECT_TRUE(displays[1].visibleFrame.rect().contains(frame().center())) << qPrintable(tiling().message());
    press(Action::undoID);
    // The undo returns to the frame from before the first snap, (200, 150) with size 500 × 300,
    // and not just to the position before the last display move.
    EXPECT_EQ(frame(), w.bounds);
    EXPECT_EQ(tiling().message(), WindowSingleCommands::originalRestoredMessage);

    const bool drag = tiling().dragEnabled();
    press(Action::dragID);
    EXPECT_NE(tiling().dragEnabled(), drag);
    press(Action::layoutPickerID);
    EXPECT_TRUE(tiling().dropLayout().has_value());
    // The same action opens the grid and closes it again.
    press(Action::layoutPickerID);
    EXPECT_FALSE(tiling().dropLayout().has_value());

    press(Action::arrangeID(WindowArrangement::quarters));
    // With a single window the quarters fill from the top left cell, half the display's width and
    // height.
    EXPECT_EQ(frame(), gridCellFrame(QRectF(0, 0, 0.5, 0.5), displays[0].visibleFrame.rect(), 0))
        << qPrintable(tiling().message());
    const QRectF before = frame();
    press("no.such.action");
    EXPECT_EQ(frame(), before);
}

}  // namespace
