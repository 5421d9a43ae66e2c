/*
 * Checks which global key chords the tiling grid holds at a given moment and what a press of them
 * does. A test opens a grid through the tiling manager, the drag controller's grid keys then hold
 * chords under one signature, and the test presses keys in the simulated hotkey service, lets
 * queued work run and reads back registrations, window frames and log lines. Drags arrive by a
 * second route, as played global input events. The manager, controller and tour are shared
 * objects, so their settings have to be in place before a grid is opened.
 */
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/GridTour.h"

#include "ArrangeDesktop.h"
#include "platform/KeyCodes.h"

#include <QSet>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::GlobalInputEvent;
namespace Kind = platform::InputKind;
using platform::Modifier::Command;
using platform::Modifier::Control;
using platform::Modifier::Option;
using platform::Modifier::Shift;
// The hotkey service keeps the registrations of different owners in one list, and owners may use
// the same small id numbers. The signature is what tells the grid's chords apart.
constexpr quint32 kGrid = platform::fourCharCode("WLGD");

// The grid's keys on one 1600 × 1000 screen, pressed through the simulated hotkey service.
class GridKeysTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // The grid tour, which starts with the first grid, is not what these tests are about.
        env().defaults().setValue(GridTour::seenKey, true);
        // Without a gap a cell's frame is its plain fraction of the screen: half of 1600 × 1000 is
        // exactly 800 × 1000, so the tests can compare frames for equality.
        tiling().setGap(0);
        tiling().start();
        env().runPending();
    }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    platform::sim::SimHotkeys& keys() { return desktop().hotkeys; }
    // The grid's registered chords as "key+modifiers:id".
    QSet<QString> chords() {
        // The key code belongs in the entry because keys can share an id: both 36 and 76 carry id
        // 301 with Command, and an id alone would merge them.
        QSet<QString> out;
        for (const auto& r : keys().registrations())
            if (r.signature == kGrid) out.insert(QStringLiteral("%1+%2:%3").arg(r.keyCode).arg(r.modifiers).arg(r.id));
        return out;
    }
    // Both ends of the range are included. Registrations are counted rather than different ids, so
    // ten slots with two keys each give 20.
    int chordCount(quint32 firstID, quint32 lastID) {
        int n = 0;
        for (const auto& r : keys().registrations())
            if (r.signature == kGrid && r.id >= firstID && r.id <= lastID) ++n;
        return n;
    }
    // An action may be queued instead of running inside the press, so the queue is emptied before
    // the caller checks anything. The key counts as held until release() is called for it.
    void press(quint32 key, quint32 mods = 0) {
        keys().press(key, mods);
        env().runPending();
    }
    void release(quint32 key) {
        keys().release(key);
        env().runPending();
    }
    void openGrid(const WindowGridLayout& layout) {
        tiling().openGrid(layout);
        env().runPending();
    }
    static WindowGridLayout columns(int n) {
        WindowGridLayout layout;
        layout.id = QStringLiteral("cols%1").arg(n);
        layout.title = QStringLiteral("Columns");
        // Cells are fractions of the screen, so n = 2 gives x = 0 and 0.5 with width 0.5. The cast
        // to double matters: with integers i / n would be 0 for each column.
        for (int i = 0; i < n; ++i) layout.cells.append(QRectF(double(i) / n, 0, 1.0 / n, 1));
        return layout;
    }
    void play(GlobalInputEvent e) { desktop().globalInput.play(e); }
    // A title-bar drag of window 1 that the window manager carries along, button held.
    void dragWindow(const TileWindow& w, QPointF to) {
        // The pointer position and button state are set before each event is played, so a handler
        // that asks for them sees the same state as the event describes. The button stays down
        // afterwards, and a caller that wants another drag has to release it.
        GlobalInputEvent down;
        down.kind = Kind::ButtonDown;
        down.location = w.frame.topLeft() + QPointF(100, 10);
        desktop().input.setMouseLocation(down.location);
        desktop().input.setPressedMouseButtons(1);
        play(down);
        // The window moves by the pointer's own distance. For a window at (200, 200) the press is
        // at (300, 210); a drag to (700, 500) is a step of (400, 290) and puts the window at (600,
        // 490).
        control().setPosition(w.element, w.frame.topLeft() + (to - down.location));
        GlobalInputEvent move;
        move.kind = Kind::DragMotion;
        move.location = to;
        desktop().input.setMouseLocation(to);
        play(move);
    }
};

