/*
 * Plays whole drag gestures against a simulated window server, pointer and keyboard and watches
 * when the drag mode arms, confirms and ends. Input reaches the monitor in two ways: as global
 * events, and as state that it reads on its ticks, which run when a test advances the clock. A
 * gesture therefore has to be built in order: press the button, move the window over some ticks,
 * then change the modifier. Toggle mode is the default here, and tests of hold mode switch it off
 * first. The last test needs none of this and checks how window list entries are parsed.
 */
#include "services/notch/WindowDragMonitor.h"

#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

constexpr quint32 shift = 0x200;
constexpr quint32 command = 0x100;

// Answers for the note windows as their controller would.
class NoteAwareMonitor : public WindowDragMonitor {
public:
    using WindowDragMonitor::WindowDragMonitor;
    std::optional<QUuid> note;
    QRectF noteFrame;  // bottom-left coordinates
    QList<QPair<QUuid, qint64>> rehomed;

protected:
    // Any point inside noteFrame belongs to the one configured note. With the default empty frame
    // there is no note, so most tests drag an ordinary window.
    std::optional<QUuid> noteDocID(QPointF at) const override {
        return noteFrame.contains(at) ? note : std::nullopt;
    }
    void rehomeNote(const QUuid& doc, qint64 space) override { rehomed.append({doc, space}); }
};

class WindowDragMonitorTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // The test double takes the shared slot before start(), so code asking for the shared
        // monitor gets this one. The fixture keeps its own pointer to reach note, noteFrame and
        // rehomed.
        monitor = new NoteAwareMonitor(platform::Platform::current());
        installShared<WindowDragMonitor>(monitor);
        platform::sim::SimWindow w;
        w.number = 7001;
        w.pid = 100;
        w.ownerName = QStringLiteral("Safari");
        w.bounds = QRectF(100, 100, 400, 300);
        desktop().windowServer.addWindow(w);
        // Lies inside window 7001, which covers 100 to 500 across and 100 to 400 down, so a press
        // here lands on it.
        desktop().input.setMouseLocation({200, 150});
        monitor->start();
        // Closes the loop for notes: a confirmation emits the signal, the handler names Space 42,
        // and the monitor then passes a dragged note to rehomeNote with that number.
        QObject::connect(monitor, &WindowDragMonitor::confirmCountChanged, [this] {
            // What a strip does on a confirmation.
            monitor->handleNoteDrop(42);
        });
    }
    // The extra millisecond puts the clock just past the last tick, so rounding in the product
    // cannot lose it.
    void ticks(int n = 1) { env().advance(n * WindowDragMonitor::tickInterval + 0.001); }
    void button(bool down) {
        platform::GlobalInputEvent e;
        e.kind = down ? platform::InputKind::ButtonDown : platform::InputKind::ButtonUp;
        desktop().globalInput.play(e);
        ticks();
    }
    // Changes the keyboard state that ticks read and plays no event. The tick at the end matters:
    // two changes without one between them would look like the last one alone.
    void modifiers(quint32 m) {
        desktop().input.setModifierFlags(m);
        ticks();
    }
    // Drags the window (and the pointer with it) by dx, dy over a few ticks.
    void dragBy(double dx, double dy, qint64 window = 7001) {
        for (int i = 0; i < 3; ++i) {
            desktop().windowServer.window(window)->bounds.translate(dx / 3, dy / 3);
            const QPointF p = desktop().input.mouseLocation();
            desktop().input.setMouseLocation(p + QPointF(dx / 3, dy / 3));
            ticks();
        }
    }
    // Presses the button on the window and moves it, so the gesture is a window drag.
    void startWindowDrag() {
        button(true);
        ticks();
        dragBy(30, 0);
    }
    SettingsManager& settings() { return SettingsManager::shared(); }

    NoteAwareMonitor* monitor = nullptr;
};

TEST_F(WindowDragMonitorTest, ToggleModeArmsConfirmsOnceAndClearsAfterTheDelay) {
    startWindowDrag();
    // Moving a window is not enough; the mode waits for the modifier.
    EXPECT_FALSE(monitor->isDragging());
    modifiers(shift);
    EXPECT_TRUE(monitor->isDragging());
    modifiers(0);
    modifiers(shift);  // the second press confirms
    EXPECT_EQ(monitor->confirmCount(), 1);
    EXPECT_TRUE(monitor->isDragging());
    modifiers(0);
    modifiers(shift);  // a third press within 0.15 s changes nothing
    EXPECT_EQ(monitor->confirmCount(), 1);
    // Longer than the 0.15 s during which the confirmed mode stays on and ignores further presses.
    env().advance(0.2);
    EXPECT_FALSE(monitor->isDragging());
    // The field cmdDown reads true although shift is the key in use, so it follows the configured
    // modifier and not the command key.
    EXPECT_TRUE(env().logContains("[DragDiag] isDragging=true esc=false buttonDown=true confirmed=true cmdDown=true toggle=true"));
}

