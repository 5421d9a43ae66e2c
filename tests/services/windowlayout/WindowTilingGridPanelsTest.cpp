#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/GridTour.h"

#include "ArrangeDesktop.h"
#include "RecordingGridPanels.h"
#include "platform/KeyCodes.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

constexpr quint16 kEscape = 53;

// The open grid on two 1600 × 1000 screens, with panels that record what they were asked.
class GridPanelsTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // The grid tour, which starts with the first grid, is not what these tests are about.
        env().defaults().setValue(GridTour::seenKey, true);
        loadScreens(2);
        tiling().setGap(0);
        tiling().start();
        env().runPending();
        drag().setGridPanelFactory(&factory);
    }
    void TearDown() override {
        drag().setGridPanelFactory(nullptr);
        ArrangeTest::TearDown();
    }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    RecordingGridPanel* panel(int i) {
        return static_cast<RecordingGridPanel*>(drag().gridPanels().at(size_t(i)).surface.get());
    }
    void openGrid() {
        tiling().openGrid(tiling().currentLayout());
        env().runPending();
    }
    void tick(int ticks = 1) { env().advance(0.1 * ticks + 0.001); }

    GridPanelLog log;
    RecordingGridPanels factory{log};
};

TEST_F(GridPanelsTest, OpeningShowsAPanelAndAToolbarPerScreenThatTheTimerKeeps) {
    openGrid();
    ASSERT_EQ(drag().gridPanels().size(), 2u);
    EXPECT_EQ(drag().carouselPanelCount(), 2);
    EXPECT_EQ(panel(0)->placed, workArea(0));
    EXPECT_EQ(panel(1)->placed, workArea(1));
    EXPECT_FALSE(panel(0)->acceptsMouse);
    EXPECT_EQ(panel(0)->layout(), tiling().currentLayout());
    EXPECT_EQ(log.toolbarDisplays,
              (QList<std::optional<QString>>{QStringLiteral("D1"), QStringLiteral("D2")}));
    EXPECT_EQ(drag().stripPanelWidth, 1000);
    EXPECT_FALSE(drag().gridSignature.isEmpty());
    tick(10);
    EXPECT_EQ(drag().gridPanelRebuilds, 1);
    EXPECT_EQ(drag().gridPanelInPlaceUpdates, 0) << "an unchanged grid only compares its signature";
    EXPECT_EQ(log.gridPanelsMade, 2);
}

TEST_F(GridPanelsTest, ChangesOnUnchangedScreensUpdateThePanelsInPlace) {
    openGrid();
    RecordingGridPanel* first = panel(0);
    const QString before = drag().gridSignature;
    tiling().setGap(8);
    tick();
    EXPECT_NE(drag().gridSignature, before);
    EXPECT_EQ(panel(0), first) << "the same panel object";
    EXPECT_EQ(first->gap(), 8);
    EXPECT_EQ(first->layoutUpdates, 1);
    EXPECT_EQ(drag().gridPanelRebuilds, 1);
    EXPECT_EQ(drag().gridPanelInPlaceUpdates, 1);
    // Live editing makes the panels take the mouse, still in place.
    drag().setLiveGridEditing(true);
    drag().updateGridPanels();
    EXPECT_TRUE(first->acceptsMouse);
    EXPECT_TRUE(first->editing());
    EXPECT_EQ(drag().gridPanelInPlaceUpdates, 2);
}

TEST_F(GridPanelsTest, ScreensComingAndGoingUnderTheOpenGridRebuildEverything) {
    openGrid();
    const QList<platform::ScreenInfo> two = desktop().screens.screens();
    desktop().screens.setScreens({two.first()});
    tick();
    ASSERT_EQ(drag().gridPanels().size(), 1u);
    EXPECT_EQ(drag().carouselPanelCount(), 1);
    EXPECT_EQ(drag().gridPanelRebuilds, 2);
    desktop().screens.setScreens(two);
    tick();
    EXPECT_EQ(drag().gridPanels().size(), 2u);
    EXPECT_EQ(drag().gridPanelRebuilds, 3);
    // A screen whose work area shrinks (a panel appeared) is a new frame: rebuilt too.
    QList<platform::ScreenInfo> docked = two;
    docked[1].visibleFrame.setHeight(960);
    desktop().screens.setScreens(docked);
    tick();
    EXPECT_EQ(panel(1)->placed.height(), 960);
    EXPECT_EQ(drag().gridPanelRebuilds, 4);
    // No screens: the panels go, and the grid stays open with nothing to show.
    desktop().screens.setScreens({});
    tick();
    EXPECT_TRUE(drag().gridPanels().empty());
    EXPECT_TRUE(tiling().dropLayout());
}

TEST_F(GridPanelsTest, PanelAndToolbarFrames) {
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1600, 1000);
    screen.visibleFrame = QRectF(0, 30, 1600, 970);
    EXPECT_EQ(WindowTilingDragController::gridPanelFrame(screen, false), screen.visibleFrame);
    // The tray leaves 256 pt on the left and 166 at the bottom, 16 on the right and the top.
    EXPECT_EQ(WindowTilingDragController::gridPanelFrame(screen, true), QRectF(256, 46, 1600 - 272, 970 - 182));
    struct Case {
        QRectF work;
        QRectF toolbar;
    };
    const Case cases[] = {
        {QRectF(0, 30, 1600, 970), QRectF(300, 1000 - 18 - 360, 1000, 360)},
        {QRectF(0, 0, 3000, 1000), QRectF(1000, 622, 1000, 360)},
        {QRectF(0, 0, 40, 1000), QRectF(20, 622, 0, 360)},
        {QRectF(100, 0, 600, 800), QRectF(124, 422, 552, 360)},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowTilingDragController::toolbarPanelFrame(c.work), c.toolbar) << c.work.width();
}