TEST_F(GridKeysTest, OpeningTheGridGrabsItsChordsAndClosingDropsThem) {
    openGrid(columns(2));
    const QSet<QString> got = chords();
    // Arrows without modifiers, Option arrows and digits, Escape, and the Return chords.
    for (const char* chord : {"123+0:1", "124+0:2", "53+0:3", "123+2048:4", "124+2048:5", "126+2048:6", "125+2048:7",
                              "18+2048:201", "29+2048:210", "36+256:301", "76+256:301", "36+768:302", "76+768:302"})
        EXPECT_TRUE(got.contains(QLatin1String(chord))) << chord;
    // Two plain arrows, Escape, four Option arrows, ten Option digits, and two Return keys with
    // two modifier sets each make 21. The exact size catches an additional chord that the loop
    // above would not notice.
    EXPECT_EQ(got.size(), 2 + 1 + 4 + 10 + 4);
    EXPECT_EQ(chordCount(101, 110), 0) << "no slot keys without a drag";
    tiling().closeGrid(true);
    EXPECT_TRUE(chords().isEmpty());
    EXPECT_FALSE(drag().gridKeys().escapeHotkey);
}

TEST_F(GridKeysTest, EscapeHeldWhileTheGridClosesStaysCapturedUntilReleased) {
    openGrid(columns(2));
    // The key state is set before the press because the grid closes during it, and whether Escape
    // is still down then decides if its chord is kept.
    desktop().input.setKeyDown(53, true);
    press(53);
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] Escape consumed by grid")));
    EXPECT_FALSE(tiling().dropLayout());
    EXPECT_TRUE(drag().gridKeys().escapeHotkey) << "the release must not reach the app below";
    // Every other grid chord is gone at once; Escape alone outlives the grid, until the release
    // below drops it too.
    EXPECT_EQ(chords(), (QSet<QString>{QStringLiteral("53+0:3")}));
    desktop().input.setKeyDown(53, false);
    release(53);
    EXPECT_FALSE(drag().gridKeys().escapeHotkey);
    EXPECT_TRUE(chords().isEmpty());
}

TEST_F(GridKeysTest, OptionArrowsMoveTheFrontWindowBetweenCells) {
    const TileWindow w = open(1, 1, QRectF(0, 0, 800, 1000));
    // A move acts on the front window, so the app has to be active and its window focused before
    // the key is pressed. The next test leaves this out and gets no move.
    desktop().workspace.userActivates(101);
    control().setFocusedWindow(101, 1);
    env().runPending();
    openGrid(columns(2));
    press(124, Option);
    settle();
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] move window=1 side=right cell 1 -> 2")));
    EXPECT_EQ(frameOf(w), QRectF(800, 0, 800, 1000));
    release(124);
    // Releasing the arrow first makes this a new press, not the repeat of a held key. The window
    // is now in the last of two columns, so there is no cell to its right and it must keep its
    // frame.
    press(124, Option);
    settle();
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] move window=1 side=right: no such cell")));
    EXPECT_EQ(frameOf(w), QRectF(800, 0, 800, 1000));
    // Option+0 asks for the tenth cell; Option+1 moves it back.
    release(124);
    press(29, Option);
    settle();
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] move window=1 number=10: no such cell")));
    release(29);
    press(18, Option);
    settle();
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] move window=1 number=1 cell 2 -> 1")));
    EXPECT_EQ(frameOf(w), QRectF(0, 0, 800, 1000));
    EXPECT_FALSE(drag().placementIndicatorShown());
}

TEST_F(GridKeysTest, WithoutAFrontWindowNothingMoves) {
    openGrid(columns(2));
    press(124, Option);
    settle();
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] move: no front window")));
}

