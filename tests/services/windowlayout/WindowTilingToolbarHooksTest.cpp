/*
 * Checks what the toolbar hooks do when the layout grid opens or closes and when keys arrive
 * during the grid tour. The fixture toggles the grid through the tiling manager and then calls the
 * hook by hand, so a test sees the hook's effect on the tour, the layouts popup and the side tray.
 * Advancing by Return and reopening the tray are queued, so those tests check once before
 * runPending() and once after, or close the grid in between.
 */
#include "ArrangeDesktop.h"
#include "services/core/Shared.h"
#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridTour.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

class RecordingTray : public WindowSideTray {
public:
    using WindowSideTray::WindowSideTray;
    // Counts the call and marks the tray active without running the real begin(), so no windows
    // are captured.
    void begin() override {
        ++begun;
        setActive(true);
    }
    int begun = 0;
};

class ToolbarHooksTest : public ArrangeTest {
protected:
    // The base set-up runs first. Window capture is allowed by default here, since the tray cannot
    // reopen without it; a test that needs the refusal switches it off.
    void SetUp() override {
        ArrangeTest::SetUp();
        tray = new RecordingTray(env().platform());
        installShared<WindowSideTray>(tray);
        desktop().capabilities.edit([](platform::CapabilityValues& v) { v.canCaptureWindows = true; });
    }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    GridTour& tour() { return GridTour::shared(); }
    // Opening is a toggle, so this must be called with the grid closed or it would close it.
    void openGrid() {
        tiling().toggleLayoutGrid();
        drag().toolbarHooks().toolbarGridStateChanged();
    }
    void closeGrid() {
        tiling().closeGrid(true);
        drag().toolbarHooks().toolbarGridStateChanged();
    }
    RecordingTray* tray = nullptr;
};

TEST_F(ToolbarHooksTest, TheFirstOpeningStartsTheTourAndClosingStopsItUnseen) {
    openGrid();
    ASSERT_TRUE(tiling().dropLayout());
    EXPECT_TRUE(tour().active());
    // Moves off the first step, so the step 0 seen after reopening shows a restart and not a
    // resumed tour.
    tour().advance();
    closeGrid();
    EXPECT_FALSE(tour().active());
    EXPECT_FALSE(env().defaults().boolValue(GridTour::seenKey, false));
    openGrid();
    EXPECT_TRUE(tour().active());
    EXPECT_EQ(tour().step(), 0);
    // Escape's turn: seen, and the next opening shows no tour.
    EXPECT_TRUE(drag().toolbarHooks().tourTakesEscape());
    EXPECT_TRUE(env().defaults().boolValue(GridTour::seenKey, false));
    // With the tour gone, Escape is no longer taken and is left to others.
    EXPECT_FALSE(drag().toolbarHooks().tourTakesEscape());
    closeGrid();
    openGrid();
    EXPECT_FALSE(tour().active());
}

TEST_F(ToolbarHooksTest, TheGridOpeningOrClosingClosesThePopup) {
    AllLayoutsPopup::shared().setMaker([](const QRectF&, const QList<WindowGridLayout>&) {
        struct Panel : AllLayoutsPopupSurface {
            QWindow* nativeWindow() const override { return nullptr; }
            // The panel deletes itself, so whoever holds it must release its unique_ptr before
            // calling dismiss(), or it would be freed twice.
            void dismiss() override { delete this; }
        };
        return std::make_unique<Panel>();
    });
    AllLayoutsPopup::shared().show(workArea(), QRectF(700, 900, 36, 40));
    openGrid();
    EXPECT_FALSE(AllLayoutsPopup::shared().isOpen());
    AllLayoutsPopup::shared().show(workArea(), QRectF(700, 900, 36, 40));
    closeGrid();
    EXPECT_FALSE(AllLayoutsPopup::shared().isOpen());
}

