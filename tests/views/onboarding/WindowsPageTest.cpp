/*
 * These tests drive the onboarding window's grid page through shared controllers and check what
 * the page shows and records. The fixture opens that window at page index 2; each test then
 * changes desktop capabilities, opens the grid, emits drag signals or moves the window, and steps
 * the test environment's clock where timing matters. The page reacts in two ways: by polling for
 * access to other windows, and by signals and window moves that tick its steps. Grid, drag and
 * shortcut state lives in shared objects, so a test that repeats a scenario has to close the grid
 * and end editing itself.
 */
#include "views/onboarding/WindowsPage.h"

#include "platform/KeyFormatter.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/onboarding/GridTryOutSteps.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/OnboardingView.h"
#include "views/onboarding/OnboardingWindowController.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QLabel>

using namespace wendlow;

namespace WENDLOW_UNIT {

class WindowsPageTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // As the app does at start, before any window is made.
        installAccessibleControls();
        // The window must be showing before a page can be chosen, and the pending work is run so
        // that a test starts with the page change settled.
        OnboardingWindowController::shared().show();
        OnboardingWindowController::shared().view()->goToPage(2);
        env().runPending();
    }
    // Looked up anew on each call and null when the current page is of another type, so a pointer
    // kept across goToPage() has to be fetched again.
    WindowsPage* page() { return qobject_cast<WindowsPage*>(OnboardingWindowController::shared().view()->currentPage()); }
    QWidget* window() { return OnboardingWindowController::shared().window(); }
    // Opens the first layout in the manager's list, or closes the grid, and confirms it through
    // dropLayout(), which holds a value just while the grid is open. A failed ASSERT here returns
    // from this helper alone; the calling test carries on.
    void openGrid(bool open) {
        WindowTilingManager& tiling = WindowTilingManager::shared();
        if (open)
            tiling.openGrid(tiling.layouts().value(0));
        else
            tiling.closeGrid(false);
        ASSERT_EQ(tiling.dropLayout().has_value(), open);
    }
};

// The drop step says what shows the targets during a drag (a tap of the key by default), and
// follows the setting while the page is open.
TEST_F(WindowsPageTest, TheDropStepNamesTheKeyThatShowsTheTargets) {
    const QString super = platform::KeyFormatter::current().modifier(0x100);
    // Searches the labels afresh for an exact match, so it works whether the page rewrites a label
    // or replaces it.
    const auto shown = [this](const QString& text) {
        for (QLabel* l : page()->steps()->findChildren<QLabel*>())
            if (l->text() == text) return true;
        return false;
    };
    EXPECT_EQ(GridTryOutSteps::dropStepHint(),
              "drag the title bar and tap " + super + " once, then drop it on a target or press 1, 2, 3…");
    EXPECT_TRUE(shown(GridTryOutSteps::dropStepHint()));
    // No time passes and no pending work runs before the checks below, so both the hint and the
    // label have to change within this call.
    WindowTilingManager::shared().setDragActivation("hold");
    EXPECT_EQ(GridTryOutSteps::dropStepHint(),
              "drag the title bar and hold " + super + ", then drop it on a target or press 1, 2, 3…");
    EXPECT_TRUE(shown(GridTryOutSteps::dropStepHint()));
}

TEST_F(WindowsPageTest, TheDesktopCheckIsPolledEverySecond) {
    WindowsPage* p = page();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->trusted());
    EXPECT_TRUE(p->isPollRunning());
    // The page learns of this at its next poll, which is why the clock moves on a full second
    // before anything is checked.
    desktop().capabilities.edit([](platform::CapabilityValues& v) {
        v.canMoveOtherWindows = false;
        v.cannotMoveOtherWindowsReason = "No window manager is running.";
    });
    env().advance(1);
    EXPECT_FALSE(p->trusted());
    EXPECT_EQ(p->stepsOpacity(), 0.55) << "the steps dim";
    EXPECT_TRUE(p->steps()->graphicsEffect());
    EXPECT_FALSE(p->offersAllow()) << "nothing can be granted here";
    EXPECT_EQ(p->accessText(), "Wendlow cannot move windows on this desktop. No window manager is running.");

    // Where access is granted by the user, Allow asks for it and the poll sees the grant.
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.needsPermissionPrompt = true; });
    env().advance(1);
    EXPECT_TRUE(p->offersAllow());
    EXPECT_EQ(p->accessText(), "First, allow Wendlow to move windows.");
    p->requestAccess();
    env().runPending();
    env().advance(1);
    EXPECT_TRUE(p->trusted());
    EXPECT_EQ(p->stepsOpacity(), 1.0);
    // In full light the dimming effect goes once its animation is over.
    for (QAbstractAnimation* a : p->steps()->findChildren<QAbstractAnimation*>()) a->setCurrentTime(a->totalDuration());
    env().runPending();
    EXPECT_FALSE(p->steps()->graphicsEffect());
}