// The tick reads the keyboard and the modifier events arrive separately, in either order; a
// quick press may fall between two ticks. Each press counts once: the first opens, the second
// confirms.
TEST_F(WindowDragMonitorTest, ToggleModeCountsEachPressOnceWhicheverReportsItFirst) {
    enum class Order { eventFirst, tickFirst, betweenTicks };
    // Sends the change as an event and leaves the polled keyboard flags alone, which lets a test
    // report a press through one route or both.
    const auto modifierEvent = [this](quint32 m) {
        platform::GlobalInputEvent e;
        e.kind = platform::InputKind::ModifiersChanged;
        e.modifiers = m;
        desktop().globalInput.play(e);
    };
    const auto press = [&](Order order) {
        switch (order) {
        case Order::eventFirst:
            // The event is followed by two ticks without a matching change of the polled flags.
            // Those ticks must not turn the one press into a release and a new press.
            modifierEvent(shift);
            ticks(2);
            modifierEvent(0);
            ticks(2);
            break;
        case Order::tickFirst:
            modifiers(shift);
            modifierEvent(shift);
            ticks(2);
            modifiers(0);
            modifierEvent(0);
            ticks(2);
            break;
        case Order::betweenTicks:
            // Both changes arrive before a tick can run, so the events are the one trace of this
            // press.
            modifierEvent(shift);
            modifierEvent(0);
            ticks(2);
            break;
        }
    };
    for (Order order : {Order::eventFirst, Order::tickFirst, Order::betweenTicks}) {
        SCOPED_TRACE(int(order));
        // All three orders share one monitor and its count keeps growing, so each round compares
        // with the value at its start.
        const qint64 confirmed = monitor->confirmCount();
        startWindowDrag();
        press(order);
        EXPECT_TRUE(monitor->isDragging());
        EXPECT_EQ(monitor->confirmCount(), confirmed);
        press(order);
        EXPECT_EQ(monitor->confirmCount(), confirmed + 1);
        // Puts the pointer back on the window, lets go and waits out the confirmation delay, so
        // the next order starts from rest. The window also returns to its place; otherwise it
        // would drift 30 further right each round.
        desktop().input.setMouseLocation({200, 150});
        button(false);
        env().advance(0.2);
        ASSERT_FALSE(monitor->isDragging());
        desktop().windowServer.window(7001)->bounds.moveTopLeft({100, 100});
    }
}

TEST_F(WindowDragMonitorTest, ToggleModeRemembersAModifierPressedBeforeTheWindowMoved) {
    button(true);
    // Press and release are both over before any window has moved. The mode must still open once
    // the drag is recognised, although the modifier is up by then.
    modifiers(shift);
    modifiers(0);
    EXPECT_FALSE(monitor->isDragging());
    dragBy(30, 0);
    ticks();
    EXPECT_TRUE(monitor->isDragging());
}

TEST_F(WindowDragMonitorTest, ToggleModeReleaseConfirmsNearTheTopAndCancelsElsewhere) {
    startWindowDrag();
    modifiers(shift);
    modifiers(0);
    ASSERT_TRUE(monitor->isDragging());
    // Pointer y counts down from the top here, so 500 is far from the bar, while 60 in the second
    // half is inside the 80 point zone.
    desktop().input.setMouseLocation({300, 500});
    button(false);
    EXPECT_FALSE(monitor->isDragging());
    EXPECT_EQ(monitor->confirmCount(), 0);
    EXPECT_TRUE(env().logContains("[DragMonitor] released away from bar — cancelling (hint: keep dragging to the top)"));

    desktop().input.setMouseLocation({200, 150});
    startWindowDrag();
    modifiers(shift);
    modifiers(0);
    ASSERT_TRUE(monitor->isDragging());
    desktop().input.setMouseLocation({300, 60});  // within 80 points of the top edge
    button(false);
    EXPECT_EQ(monitor->confirmCount(), 1);
}

