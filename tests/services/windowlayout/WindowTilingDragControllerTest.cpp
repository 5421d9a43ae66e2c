/*
 * Plays whole window drags as global input events and checks what the drag controller tracks,
 * previews, logs and finally places. A press starts a gesture, the hold key or a Command tap arms
 * the drop targets and asks for the window under the press, motion picks a target, and the release
 * queues a placement that runs after a short delay. A generation number separates gestures, so a
 * reset makes work queued earlier stale. The fixture keeps the pointer position and the dragged
 * window between its helpers, so calls must follow the order of a real drag: press, moves,
 * release.
 */
#include "services/windowlayout/WindowTilingDragController.h"

#include "ArrangeDesktop.h"
#include "platform/KeyCodes.h"
#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/GridGeometry.h"

#include <QSignalSpy>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::GlobalInputEvent;
using platform::MouseButton;
namespace Kind = platform::InputKind;
using platform::Modifier::Command;
using platform::Modifier::Control;
using platform::Modifier::Option;
using platform::Modifier::Shift;
constexpr quint16 kEscape = 53;
// The title band covers y from 200 to 228. A press at (400, 210) hits it, while (400, 400) is
// inside the window but below the band.
const QRectF kStart(200, 200, 600, 400);  // the dragged window; its title band is its top 28 pt

// A window dragged by its title bar on a 1600 × 1000 screen: the press, the window manager
// carrying the window with the pointer, modifiers and keys, all played as global input.
class DragGestureTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // Without a gap a placed window fills its zone or cell exactly, so frames can be compared
        // for equality.
        tiling().setGap(0);
        tiling().setDragActivation(QStringLiteral("hold"));
        tiling().start();
        env().runPending();
        dragged = open(1, 1, kStart);
    }

    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    void play(GlobalInputEvent e) { desktop().globalInput.play(e); }
    void press(QPointF p, bool right = false) {
        GlobalInputEvent e;
        e.kind = Kind::ButtonDown;
        e.location = p;
        e.button = right ? MouseButton::Right : MouseButton::Left;
        play(e);
        // Remembered so that the first move carries the window by the distance from the press.
        last = p;
    }
    // The pointer moves to `p`; with `carry` the window manager moves the window along.
    void moveTo(QPointF p, bool carry = true) {
        if (carry) {
            // The window moves before the motion event is played, so the controller finds it in
            // its new place when it handles the event. The step is the distance from the last
            // position, which is why `last` changes only at the end.
            const QRectF f = frameOf(dragged);
            control().setPosition(dragged.element, f.topLeft() + (p - last));
        }
        GlobalInputEvent e;
        e.kind = Kind::DragMotion;
        e.location = p;
        play(e);
        last = p;
    }
    void release(bool right = false) {
        GlobalInputEvent e;
        e.kind = Kind::ButtonUp;
        e.location = last;
        e.button = right ? MouseButton::Right : MouseButton::Left;
        play(e);
    }
    // The press and move helpers set no modifiers, so a key counts as held from this call until
    // the next one.
    void modifiers(quint32 m) {
        GlobalInputEvent e;
        e.kind = Kind::ModifiersChanged;
        e.modifiers = m;
        play(e);
    }
    void keyDown(quint16 code) {
        GlobalInputEvent e;
        e.kind = Kind::KeyDown;
        e.keyCode = code;
        play(e);
    }
    // No event is played here; only the simulated key state changes.
    void keyUp(quint16 code) { desktop().input.setKeyDown(code, false); }
    // A title-bar drag with the hold key down, to `to`.
    void holdDragTo(QPointF to) {
        // The first move of (20, 20) takes pointer and window past the distances that confirm a
        // drag. The window ends at its start plus `to` minus the press point: for (400, 500) that
        // is (200, 490).
        press(QPointF(400, 210));
        modifiers(Command);
        moveTo(QPointF(420, 230));
        moveTo(to);
    }
    // Half a second outlasts the release delay, and settling then lets the placement itself
    // finish.
    void settleDrop() { env().advance(0.5); settle(); }
    QRectF zoneFrame(WindowTile tile) { return gridCellFrame(unitFrame(tile, false), workArea(), 0); }
    int dropLines() { return logged(QStringLiteral("[WindowTilingDrag] drop window=")).size(); }

    TileWindow dragged;
    QPointF last;
};