TEST_F(WindowsPageTest, EachTilingSignalTicksItsStep) {
    WindowsPage* p = page();
    // An indicator rests at an arrival of 1, done or not. It drops below 1 just as a check starts
    // to come in, so it is read right after the grid opens, before any frame can move it on.
    EXPECT_EQ(p->steps()->indicator(0)->property("arrival").toDouble(), 1);
    openGrid(true);
    EXPECT_TRUE(p->gridSignals().gridShown);
    EXPECT_LT(p->steps()->indicator(0)->property("arrival").toDouble(), 1) << "the check comes in as the step is done";
    EXPECT_EQ(p->steps()->indicator(1)->property("arrival").toDouble(), 1);
    // Emitting the signal directly reports a drop without a real drag. The window itself has not
    // moved, so the status goes straight to "Placed" with no moving back.
    emit WindowTilingDragController::shared().windowDroppedIntoGrid();
    EXPECT_TRUE(p->gridSignals().windowPlaced);
    EXPECT_EQ(p->statusText(), "Placed");

    // Only arrangements count, and only those after the page came.
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setRepeatAction({WindowRepeatAction::Kind::position, "leftHalf"});
    EXPECT_FALSE(p->gridSignals().arranged);
    tiling.setRepeatAction({WindowRepeatAction::Kind::arrange, "halves"});
    EXPECT_TRUE(p->gridSignals().arranged);
}

// To assistive tools the steps are items checked once done, and the placement line a tick
// that is checked once a window was placed; a step done is announced.
TEST_F(WindowsPageTest, TheStepsAndTheirTicksSayWhetherTheyAreDone) {
    // Reads the accessible tree again on each call and keeps just the checkable list items, in
    // order, as pairs of name and checked state.
    const auto steps = [&] {
        QList<std::pair<QString, bool>> out;
        for (const test::AccessibleNode& node : test::accessibleTree(page()->steps()))
            if (node.role == QAccessible::ListItem && node.state.checkable) out << std::pair(node.name, bool(node.state.checked));
        return out;
    };
    QApplication::processEvents();
    QList<std::pair<QString, bool>> before = steps();
    ASSERT_EQ(before.size(), 4);
    for (const auto& [name, done] : before) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(done) << name.toStdString();
    }
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(page()->statusRow());
    EXPECT_EQ(status->role(), QAccessible::CheckBox);
    EXPECT_FALSE(status->state().checked);

    // The log has to exist before the grid opens, or the announcement would be missed.
    test::AccessibleEventLog log;
    openGrid(true);
    env().runPending();
    QApplication::processEvents();  // rows made for a shown list show on the next turn
    const QList<std::pair<QString, bool>> after = steps();
    ASSERT_EQ(after.size(), 4);
    EXPECT_TRUE(after[0].second) << "showing the grid is done";
    EXPECT_FALSE(after[1].second);
    bool told = false;
    // In a StateChanged event the changed bits say which states altered, not their new values;
    // that the step is now checked is shown by after[0] above.
    for (const test::AccessibleEventLog::Entry& e : log.entries())
        told = told || (e.type == QAccessible::StateChanged && e.changed.checked && e.object &&
                        e.object->objectName() == QStringLiteral("step1"));
    EXPECT_TRUE(told) << "the step done is announced";

    emit WindowTilingDragController::shared().windowDroppedIntoGrid();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(page()->statusRow())->state().checked);
}