TEST_F(GridKeysTest, AHeldCommandReturnArrangesOnceAndRotateNeedsShift) {
    QList<WindowTilingManager::ArrangeRequest> requests;
    // The recorder stands in for the real arranging and moves no window. It calls done() at once,
    // so a request never stays in progress and cannot be the reason why the repeats below are
    // dropped.
    tiling().arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& r, std::function<void()> done) {
        requests.append(r);
        done();
    });
    openGrid(columns(3));
    press(36, Command);
    press(36, Command);  // auto-repeat
    press(36, Command);
    settle();
    // Three presses without a release count as one held key. This has to be an ASSERT, since the
    // lines below read the first element.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].layout.id, QStringLiteral("cols3"));
    EXPECT_TRUE(requests[0].smart);
    EXPECT_TRUE(requests[0].keepGridOpen);
    EXPECT_EQ(requests[0].displayUUID, std::optional<QString>(QStringLiteral("D1")));
    EXPECT_EQ(tiling().repeatAction(), (WindowRepeatAction{WindowRepeatAction::Kind::arrange, QStringLiteral("cols3")}));
    release(36);
    tiling().setTilingEnabled(true);
    // Return was released above, so this is a fresh press and not swallowed as a repeat. Nothing
    // has really been arranged, so the answer is the message and no second request.
    press(36, Command | Shift);
    settle();
    EXPECT_EQ(requests.size(), 1) << "rotating is no arrange";
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::rotateFirstMessage);
}

TEST_F(GridKeysTest, SlotKeysDuringADragFollowTheSlotRuleAndStopAtTen) {
    const TileWindow w = open(1, 1, QRectF(200, 200, 600, 400));
    WindowGridLayout twelve;
    twelve.id = QStringLiteral("twelve");
    twelve.title = QStringLiteral("Twelve");
    // The layout is four columns by three rows. The integer division i / 4 picks the row on
    // purpose: i = 5 gives column 1, row 1, so the cell starts at (0.25, 1/3).
    for (int i = 0; i < 12; ++i) twelve.cells.append(QRectF((i % 4) / 4.0, (i / 4) / 3.0, 0.25, 1.0 / 3));
    openGrid(twelve);
    dragWindow(w, QPointF(700, 500));
    ASSERT_TRUE(drag().tracking);
    ASSERT_TRUE(drag().moved);
    // Twelve cells but ten digits: slots 11 and 12 get no key.
    EXPECT_EQ(drag().gridKeys().registeredSlotCount, 10);
    EXPECT_EQ(chordCount(101, 110), 20) << "top-row and keypad digits";
    EXPECT_TRUE(chords().contains(QStringLiteral("18+0:101")));
    EXPECT_TRUE(chords().contains(QStringLiteral("83+0:101")));
    EXPECT_TRUE(chords().contains(QStringLiteral("82+0:110")));
    // The keypad 0 picks the tenth cell for the dragged window.
    press(82);
    // The slot is counted from 0 here and from 1 in the log: id 110 is the tenth key, slot 9,
    // logged as index=10.
    EXPECT_EQ(drag().numberedSlot, std::optional<int>(9));
    EXPECT_TRUE(env().logContains(QStringLiteral("slot.keyboard index=10")));
}

TEST_F(GridKeysTest, HoldModeDragTargetsTakeTheArrowsWithTheHeldModifier) {
    const TileWindow w = open(1, 1, QRectF(200, 200, 600, 400));
    tiling().setDragActivation(QStringLiteral("hold"));
    tiling().setDragDestination(QStringLiteral("grid"));
    struct Case {
        const char* modifier;
        quint32 held;
        quint32 expected;
    };
    for (const Case c : {Case{"command", Command, Command}, Case{"controlOption", Control | Option, Control | Option}}) {
        tiling().setDragModifier(QLatin1String(c.modifier));
        // The held flags are set before the drag starts, and the change event follows once the
        // window is moving. The arrows have to be registered with the same modifiers, because the
        // user is still holding them: for Command the chord is 123+256 in place of the plain
        // 123+0.
        desktop().input.setModifierFlags(c.held);
        dragWindow(w, QPointF(700, 500));
        GlobalInputEvent flags;
        flags.kind = Kind::ModifiersChanged;
        flags.modifiers = c.held;
        play(flags);
        ASSERT_TRUE(drag().dropTargetsVisible()) << c.modifier;
        EXPECT_TRUE(chords().contains(QStringLiteral("123+%1:1").arg(c.expected))) << c.modifier;
        EXPECT_FALSE(chords().contains(QStringLiteral("123+2048:4"))) << "no move keys without the open grid";
        // The drag is cancelled before the button goes up, so the release finds no drag and cannot
        // drop the window into a cell. Flags and position are then reset, because dragWindow()
        // starts from the window's first frame in the next round too.
        drag().cancel();
        GlobalInputEvent up;
        up.kind = Kind::ButtonUp;
        desktop().input.setPressedMouseButtons(0);
        desktop().input.setModifierFlags(0);
        play(up);
        control().setPosition(w.element, QPointF(200, 200));
        env().runPending();
    }
}