TEST_F(DragGestureTest, HoldDragIntoAZonePlacesTheWindowAfterTheReleaseDelay) {
    QSignalSpy dropped(&drag(), &WindowTilingDragController::windowDroppedIntoGrid);
    // On the way the pointer stops at (420, 230), near the top, which previews left70 before left.
    // Hence the two preview lines expected at the end.
    holdDragTo(QPointF(400, 500));
    moveTo(QPointF(390, 520));  // within the same zone: no new line
    moveTo(QPointF(400, 500));
    EXPECT_TRUE(drag().moved);
    EXPECT_EQ(drag().lastTile, std::optional<QString>(QStringLiteral("left")));
    EXPECT_EQ(drag().previewDestination, std::optional<QRectF>(zoneFrame(WindowTile::left)));
    release();
    // Tracking ends with the release itself, although the window is placed only later.
    EXPECT_FALSE(drag().tracking);
    EXPECT_EQ(dropLines(), 0) << "the placement waits for the release delay";
    env().advance(0.1);
    EXPECT_EQ(dropLines(), 0);
    settleDrop();
    EXPECT_EQ(frameOf(dragged), zoneFrame(WindowTile::left));
    EXPECT_EQ(logged(QStringLiteral("[WindowTilingDrag] drop window=1 tile=left")).size(), 1);
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_FALSE(drag().placementIndicatorShown()) << "a zone drop shows no indicator";
    EXPECT_EQ(logged(QStringLiteral("[WindowTilingDrag] preview tile=")),
              (QStringList{QStringLiteral("[WindowTilingDrag] preview tile=left70"),
                           QStringLiteral("[WindowTilingDrag] preview tile=left")}));
}

TEST_F(DragGestureTest, MovementConfirmsOnlyPastBothThresholds) {
    struct Case {
        double pointer;  // pointer travel
        double window;   // window travel
        bool moved;
    };
    // The pointer must travel more than 10 pt and the window more than 5 pt. Exactly 10 with 6, or
    // 11 with exactly 5, is not enough.
    const Case cases[] = {{11, 0, false}, {11, 6, true}, {10, 6, false}, {11, 5, false}};
    for (const Case& c : cases) {
        control().setPosition(dragged.element, kStart.topLeft());
        control().setSize(dragged.element, kStart.size());
        press(QPointF(400, 210));
        modifiers(Command);
        // The window is moved by hand and the pointer without carrying it, so that the two
        // distances can differ.
        control().setPosition(dragged.element, kStart.topLeft() + QPointF(c.window, 0));
        moveTo(QPointF(400 + c.pointer, 210), false);
        EXPECT_EQ(drag().moved, c.moved) << c.pointer << " " << c.window;
        // The button goes up before the hold key, because a release without the key places
        // nothing.
        release();
        modifiers(0);
        settleDrop();
        // An unconfirmed drag leaves the window shifted by just the distance given above, and any
        // other frame means it was placed.
        EXPECT_EQ(frameOf(dragged) != kStart.translated(c.window, 0), c.moved) << "placed only when confirmed";
    }
}

TEST_F(DragGestureTest, RightDragsCountOnlyFromTheTitleBand) {
    tiling().setRightClickDragEnabled(true);
    // Without the hold key at the press, a right drag in hold mode is dropped at once.
    press(QPointF(400, 210), true);
    EXPECT_FALSE(drag().tracking);
    release(true);
    // On the title band with the hold key: confirmed by pointer travel alone.
    modifiers(Command);
    press(QPointF(400, 210), true);
    EXPECT_TRUE(drag().tracking);
    // The window stays where it is while the pointer travels 11 pt. A left drag would not be
    // confirmed this way, as the first row of the threshold table shows.
    moveTo(QPointF(411, 210), false);
    EXPECT_TRUE(drag().moved);
    // No time passes before the next press, so a placement queued by this release is cancelled
    // within its delay. The count of zero at the end relies on that as well.
    release(true);
    // Below the title band: asking for targets cancels the gesture.
    press(QPointF(400, 400), true);
    EXPECT_TRUE(drag().tracking);
    EXPECT_TRUE(drag().cancelled);
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] cancelled")));
    release(true);
    env().advance(0.5);
    EXPECT_EQ(dropLines(), 0);
}