// Without the Escape grab (the custom-grid window drops it while it is open) the grid timer
// watches the key.
TEST_F(GridPanelsTest, HeldEscapeClosesTheGridButNeverWhileAGridIsBeingDrawn) {
    openGrid();
    ASSERT_TRUE(drag().gridKeys().escapeHotkey);
    desktop().hotkeys.unregisterHotkey(drag().gridKeys().escapeHotkey);
    drag().gridKeys().escapeHotkey = 0;
    drag().editingGrid = true;
    desktop().input.setKeyDown(kEscape, true);
    tick(3);
    EXPECT_TRUE(tiling().dropLayout());
    drag().editingGrid = false;
    // A pending cell removal of the live editor takes the first press.
    panel(1)->pendingRemoval = true;
    drag().ignoreEditorEscape = false;
    tick();
    EXPECT_TRUE(tiling().dropLayout());
    EXPECT_TRUE(drag().ignoreEditorEscape);
    tick(3);
    EXPECT_TRUE(tiling().dropLayout()) << "a held key acts once";
    desktop().input.setKeyDown(kEscape, false);
    tick();
    EXPECT_FALSE(drag().ignoreEditorEscape);
    desktop().input.setKeyDown(kEscape, true);
    tick();
    EXPECT_FALSE(tiling().dropLayout());
    EXPECT_TRUE(drag().gridPanels().empty());
    EXPECT_EQ(drag().gridTimer, 0u);
    EXPECT_TRUE(drag().gridSignature.isEmpty());
}

// With the grab the timer leaves the key alone: the grab's own presses and releases act, a
// held key once, the next fresh press again.
TEST_F(GridPanelsTest, WithTheGrabEscapeActsOnItsKeyEventsAlone) {
    openGrid();
    ASSERT_TRUE(drag().gridKeys().escapeHotkey);
    desktop().input.setKeyDown(kEscape, true);
    tick(3);
    EXPECT_TRUE(tiling().dropLayout()) << "a key seen down without its event is not asked for";
    desktop().input.setKeyDown(kEscape, false);

    panel(1)->pendingRemoval = true;
    desktop().hotkeys.press(kEscape, 0, 10);
    env().runPending();
    EXPECT_TRUE(tiling().dropLayout());
    EXPECT_TRUE(drag().ignoreEditorEscape);
    // The server's auto-repeat: a release and a press with one time stamp, then a held press.
    desktop().hotkeys.release(kEscape, 20);
    desktop().hotkeys.press(kEscape, 0, 20);
    desktop().hotkeys.press(kEscape, 0, 30);
    tick(3);
    EXPECT_TRUE(tiling().dropLayout()) << "a held key acts once";
    desktop().hotkeys.release(kEscape, 40);
    env().runPending();
    EXPECT_TRUE(tiling().dropLayout());
    desktop().hotkeys.press(kEscape, 0, 50);
    env().runPending();
    EXPECT_FALSE(tiling().dropLayout());
    EXPECT_EQ(drag().gridTimer, 0u);
}

TEST_F(GridPanelsTest, LosingWindowControlClosesTheGridAtTheNextTick) {
    openGrid();
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.canMoveOtherWindows = false; });
    tick();
    EXPECT_FALSE(tiling().dropLayout());
}

TEST_F(GridPanelsTest, HoverFollowsThePointerUnderTheCatchRule) {
    tiling().setQuickPickEnabled(false);
    openGrid();
    const WindowGridLayout layout = tiling().currentLayout();
    ASSERT_GE(layout.cells.size(), 2);
    const QRectF cell = cellFrame(layout.cells.at(1), 1);
    struct Case {
        QPointF pointer;
        bool anywhere;
        std::optional<int> panel0, panel1;
    };
    const QPointF edge = cell.topLeft() + QPointF(4, 4);  // inside the cell, far from its centre
    const Case cases[] = {
        {cell.center(), false, std::nullopt, 1},
        {edge, false, std::nullopt, std::nullopt},
        {edge, true, std::nullopt, 1},
        {QPointF(-50, -50), false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        tiling().setDropAnywhereInCell(c.anywhere);
        desktop().input.setMouseLocation(c.pointer);
        drag().updateGridHover();
        EXPECT_EQ(panel(0)->hovered(), c.panel0) << c.pointer.x() << " " << c.anywhere;
        EXPECT_EQ(panel(1)->hovered(), c.panel1) << c.pointer.x() << " " << c.anywhere;
    }
    EXPECT_FALSE(panel(1)->dropTargetsVisible()) << "no pick, no drag: the decorations stay hidden";
    EXPECT_FALSE(panel(1)->idlePick());
    tiling().setQuickPickEnabled(true);
    drag().updateGridHover();
    EXPECT_TRUE(panel(1)->dropTargetsVisible());
    EXPECT_TRUE(panel(1)->idlePick());
}

TEST_F(GridPanelsTest, StyleChangesRedrawEveryGridPanel) {
    openGrid();
    GridStyle style = tiling().gridStyle();
    style.thickness = 4;
    tiling().setGridStyle(style);
    EXPECT_EQ(log.calls.count(QStringLiteral("refreshStyle")), 2);
}

}  // namespace
}  // namespace wendlow::test