TEST_F(ToolbarHooksTest, LayoutKeysPageTheTourWhileItRuns) {
    EXPECT_FALSE(drag().toolbarHooks().tourTakesLayoutStep(1));
    tour().start();
    EXPECT_TRUE(drag().toolbarHooks().tourTakesLayoutStep(1));
    EXPECT_TRUE(drag().toolbarHooks().tourTakesLayoutStep(1));
    EXPECT_TRUE(drag().toolbarHooks().tourTakesLayoutStep(-1));
    // From step 0 the keys go to 1, 2 and back to 1.
    EXPECT_EQ(tour().step(), 1);
}

TEST_F(ToolbarHooksTest, ReturnAdvancesTheTourOncePerPress) {
    struct Case {
        const char* name;
        quint16 key;
        quint32 modifiers;
        bool down;
        bool repeat;
        // Whether the key is taken and whether the tour moves are separate answers: a repeat or
        // release of Return is taken so that it goes no further, but it moves nothing.
        bool taken;
        int steps;
    };
    const Case cases[] = {
        {"Return", 36, 0, true, false, true, 1},
        {"keypad Enter", 76, 0, true, false, true, 1},
        {"a held Return repeats", 36, 0, true, true, true, 0},
        {"Return released", 36, 0, false, false, true, 0},
        {"Command-Return belongs to the grid", 36, 0x100, true, false, false, 0},
        {"Shift-Return", 36, 0x200, true, false, false, 0},
        {"Option-Enter", 76, 0x800, true, false, false, 0},
        {"Control-Return", 36, 0x1000, true, false, false, 0},
        {"another key", 49, 0, true, false, false, 0},
    };
    for (const Case& c : cases) {
        // Starting again puts the tour back to step 0, so the rows do not depend on each other.
        tour().start();
        EXPECT_EQ(drag().toolbarHooks().tourTakesReturn(c.key, c.modifiers, c.down, c.repeat), c.taken) << c.name;
        EXPECT_EQ(tour().step(), 0) << c.name;  // on the main queue, not at once
        env().runPending();
        EXPECT_EQ(tour().step(), c.steps) << c.name;
    }
    tour().stop();
    EXPECT_FALSE(drag().toolbarHooks().tourTakesReturn(36, 0, true, false));
}

TEST_F(ToolbarHooksTest, ASideTrayLeftOpenComesBackWithTheGrid) {
    // Marks the tour as seen, so that opening the grid brings up no tour beside the tray.
    env().defaults().setValue(GridTour::seenKey, true);
    env().defaults().setValue(WindowTilingToolbarHooks::sidebarRememberedKey, true);
    openGrid();
    EXPECT_EQ(tray->begun, 0);  // queued
    env().runPending();
    EXPECT_EQ(tray->begun, 1);
}

TEST_F(ToolbarHooksTest, NoSideTrayReopensWhenItCannotOrNeedNot) {
    env().defaults().setValue(GridTour::seenKey, true);
    struct Case {
        const char* name;
        bool remembered;
        bool canCapture;
        bool closeFirst;
    };
    // Reopening needs the remembered flag, permission to capture and a grid still open when the
    // queued step runs. Each row takes away one of the three.
    const Case cases[] = {
        {"not remembered", false, true, false},
        {"the screen cannot be read", true, false, false},
        {"the grid closed before the step ran", true, true, true},
    };
    for (const Case& c : cases) {
        env().defaults().setValue(WindowTilingToolbarHooks::sidebarRememberedKey, c.remembered);
        desktop().capabilities.edit([&](platform::CapabilityValues& v) { v.canCaptureWindows = c.canCapture; });
        openGrid();
        // Closes the grid directly, without the hook, so the queued step itself has to notice that
        // the grid is gone.
        if (c.closeFirst) tiling().closeGrid(true);
        env().runPending();
        EXPECT_EQ(tray->begun, 0) << c.name;
        // The last row has already closed its grid; the others close here so that the next toggle
        // opens again.
        if (tiling().dropLayout()) closeGrid();
    }
}

}  // namespace
}  // namespace wendlow::test