TEST_F(DragGestureTest, HoldKeyArmsShiftAndDragToSwitchBlockAndEscapeDisarmsUntilReleased) {
    press(QPointF(400, 210));
    moveTo(QPointF(420, 230));
    moveTo(QPointF(400, 500));
    EXPECT_FALSE(drag().lastTile) << "no targets without the hold key";
    // Shift together with Command does not count as the hold key.
    modifiers(Command | Shift);
    EXPECT_FALSE(drag().holdModifierDown());
    EXPECT_FALSE(drag().lastTile);
    SettingsManager::shared().setDragToSwitchEnabled(true);
    SettingsManager::shared().setDragSwitchModifier(DragSwitchModifier::command);
    modifiers(Command);
    EXPECT_FALSE(drag().holdModifierDown()) << "drag-to-switch owns Command";
    // Drag-to-switch is turned off again before the key is pressed anew, so that Command can arm
    // the targets.
    SettingsManager::shared().setDragToSwitchEnabled(false);
    modifiers(0);
    modifiers(Command);
    EXPECT_TRUE(drag().lastTile);
    keyDown(kEscape);
    keyUp(kEscape);
    // Escape drops the target but not the gesture. The targets return only after the hold key has
    // been let go and pressed again, which the two moves below show.
    EXPECT_TRUE(drag().holdRearmRequired);
    EXPECT_FALSE(drag().lastTile);
    moveTo(QPointF(402, 500));
    EXPECT_FALSE(drag().lastTile) << "still disarmed while the key stays down";
    modifiers(0);
    modifiers(Command);
    moveTo(QPointF(400, 500));
    EXPECT_TRUE(drag().lastTile) << "released and pressed again: armed";
    // The key goes up before the button, so the release finds no armed target.
    modifiers(0);
    release();
    settleDrop();
    EXPECT_EQ(dropLines(), 0) << "the hold key was up at the release";
}

TEST_F(DragGestureTest, EscapeDisarmsAndTheReleasePlacesNothing) {
    holdDragTo(QPointF(400, 500));
    keyDown(kEscape);
    keyUp(kEscape);
    EXPECT_TRUE(env().logContains(QStringLiteral("drag.disarmed")));
    release();
    settleDrop();
    EXPECT_EQ(dropLines(), 0);
    // The window stays where the drag carried it: the pointer went from y = 210 to 500, which is
    // 290 pt down and 0 pt sideways.
    EXPECT_EQ(frameOf(dragged).topLeft(), kStart.topLeft() + QPointF(0, 290));
}

TEST_F(DragGestureTest, CommandTapsArmAndSwitchTheStoredDestination) {
    tiling().setDragActivation(QStringLiteral("tap"));
    tiling().setDragDestination(QStringLiteral("zones"));
    press(QPointF(400, 210));
    moveTo(QPointF(420, 230));
    moveTo(QPointF(400, 500));
    // Escape before any tap leaves the drag alone.
    keyDown(kEscape);
    keyUp(kEscape);
    EXPECT_FALSE(drag().cancelled);
    EXPECT_FALSE(env().logContains(QStringLiteral("drag.disarmed")));
    // Command with Shift, or Command with a key, is no tap.
    modifiers(Command | Shift);
    modifiers(0);
    modifiers(Command);
    keyDown(35);
    keyUp(35);
    modifiers(0);
    // A hotkey that fired with Command is no tap either.
    modifiers(Command);
    // Clearing the flag by hand puts the controller in the state that a fired hotkey leaves
    // behind.
    drag().commandTapPending = false;
    modifiers(0);
    EXPECT_FALSE(drag().tapActive);
    // A lone tap arms the zones.
    modifiers(Command);
    modifiers(0);
    EXPECT_TRUE(drag().tapActive);
    // A small move makes the controller look for the target under the pointer.
    moveTo(QPointF(398, 500));
    EXPECT_EQ(drag().lastTile, std::optional<QString>(QStringLiteral("left")));
    // The next tap switches to the grid and stores it.
    modifiers(Command);
    modifiers(0);
    EXPECT_EQ(tiling().dragDestination(), QStringLiteral("grid"));
    EXPECT_TRUE(drag().dropTargetsVisible());
    // Escape after the first tap takes the targets away again.
    keyDown(kEscape);
    keyUp(kEscape);
    EXPECT_FALSE(drag().tapActive);
    EXPECT_FALSE(drag().dropTargetsVisible());
    release();
    settleDrop();
    EXPECT_EQ(dropLines(), 0);
}

