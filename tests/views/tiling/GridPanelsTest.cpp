#include "views/tiling/GridPanels.h"

#include "UncompositedGridTest.h"
#include "services/windowlayout/ArrangeDesktop.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "views/tiling/WindowSideTrayGrid.h"
#include "views/tiling/WindowSlotArtwork.h"

#include <QApplication>
#include <QMimeData>

using namespace std::chrono_literals;

namespace wendlow {
namespace WENDLOW_UNIT {

class GridPanelsViewTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        startTilingWithoutGaps();
        panels = std::make_unique<GridPanels>(platform::Platform::current(), &drag());
        drag().setGridPanelFactory(panels.get());
    }
    void TearDown() override {
        WindowTilingManager::shared().closeGrid(false);
        drag().setGridPanelFactory(nullptr);
        panels.reset();
        ArrangeTest::TearDown();
    }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    WindowSideTray& tray() { return WindowSideTray::shared(); }
    void runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 12000 && !done(); ++i) env().clock().advance(5ms);
        ASSERT_TRUE(done());
    }
    void openTray() {
        WindowTilingManager& tiling = WindowTilingManager::shared();
        tiling.applySpaceGrid(std::nullopt);
        tiling.openGrid(tiling.currentLayout());
        tiling.openSideTray();
        env().runPending();
        runUntil([&] { return tray().active(); });
        env().runPending();
    }
    static WindowSideTrayGrid* trayGrid() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* grid = w->findChild<WindowSideTrayGrid*>(); grid && w->isVisible()) return grid;
        return nullptr;
    }

    std::unique_ptr<GridPanels> panels;
};

TEST_F(GridPanelsViewTest, TheTrayScreensGridPanelHostsTheDropGridOverTheTrayArea) {
    open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    WindowSideTrayGrid* grid = trayGrid();
    ASSERT_TRUE(grid) << "the grid panel on the tray's screen holds the drop grid";
    const platform::ScreenInfo screen = desktop().screens.screens().first();
    EXPECT_EQ(grid->screen().frame, screen.frame);
    EXPECT_EQ(grid->window()->geometry(), WindowTilingDragController::gridPanelFrame(screen, true).toAlignedRect());
    EXPECT_EQ(grid->size(), grid->window()->size());
    EXPECT_EQ(grid->artwork()->geometry(), grid->rect());
    EXPECT_FALSE(grid->window()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "it takes the drops";
    // Composited, the backdrop shows through: the drop grid paints no picture of its own.
    QImage drawn(grid->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    grid->render(&drawn, QPoint(), QRegion(), {});
    EXPECT_EQ(drawn.pixelColor(20, 20).alpha(), 0);
    EXPECT_TRUE(grid->window()->mask().isEmpty());

    // A card's payload over the middle of the first cell finds it; another window's not.
    const QRectF first = gridCellFrame(WindowTilingManager::shared().openGridLayout()->cells.first(), QRectF(grid->rect()), 0);
    QMimeData data;
    data.setData(WindowSideTray::pasteboardType, "9001");
    EXPECT_EQ(grid->dropCell(&data, first.center()), std::optional<int>(0));
    data.setData(WindowSideTray::pasteboardType, "9002");
    EXPECT_EQ(grid->dropCell(&data, first.center()), std::nullopt);

    WindowTilingManager::shared().showGridFromTray();
    EXPECT_FALSE(tray().active());
    EXPECT_FALSE(trayGrid()) << "back to the plain grid";
}

TEST_F(GridPanelsViewTest, WithoutACompositorTheDropGridPaintsTheBackdropAndLeavesItsHolesOpen) {
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasCompositor = false; });
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    WindowSideTrayGrid* grid = trayGrid();
    ASSERT_TRUE(grid);
    QWidget* panel = grid->window();
    EXPECT_TRUE(panel->mask().isEmpty()) << "no holes yet: nothing cut out";
    // The drop grid shows the backdrop's picture of the place it covers.
    QImage drawn(grid->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    grid->render(&drawn, QPoint(), QRegion(), {});
    const QImage& picture = tray().backdropImage();
    const QPointF at = QPointF(panel->geometry().topLeft()) + QPointF(20, 20) - tray().backdropFrame().topLeft();
    const QColor expected = picture.pixelColor(int(at.x() * picture.width() / tray().backdropFrame().width()),
                                               int(at.y() * picture.height() / tray().backdropFrame().height()));
    const QColor seen = drawn.pixelColor(20, 20);
    EXPECT_EQ(seen.alpha(), 255);
    EXPECT_NEAR(seen.red(), expected.red(), 12);
    EXPECT_NEAR(seen.green(), expected.green(), 12);
    EXPECT_NEAR(seen.blue(), expected.blue(), 12);

    const QRectF unit(0, 0, 1, 1);
    const platform::ScreenInfo screen = desktop().screens.screens().first();
    tray().place(a.id, screen, tray().trayCellFrame(screen, unit), unit);
    runUntil([&] { return !tray().placing(); });
    ASSERT_EQ(tray().backdropHoles().size(), 1);
    const QRect hole = tray().backdropHoles().first().translated(
        (tray().backdropFrame().topLeft() - QPointF(panel->geometry().topLeft())).toPoint());
    EXPECT_FALSE(panel->mask().isEmpty());
    EXPECT_FALSE(panel->mask().contains(hole.center())) << "the placed window shows through";
}

using GridPanelsTest = test::UncompositedGridTest;

// Without a compositor the panel is cut to what it draws; the two lines of the idle-pick hint
// reach lower than the one-line drop hint.
TEST_F(GridPanelsTest, WithoutACompositorTheCutOutFollowsTheIdlePickHint) {
    Panel* panel = shownPanel(GridPanels::kGridLevel);
    ASSERT_TRUE(panel);
    // The drop hint ends 49 below the centre, the idle-pick hint 62 below.
    const QPoint secondLine(500, 400 + 56);
    const QPoint firstLine(500, 400 + 40);
    EXPECT_TRUE(panel->mask().contains(firstLine));
    EXPECT_FALSE(panel->mask().contains(secondLine));
    grid->setIdlePick(true);
    EXPECT_TRUE(panel->mask().contains(firstLine));
    EXPECT_TRUE(panel->mask().contains(secondLine));
    grid->setIdlePick(false);
    EXPECT_FALSE(panel->mask().contains(secondLine));
}

// Without a compositor the window has no alpha: each redraw starts from black, so the
// translucent fills of a cell hovered again and again do not thicken.
TEST_F(GridPanelsTest, WithoutACompositorEachRedrawStartsFromBlack) {
    Panel* panel = shownPanel(GridPanels::kGridLevel);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel->autoFillBackground());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::black));
}

}  // namespace
}  // namespace wendlow