TEST_F(WindowDragMonitorTest, ANoteWindowLetGoNearTheTopGoesToTheConfirmedSpace) {
    platform::sim::SimWindow note;
    note.number = 7002;
    note.pid = 1;
    note.layer = 3;
    note.ownerName = QStringLiteral("Wendlow");
    note.bounds = QRectF(600, 100, 200, 200);
    desktop().windowServer.addWindow(note);
    monitor->note = QUuid::createUuid();
    // Large enough to hold the pointer whichever way y is counted, so the lookup does not depend
    // on the conversion to bottom-left coordinates.
    monitor->noteFrame = QRectF(0, 0, 5000, 5000);
    desktop().input.setMouseLocation({650, 150});
    button(true);
    ticks();
    dragBy(30, 0, 7002);
    EXPECT_EQ(monitor->draggedNoteDocID(), monitor->note);
    modifiers(shift);
    modifiers(0);
    desktop().input.setMouseLocation({650, 20});
    button(false);
    ASSERT_EQ(monitor->confirmCount(), 1);
    // Fatal, because first() below needs an entry. Exactly one is expected, since a single release
    // must not move the note twice.
    ASSERT_EQ(monitor->rehomed.size(), 1);
    EXPECT_EQ(monitor->rehomed.first(), qMakePair(*monitor->note, qint64(42)));
    // The note's id has to outlast the release, as the drop handler still needs it; it is gone
    // after the next tick.
    ticks();
    EXPECT_FALSE(monitor->draggedNoteDocID());
}

TEST_F(WindowDragMonitorTest, HoldModeArmsAfterTheHoldAndConfirmsOnReleasingTheModifier) {
    settings().setDragSwitchToggleMode(false);
    startWindowDrag();
    // Set directly and not through modifiers(), which would run a tick of its own and shift the
    // count of the hold.
    desktop().input.setModifierFlags(shift);
    ticks(6);  // 0.2 s counts from the first tick that meets every condition
    EXPECT_FALSE(monitor->isDragging());
    ticks(2);
    EXPECT_TRUE(monitor->isDragging());
    desktop().input.setModifierFlags(0);
    // The release has to last before it counts: two ticks without the modifier do not confirm, the
    // third does.
    ticks(2);
    EXPECT_EQ(monitor->confirmCount(), 0);
    ticks();
    EXPECT_EQ(monitor->confirmCount(), 1);
    env().advance(0.2);
    EXPECT_FALSE(monitor->isDragging());

    // Letting go of the button first ends the mode without a switch.
    button(false);
    startWindowDrag();
    desktop().input.setModifierFlags(shift);
    ticks(10);
    ASSERT_TRUE(monitor->isDragging());
    // The modifier is still down here. Ending the gesture by the button leaves the count at 1, the
    // confirmation from the first half.
    button(false);
    ticks(3);
    EXPECT_FALSE(monitor->isDragging());
    EXPECT_EQ(monitor->confirmCount(), 1);
}

TEST_F(WindowDragMonitorTest, EscapeCancelsUntilTheModifierIsPressedAgain) {
    settings().setDragSwitchToggleMode(false);
    startWindowDrag();
    desktop().input.setModifierFlags(shift);
    ticks(10);
    ASSERT_TRUE(monitor->isDragging());
    desktop().input.setKeyDown(WindowDragMonitor::escapeKeyCode, true);
    // Escape is read as key state on a tick, so it has to stay down for some ticks to be noticed.
    ticks(4);
    desktop().input.setKeyDown(WindowDragMonitor::escapeKeyCode, false);
    EXPECT_FALSE(monitor->isDragging());
    EXPECT_TRUE(env().logContains("[DragMonitor] Esc pressed — cancelling drag mode"));
    ticks(10);
    EXPECT_FALSE(monitor->isDragging());  // still held: no re-arming
    // The tick inside this helper lets the monitor see the modifier up. Without it the flags would
    // go back to shift unnoticed and the cancelled hold would simply continue.
    modifiers(0);
    desktop().input.setModifierFlags(shift);
    ticks(10);
    EXPECT_TRUE(monitor->isDragging());
    EXPECT_EQ(monitor->confirmCount(), 0);
}