TEST_F(DragGestureTest, ThePollFinishesADragWhoseReleaseNobodyReported) {
    holdDragTo(QPointF(400, 500));
    // The button is up in the simulated input state, but no ButtonUp event is played, so the
    // controller can find out only by polling.
    desktop().input.setPressedMouseButtons(0);
    // Just over one thirtieth of a second, enough for one poll. The hold key is still down, so the
    // drag ends like a normal release and the window is placed.
    env().advance(1.0 / 30 + 0.001);
    EXPECT_FALSE(drag().tracking);
    EXPECT_TRUE(env().logContains(QStringLiteral("finish trigger=poll")));
    settleDrop();
    EXPECT_EQ(frameOf(dragged), zoneFrame(WindowTile::left));
}

TEST_F(DragGestureTest, APressWithinTheReleaseDelayCancelsThePlacement) {
    holdDragTo(QPointF(400, 500));
    release();
    const qint64 queued = drag().generation;
    // Shorter than the release delay, so the placement is still waiting when the next press
    // arrives.
    env().advance(0.05);
    press(QPointF(1500, 900));  // a click elsewhere resets
    // The reset raises the generation above the one the placement was queued with, which marks
    // that placement as outdated.
    EXPECT_GT(drag().generation, queued);
    settleDrop();
    EXPECT_TRUE(env().logContains(QStringLiteral("placement.cancelled during release delay")));
    EXPECT_EQ(dropLines(), 0);
    EXPECT_NE(frameOf(dragged), zoneFrame(WindowTile::left));
}

TEST_F(DragGestureTest, AReleaseBeforeTheLookupWaitsForItsWindow) {
    tiling().setDragActivation(QStringLiteral("tap"));
    press(QPointF(400, 210));
    moveTo(QPointF(420, 230));
    moveTo(QPointF(400, 500));
    // Arming asks for the window, and the answer arrives only when time advances. The release
    // below therefore finds the lookup still open and logs id=0; the placement then waits for the
    // reply instead of giving up.
    modifiers(Command);
    modifiers(0);  // the first tap queues the lookup
    release();     // before its reply
    EXPECT_TRUE(env().logContains(QStringLiteral("placement.queued generation=%1 id=0 lookupPending=true")
                                      .arg(drag().generation)));
    settleDrop();
    EXPECT_EQ(frameOf(dragged), zoneFrame(WindowTile::left));
    EXPECT_EQ(dropLines(), 1);
}

TEST_F(DragGestureTest, AWindowClosedMidDragEndsTheGestureWithoutPlacing) {
    press(QPointF(400, 210));
    moveTo(QPointF(420, 230));
    // The window is gone before the hold key asks for it. The reply still names id 1, but the
    // gesture is cancelled because there is no window left to place.
    control().closeWindow(1);
    modifiers(Command);  // asks for the window
    env().advance(0.05);
    EXPECT_TRUE(env().logContains(QStringLiteral("lookup.reply id=1")));
    EXPECT_TRUE(drag().cancelled);
    release();
    settleDrop();
    EXPECT_EQ(dropLines(), 0);
}