// The split step follows the grid editor's own pending-changes flag: a live edit ticks it, and
// saving the edit (which clears the flag) leaves it ticked.
TEST_F(WindowsPageTest, ALiveGridEditTicksTheSplitStep) {
    // Both ways of saving clear the pending flag, so the same scenario runs once for each, called
    // through a member pointer.
    const struct {
        const char* way;
        void (WindowTilingDragController::*out)();
    } waysOut[] = {{"save", &WindowTilingDragController::saveGridChanges},
                   {"save as copy", &WindowTilingDragController::saveGridAsCopy}};
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    // Each shape is two full-height columns whose widths add up to 1, such as 0.45 and 0.55. The
    // splits differ, so each edit is a real change from the one before.
    const QList<QList<QRectF>> shapes{{QRectF(0, 0, 0.45, 1), QRectF(0.45, 0, 0.55, 1)},
                                      {QRectF(0, 0, 0.35, 1), QRectF(0.35, 0, 0.65, 1)},
                                      {QRectF(0, 0, 0.6, 1), QRectF(0.6, 0, 0.4, 1)}};
    for (const auto& w : waysOut) {
        SCOPED_TRACE(w.way);
        // Leaving the page and coming back starts each pass with the split step unticked; without
        // it the second pass would still see the first one's edit.
        OnboardingWindowController::shared().view()->goToPage(1);
        env().runPending();
        OnboardingWindowController::shared().view()->goToPage(2);
        env().runPending();
        WindowsPage* p = page();
        ASSERT_TRUE(p);
        openGrid(true);
        drag.beginLiveGridEditing();
        ASSERT_TRUE(drag.liveEditLayout);
        // The first edit of a built-in grid only makes the copy; later edits are pending.
        for (const QList<QRectF>& cells : shapes) {
            // With a built-in grid the first shape leaves the flag clear, the second sets it, and
            // the third turn stops here. While the flag is clear the step must stay unticked.
            if (drag.hasGridChangesToSave()) break;
            EXPECT_FALSE(p->gridSignals().editEntered);
            drag.liveGridEditBegan(drag.liveEditLayout->cells);
            drag.liveGridEdited(cells);
        }
        ASSERT_TRUE(drag.hasGridChangesToSave());
        EXPECT_TRUE(p->gridSignals().editEntered);
        EXPECT_EQ(OnboardingGridSteps::states(p->gridSignals())[2], OnboardingGridSteps::State::finished);

        (drag.*w.out)();
        EXPECT_FALSE(drag.hasGridChangesToSave());
        EXPECT_TRUE(p->gridSignals().editEntered) << "nothing on the page unticks a step";
        // The drag controller and the tiling manager outlive this pass, so editing ends and the
        // grid closes before the next one begins.
        drag.endLiveGridEditing();
        openGrid(false);
    }
}

TEST_F(WindowsPageTest, AGridPlacementOfTheWindowIsRecognisedAndMovedBack) {
    WindowsPage* p = page();
    const QRect home = window()->geometry();
    ASSERT_EQ(p->savedFrame(), home);

    // A hand move with the grid closed only moves the place to return to.
    window()->move(home.topLeft() + QPoint(30, 0));
    const QRect byHand = window()->geometry();
    EXPECT_EQ(p->savedFrame(), byHand);

    openGrid(true);
    // An animated placement: only the last of quick moves is confirmed, 0.6 s after it.
    window()->move(400, 300);
    env().advance(0.3);
    window()->move(410, 300);
    // This is 0.89 s after the first move but 0.59 s after the second, so a timer that was not
    // restarted would already have fired. The next 0.01 s completes the 0.6 s.
    env().advance(0.59);
    EXPECT_FALSE(p->placed());
    env().advance(0.01);
    EXPECT_TRUE(p->placed());
    EXPECT_EQ(p->statusText(), "Placed. Moving it back…");
    EXPECT_TRUE(p->gridSignals().windowPlaced);
    env().advance(1.2);
    EXPECT_TRUE(p->restoring());
    // The window returns to where the hand move left it, not to its first position. The restoring
    // state lasts another 0.8 s after that.
    EXPECT_EQ(window()->geometry(), byHand);
    env().advance(0.8);
    EXPECT_TRUE(p->restored());
    EXPECT_EQ(p->statusText(), "Placed");

    // Restored: a further grid placement is not acted on.
    window()->move(500, 300);
    // Confirming takes 0.6 s and the move back 1.2 s more, so 2 s would be enough to show an
    // unwanted return.
    env().advance(2);
    EXPECT_EQ(window()->pos(), QPoint(500, 300));
}