TEST_F(GridKeysTest, ARefusedChordIsLoggedAndTheOthersStillWork) {
    // The chord has to be taken before the grid opens, since that is when the grid asks for it.
    // One of ten digits is refused, which leaves nine.
    keys().reserveChord(20, Option);
    openGrid(columns(4));
    EXPECT_TRUE(env().logContains(QStringLiteral("[WindowTilingDrag] move number unavailable code=20")));
    EXPECT_EQ(chordCount(201, 210), 9);
}

TEST_F(GridKeysTest, TheTourTakesOnlyTheFirstEscapeAndLeavesSuperReturnToTheGrid) {
    QList<WindowTilingManager::ArrangeRequest> requests;
    tiling().arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& r, std::function<void()> done) {
        requests.append(r);
        done();
    });
    // This undoes the fixture's setting and has to come before the grid opens, or the tour would
    // not start.
    env().defaults().setValue(GridTour::seenKey, false);
    openGrid(columns(3));
    ASSERT_TRUE(GridTour::shared().active());
    ASSERT_TRUE(drag().gridKeys().escapeHotkey);

    press(36, Command);
    settle();
    EXPECT_EQ(requests.size(), 1) << "the tour does not swallow Super+Return";
    EXPECT_TRUE(GridTour::shared().active());
    release(36);

    // One press reaches us twice on X11, with one server time: as raw input and as the grab's
    // event, in either order.
    quint32 time = 1000;
    for (const bool rawFirst : {true, false}) {
        SCOPED_TRACE(rawFirst);
        if (!GridTour::shared().active()) {
            GridTour::shared().start();
            ASSERT_TRUE(GridTour::shared().active());
        }
        // Both copies of a press carry this one time, and each round gets its own: 1100, then
        // 1200. That is what lets the second copy be known as the same press rather than a new
        // Escape that would close the grid.
        time += 100;
        GlobalInputEvent raw;
        raw.kind = Kind::KeyDown;
        raw.keyCode = 53;
        raw.time = time;
        if (rawFirst) desktop().globalInput.play(raw);
        // The service is called directly because the press() helper passes no time and would run
        // the queue between the two copies.
        keys().press(53, 0, time);
        if (!rawFirst) desktop().globalInput.play(raw);
        env().runPending();
        EXPECT_FALSE(GridTour::shared().active());
        EXPECT_TRUE(tiling().dropLayout()) << "the first Escape closes only the tour";
        keys().release(53, time + 50);
        env().runPending();
    }
    keys().press(53, 0, time + 200);
    env().runPending();
    EXPECT_FALSE(tiling().dropLayout()) << "the next one closes the grid";
}

TEST_F(GridKeysTest, EscapeWithTheGridOpenClosesItAndTheLayoutArrowsStepTheStrip) {
    openGrid(columns(2));
    // NoError means the grid took the key. The plain left arrow is a layout step, so unlike Escape
    // it leaves the grid open.
    EXPECT_EQ(keys().press(123, 0), platform::HotkeyStatus::NoError);
    env().runPending();
    EXPECT_TRUE(tiling().dropLayout());
    press(53);
    EXPECT_FALSE(tiling().dropLayout());
    // Another owner's chords are not ours to answer.
    EXPECT_EQ(drag().gridKeys().handleGridHotkey({platform::fourCharCode("WLTL"), 1, true}), platform::HotkeyStatus::EventNotHandled);
}

}  // namespace
}  // namespace wendlow::test