TEST_F(DragGestureTest, DroppingOnGridTargetsOpensTheGridAndFillsTheCell) {
    tiling().setDragDestination(QStringLiteral("grid"));
    QSignalSpy dropped(&drag(), &WindowTilingDragController::windowDroppedIntoGrid);
    const WindowGridLayout layout = tiling().currentLayout();
    // The drop goes to the cell with index 1, so the layout needs at least two.
    ASSERT_GE(layout.cells.size(), 2);
    const QRectF cell = gridCellFrame(layout.cells.at(1), workArea(), 0);
    holdDragTo(cell.center());
    EXPECT_TRUE(drag().dropTargetsVisible());
    EXPECT_EQ(drag().overlayLayout(), std::optional<WindowGridLayout>(layout));
    release();
    EXPECT_TRUE(tiling().dropLayout()) << "the grid opens at the release";
    EXPECT_TRUE(drag().placementIndicatorShown());
    EXPECT_EQ(drag().placementIndicatorText(), QStringLiteral("Placing\u2026"));
    settleDrop();
    EXPECT_EQ(frameOf(dragged), cell);
    // The key in the log is the layout id and the cell's index counted from 0, so the second cell
    // ends in .1.
    EXPECT_EQ(logged(QStringLiteral("[WindowTilingDrag] drop window=1 tile=%1.1").arg(layout.id)).size(), 1);
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_TRUE(tiling().dropLayout()) << "the grid stays open";
    EXPECT_FALSE(drag().placementIndicatorShown());
}

TEST_F(DragGestureTest, NumberedSlotOverridesThePointerAndOutOfRangeGivesNone) {
    tiling().setDragDestination(QStringLiteral("grid"));
    const WindowGridLayout layout = tiling().currentLayout();
    holdDragTo(QPointF(800, 5));
    // The slot is an index from 0, while the title shows it counted from 1: slot 0 gives the key
    // ending in .0 and the title ending in 1. It decides the target in place of the pointer
    // position.
    drag().numberedSlot = 0;
    const std::optional<DropTarget> target = drag().dropTarget(QPointF(800, 5));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->key, layout.id + QStringLiteral(".0"));
    EXPECT_EQ(target->title, layout.title + QStringLiteral(" \u00B7 1"));
    // The number of cells is the first index past the end, so no target is given, although the
    // pointer is on the screen.
    drag().numberedSlot = int(layout.cells.size());
    EXPECT_FALSE(drag().dropTarget(QPointF(800, 5)));
    EXPECT_FALSE(drag().dropTarget(QPointF(-50, 5))) << "off every screen";
}

TEST_F(DragGestureTest, ResetWritesNoTraceWhenIdleAndStaleWorkNeverActs) {
    // Starting the controller has already written log lines, so they are cleared before looking
    // for a missing one.
    env().clearCaptured();
    const qint64 before = drag().generation;
    drag().reset();
    // The generation goes up even when nothing was being tracked.
    EXPECT_EQ(drag().generation, before + 1);
    EXPECT_FALSE(env().logContains(QStringLiteral("reset tracking=")));
    // A lookup queued before a reset is logged and ignored.
    press(QPointF(400, 210));
    modifiers(Command);
    EXPECT_TRUE(drag().resolutionTask);
    // Reset while the lookup is under way: its reply still arrives and is logged, but it belongs
    // to the old generation, so no window is taken from it.
    drag().reset();
    env().advance(0.05);
    EXPECT_TRUE(env().logContains(QStringLiteral("lookup.reply id=1")));
    EXPECT_FALSE(drag().window);
    EXPECT_FALSE(env().logContains(QStringLiteral("resolved window=")));
}

TEST_F(DragGestureTest, StartTracesTheRunLabelAndListensOnlyToPressesWhileIdle) {
    EXPECT_EQ(drag().diagnosticSession.size(), 8);
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowDragTrace] gesture=%1.0 generation=").arg(drag().diagnosticSession)));
    // The mask removes ButtonDown, so no other kind of event may be listened to while idle. Motion
    // is added with the press and dropped again after the release.
    EXPECT_EQ(desktop().globalInput.activeKinds() & ~Kind::ButtonDown, 0u);
    press(QPointF(400, 210));
    EXPECT_TRUE(desktop().globalInput.activeKinds() & Kind::DragMotion);
    release();
    EXPECT_EQ(desktop().globalInput.activeKinds() & ~Kind::ButtonDown, 0u);
    // A press on the desktop or a window of an app without a bundle starts nothing.
    press(QPointF(1500, 900));
    EXPECT_FALSE(drag().tracking);
    release();
}

}  // namespace
}  // namespace wendlow::test