TEST_F(WindowDragMonitorTest, NothingArmsWithoutAMovedWindowOrWithTheFeatureOffButTheTipShowsOnce) {
    // The pointer moves but no window does (selecting text).
    desktop().input.setMouseLocation({900, 900});
    button(true);
    for (int i = 0; i < 4; ++i) {
        desktop().input.setMouseLocation(desktop().input.mouseLocation() + QPointF(20, 0));
        ticks();
    }
    modifiers(shift);
    EXPECT_FALSE(monitor->isDragging());
    EXPECT_TRUE(settings().dragToSwitchTipShown());
    button(false);

    settings().setDragToSwitchEnabled(false);
    desktop().input.setMouseLocation({200, 150});
    startWindowDrag();
    // Shift is still set from the first half. Clearing it makes the next call a fresh press, so
    // the disabled setting is what keeps the mode closed.
    modifiers(0);
    modifiers(shift);
    EXPECT_FALSE(monitor->isDragging());
}

TEST_F(WindowDragMonitorTest, TheConfiguredModifierIsTheOneThatArms) {
    settings().setDragSwitchModifier(DragSwitchModifier::command);
    startWindowDrag();
    modifiers(shift);
    EXPECT_FALSE(monitor->isDragging());
    // Replaces the flags as a whole, so shift is no longer held when command arms the mode.
    modifiers(command);
    EXPECT_TRUE(monitor->isDragging());
    EXPECT_EQ(WindowDragMonitor::glyph(DragSwitchModifier::option), QStringLiteral("⌥"));
}

TEST_F(WindowDragMonitorTest, TicksOnlyFromAPressUntilTheGestureAndTheModeAreOver) {
    EXPECT_TRUE(monitor->isStarted());
    EXPECT_FALSE(monitor->isTicking());
    // A right click wakes nothing.
    platform::GlobalInputEvent right;
    right.kind = platform::InputKind::ButtonDown;
    right.button = platform::MouseButton::Right;
    desktop().globalInput.play(right);
    EXPECT_FALSE(monitor->isTicking());
    right.kind = platform::InputKind::ButtonUp;
    desktop().globalInput.play(right);

    // Hold mode: the mode outlives the button until the lapse ends it.
    settings().setDragSwitchToggleMode(false);
    startWindowDrag();
    EXPECT_TRUE(monitor->isTicking());
    modifiers(shift);
    ticks(8);
    ASSERT_TRUE(monitor->isDragging());
    // The mode is still on after the tick in this helper, so ticking has to go on: stopping with
    // the button would leave nothing to end the mode.
    button(false);
    EXPECT_TRUE(monitor->isTicking());
    ticks(4);
    EXPECT_FALSE(monitor->isDragging());
    EXPECT_FALSE(monitor->isTicking());
}

TEST(DragWindowSnapshot, ReadsOnlyCompleteEntries) {
    const QVariantMap bounds{{"X", 1}, {"Y", 2}, {"Width", 3}, {"Height", 4}};
    // Builds an entry with the keys of the system's window list. The values are variants so that a
    // row can leave one empty or give it the wrong type.
    const auto entry = [&](QVariant number, QVariant layer, QVariant b, QVariant owner = "App") {
        return QVariantMap{{"kCGWindowNumber", number}, {"kCGWindowLayer", layer}, {"kCGWindowBounds", b},
                           {"kCGWindowOwnerName", owner}};
    };
    struct Case {
        QVariantMap entry;
        bool usable;
    };
    // Number, layer and all four bounds are required and make the entry unusable when wrong. The
    // owner is optional: 17 in its place gives an empty name and keeps the entry.
    const Case cases[] = {
        {entry(5, 0, bounds), true},
        {entry(qint64(1) << 32, 0, bounds), false},  // number beyond 32 bits
        {entry(-1, 0, bounds), false},
        {entry(5, 0.5, bounds), false},               // layer not whole
        {entry(5, QVariant(), bounds), false},
        {entry(5, 0, QVariantMap{{"X", 1}, {"Y", 2}, {"Width", 3}}), false},
        {entry(5, 0, bounds, 17), true},              // owner not text: empty
    };
    for (const Case& c : cases) {
        const auto s = DragWindowSnapshot::from(c.entry);
        EXPECT_EQ(s.has_value(), c.usable);
    }
    EXPECT_EQ(DragWindowSnapshot::from(entry(5, 0, bounds, 17))->owner, QString());
    EXPECT_EQ(DragWindowSnapshot::from(entry(5, 0, bounds))->bounds, QRectF(1, 2, 3, 4));
    // A value that is not a list gives an empty result and no error.
    EXPECT_TRUE(DragWindowSnapshot::fromList(QVariant("nope")).isEmpty());
}

}  // namespace
}  // namespace wendlow