TEST_F(WindowsPageTest, AMoveInTheGraceAfterTheGridClosedCountsButNotLater) {
    WindowsPage* p = page();
    openGrid(true);
    openGrid(false);
    // Past the 2.5 s grace, so the move below updates the saved frame instead; the further second
    // outlasts the 0.6 s confirmation.
    env().advance(2.6);
    window()->move(300, 200);
    env().advance(1);
    EXPECT_FALSE(p->placed()) << "2.5 s after closing it is a hand move";
    EXPECT_EQ(p->savedFrame(), window()->geometry());

    openGrid(true);
    openGrid(false);
    // The move falls inside the grace although its confirmation comes 3.0 s after closing: the
    // time of the move decides, not that of the confirmation.
    env().advance(2.4);
    window()->move(320, 200);
    env().advance(0.6);
    EXPECT_TRUE(p->placed());
}

TEST_F(WindowsPageTest, GridStepsWidthRuleAndShortcutCapture) {
    const struct {
        QStringList keys;
        double width;
    } widths[] = {{{"Drag"}, 56}, {{"⌘"}, 70}, {{"⌘", "↩"}, 65}, {{}, 0}};
    // The estimate is not a plain sum over the keys: ⌘ alone gives 70, ⌘ with ↩ gives 65, and no
    // keys give 0.
    for (const auto& w : widths) EXPECT_EQ(GridTryOutSteps::estimatedKeysWidth(w.keys), w.width) << w.keys.join(",").toStdString();
    EXPECT_TRUE(GridTryOutSteps::keysBelow(260, {"Drag"}));
    EXPECT_TRUE(GridTryOutSteps::keysBelow(260, {"⌥", "G"}));
    EXPECT_FALSE(GridTryOutSteps::keysBelow(480, {"⌘"}));
    // A width of 0 does not count as narrow, unlike 260.
    EXPECT_FALSE(GridTryOutSteps::keysBelow(0, {"⌘"}));

    WindowTilingManager& tiling = WindowTilingManager::shared();
    QMap<QString, KeyboardShortcut> map = tiling.shortcuts();
    // The picker starts without a shortcut, another action holds a known one to collide with, and
    // shortcuts are off so that a successful capture can be seen turning them on.
    map.remove("layout.picker");
    map.insert("position.leftHalf", {123, 0x1000 | 0x800});
    tiling.setShortcuts(map);
    tiling.setShortcutsEnabled(false);
    bool recording = false;
    std::optional<QString> conflict;
    // The steps keep no recording or conflict state of their own here; they read and write these
    // locals through the callbacks, so the locals are declared first and outlive them.
    GridTryOutSteps steps({[&] { return recording; }, [&](bool v) { recording = v; }, [&] { return conflict; },
                           [&](const std::optional<QString>& c) { conflict = c; }});
    EXPECT_EQ(steps.shortcutButton()->text(), "Set shortcut");

    steps.captureShortcut({5, 0x800 | 0x200});
    EXPECT_EQ(conflict, QString::fromUtf8("Include ⌘ or ⌃ in this shortcut."));
    steps.captureShortcut({123, 0x1000 | 0x800});
    EXPECT_EQ(conflict, "That shortcut is already used for another window action.");
    // Neither refused capture has stored anything.
    EXPECT_FALSE(GridTryOutSteps::pickerShortcut());

    // Same key as the first attempt with an accepted modifier: it clears the earlier conflict,
    // stores the binding and enables shortcuts.
    steps.captureShortcut({5, 0x1000 | 0x800});
    EXPECT_FALSE(conflict);
    EXPECT_EQ(GridTryOutSteps::pickerShortcut(), (KeyboardShortcut{5, 0x1000 | 0x800}));
    EXPECT_TRUE(tiling.shortcutsEnabled());
    EXPECT_EQ(steps.shortcutButton()->text(), "Change shortcut");
    steps.captureShortcut({5, 0x1000 | 0x800});
    EXPECT_FALSE(conflict) << "its own binding is not compared with itself";
}

}  // namespace
